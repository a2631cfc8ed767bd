/*
 * Undoes a fill by writing the kept picture back over the whole map, and redoes it by filling
 * again, so the filled picture is not stored.
 */
#include "fillstep.h"

#include "terrainmap.h"

FillStep::FillStep(const QImage &picture, const QColor &colour, std::size_t budget)
    : m_colour(colour)
    , m_before(KeptBytes::take(pixelRows(picture, picture.rect()), budget))
{
}

MapChange FillStep::undo(TerrainMap &map)
{
    const QRect whole = map.picture().rect();
    return map.rewritePixels({whole}, [&](const TerrainMap::RowsOf &rowsOf) { m_before.writeTo(rowsOf(whole)); });
}

MapChange FillStep::redo(TerrainMap &map)
{
    return map.fill(m_colour);
}
