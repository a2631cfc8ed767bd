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

void DigitsOnlyEdit::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyDown(event->key());
    QLineEdit::keyPressEvent(event);
}
