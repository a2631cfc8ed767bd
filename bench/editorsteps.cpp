/*
 * Drives the editor window through its fields, its keys and answers queued for its dialogs.
 * Answers are queued before the key press that calls for them, and a resize or an opening that did
 * not take effect ends the program.
 */
#include "editorsteps.h"

#include <QLineEdit>

void enterSize(EditorWindow &editor, const char *field, int value, bool asks)
{
    auto *edit = editor.control<QLineEdit>(field);
    edit->setText(QString::number(value));
    if (asks)
        editor.dialogs.questionAnswers.push_back(true);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

void resizeCanvas(EditorWindow &editor, int width, int height)
{
    enterSize(editor, "kepszelErtek", width, true);
    enterSize(editor, "kepmagErtek", height, true);
    // Checked once both sizes are entered, since after the width alone the height may still be the
    // old one.
    if (editor.control("terepVaszon")->size() != QSize(width, height))
        qFatal("the canvas was not resized");
}

void typeIn(EditorWindow &editor, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    editor.typeKey(key, modifiers);
}

void openThroughCtrlO(EditorWindow &editor, const QString &path, int side)
{
    editor.dialogs.openAnswers.emplace_back(path);
    editor.dialogs.questionAnswers.push_back(false);
    typeIn(editor, Qt::Key_O, Qt::ControlModifier);
    if (editor.map().canvasSize() != QSize(side, side))
        qFatal("the map was not opened");
}
