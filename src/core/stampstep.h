#pragma once

#include "keptbytes.h"
#include "mapstep.h"

#include <QRect>

class QImage;

/// A stamp: the pixels of the rectangle it drew on, which are swapped with the
/// map's own each way, so the step always holds the ones the map does not show.
class StampStep : public MapStep
{
public:
    /// Keeps the pixels of rect, inside picture, before the stamp draws there.
    StampStep(const QImage &picture, const QRect &rect, std::size_t budget);

    MapChange undo(TerrainMap &map) override { return swap(map); }
    MapChange redo(TerrainMap &map) override { return swap(map); }
    std::size_t byteSize() const override { return sizeof(*this) + m_pixels.byteSize(); }

private:
    MapChange swap(TerrainMap &map);

    QRect m_rect;
    KeptBytes m_pixels;
};
