#include "fillstep.h"

#include "terrainmap.h"

FillStep::FillStep(const QImage &picture, const QColor &colour, std::size_t budget)
    : m_colour(colour)
    , m_before(KeptBytes::take(pixelRows(picture, picture.rect()), budget))
{
}

MapChange FillStep::undo(TerrainMap &map)
{
    return map.rewritePixels(map.picture().rect(), [this](const ByteRows &rows) { m_before.writeTo(rows); });
}

MapChange FillStep::redo(TerrainMap &map)
{
    return map.fill(m_colour);
}
