#pragma once

#include <QCursor>
#include <QTest>
#include <QWidget>

/// Moves the pointer to position in widget and releases button there, as a
/// person's release: the handlers that ask where the pointer is find it there.
inline void releaseAt(QWidget *widget, Qt::MouseButton button, QPoint position)
{
    QCursor::setPos(widget->mapToGlobal(position));
    QTest::mousePress(widget, button, {}, position);
    QTest::mouseRelease(widget, button, {}, position);
}
