#pragma once

#include "keptareas.h"
#include "mapstep.h"

class CellGrid;

/// Cells set: the values of the areas of cells that were set, which are
/// swapped with the map's own each way, so the step always holds the ones the
/// map does not show.
class CellStep : public MapStep
{
public:
    /// Keeps the values of areas (columns and rows), which lie on the grid and
    /// do not overlap, before they are set.
    CellStep(const CellGrid &cells, QList<QRect> areas, std::size_t budget);

    MapChange undo(TerrainMap &map) override { return swap(map); }
    MapChange redo(TerrainMap &map) override { return swap(map); }
    std::size_t byteSize() const override { return sizeof(*this) + m_values.byteSize(); }

private:
    MapChange swap(TerrainMap &map);

    KeptAreas m_values;
};
