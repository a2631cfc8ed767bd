/*
 * Before a resize, the constructor saves the two strips of picture and the cells that would be
 * lost. undo() builds a picture and grid of the old size from the map's shared part and the saved
 * parts, then hands both over. redo() saves nothing and just resizes again.
 */
#include "canvassizestep.h"

#include "rowworkers.h"
#include "terrainmap.h"

#include "platform/bitmap.h"

#include <algorithm>

// The sizes must be initialised first, since the strips are computed from them. Cells get what the
// picture left of the budget; std::min stops the unsigned subtraction from wrapping.
CanvasSizeStep::CanvasSizeStep(const TerrainMap &map, QSize size, std::size_t budget)
    : m_before(map.canvasSize())
    , m_after(size)
    , m_cutOff(map.picture(), {rightOfKept(), belowKept()}, budget)
    , m_cells(KeptCells::take(map.cellValues(), budget - std::min(budget, m_cutOff.byteSize())))
{
}

MapChange CanvasSizeStep::undo(TerrainMap &map)
{
    // Made off the window's thread, which goes on painting the map as it is.
    QImage picture;
    CellGrid cells;
    const std::size_t bytes = std::size_t(rowBytes24(m_before.width())) * std::size_t(std::max(0, m_before.height()));
    awayFromThisThread(piecesOfBytes(bytes), [&] {
        picture = newPicture(m_before.width(), m_before.height(), Written::Whole);
        copySharedPart(map.picture(), picture);
        // Indexes 0 and 1 follow the order given in the constructor.
        m_cutOff.writeTo(0, pixelRows(picture, rightOfKept()));
        m_cutOff.writeTo(1, pixelRows(picture, belowKept()));
        cells = m_cells.restore(m_before, map.gridSize());
    });
    return map.restoreCanvas(m_before, std::move(picture), std::move(cells));
}

MapChange CanvasSizeStep::redo(TerrainMap &map)
{
    return map.resizeCanvas(m_after);
}

QRect CanvasSizeStep::rightOfKept() const
{
    if (m_before.isEmpty())
        return {};
    // From 100 x 80 to 60 x 50, this strip is 40 x 50 and belowKept() is 100 x 30.
    const QRect strip(m_after.width(), 0, m_before.width() - m_after.width(),
                      std::min(m_before.height(), m_after.height()));
    return strip & QRect(QPoint(0, 0), m_before);
}

QRect CanvasSizeStep::belowKept() const
{
    if (m_before.isEmpty())
        return {};
    return QRect(0, m_after.height(), m_before.width(), m_before.height() - m_after.height())
        & QRect(QPoint(0, 0), m_before);
}
