#include "cellgrid.h"

void CellGrid::reset(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight)
{
    const int rows = cellHeight > 0 ? canvasHeight / cellHeight : 0;
    const int columns = cellWidth > 0 ? canvasWidth / cellWidth : 0;
    std::vector<std::uint8_t> cells(std::size_t(columns) * std::size_t(rows), 0);
    m_cells.swap(cells);
    m_columns = columns;
    m_rows = rows;
}
