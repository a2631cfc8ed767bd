#include "canvasview.h"

#include "core/busywork.h"
#include "devicepixels.h"
#include "gridlayer.h"
#include "platform/progress.h"
#include "viewtomap.h"
#include "widgets/handleredge.h"
#include "zoomedpicture.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScopeGuard>

#include <optional>

#include <cmath>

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

void CanvasView::setGridVisible(bool visible)
{
    if (visible == m_gridVisible)
        return;
    m_gridVisible = visible;
    update();
}

int CanvasView::deviceScale() const
{
    // Lines one device pixel wide need a whole number of them to a screen
    // pixel; on other screens the grid is drawn in screen pixels.
    const qreal ratio = devicePixelRatioF();
    const int whole = int(std::lround(ratio));
    return whole >= 1 && std::abs(ratio - whole) < 0.01 ? whole : 1;
}

const NumberSprites &CanvasView::sprites() const
{
    const int scale = deviceScale();
    if (!m_sprites || m_sprites->scale() != scale)
        m_sprites = std::make_unique<NumberSprites>(QFont(), scale);
    return *m_sprites;
}

GridGeometry CanvasView::gridGeometry() const
{
    if (!m_map)
        return GridGeometry(QSize(), QSize(), 0, 0, m_zoom, deviceScale());
    const CellGrid &cells = m_map->cellValues();
    return GridGeometry(m_map->canvasSize(), m_map->gridSize(), cells.columns(), cells.rows(), m_zoom, deviceScale());
}

bool CanvasView::tintsCells() const
{
    if (!m_gridVisible || !m_map)
        return false;
    const NumberSprites &numbers = sprites();
    return !gridGeometry().showsNumbers(QSize(numbers.maxWidth(), numbers.height()));
}

bool CanvasView::laysTints() const
{
    if (!m_map || !m_gridVisible || m_zoom.reductionShift() == 0 || !m_pendingCorners.isEmpty())
        return false;
    if (needsReduced() && !m_reduced.isBuilt())
        return false;
    const std::size_t budget = tileBudget();
    const QSize view = m_zoom.viewSize(m_map->canvasSize());
    return budget > 0 && ViewTiles::mostBytesMeeting(boxedSize(), view) <= budget && tintsCells();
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
    if (change.cells.isEmpty())
        return;
    if (m_tinted) {
        const QSize cell = m_map->gridSize();
        const QRect cells(change.cells.left() * cell.width(), change.cells.top() * cell.height(),
                          change.cells.width() * cell.width(), change.cells.height() * cell.height());
        // Each screen pixel takes the tint of a map pixel it shows.
        m_tiles.update(view, m_zoom.viewRect(cells), tileWork());
    }
    if (m_gridVisible) {
        // Of the grid, only the number boxes of the cells set look different, or their tints.
        const NumberSprites &numbers = sprites();
        const QRect boxes = gridGeometry().numberBoxesOf(change.cells, QSize(numbers.maxWidth(), numbers.height()));
        // The screen pixels holding those device pixels.
        const int scale = deviceScale();
        update(QRect(QPoint(boxes.left() / scale, boxes.top() / scale),
                     QPoint(boxes.right() / scale, boxes.bottom() / scale)));
    }
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    // What the window shows of the view stays as it was painted last.
    if (m_paintHeld)
        return;
    QPainter painter(this);
    const QRect exposed = event->rect();
    paintPicture(painter, exposed);
    if (!m_map)
        return;
    const QRect shown = exposed & QRect(QPoint(0, 0), m_zoom.viewSize(m_map->canvasSize()));
    if (m_gridVisible && !shown.isEmpty())
        paintGrid(painter, shown);
    paintPendingTiles(painter, shown);
    paintDragFrame(painter);
}

void CanvasView::paintPicture(QPainter &painter, const QRect &exposed)
{
    QRect shown;
    if (m_map) {
        // The grid leaves the tints to the picture exactly when laysTints says so.
        if (const bool tinted = laysTints(); tinted != m_tinted) {
            m_tiles.clear();
            m_tinted = tinted;
        }
        const QImage &picture = m_map->picture();
        shown = exposed & QRect(QPoint(0, 0), m_zoom.viewSize(picture.size()));
        // Reductions that could not be had leave the background showing.
        if (needsReduced() && !m_reduced.isBuilt())
            shown = QRect();
        else if (needsReduced() && !m_tinted && paintFromMeans(painter, exposed))
            return; // the background too
        if (shown.isEmpty()) {
            // Nothing of the picture to paint.
        } else if (m_zoom.isOne()) {
            painter.drawImage(shown.topLeft(), picture, shown);
        } else if (needsReduced() && !m_tinted) {
            painter.drawImage(shown.topLeft(), m_reduced.means(m_zoom.reductionShift()), shown);
        } else {
            paintRows(painter, shown);
        }
    }
    // Background wherever the picture does not reach.
    const QRegion uncovered = QRegion(exposed) - QRegion(shown);
    for (const QRect &part : uncovered)
        painter.fillRect(part, palette().window());
}

void CanvasView::paintGrid(QPainter &painter, const QRect &shown)
{
    const int scale = deviceScale();
    const GridGeometry geometry = gridGeometry();
    const NumberSprites &numbers = sprites();
    const QRect device(shown.topLeft() * scale, shown.size() * scale);
    const CellTints tints = m_tinted ? CellTints::LaidBeneath : CellTints::Painted;
    // With the tints in the picture, cells too small for lines leave nothing to draw: no numbers fit in them.
    if (tints == CellTints::LaidBeneath && geometry.verticalLinesIn(device).isEmpty()
        && geometry.horizontalLinesIn(device).isEmpty())
        return;
    // Where the grid is worked out for a screen of one device pixel a pixel,
    // it goes straight onto the picture painted if the painter allows it.
    if (scale == 1) {
        if (const std::optional<DevicePixels> pixels = DevicePixels::of(painter)) {
            for (const QRect &part : pixels->writable(shown))
                paintGridOver(geometry, m_map->cellValues(), numbers, part, pixels->at(part.topLeft()), tints);
            return;
        }
    }
    QImage layer = paintGridLayer(geometry, m_map->cellValues(), numbers, device, tints);
    layer.setDevicePixelRatio(scale);
    // Painting from a nearby origin keeps the painter's coordinates small on huge canvases.
    painter.save();
    painter.translate(shown.topLeft());
    painter.drawImage(QPoint(0, 0), layer);
    painter.restore();
}

QRect CanvasView::frameRect(const QRect &area) const
{
    // One pixel beyond the area on each side, so that the frame hides none of it.
    return m_zoom.viewRect(area).adjusted(-1, -1, 1, 1);
}

void CanvasView::paintDragFrame(QPainter &painter) const
{
    if (!m_dragFrame)
        return;
    // Dashes of two colours, which show over any picture.
    const QRect around = frameRect(*m_dragFrame).adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(around);
    painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
    painter.drawRect(around);
}

void CanvasView::setDragFrame(std::optional<QRect> area)
{
    if (m_dragFrame == area)
        return;
    if (m_dragFrame)
        update(frameRect(*m_dragFrame));
    m_dragFrame = area;
    if (m_dragFrame)
        update(frameRect(*m_dragFrame));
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
