#pragma once

#include <QPoint>

/// The point of the map under a position in the canvas view, or in the grid
/// laid exactly over it. Every pointer position on the canvas goes through
/// here before a rule sees it; the view shows the map unscaled from its
/// top-left corner, so the two are the same.
QPoint viewToMap(QPoint viewPosition);
