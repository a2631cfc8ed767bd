/*
 * Frees the picked tile and its marker together, and does nothing when no tile is picked.
 */
#include "editorstate.h"

#include <QWidget>

EditorState::EditorState() = default;
EditorState::~EditorState() = default;

void EditorState::dropTileSelection()
{
    if (tileSelected) {
        tileBitmap.reset();
        delete selectionMarker;
        selectionMarker = nullptr;
    }
    tileSelected = false;
}
