#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

/// One byte per whole grid cell of the canvas, addressed [column][row]. A strip
/// at the right or bottom edge narrower than a cell has no cells.
class CellGrid
{
public:
    /// A grid dimensioned for the canvas and cell size, every cell 0. A cell
    /// dimension of 0 gives no cells in that direction rather than a division.
    /// Raises std::bad_alloc when the storage cannot be had.
    static CellGrid zeroed(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight);

    /// The whole cells along a canvas side of length, for cells of size: 0 for
    /// a size of 0.
    static int cellsAlong(int length, int size) { return size > 0 ? length / size : 0; }

    /// The largest cell width or height the grid takes.
    static constexpr int largestCellSize = 65535;

    /// A cell size from 1 to largestCellSize giving count whole cells along a
    /// canvas side of length: current when it does, else the largest that does,
    /// which for no cells is length + 1. None when no size gives count.
    static std::optional<int> cellSizeFor(int length, std::int64_t count, int current);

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

    /// Every cell, column after column.
    std::span<std::uint8_t> bytes() { return {m_cells.data(), m_cells.size()}; }
    std::span<const std::uint8_t> bytes() const { return {m_cells.data(), m_cells.size()}; }
    /// Whether some cell holds a value other than 0.
    bool hasValues() const;

    /// Dimensions the grid as zeroed() does. The new storage is obtained before
    /// the old one is given up, so when it cannot be had (std::bad_alloc) the
    /// grid is left as it was.
    void reset(int canvasWidth, int canvasHeight, int cellWidth, int cellHeight);

    bool operator==(const CellGrid &) const = default;

private:
    // Cells come from the system already zeroed, so a large grid costs memory
    // only where values are set.
    template<typename T>
    struct ZeroedAllocator
    {
        using value_type = T;
        ZeroedAllocator() = default;
        template<typename U>
        ZeroedAllocator(const ZeroedAllocator<U> &)
        {
        }
        T *allocate(std::size_t count)
        {
            if (void *memory = std::calloc(count, sizeof(T)))
                return static_cast<T *>(memory);
            throw std::bad_alloc();
        }
        void deallocate(T *memory, std::size_t) { std::free(memory); }
        // Value-initialising a cell is a no-op: calloc has zeroed it already.
        template<typename U>
        void construct(U *)
        {
        }
        template<typename U, typename... Args>
        void construct(U *place, Args &&...args)
        {
            ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
        }
        bool operator==(const ZeroedAllocator &) const = default;
    };

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>> m_cells; // column after column
};
