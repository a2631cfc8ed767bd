#include "digitsonlyedit.h"

#include <QKeyEvent>

#include <algorithm>

DigitsOnlyEdit::DigitsOnlyEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void DigitsOnlyEdit::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyDown(event->key());

    const QString typed = event->text();
    const bool typesCharacters = !typed.isEmpty() && typed.front().isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool onlyDigits = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (typesCharacters && !onlyDigits) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
