#pragma once

#include "cellgrid.h"
#include "keptbytes.h"

#include <QSize>

#include <cstddef>

/// The values of a grid's cells, kept to be put back; nothing at all is kept
/// when every cell is 0.
class KeptCells
{
public:
    /// Every cell 0.
    KeptCells() = default;

    /// Takes the values of cells. Raises std::bad_alloc when the memory cannot
    /// be had or the bytes kept would pass budget.
    static KeptCells take(const CellGrid &cells, std::size_t budget);

    /// Whether some cell held a value other than 0.
    bool hasValues() const { return m_hasValues; }

    /// A grid dimensioned for the canvas and cell size, which must be the ones
    /// the cells were taken at, holding the kept values. Raises std::bad_alloc
    /// when the grid cannot be had.
    CellGrid restore(QSize canvas, QSize cell) const;

    /// The bytes held.
    std::size_t byteSize() const { return m_values.byteSize(); }

private:
    bool m_hasValues = false;
    KeptBytes m_values;
};
