/*
 * Lets QPushButton finish handling a release, clicked() included, before reporting its button and
 * position.
 */
#include "mouseupbutton.h"

#include <QMouseEvent>

MouseUpButton::MouseUpButton(QWidget *parent)
    : QPushButton(parent)
{
}

void MouseUpButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}
