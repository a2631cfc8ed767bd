#include "canvasview.h"

#include "core/busywork.h"
#include "devicepixels.h"
#include "gridlayer.h"
#include "platform/progress.h"
#include "viewtomap.h"
#include "widgets/handleredge.h"
#include "zoomedpicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScopeGuard>

#include <optional>

namespace {

// A change of this many pixels or more has its sums recomputed on all cores.
constexpr qint64 largeChange = qint64(1) << 20;
// What the zoom may keep besides the map, as a share of the canvas's bytes.
constexpr double keptShare = 0.1;

// bytes rounded up to a whole number of the largest scalars, so that what follows them in scratch is aligned.
constexpr std::size_t aligned(std::size_t bytes)
{
    return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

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
    m_tiles.clear();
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
    return m_reduced.bytes() + m_tiles.bytes();
}

void CanvasView::setGridTints(std::function<bool()> tinted)
{
    m_gridTints = std::move(tinted);
    update();
}

bool CanvasView::laysTints() const
{
    if (!m_map || !m_gridTints || m_zoom.reductionShift() == 0 || !m_pendingCorners.isEmpty())
        return false;
    if (needsReduced() && !m_reduced.isBuilt())
        return false;
    const std::size_t budget = tileBudget();
    const QSize view = m_zoom.viewSize(m_map->canvasSize());
    return budget > 0 && ViewTiles::mostBytesMeeting(boxedSize(), view) <= budget && m_gridTints();
}

std::size_t CanvasView::tileBudget() const
{
    const auto allowed = std::size_t(double(m_map->picture().sizeInBytes()) * keptShare);
    const std::size_t reduced = m_reduced.bytes();
    return allowed > reduced ? allowed - reduced : 0;
}

QSize CanvasView::boxedSize() const
{
    // The view clipped by each widget it lies in, up to its window.
    QRect shown = rect();
    QPoint offset; // of this view in the coordinates of the widget reached
    for (const QWidget *widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        offset += widget->pos();
        shown &= widget->parentWidget()->rect().translated(-offset);
    }
    // A view shown nowhere yet may show all of itself.
    return shown.isEmpty() ? size() : shown.size();
}

GridGeometry CanvasView::tintGeometry(const TerrainMap &map) const
{
    const CellGrid &cells = map.cellValues();
    return GridGeometry(map.canvasSize(), map.gridSize(), cells.columns(), cells.rows(), m_zoom);
}

std::size_t CanvasView::tintScratch() const
{
    return m_tinted ? aligned(tintScratchBytes(QSize(ViewTiles::side, ViewTiles::side))) : 0;
}

ViewTiles::TileWork CanvasView::tileWork() const
{
    const std::size_t halved = m_zoom.reductionShift() == 1 ? aligned(halvedScratchBytes(ViewTiles::side)) : 0;
    // Two pointers, which std::function keeps without allocating; the workers
    // then read the map without going through the guarded pointer to it.
    return {tintScratch() + halved,
            [this, map = m_map.data()](const QRect &part, std::uint8_t *scratch, const PixelRows &target) {
                paintTile(*map, part, scratch, target);
            }};
}

void CanvasView::paintTile(const TerrainMap &map, const QRect &part, std::uint8_t *scratch,
                           const PixelRows &target) const
{
    if (m_zoom.reductionShift() == 1)
        paintHalvedHere(map.picture(), part, scratch + tintScratch(), target);
    else
        paintMeansHere(m_reduced.means(m_zoom.reductionShift()), part, target);
    if (m_tinted)
        paintTintsHere(tintGeometry(map), map.cellValues(), part, scratch, target);
}

bool CanvasView::needsReduced(ZoomLevel zoom)
{
    return zoom.reductionShift() >= ReducedCanvas::firstShift;
}

void CanvasView::reduce()
{
    if (!m_map)
        return;
    // Shown as busy only once it has run long enough for a dialog, so that a
    // reduction that ends sooner never flashes one.
    std::optional<BusyWork> busy;
    if (m_longWorkProgress)
        busy.emplace(m_longWorkProgress);
    m_reduced.rebuild(m_map->picture());
}

void CanvasView::mapChanged(const MapChange &change)
{
    if (change.resized) {
        // The sums of the old picture are of no use; a zoomed-out view needs new ones.
        m_reduced.clear();
        m_tiles.clear();
        {
            // Until they are made, the view keeps showing the old picture, at
            // its old size, rather than a blank.
            const QScopedValueRollback held(m_paintHeld, true);
            const auto resized = qScopeGuard([this] { resize(m_zoom.viewSize(m_map->canvasSize())); });
            if (needsReduced())
                reduce();
        }
        // The cells are new too, and the view may lay their tints.
        update();
        return;
    }
    const QSize view = m_zoom.viewSize(m_map->canvasSize());
    if (!change.pixels.isEmpty()) {
        // The means first, since the tiles from 1/4 down are worked out from them.
        if (m_reduced.isBuilt()) {
            const qint64 area = qint64(change.pixels.width()) * change.pixels.height();
            m_reduced.update(m_map->picture(), change.pixels, m_zoom.reductionShift(), area >= largeChange);
        }
        if (!m_tiles.isEmpty())
            m_tiles.update(view, m_zoom.viewRect(change.pixels), tileWork());
        update(m_zoom.viewRect(change.pixels));
    }
    if (!change.cells.isEmpty() && m_tinted) {
        const QSize cell = m_map->gridSize();
        const QRect cells(change.cells.left() * cell.width(), change.cells.top() * cell.height(),
                          change.cells.width() * cell.width(), change.cells.height() * cell.height());
        // Each screen pixel takes the tint of a map pixel it shows. The grid
        // repaints the cells, and with them the view beneath.
        m_tiles.update(view, m_zoom.viewRect(cells), tileWork());
    }
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    // What the window shows of the view stays as it was painted last.
    if (m_paintHeld)
        return;
    QPainter painter(this);
    const QRect exposed = event->rect();
    QRect shown;
    if (m_map) {
        // The grid leaves the tints to this paint exactly when laysTints says so.
        if (const bool tinted = laysTints(); tinted != m_tinted) {
            m_tiles.clear();
            m_tinted = tinted;
        }
        const QImage &picture = m_map->picture();
        shown = exposed & QRect(QPoint(0, 0), m_zoom.viewSize(picture.size()));
        // Reductions that could not be had leave the background showing.
        if (needsReduced() && !m_reduced.isBuilt()) {
            shown = QRect();
        } else if (needsReduced() && !m_tinted && paintFromMeans(painter, exposed)) {
            // The background too.
            paintPendingTiles(painter, shown);
            return;
        }
        if (shown.isEmpty()) {
            // Nothing of the picture to paint.
        } else if (m_zoom.isOne()) {
            painter.drawImage(shown.topLeft(), picture, shown);
        } else if (needsReduced() && !m_tinted) {
            painter.drawImage(shown.topLeft(), m_reduced.means(m_zoom.reductionShift()), shown);
        } else {
            paintRows(painter, shown);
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

void CanvasView::paintRows(QPainter &painter, const QRect &shown)
{
    // Straight into the pixels painted on where the painter allows it: nothing
    // is then allocated or copied twice.
    if (const std::optional<DevicePixels> device = DevicePixels::of(painter)) {
        for (const QRect &part : device->writable(shown))
            paintViewRows(part, device->at(part.topLeft()));
        return;
    }
    // Made for this paint alone, so that it never weighs on a small canvas's
    // memory. On a screen of another scale the painter spreads each screen
    // pixel over its device pixels, which the grid's tints take alike.
    QImage zoomed(shown.size(), QImage::Format_RGB32);
    paintViewRows(shown, {zoomed.bits(), zoomed.bytesPerLine()});
    painter.drawImage(shown.topLeft(), zoomed);
}

void CanvasView::paintViewRows(const QRect &part, const PixelRows &target)
{
    const QSize view = m_zoom.viewSize(m_map->canvasSize());
    if (m_zoom.reductionShift() == 1 || m_tinted) {
        const std::size_t budget = tileBudget();
        if (budget > 0 && m_tiles.paint(view, part, budget, tileWork(), target))
            return;
    }
    if (needsReduced())
        ::paintFromMeans(m_reduced.means(m_zoom.reductionShift()), part, palette().window().color().rgb(), target);
    else
        ::paintFromPicture(m_map->picture(), m_zoom, part, target);
    if (m_tinted)
        paintCellTints(tintGeometry(*m_map), m_map->cellValues(), part, target);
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
