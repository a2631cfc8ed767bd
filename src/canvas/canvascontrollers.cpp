/*
 * Builds the painting, grid and zoom controllers, hands them to the gestures that drive them, then
 * shows the map and ties a position label to the pointer.
 */
#include "canvascontrollers.h"

#include "canvasview.h"
#include "core/maphistory.h"
#include "positionlabel.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"

// m_gestures keeps references to the three members before it, so it must stay declared last.
CanvasControllers::CanvasControllers(EditorState &state, MapHistory &history, CanvasView &view,
                                     QAbstractScrollArea &box, QWidget &keysScope, const KeyState &keys,
                                     ColourDialog &colourDialog, WindowDialogs &dialogs)
    : m_painting(dialogs, state.sizes, state.picked, history, keys, colourDialog)
    , m_grid(dialogs, history, view)
    , m_zoomer(dialogs, view, box, keysScope)
    , m_gestures(dialogs, view, box, keysScope, keys, m_painting, m_grid, m_zoomer)
{
    view.showMap(history.map());
    auto *position = new PositionLabel(dialogs, view, box);
    // Sent only for motion over the view itself, not the box beside it.
    connectHandler(&m_gestures, &CanvasGestures::pointerMoved, position, &PositionLabel::showAt);
    QObject::connect(&m_gestures, &CanvasGestures::pointerLeft, position, &QWidget::hide);
}
