/*
 * A single exchange serves both undo and redo: the content the step keeps goes onto the map, and
 * what the map showed becomes the content kept. Calls must therefore alternate, starting with an
 * undo, or the step would put back the wrong side.
 */
#include "replacestep.h"

#include "rowworkers.h"
#include "terrainmap.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <limits>

ReplaceStep::ReplaceStep(const TerrainMap &map, Replaced replaced, std::size_t budget)
    : m_replaced(replaced)
    , m_kept(take(map, replaced, budget))
{
}

ReplaceStep::Content ReplaceStep::take(const TerrainMap &map, Replaced replaced, std::size_t budget)
{
    Content content;
    content.canvas = map.canvasSize();
    content.cell = map.gridSize();
    if (replaced == Replaced::Map)
        content.pixels = KeptParts(map.picture(), {map.picture().rect()}, budget);
    // The cells get what the pixels left of the budget. With a budget of 100 and pixels of 120
    // bytes, the minimum makes that 0 instead of an unsigned wrap to a huge number.
    content.cells = KeptCells::take(map.cellValues(), budget - std::min(budget, content.pixels.byteSize()));
    return content;
}

MapChange ReplaceStep::swap(TerrainMap &map)
{
    // The next map is made off the window's thread, which goes on painting the
    // map as it is. What the map shows is taken first, so a lack of memory
    // changes nothing.
    Content shown;
    CellGrid cells;
    QImage picture;
    const std::size_t pictureBytes =
        std::size_t(rowBytes24(m_kept.canvas.width())) * std::size_t(std::max(0, m_kept.canvas.height()));
    awayFromThisThread(piecesOfBytes(m_replaced == Replaced::Map ? pictureBytes : 0), [&] {
        // No budget applies here, since the content taken is the only way back once the map has
        // changed.
        shown = take(map, m_replaced, std::numeric_limits<std::size_t>::max());
        cells = m_kept.cells.restore(m_kept.canvas, m_kept.cell);
        if (m_replaced == Replaced::Map) {
            picture = newPicture(m_kept.canvas.width(), m_kept.canvas.height(), Written::Whole);
            if (!picture.isNull())
                m_kept.pixels.writeTo(0, pixelRows(picture, picture.rect()));
        }
    });
    const MapChange change = m_replaced == Replaced::Map
        ? map.replaceMap(m_kept.canvas, std::move(picture), m_kept.cell, std::move(cells))
        : map.restoreGrid(m_kept.cell, std::move(cells));
    // Replaced only after the map has accepted the change: if the call above raises, the step
    // still holds its content and can be tried again.
    m_kept = std::move(shown);
    return change;
}
