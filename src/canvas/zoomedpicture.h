#pragma once

#include "devicepixels.h"
#include "zoomlevel.h"

#include <QImage>
#include <QRect>

/// Paints what the canvas view shows over viewRect, which lies inside the
/// view, at zoom, which is 1/2 or zoomed in, into target (32-bit rows, at
/// least viewRect's size) from its first pixel, straight from picture: zoomed
/// in, every map pixel is a square of exactly its colour; at 1/2, every screen
/// pixel is the mean of the map pixels it covers, per channel and rounded to
/// nearest. A large viewRect has its rows spread over the cores. The work is
/// in proportion to viewRect, whatever the size of the canvas.
void paintFromPicture(const QImage &picture, ZoomLevel zoom, const QRect &viewRect, const PixelRows &target);
