#pragma once

#include "core/sheetzoom.h"

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

/// Paints the exposed part of a control that shows picture (24-bit) from its
/// top-left corner at zoom, in the painter's device pixels: where a sheet
/// pixel takes whole device pixels it is an exact square of them, where a
/// device pixel covers several sheet pixels it shows their mean, per channel
/// and rounded; background wherever the picture does not reach. At level 1
/// on a screen of one device pixel a pixel the picture is drawn as it is.
void paintZoomed(QPainter &painter, const QImage &picture, SheetZoom zoom, const QRect &exposed,
                 const QColor &background);

/// The pixel of picture that column point (a control's own coordinates) shows
/// at zoom, kept inside the picture, which is not empty.
QPoint sheetPixelAt(const QImage &picture, SheetZoom zoom, QPoint point);
