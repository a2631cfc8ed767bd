/*
 * Builds the painting and grid controllers over one shared history and view, then routes the
 * view's mouse signals to painting.
 */
#include "canvascontrollers.h"

#include "canvasview.h"
#include "core/maphistory.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"

// Members are built in the class's declaration order, not this list's; m_grid takes m_painting, so
// keep m_painting declared first.
CanvasControllers::CanvasControllers(EditorState &state, MapHistory &history, CanvasView &view,
                                     QWidget &canvasBoxContents, const KeyState &keys, ColourDialog &colourDialog,
                                     WindowDialogs &dialogs)
    : m_painting(dialogs, state.sizes, state.picked, history, keys, colourDialog, view)
    , m_grid(dialogs, state.grid, history, canvasBoxContents, view, m_painting, keys)
{
    // The view has the history's map before a mouse signal can reach m_painting.
    view.showMap(history.map());
    connectHandler(&view, &CanvasView::mousePressed, &m_painting, &CanvasPainting::terepVaszonMouseDown);
    connectHandler(&view, &CanvasView::mouseMoved, &m_painting, &CanvasPainting::terepVaszonMouseMove);
    connectHandler(&view, &CanvasView::mouseReleased, &m_painting, &CanvasPainting::terepVaszonMouseUp);
}
