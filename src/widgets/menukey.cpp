#include "menukey.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

MenuKey::MenuKey(QWidget &control)
    : QObject(&control)
{
    control.installEventFilter(this);
}

bool MenuKey::eventFilter(QObject *watched, QEvent *event)
{
    // Qt turns an unused Menu key into a context-menu event of the keyboard;
    // Shift+F10 arrives as the key itself.
    const bool menuKey = event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    const bool shiftF10 = key && key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return QObject::eventFilter(watched, event);
    Q_EMIT pressed();
    return true;
}
