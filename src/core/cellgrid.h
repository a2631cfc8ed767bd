#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// One byte per whole grid cell of the canvas, addressed [column][row]. A strip
/// at the right or bottom edge narrower than a cell has no cells.
class CellGrid
{
public:
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    bool isEmpty() const { return m_columns == 0 || m_rows == 0; }

    std::span<std::uint8_t> operator[](int column)
    {
        return {m_cells.data() + std::size_t(column) * std::size_t(m_rows), std::size_t(m_rows)};
    }
    std::span<const std::uint8_t> operator[](int column) const
    {
        return {m_cells.data() + std::size_t(column) * std::size_t(m_rows), std::size_t(m_rows)};
    }

    /// Dimensions the grid for the canvas and cell size and sets every cell to
    /// 0. A cell dimension of 0 gives no cells in that direction rather than a
    /// division. The new storage is obtained before the old one is given up, so
    /// when it cannot be had (std::bad_alloc) the grid is left as it was.
    void reset(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight);

    bool operator==(const CellGrid &) const = default;

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::uint8_t> m_cells; // column after column
};
