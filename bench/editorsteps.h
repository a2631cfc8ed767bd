// Steps through the real window, as a user takes them.
#pragma once

#include "harness.h"

#include "support/editorwindow.h"

void enterSize(EditorWindow &editor, const char *field, int value, bool asks);

void resizeCanvas(EditorWindow &editor, int width, int height);

void typeIn(EditorWindow &editor, Qt::Key key, Qt::KeyboardModifiers modifiers);

/// Opens the map's picture at path through Ctrl+O, without cell values.
void openThroughCtrlO(EditorWindow &editor, const QString &path, int side);
