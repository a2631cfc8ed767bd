#pragma once

#include "keptcells.h"
#include "keptparts.h"
#include "mapstep.h"

#include <QRect>
#include <QSize>

/// A new canvas size: the parts of the picture it cut off, the cells it set
/// back to 0, and the size to take again.
class CanvasSizeStep : public MapStep
{
public:
    /// Keeps what a resize of map to size loses.
    CanvasSizeStep(const TerrainMap &map, QSize size, std::size_t budget);

    MapChange undo(TerrainMap &map) override;
    MapChange redo(TerrainMap &map) override;
    std::size_t byteSize() const override { return sizeof(*this) + m_cutOff.byteSize() + m_cells.byteSize(); }

private:
    // The parts of a picture of the size before that lie outside the size
    // after: a strip at the right beside what is kept, and one below it all.
    QRect rightOfKept() const;
    QRect belowKept() const;

    QSize m_before;
    QSize m_after;
    // What lies right of the part kept, then below it.
    KeptParts m_cutOff;
    KeptCells m_cells;
};
