#include "canvascontrollers.h"

#include "canvasview.h"
#include "core/editorstate.h"
#include "core/maphistory.h"

CanvasControllers::CanvasControllers(EditorState &state, MapHistory &history, CanvasView &view,
                                     QWidget &canvasBoxContents, const KeyState &keys, ColourDialog &colourDialog,
                                     Dialogs &dialogs)
    : m_painting(state.window, state.sizes, state.picked, history, view, keys, colourDialog)
    , m_grid(state.window, state.grid, history, canvasBoxContents, view, m_painting, dialogs)
{
    view.showMap(history.map());
    QObject::connect(&view, &CanvasView::mouseReleased, &m_painting, &CanvasPainting::terepVaszonMouseUp);
}
