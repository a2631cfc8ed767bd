#pragma once

#include "keptcells.h"
#include "keptparts.h"
#include "mapstep.h"

#include <QSize>

/// A map replaced whole, or only its grid and cells: the content the map does
/// not show, swapped with the map's own each way as a stamp's pixels are, so
/// the step holds one map rather than two and opening compresses only the one
/// it replaces.
class ReplaceStep : public MapStep
{
public:
    enum class Replaced { Cells, Map };

    /// Keeps what replacing map's grid and cells, or all of it, takes away.
    ReplaceStep(const TerrainMap &map, Replaced replaced, std::size_t budget);

    MapChange undo(TerrainMap &map) override { return swap(map); }
    MapChange redo(TerrainMap &map) override { return swap(map); }
    std::size_t byteSize() const override { return sizeof(*this) + m_kept.pixels.byteSize() + m_kept.cells.byteSize(); }

private:
    struct Content
    {
        QSize canvas;
        QSize cell;
        KeptParts pixels; // nothing when only the cells are replaced
        KeptCells cells;
    };

    static Content take(const TerrainMap &map, Replaced replaced, std::size_t budget);
    MapChange swap(TerrainMap &map);

    Replaced m_replaced;
    Content m_kept;
};
