#include "canvasview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

CanvasView::CanvasView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasView::showMap(const TerrainMap &map)
{
    m_map = &map;
    connect(&map, &TerrainMap::changed, this, &CanvasView::mapChanged);
    resize(map.canvasSize());
    update();
}

void CanvasView::mapChanged(const MapChange &change)
{
    if (change.resized)
        resize(m_map->canvasSize());
    if (!change.pixels.isEmpty())
        update(change.pixels);
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    QRect shown;
    if (m_map) {
        const QImage &picture = m_map->picture();
        shown = exposed & picture.rect();
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), picture, shown);
    }
    // Background wherever the picture does not reach.
    const QRegion uncovered = QRegion(exposed) - QRegion(shown);
    for (const QRect &part : uncovered)
        painter.fillRect(part, palette().window());
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    // Taking the press keeps its release coming here, wherever the pointer goes.
    event->accept();
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}
