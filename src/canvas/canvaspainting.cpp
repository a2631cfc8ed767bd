#include "canvaspainting.h"

#include "core/editorstate.h"
#include "platform/bitmap.h"
#include "platform/dialogcomponents.h"
#include "platform/imagecontrol.h"
#include "platform/keystate.h"
#include "stamppoint.h"

CanvasPainting::CanvasPainting(EditorState &state, ImageControl &canvas, const KeyState &keys,
                               ColourDialog &colourDialog, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_canvas(canvas)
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
    if (tile.transparent)
        copyPixelsExcept(tile.pixels, tile.pixels.rect(), m_canvas.picture(), *corner, tile.transparentColor);
    else
        copyPixels(tile.pixels, tile.pixels.rect(), m_canvas.picture(), *corner);
    // The grid overlay above repaints the same rectangle by itself.
    m_canvas.update(QRect(*corner, tile.pixels.size()));
}

void CanvasPainting::htszinGombClick()
{
    if (!m_colourDialog.execute(m_canvas.window()))
        return;
    fillPixels(m_canvas.picture(), m_canvas.picture().rect(), m_colourDialog.colour());
    m_canvas.update();
}
