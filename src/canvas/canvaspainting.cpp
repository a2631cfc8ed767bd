#include "canvaspainting.h"

#include "canvasview.h"
#include "core/editorstate.h"
#include "core/maphistory.h"
#include "platform/dialogcomponents.h"
#include "platform/keystate.h"
#include "stamppoint.h"
#include "viewtomap.h"

CanvasPainting::CanvasPainting(const WindowContext &window, const TileSizes &sizes, const PickedTile &picked,
                               MapHistory &history, const CanvasView &view, const KeyState &keys,
                               ColourDialog &colourDialog, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_sizes(sizes)
    , m_picked(picked)
    , m_history(history)
    , m_view(view)
    , m_keys(keys)
    , m_colourDialog(colourDialog)
{
}

void CanvasPainting::terepVaszonMouseUp(Qt::MouseButton, QPoint position)
{
    stampTile(viewToMap(position, m_view.zoom()));
}

void CanvasPainting::copyTileStamp(QPoint position)
{
    stampTile(viewToMap(position, m_view.zoom()));
}

void CanvasPainting::stampTile(QPoint position)
{
    if (!m_picked.tileSelected())
        return;
    const std::optional<QPoint> corner =
        snapStampPoint(position, QSize(m_sizes.tileWidth, m_sizes.tileHeight), m_keys.isDown(Qt::Key_Control));
    if (!corner)
        return;
    const TileBitmap &tile = *m_picked.tileBitmap();
    m_history.stampTiles(tile.pixels, {*corner},
                         tile.transparent ? std::optional(tile.transparentColor) : std::nullopt);
}

void CanvasPainting::htszinGombClick()
{
    if (!m_colourDialog.execute(m_window.Form1))
        return;
    m_history.fill(m_colourDialog.colour());
}
