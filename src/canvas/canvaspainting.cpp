#include "canvaspainting.h"

#include "core/editorstate.h"
#include "core/terrainmap.h"
#include "platform/dialogcomponents.h"
#include "platform/keystate.h"
#include "stamppoint.h"

CanvasPainting::CanvasPainting(const EditorState &state, TerrainMap &map, const KeyState &keys,
                               ColourDialog &colourDialog, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_map(map)
    , m_keys(keys)
    , m_colourDialog(colourDialog)
{
}

void CanvasPainting::terepVaszonMouseUp(Qt::MouseButton, QPoint position)
{
    stampTile(position);
}

void CanvasPainting::copyTileStamp(QPoint position)
{
    stampTile(position);
}

void CanvasPainting::stampTile(QPoint position)
{
    if (!m_state.tileSelected)
        return;
    const std::optional<QPoint> corner =
        snapStampPoint(position, QSize(m_state.tileWidth, m_state.tileHeight), m_keys.isDown(Qt::Key_Control));
    if (!corner)
        return;
    const TileBitmap &tile = *m_state.tileBitmap;
    m_map.stampTile(tile.pixels, *corner, tile.transparent ? std::optional(tile.transparentColor) : std::nullopt);
}

void CanvasPainting::htszinGombClick()
{
    if (!m_colourDialog.execute(m_state.Form1))
        return;
    m_map.fill(m_colourDialog.colour());
}
