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
        for (const QPoint corner : std::as_const(m_pendingCorners)) {
            const QRect tile = QRect(corner, m_pendingTile.size()) & shown;
            if (!tile.isEmpty())
                painter.drawImage(tile.topLeft(), m_pendingTile, tile.translated(-corner));
        }
    }
    // Background wherever the picture does not reach.
    const QRegion uncovered = QRegion(exposed) - QRegion(shown);
    for (const QRect &part : uncovered)
        painter.fillRect(part, palette().window());
}

void CanvasView::addPendingTiles(const QImage &tile, const QList<QPoint> &corners)
{
    m_pendingTile = tile;
    m_pendingCorners.append(corners);
    for (const QPoint corner : corners)
        update(QRect(corner, tile.size()));
}

void CanvasView::clearPendingTiles()
{
    for (const QPoint corner : std::as_const(m_pendingCorners))
        update(QRect(corner, m_pendingTile.size()));
    m_pendingCorners.clear();
    m_pendingTile = QImage();
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    // Taking the press keeps its motion and release coming here, wherever the pointer goes.
    event->accept();
    Q_EMIT mousePressed(event->button(), event->position().toPoint());
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event->position().toPoint());
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}
