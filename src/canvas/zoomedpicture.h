#pragma once

#include "zoomlevel.h"

#include <QImage>
#include <QRect>

class ReducedCanvas;

/// Paints what the canvas view shows at zoom over viewRect, which lies inside
/// the view, into target (RGB32, at least viewRect's size) from its top-left
/// corner. Zoomed in, every map pixel is a square of exactly its colour;
/// zoomed out, every screen pixel is the mean of the map pixels it covers,
/// per channel and rounded to nearest. Down to 1/4 the means come from
/// picture itself, below that from reduced, which must be built and current.
/// The work is in proportion to viewRect, whatever the size of the canvas.
void paintZoomed(const QImage &picture, const ReducedCanvas &reduced, ZoomLevel zoom, const QRect &viewRect,
                 QImage &target);
