#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

/// Where a tile released at pointer lands: rounded down to whole tiles (the
/// horizontal by the tile width, the vertical by its height), or the pointer
/// itself when placing freely. The remainder truncates toward zero, so a point
/// less than one tile left of or above the canvas still lands on the edge. A
/// corner left of or above the canvas gives nothing: it could only be drawn
/// off the canvas. A tile dimension of 0 leaves that coordinate unsnapped.
std::optional<QPoint> snapStampPoint(QPoint pointer, QSize tile, bool freePlacement);
