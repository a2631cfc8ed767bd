#pragma once

#include "devicepixels.h"

#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>

class CellGrid;
class GridGeometry;
class NumberSprites;

/// Whether the grid's picture holds the cells' tints, or leaves them out
/// because the canvas beneath has laid them in its own pixels.
enum class CellTints { Painted, LaidBeneath };

/// What the grid shows over the exposed part of the view (device pixels), as a
/// picture of exposed's size whose origin is exposed's top-left corner:
/// pure-blue lines, then each full cell's number box, later cells covering
/// earlier ones, and transparency everywhere else. Where the boxes do not fit
/// in the cells, each cell of a value other than 0 is tinted instead, under
/// the lines, unless tints says the canvas beneath has laid them. The work is ours, row by row, so it is exact at
/// any canvas coordinate, and it costs what the exposed part costs: only the
/// lines and boxes meeting it are drawn, and box rows that a later box is known
/// to cover are skipped without changing the result.
QImage paintGridLayer(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites,
                      const QRect &exposed, CellTints tints = CellTints::Painted);

/// Paints what paintGridLayer's picture holds over exposed (device pixels)
/// straight onto target, opaque 32-bit pixels whose first is exposed's
/// top-left corner, as that picture would look painted over them: each tint
/// laid over what is there as a painter lays the premultiplied colour (source
/// over), the lines and number boxes, which are opaque, in place of it.
void paintGridOver(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites, const QRect &exposed,
                   const PixelRows &target, CellTints tints = CellTints::Painted);

/// Lays each cell's tint over the device pixels of part as paintGridOver
/// does, onto target, opaque 32-bit pixels whose first is part's top-left
/// corner: for a canvas that lays the tints in its own pixels. A large part
/// has its strips of columns spread over the cores.
void paintCellTints(const GridGeometry &grid, const CellGrid &cells, const QRect &part, const PixelRows &target);
/// The bytes of scratch that paintTintsHere needs for a part of size part.
std::size_t tintScratchBytes(QSize part);
/// The same on this thread alone, with scratch of tintScratchBytes: for a
/// caller that spreads pieces of work of its own over the cores.
void paintTintsHere(const GridGeometry &grid, const CellGrid &cells, const QRect &part, std::uint8_t *scratch,
                    const PixelRows &target);

/// The translucent tint, premultiplied, of cells of value: red for 1, a hue
/// of its own for each of 2 to 255, and none for 0.
QRgb cellTint(std::uint8_t value);
