#include "canvaspainting.h"

#include "canvasview.h"
#include "core/maphistory.h"
#include "platform/bitmap.h"
#include "platform/keystate.h"
#include "stamppoint.h"
#include "viewtomap.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/windowdialogs.h"

CanvasPainting::CanvasPainting(const WindowDialogs &dialogs, const TileSizes &sizes, const PickedTile &picked,
                               MapHistory &history, const KeyState &keys, ColourDialog &colourDialog, CanvasView &view,
                               QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_sizes(sizes)
    , m_picked(picked)
    , m_history(history)
    , m_keys(keys)
    , m_colourDialog(colourDialog)
    , m_view(view)
{
}

void CanvasPainting::terepVaszonMouseDown(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::LeftButton || m_drag || !m_picked.tileSelected() || !m_keys.isDown(Qt::Key_Shift))
        return;
    m_pressPoint = viewToMap(position, m_view.zoom());
    if (m_keys.isDown(Qt::Key_Control)) {
        m_drag = Drag::Rectangle;
        return;
    }
    m_drag = Drag::Stroke;
    const QSize tile = strokeTileSize();
    m_stroke.emplace(m_pressPoint, [tile](QPoint point) { return snapStampPoint(point, tile, false); });
    m_pendingTile = pendingTile();
    m_shownPositions = 0;
    showStroke();
}

void CanvasPainting::terepVaszonMouseMove(QPoint position)
{
    if (m_drag != Drag::Stroke)
        return;
    m_stroke->extendTo(viewToMap(position, m_view.zoom()));
    showStroke();
}

void CanvasPainting::terepVaszonMouseUp(Qt::MouseButton button, QPoint position)
{
    const QPoint point = viewToMap(position, m_view.zoom());
    if (m_drag && button == Qt::LeftButton)
        finishDrag(point);
    else
        stampTile(point);
}

void CanvasPainting::copyTileStamp(QPoint position)
{
    terepVaszonMouseUp(Qt::LeftButton, position);
}

void CanvasPainting::stampTile(QPoint point)
{
    if (!m_picked.tileSelected())
        return;
    const std::optional<QPoint> corner = snapStampPoint(point, tileSize(), m_keys.isDown(Qt::Key_Control));
    if (!corner)
        return;
    const TileBitmap &tile = *m_picked.tileBitmap();
    m_history.stampTiles(tile.pixels, {*corner},
                         tile.transparent ? std::optional(tile.transparentColor) : std::nullopt);
}

void CanvasPainting::finishDrag(QPoint point)
{
    const Drag drag = *m_drag;
    m_drag.reset();
    QList<QPoint> corners;
    if (drag == Drag::Stroke) {
        m_stroke->extendTo(point);
        corners = m_stroke->positions();
        m_stroke.reset();
        m_view.clearPendingTiles();
        m_pendingTile = QImage();
    } else {
        // A release beyond the canvas reaches the tiles along its edge.
        const QRect canvas = m_history.map().picture().rect();
        const QPoint inside(std::min(point.x(), canvas.right()), std::min(point.y(), canvas.bottom()));
        corners = tileCornersBetween(m_pressPoint, inside, strokeTileSize());
    }
    // The tile may have been dropped while the drag went on.
    if (!m_picked.tileSelected())
        return;
    const TileBitmap &tile = *m_picked.tileBitmap();
    m_history.stampTiles(tile.pixels, corners, tile.transparent ? std::optional(tile.transparentColor) : std::nullopt);
}

void CanvasPainting::showStroke()
{
    const QList<QPoint> &positions = m_stroke->positions();
    m_view.addPendingTiles(m_pendingTile, positions.mid(m_shownPositions));
    m_shownPositions = positions.size();
}

QImage CanvasPainting::pendingTile() const
{
    const TileBitmap &tile = *m_picked.tileBitmap();
    if (!tile.transparent)
        return tile.pixels;
    QImage shown = tile.pixels.convertToFormat(QImage::Format_ARGB32);
    // The key colour is the stored one, whatever the pixel's alpha.
    const QRgb key = colourFromValue(tile.transparentColor).rgb() & RGB_MASK;
    for (int y = 0; y < shown.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if ((row[x] & RGB_MASK) == key)
                row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return shown;
}

QSize CanvasPainting::tileSize() const
{
    return QSize(m_sizes.tileWidth, m_sizes.tileHeight);
}

QSize CanvasPainting::strokeTileSize() const
{
    // A turned tile of another width than height lies edge to edge at its turned size.
    return m_picked.tileSelected() ? m_picked.tileBitmap()->pixels.size() : tileSize();
}

void CanvasPainting::htszinGombClick()
{
    if (!m_colourDialog.execute(m_dialogs.window()))
        return;
    m_history.fill(m_colourDialog.colour());
}
