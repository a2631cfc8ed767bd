#include "digitsonlyedit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

DigitsOnlyEdit::DigitsOnlyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The validator stands between the field and every way text enters it by
    // the user (keys, input methods, paste, drop): an edit that would leave
    // anything but the digits 0 to 9 is undone whole. setText() is not checked.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

namespace {

bool isRedoKey(const QKeyEvent &event)
{
    const QKeyCombination key = event.keyCombination();
    return event.matches(QKeySequence::Redo) || key == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
        || key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

bool DigitsOnlyEdit::event(QEvent *event)
{
    // Taking the shortcut's key keeps it from the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && isRedoKey(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void DigitsOnlyEdit::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyDown(event->key());
    if (isRedoKey(*event)) {
        redo();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
