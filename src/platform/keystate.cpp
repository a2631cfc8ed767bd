/*
 * Remembers which arrows and Shift are down by filtering the events of the whole application.
 * eventFilter turns key events into flags in m_down, with slotOf giving the index, and isDown
 * reads them back. Ctrl has no slot and is asked of Qt instead.
 */
#include "keystate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

KeyState::KeyState(QObject *parent)
    : QObject(parent)
{
    // The application object must exist before this one is made.
    QCoreApplication::instance()->installEventFilter(this);
}

KeyState::~KeyState()
{
    // The application may already be gone when this is destroyed.
    if (auto *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

int KeyState::slotOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return 0;
    case Qt::Key_Up:
        return 1;
    case Qt::Key_Right:
        return 2;
    case Qt::Key_Down:
        return 3;
    case Qt::Key_Shift:
        return 4;
    default:
        return -1;
    }
}

bool KeyState::isDown(Qt::Key key) const
{
    // The modifiers of the input event being handled, which the window system
    // gives every key and mouse event as the keyboard holds them then.
    if (key == Qt::Key_Control)
        return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    const int slot = slotOf(key);
    return slot >= 0 && m_down[slot];
}

bool KeyState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int slot = slotOf(keyEvent->key());
        if (slot >= 0 && !keyEvent->isAutoRepeat()) {
            const bool down = event->type() == QEvent::KeyPress;
            // One key press can pass the filter several times, as Qt offers it to the window, the
            // focused widget and its parents. Only the change from up to down emits, and m_down is
            // set first, so a receiver asking isDown gets true.
            const bool pressedNow = down && !m_down[slot];
            m_down[slot] = down;
            if (pressedNow)
                Q_EMIT pressed(Qt::Key(keyEvent->key()));
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        std::ranges::fill(m_down, false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
