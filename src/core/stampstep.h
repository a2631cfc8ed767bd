#pragma once

#include "keptareas.h"
#include "mapstep.h"

class QImage;

/// Tiles stamped: the pixels of the areas they drew on, which are swapped with
/// the map's own each way, so the step always holds the ones the map does not
/// show.
class StampStep : public MapStep
{
public:
    /// Keeps the pixels of areas, which lie inside picture and do not overlap,
    /// before the stamps draw there.
    StampStep(const QImage &picture, QList<QRect> areas, std::size_t budget);

    MapChange undo(TerrainMap &map) override { return swap(map); }
    MapChange redo(TerrainMap &map) override { return swap(map); }
    std::size_t byteSize() const override { return sizeof(*this) + m_pixels.byteSize(); }

private:
    MapChange swap(TerrainMap &map);

    KeptAreas m_pixels;
};
