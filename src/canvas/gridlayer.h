#pragma once

#include <QImage>
#include <QRect>

class CellGrid;
class GridGeometry;
class NumberSprites;

/// What the grid shows over the exposed part of the canvas, as a picture of
/// exposed's size whose origin is exposed's top-left corner: pure-blue lines,
/// then each full cell's number box, later cells covering earlier ones, and
/// transparency everywhere else. The work is ours, row by row, so it is exact at
/// any canvas coordinate, and it costs what the exposed part costs: only the
/// lines and boxes meeting it are drawn, and box rows that a later box is known
/// to cover are skipped without changing the result.
QImage paintGridLayer(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites,
                      const QRect &exposed);
