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
    return std::any_of(m_cells.cbegin(), m_cells.cend(), [](std::uint8_t value) { return value != 0; });
}
