#pragma once

#include "core/zoomlevel.h"
#include "devicepixels.h"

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

/// The bytes of scratch that paintHalvedHere needs for a viewRect width wide.
std::size_t halvedScratchBytes(int width);
/// Paints viewRect of the view at 1/2 onto target as paintFromPicture does,
/// on this thread alone, with scratch of halvedScratchBytes: for a caller that
/// spreads pieces of work of its own over the cores.
void paintHalvedHere(const QImage &picture, const QRect &viewRect, std::uint8_t *scratch, const PixelRows &target);

/// Paints viewRect of the view at a level from 1/4 down onto target (as
/// above) from means, the kept 24-bit picture of the level whose pixels are
/// the view's from its top-left corner, and background wherever viewRect lies
/// past it. A large viewRect has its rows spread over the cores, the
/// background's as much as the picture's, so a canvas smaller than the view
/// costs what a larger one does.
void paintFromMeans(const QImage &means, const QRect &viewRect, QRgb background, const PixelRows &target);
/// Paints viewRect, which lies inside means, onto target as paintFromMeans
/// does, on this thread alone: for a caller that spreads pieces of work of
/// its own over the cores.
void paintMeansHere(const QImage &means, const QRect &viewRect, const PixelRows &target);
