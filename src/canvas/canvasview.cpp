#include "canvasview.h"

#include "devicepixels.h"
#include "platform/progress.h"
#include "viewtomap.h"
#include "widgets/handleredge.h"
#include "zoomedpicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace {

// A change of this many pixels or more has its sums recomputed on all cores.
constexpr qint64 largeChange = qint64(1) << 20;
// What the zoom may keep besides the map, as a share of the canvas's bytes.
constexpr double keptShare = 0.1;

} // namespace

CanvasView::CanvasView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CanvasView::~CanvasView() = default;

void CanvasView::showMap(const TerrainMap &map)
{
    m_map = &map;
    connectHandler(&map, &TerrainMap::changed, this, &CanvasView::mapChanged);
    resize(m_zoom.viewSize(map.canvasSize()));
    update();
}

void CanvasView::setZoom(ZoomLevel zoom)
{
    if (zoom == m_zoom)
        return;
    // The reductions are made before the level changes, so that a level whose
    // memory cannot be had leaves the view as it was.
    if (needsReduced(zoom) && !m_reduced.isBuilt())
        reduce();
    else if (needsReduced(zoom) && m_map)
        m_reduced.bringUpToDate(m_map->picture(), zoom.reductionShift());
    m_zoom = zoom;
    // Kept for one level alone.
    m_halved.clear();
    if (m_map)
        resize(m_zoom.viewSize(m_map->canvasSize()));
    update();
    Q_EMIT zoomChanged(m_zoom);
}

void CanvasView::setLongWorkProgress(std::function<std::unique_ptr<Progress>()> progress)
{
    m_longWorkProgress = std::move(progress);
}

std::size_t CanvasView::zoomBytes() const
{
    return m_reduced.bytes() + m_halved.bytes();
}

bool CanvasView::needsReduced(ZoomLevel zoom)
{
    return zoom.reductionShift() >= ReducedCanvas::firstShift;
}

void CanvasView::reduce()
{
    if (!m_map)
        return;
    const QImage &picture = m_map->picture();
    std::unique_ptr<Progress> progress;
    if (picture.sizeInBytes() >= longWorkBytes && m_longWorkProgress) {
        progress = m_longWorkProgress();
        progress->showBusy();
    }
    m_reduced.rebuild(picture);
}

void CanvasView::mapChanged(const MapChange &change)
{
    if (change.resized) {
        // The sums of the old picture are of no use; a zoomed-out view needs new ones.
        m_reduced.clear();
        m_halved.clear();
        resize(m_zoom.viewSize(m_map->canvasSize()));
        if (needsReduced())
            reduce();
    } else if (!change.pixels.isEmpty()) {
        m_halved.update(m_map->picture(), change.pixels);
        if (m_reduced.isBuilt()) {
            const qint64 area = qint64(change.pixels.width()) * change.pixels.height();
            m_reduced.update(m_map->picture(), change.pixels, m_zoom.reductionShift(), area >= largeChange);
        }
    }
    if (!change.pixels.isEmpty())
        update(m_zoom.viewRect(change.pixels));
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    QRect shown;
    if (m_map) {
        const QImage &picture = m_map->picture();
        shown = exposed & QRect(QPoint(0, 0), m_zoom.viewSize(picture.size()));
        // Reductions that could not be had leave the background showing.
        if (needsReduced() && !m_reduced.isBuilt()) {
            shown = QRect();
        } else if (needsReduced() && paintFromMeans(painter, exposed)) {
            // The background too.
            paintPendingTiles(painter, shown);
            return;
        }
        if (shown.isEmpty()) {
            // Nothing of the picture to paint.
        } else if (m_zoom.isOne()) {
            painter.drawImage(shown.topLeft(), picture, shown);
        } else if (needsReduced()) {
            painter.drawImage(shown.topLeft(), m_reduced.means(m_zoom.reductionShift()), shown);
        } else {
            paintFromPicture(painter, picture, shown);
        }
        paintPendingTiles(painter, shown);
    }
    // Background wherever the picture does not reach.
    const QRegion uncovered = QRegion(exposed) - QRegion(shown);
    for (const QRect &part : uncovered)
        painter.fillRect(part, palette().window());
}

bool CanvasView::paintFromMeans(QPainter &painter, const QRect &exposed) const
{
    const QBrush &background = palette().window();
    if (background.style() != Qt::SolidPattern || !background.isOpaque())
        return false;
    const std::optional<DevicePixels> device = DevicePixels::of(painter);
    if (!device)
        return false;
    const QImage &means = m_reduced.means(m_zoom.reductionShift());
    for (const QRect &part : device->writable(exposed))
        ::paintFromMeans(means, part, background.color().rgb(), device->at(part.topLeft()));
    return true;
}

void CanvasView::paintFromPicture(QPainter &painter, const QImage &picture, const QRect &shown)
{
    // Straight into the pixels painted on where the painter allows it: nothing
    // is then allocated or copied twice.
    if (const std::optional<DevicePixels> device = DevicePixels::of(painter)) {
        for (const QRect &part : device->writable(shown))
            paintPictureRows(picture, part, device->at(part.topLeft()));
        return;
    }
    // Made for this paint alone, so that it never weighs on a small canvas's memory.
    QImage zoomed(shown.size(), QImage::Format_RGB32);
    paintPictureRows(picture, shown, {zoomed.bits(), zoomed.bytesPerLine()});
    painter.drawImage(shown.topLeft(), zoomed);
}

void CanvasView::paintPictureRows(const QImage &picture, const QRect &part, const PixelRows &target)
{
    if (m_zoom.reductionShift() == 1) {
        const auto allowed = std::size_t(double(picture.sizeInBytes()) * keptShare);
        const std::size_t reduced = m_reduced.bytes();
        if (allowed > reduced && m_halved.paint(picture, part, allowed - reduced, target))
            return;
    }
    ::paintFromPicture(picture, m_zoom, part, target);
}

void CanvasView::paintPendingTiles(QPainter &painter, const QRect &shown) const
{
    for (const QPoint corner : std::as_const(m_pendingCorners)) {
        const QRect tile = m_zoom.viewRect(QRect(corner, m_pendingTile.size()));
        if (!tile.intersects(shown))
            continue;
        if (m_zoom.isOne()) {
            const QRect part = tile & shown;
            painter.drawImage(part.topLeft(), m_pendingTile, part.translated(-corner));
        } else {
            // Only a preview until the stroke is made: scaled, not averaged.
            painter.save();
            painter.setClipRect(shown);
            painter.drawImage(tile, m_pendingTile);
            painter.restore();
        }
    }
}

void CanvasView::addPendingTiles(const QImage &tile, const QList<QPoint> &corners)
{
    m_pendingTile = tile;
    m_pendingCorners.append(corners);
    for (const QPoint corner : corners)
        update(m_zoom.viewRect(QRect(corner, tile.size())));
}

void CanvasView::clearPendingTiles()
{
    for (const QPoint corner : std::as_const(m_pendingCorners))
        update(m_zoom.viewRect(QRect(corner, m_pendingTile.size())));
    m_pendingCorners.clear();
    m_pendingTile = QImage();
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    // Taking the press keeps its motion and release coming here, wherever the pointer goes.
    event->accept();
    Q_EMIT mousePressed(event->button(), viewPixelAt(event->position()));
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(viewPixelAt(event->position()));
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), viewPixelAt(event->position()));
}
