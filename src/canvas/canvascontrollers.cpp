#include "canvascontrollers.h"

#include "canvasview.h"
#include "core/editorstate.h"

CanvasControllers::CanvasControllers(EditorState &state, TerrainMap &map, CanvasView &view, QWidget &canvasBoxContents,
                                     const KeyState &keys, ColourDialog &colourDialog, Dialogs &dialogs)
    : m_painting(state.window, state.sizes, state.picked, map, keys, colourDialog)
    , m_grid(state.window, state.grid, map, canvasBoxContents, m_painting, dialogs)
{
    view.showMap(map);
    QObject::connect(&view, &CanvasView::mouseReleased, &m_painting, &CanvasPainting::terepVaszonMouseUp);
}
