#include "gridoverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

GridOverlay::GridOverlay(QWidget *parent)
    : QWidget(parent)
{
}

void GridOverlay::setPaintHook(PaintHook hook)
{
    m_paintHook = std::move(hook);
    update();
}

void GridOverlay::paintEvent(QPaintEvent *event)
{
    if (!m_paintHook)
        return;
    QPainter painter(this);
    m_paintHook(painter, event->rect());
}

void GridOverlay::mousePressEvent(QMouseEvent *event)
{
    // Keep the press here rather than letting it reach the canvas box.
    event->accept();
}

void GridOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}
