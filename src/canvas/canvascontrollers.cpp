#include "canvascontrollers.h"

#include "canvasview.h"

CanvasControllers::CanvasControllers(EditorState &state, TerrainMap &map, CanvasView &view, QWidget &canvasBoxContents,
                                     const KeyState &keys, ColourDialog &colourDialog, Dialogs &dialogs)
    : m_painting(state, map, keys, colourDialog)
    , m_grid(state, map, canvasBoxContents, m_painting, dialogs)
{
    view.showMap(map);
    QObject::connect(&view, &CanvasView::mouseReleased, &m_painting, &CanvasPainting::terepVaszonMouseUp);
}
