#include "cellgrid.h"

#include <algorithm>

CellGrid CellGrid::zeroed(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight)
{
    CellGrid grid;
    grid.m_rows = cellsAlong(canvasHeight, cellHeight);
    grid.m_columns = cellsAlong(canvasWidth, cellWidth);
    grid.m_cells.resize(std::size_t(grid.m_columns) * std::size_t(grid.m_rows));
    return grid;
}

void CellGrid::reset(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight)
{
    *this = zeroed(canvasWidth, canvasHeight, cellWidth, cellHeight);
}

bool CellGrid::hasValues() const
{
    return std::ranges::any_of(m_cells, [](std::uint8_t value) { return value != 0; });
}

std::optional<int> CellGrid::cellSizeFor(int length, std::int64_t count, int current)
{
    const auto gives = [length, count](std::int64_t size) {
        return size >= 1 && size <= largestCellSize && cellsAlong(length, int(size)) == count;
    };
    if (gives(current))
        return current;
    if (count < 0)
        return std::nullopt;
    // Fewer cells need larger ones: length / count is the largest size that can
    // give count, and when it gives more, every smaller one does too.
    const std::int64_t largest = count == 0 ? std::int64_t(length) + 1 : length / count;
    if (gives(largest))
        return int(largest);
    return std::nullopt;
}
