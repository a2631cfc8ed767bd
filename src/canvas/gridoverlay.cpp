/*
 * Turns mouse events into signals carrying the view pixel under the pointer, and leaves each event
 * accepted, as Qt delivers it, so the parent gets none.
 */
#include "gridoverlay.h"

#include "viewtomap.h"

#include <QMouseEvent>

GridOverlay::GridOverlay(QWidget *parent)
    : ImageControl(parent)
{
    setOpaque(false);
}

void GridOverlay::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(event->button(), viewPixelAt(event->position()));
}

void GridOverlay::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(viewPixelAt(event->position()));
}

void GridOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), viewPixelAt(event->position()));
}
