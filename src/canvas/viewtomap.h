#pragma once

#include "core/zoomlevel.h"

#include <QPoint>
#include <QPointF>

/// The point of the map under a position in the canvas view at zoom, or in
/// the grid laid exactly over it: floor(position / level). Every pointer
/// position on the canvas goes through here before a rule sees it.
QPoint viewToMap(QPoint viewPosition, ZoomLevel zoom);

/// The screen pixel of the view that a pointer at position is over. Qt gives
/// positions between pixels on screens of more device pixels than pixels;
/// the pixel is the one they lie in, not the nearest.
QPoint viewPixelAt(QPointF position);
