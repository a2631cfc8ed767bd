#pragma once

#include "canvasgestures.h"
#include "canvaspainting.h"
#include "canvaszoomer.h"
#include "gridcontroller.h"

class CanvasView;
class ColourDialog;
class KeyState;
class QAbstractScrollArea;
class QWidget;
class MapHistory;
class WindowDialogs;
struct EditorState;

/// The canvas's controllers, wired as the window uses them: the view shows
/// the map with the grid over it, its gestures stamp and set cells, and the
/// zoom keys act in keysScope's window; every edit goes through the map's
/// history. The history with its map, the view with its box, the window, the
/// keys and the dialogs must outlive them.
class CanvasControllers
{
public:
    CanvasControllers(EditorState &state, MapHistory &history, CanvasView &view, QAbstractScrollArea &box,
                      QWidget &keysScope, const KeyState &keys, ColourDialog &colourDialog, WindowDialogs &dialogs);

    CanvasPainting &painting() { return m_painting; }
    GridController &grid() { return m_grid; }
    CanvasZoomer &zoomer() { return m_zoomer; }
    CanvasGestures &gestures() { return m_gestures; }

private:
    CanvasPainting m_painting;
    GridController m_grid;
    CanvasZoomer m_zoomer;
    CanvasGestures m_gestures; // drives the others, so it is destroyed first
};
