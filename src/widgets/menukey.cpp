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
    // Some window systems follow the Menu key with a context-menu event of the
    // keyboard and some do not; the key itself opens the menu, so that it opens
    // once on all, and the event is dropped.
    if (event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
        return true;
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return QObject::eventFilter(watched, event);
    if (!key->isAutoRepeat())
        Q_EMIT pressed();
    return true;
}
