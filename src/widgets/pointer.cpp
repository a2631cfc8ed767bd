/*
 * Wraps Qt's cursor query and its mapping from screen to widget coordinates.
 */
#include "pointer.h"

#include <QCursor>
#include <QWidget>

QPoint pointerScreenPosition()
{
    return QCursor::pos();
}

QPoint screenToClient(const QWidget &control, QPoint screenPoint)
{
    return control.mapFromGlobal(screenPoint);
}
