#include "gridoverlay.h"

#include "canvasview.h"

#include <QMouseEvent>

GridOverlay::GridOverlay(const CanvasView &view, QWidget *parent)
    : ImageControl(parent)
    , m_view(view)
{
    setOpaque(false);
}

void GridOverlay::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(event->button(), m_view.mapPoint(event->position()));
}

void GridOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), m_view.mapPoint(event->position()));
}
