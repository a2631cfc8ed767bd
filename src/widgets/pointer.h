#pragma once

#include <QPoint>

class QWidget;

/// The pointer's current position in screen coordinates. Where the platform
/// tells a program the pointer only through events over its own windows
/// (Wayland), Qt gives the position of the last pointer event, which for a
/// handler of a click or a menu item is that click's or item's position.
QPoint pointerScreenPosition();

/// A screen point relative to the client area of a control.
QPoint screenToClient(const QWidget &control, QPoint screenPoint);
