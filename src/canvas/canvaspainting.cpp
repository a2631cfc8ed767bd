/*
 * Turns stamping, erasing and filling into calls on the map's history and writes no pixel of the
 * map itself. A single stamp is snapped and then takes the same road as a stroke's list of
 * corners; erasing also stamps, with a plain tile. The picked tile, the sizes and the colour are
 * held by reference and read anew at each call, so they must outlive this object.
 */
#include "canvaspainting.h"

#include "core/maphistory.h"
#include "platform/bitmap.h"
#include "platform/keystate.h"
#include "stamppoint.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/windowdialogs.h"

CanvasPainting::CanvasPainting(const WindowDialogs &dialogs, const TileSizes &sizes, const PickedTile &picked,
                               MapHistory &history, const KeyState &keys, ColourDialog &colourDialog, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_sizes(sizes)
    , m_picked(picked)
    , m_history(history)
    , m_keys(keys)
    , m_colourDialog(colourDialog)
{
}

bool CanvasPainting::hasTile() const
{
    return m_picked.tileSelected();
}

void CanvasPainting::stampTile(QPoint point)
{
    if (!m_picked.tileSelected())
        return;
    const std::optional<QPoint> corner = snapStampPoint(point, tileSize(), m_keys.isDown(Qt::Key_Control));
    if (corner)
        stampTiles({*corner});
}

void CanvasPainting::stampTiles(const QList<QPoint> &corners)
{
    // The tile may have been dropped while a drag went on.
    if (!m_picked.tileSelected())
        return;
    const TileBitmap &tile = *m_picked.tileBitmap();
    m_history.stampTiles(tile.pixels, corners, tile.transparent ? std::optional(tile.transparentColor) : std::nullopt);
}

QImage CanvasPainting::backgroundTile() const
{
    QImage tile = newPicture(m_sizes.tileWidth, m_sizes.tileHeight);
    tile.fill(m_colourDialog.colour());
    return tile;
}

void CanvasPainting::eraseTiles(const QList<QPoint> &corners)
{
    if (corners.isEmpty() || m_sizes.tileWidth == 0 || m_sizes.tileHeight == 0)
        return;
    // No colour is left out here, so the whole block is covered.
    m_history.stampTiles(backgroundTile(), corners, std::nullopt);
}

// Call only with a tile picked: the bitmap is read without a check.
QImage CanvasPainting::pendingTile() const
{
    const TileBitmap &tile = *m_picked.tileBitmap();
    if (!tile.transparent)
        return tile.pixels;
    // Gives each pixel an alpha to clear, in a copy that leaves the picked tile as it is.
    QImage shown = tile.pixels.convertToFormat(QImage::Format_ARGB32);
    // The key colour is the stored one, whatever the pixel's alpha.
    const QRgb key = colourFromValue(tile.transparentColor).rgb() & RGB_MASK;
    for (int y = 0; y < shown.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // Alpha is masked off: with key 0xFF00FF, a pixel 0x80FF00FF matches too.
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
    // With sizes of 32 by 16 and a picked bitmap of 16 by 32, this gives 16 by 32, while stampTile
    // still snaps by 32 by 16.
    return m_picked.tileSelected() ? m_picked.tileBitmap()->pixels.size() : tileSize();
}

void CanvasPainting::htszinGombClick()
{
    if (!m_colourDialog.execute(m_dialogs.window()))
        return;
    m_history.fill(m_colourDialog.colour());
}
