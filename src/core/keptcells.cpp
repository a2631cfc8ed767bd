/*
 * Packs a grid's values into KeptBytes and later writes them into a new zeroed grid. A grid
 * without values keeps no bytes and comes back as the zeroed grid alone.
 */
#include "keptcells.h"

namespace {

// The grid as rows of bytes: one row of cells down each column.
template<typename Grid>
auto rowsOf(Grid &cells)
{
    const auto bytes = cells.bytes();
    // A grid of 30 rows and 40 columns becomes 40 byte rows of length 30.
    return BasicByteRows<typename decltype(bytes)::element_type>{.first = bytes.data(),
                                                                 .stride = std::ptrdiff_t(cells.rows()),
                                                                 .length = std::size_t(cells.rows()),
                                                                 .count = std::size_t(cells.columns())};
}

} // namespace

KeptCells KeptCells::take(const CellGrid &cells, std::size_t budget)
{
    KeptCells kept;
    kept.m_hasValues = cells.hasValues();
    if (kept.m_hasValues)
        kept.m_values = KeptBytes::take(rowsOf(cells), budget);
    return kept;
}

CellGrid KeptCells::restore(QSize canvas, QSize cell) const
{
    CellGrid cells = CellGrid::zeroed(canvas.width(), canvas.height(), cell.width(), cell.height());
    // writeTo throws when the new grid's rows and columns differ from the kept ones.
    if (m_hasValues)
        m_values.writeTo(rowsOf(cells));
    return cells;
}
