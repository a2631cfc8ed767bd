#pragma once

#include <QSize>

#include <cstdint>

class MapHistory;

/// Whether the map can take new sizes in memory: the new picture and cells,
/// with the old ones still held while the new ones are made and the map's
/// history beside them, may take at most a limit. The one rule of a canvas or
/// grid size typed in a field and of a map opened from its files.
class MapMemory
{
public:
    /// What is made anew: the cells alone, or the picture and the cells.
    enum class Renewed { Cells, PictureAndCells };

    /// The machine's physical memory, since pages beyond it could not all be
    /// used at once; the largest limit when the system does not tell.
    static std::int64_t machineLimit();

    /// Makes room for a picture of canvas and cells of size cell beside what
    /// history's map holds: the history is given up first when that makes
    /// room. Raises a PlatformError, having changed nothing, when even without
    /// the history more than limit bytes would be needed.
    static void makeRoom(MapHistory &history, QSize canvas, QSize cell, Renewed renewed, std::int64_t limit);
};
