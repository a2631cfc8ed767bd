/*
 * Estimates in bytes what a map of new sizes needs while the old one is still held, and compares
 * that with a limit. needed forms the sum, check raises an error from it, and makeRoom runs check
 * before it weighs the history too. Nothing is allocated here, so callers run it before they
 * resize.
 */
#include "mapmemory.h"

#include "core/cellgrid.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "platform/bitmap.h"
#include "platform/physicalmemory.h"
#include "platform/platformerror.h"

#include <limits>

namespace {

// As newPicture lays the picture out.
std::int64_t pictureBytes(QSize size)
{
    if (size.isEmpty())
        return 0;
    return rowBytes24(size.width()) * size.height();
}

std::int64_t cellCount(QSize canvas, QSize cell)
{
    // Widened before multiplying: 65535 by 65535 cells of one pixel make 4294836225, too many for
    // a 32-bit int.
    return std::int64_t(CellGrid::cellsAlong(canvas.width(), cell.width()))
        * CellGrid::cellsAlong(canvas.height(), cell.height());
}

} // namespace

std::int64_t MapMemory::machineLimit()
{
    const std::uint64_t bytes = physicalMemoryBytes();
    // A count above the signed maximum would turn negative in the cast below and refuse every
    // size.
    if (bytes == 0 || bytes > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(bytes);
}

void MapMemory::check(const TerrainMap &map, QSize canvas, QSize cell, Renewed renewed, std::int64_t limit)
{
    const std::int64_t bytes = needed(map, canvas, cell, renewed);
    if (bytes <= limit)
        return;
    constexpr std::int64_t megabyte = 1 << 20;
    // The need is rounded up and the limit down, so one byte over 100 MB reads as 101 against 100.
    throw PlatformError(QStringLiteral("Not enough memory for a canvas of %1 x %2 pixels with %3 grid cells: "
                                       "it needs %4 MB, and at most %5 MB can be had. Nothing was changed.")
                            .arg(canvas.width())
                            .arg(canvas.height())
                            .arg(cellCount(canvas, cell))
                            .arg((bytes + megabyte - 1) / megabyte)
                            .arg(limit / megabyte));
}

void MapMemory::makeRoom(MapHistory &history, QSize canvas, QSize cell, Renewed renewed, std::int64_t limit)
{
    // Raises before the history is touched, so undo steps are not given up for a size that cannot
    // fit anyway.
    check(history.map(), canvas, cell, renewed, limit);
    if (needed(history.map(), canvas, cell, renewed) + std::int64_t(history.byteSize()) > limit)
        history.clear();
}

std::int64_t MapMemory::needed(const TerrainMap &map, QSize canvas, QSize cell, Renewed renewed)
{
    // The old picture and cells are still held while the new ones are made.
    const CellGrid &cells = map.cellValues();
    // With Cells the picture stays and is counted once, in the sum below.
    const std::int64_t held = (renewed == Renewed::PictureAndCells ? pictureBytes(map.canvasSize()) : 0)
        + std::int64_t(cells.columns()) * cells.rows();
    return pictureBytes(canvas) + cellCount(canvas, cell) + held;
}
