#pragma once

#include <algorithm>
#include <cstddef>

/// The cell grid is stored column by column and the cell-value file goes row
/// by row, so the file's reader and writer turn the grid around one band of
/// rows at a time, about a quarter of a megabyte of cells.
struct CellBand
{
    /// Rows in each band but the last, at least one.
    int rows;
    /// Bytes from one row of the band to the next: a little more than the
    /// grid's width, since at a power-of-two width the rows would all fall on
    /// the same cache sets.
    std::size_t stride;

    static CellBand forGrid(int columns, int gridRows)
    {
        constexpr int bandBytes = 256 * 1024;
        return {std::clamp(bandBytes / columns, 1, gridRows), std::size_t(columns) + 64};
    }
};
