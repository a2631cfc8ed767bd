#pragma once

#include "keptcells.h"
#include "mapstep.h"

#include <QSize>

/// A new grid cell size: the cells it set back to 0, and the size to take again.
class GridStep : public MapStep
{
public:
    /// Keeps what giving map's grid cells of size cell loses.
    GridStep(const TerrainMap &map, QSize cell, std::size_t budget);

    MapChange undo(TerrainMap &map) override;
    MapChange redo(TerrainMap &map) override;
    std::size_t byteSize() const override { return sizeof(*this) + m_cells.byteSize(); }

private:
    QSize m_before;
    QSize m_after;
    KeptCells m_cells;
};
