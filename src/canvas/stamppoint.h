#pragma once

#include <QList>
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

/// The corners of the tiling from the tile under one pointer to the tile
/// under another, both included, in any direction: every whole-tile corner
/// between the two snapped ones, row by row. Corners left of or above the
/// canvas are left out, as for a single stamp; a tile dimension of 0 gives none.
QList<QPoint> tileCornersBetween(QPoint from, QPoint to, QSize tile);
