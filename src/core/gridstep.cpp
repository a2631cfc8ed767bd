/*
 * Undo rebuilds the old grid from the kept values; redo only sets the new size, which zeroes the
 * cells again.
 */
#include "gridstep.h"

#include "terrainmap.h"

GridStep::GridStep(const TerrainMap &map, QSize cell, std::size_t budget)
    : m_before(map.gridSize())
    , m_after(cell)
    , m_cells(KeptCells::take(map.cellValues(), budget))
{
}

MapChange GridStep::undo(TerrainMap &map)
{
    return map.restoreGrid(m_before, m_cells.restore(map.canvasSize(), m_before));
}

MapChange GridStep::redo(TerrainMap &map)
{
    return map.setGridSize(m_after);
}
