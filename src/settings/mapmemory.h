#pragma once

#include <QSize>

#include <cstdint>

class MapHistory;
class TerrainMap;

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

    /// Raises a PlatformError when a picture of canvas and cells of size cell
    /// beside what map holds would need more than limit bytes, even without
    /// the map's history.
    static void check(const TerrainMap &map, QSize canvas, QSize cell, Renewed renewed, std::int64_t limit);

    /// check, then makes room beside history's map: the history is given up
    /// when it and the new sizes would pass limit together.
    static void makeRoom(MapHistory &history, QSize canvas, QSize cell, Renewed renewed, std::int64_t limit);

private:
    static std::int64_t needed(const TerrainMap &map, QSize canvas, QSize cell, Renewed renewed);
};
