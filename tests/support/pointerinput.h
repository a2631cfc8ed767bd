#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

/// The modifiers the key events so far leave held, which a window system's
/// mouse events carry.
inline Qt::KeyboardModifiers heldModifiers()
{
    return QGuiApplication::keyboardModifiers();
}

/// Moves the pointer to position in widget and releases button there, as a
/// person's release: the handlers that ask where the pointer is find it there.
/// The mouse events carry the modifiers held, as a window system's do.
inline void releaseAt(QWidget *widget, Qt::MouseButton button, QPoint position)
{
    QCursor::setPos(widget->mapToGlobal(position));
    const Qt::KeyboardModifiers held = heldModifiers();
    QTest::mousePress(widget, button, held, position);
    QTest::mouseRelease(widget, button, held, position);
}

/// Presses or releases key in widget as a window system reports it: the event
/// carries the modifiers held after it, which Qt then gives as the keyboard's
/// state until the next input event.
inline void sendKey(QWidget *widget, Qt::Key key, bool press)
{
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    if (key == Qt::Key_Control)
        modifier = Qt::ControlModifier;
    else if (key == Qt::Key_Shift)
        modifier = Qt::ShiftModifier;
    Qt::KeyboardModifiers held = heldModifiers();
    held.setFlag(modifier, press);
    QTest::simulateEvent(widget, press, key, held, QString(), false);
}
