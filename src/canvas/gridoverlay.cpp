#include "gridoverlay.h"

#include <QMouseEvent>

GridOverlay::GridOverlay(QWidget *parent)
    : ImageControl(parent)
{
    setOpaque(false);
}

void GridOverlay::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event->position().toPoint());
}
