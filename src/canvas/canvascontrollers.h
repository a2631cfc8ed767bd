#pragma once

#include "canvaspainting.h"
#include "gridcontroller.h"

class CanvasView;
class ColourDialog;
class KeyState;
class QWidget;
class MapHistory;
class WindowDialogs;
struct EditorState;

/// The canvas's two controllers, wired as the window uses them: the view
/// shows the map, a release of any button on it stamps, and the grid over it
/// follows the map's changes; every edit goes through the map's history. The
/// history with its map, the view with its box, the keys and the
/// dialogs must outlive them.
class CanvasControllers
{
public:
    CanvasControllers(EditorState &state, MapHistory &history, CanvasView &view, QWidget &canvasBoxContents,
                      const KeyState &keys, ColourDialog &colourDialog, WindowDialogs &dialogs);

    CanvasPainting &painting() { return m_painting; }
    GridController &grid() { return m_grid; }

private:
    CanvasPainting m_painting;
    GridController m_grid; // stamps through the painting, so it is destroyed first
};
