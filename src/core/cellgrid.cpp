#include "cellgrid.h"

CellGrid CellGrid::zeroed(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight)
{
    CellGrid grid;
    grid.m_rows = cellHeight > 0 ? canvasHeight / cellHeight : 0;
    grid.m_columns = cellWidth > 0 ? canvasWidth / cellWidth : 0;
    grid.m_cells.resize(std::size_t(grid.m_columns) * std::size_t(grid.m_rows));
    return grid;
}

void CellGrid::reset(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight)
{
    *this = zeroed(canvasWidth, canvasHeight, cellWidth, cellHeight);
}
