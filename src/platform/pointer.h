#pragma once

#include <QPoint>

class QWidget;

/// The pointer's current position in screen coordinates.
QPoint pointerScreenPosition();

/// A screen point relative to the client area of a control.
QPoint screenToClient(const QWidget &control, QPoint screenPoint);
