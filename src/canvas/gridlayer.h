#pragma once

#include "devicepixels.h"

#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstdint>

class CellGrid;
class GridGeometry;
class NumberSprites;

/// What the grid shows over the exposed part of the view (device pixels), as a
/// picture of exposed's size whose origin is exposed's top-left corner:
/// pure-blue lines, then each full cell's number box, later cells covering
/// earlier ones, and transparency everywhere else. Where the boxes do not fit
/// in the cells, each cell of a value other than 0 is tinted instead, under
/// the lines. The work is ours, row by row, so it is exact at
/// any canvas coordinate, and it costs what the exposed part costs: only the
/// lines and boxes meeting it are drawn, and box rows that a later box is known
/// to cover are skipped without changing the result.
QImage paintGridLayer(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites,
                      const QRect &exposed);

/// Paints what paintGridLayer's picture holds over exposed (device pixels)
/// straight onto target, opaque 32-bit pixels whose first is exposed's
/// top-left corner, as that picture would look painted over them: each tint
/// laid over what is there as a painter lays the premultiplied colour (source
/// over), the lines and number boxes, which are opaque, in place of it.
void paintGridOver(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites, const QRect &exposed,
                   const PixelRows &target);

/// The translucent tint, premultiplied, of cells of value: red for 1, a hue
/// of its own for each of 2 to 255, and none for 0.
QRgb cellTint(std::uint8_t value);
