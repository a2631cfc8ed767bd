/*
 * Keeps the pixels of the areas at construction; each later swap goes through rewritePixels, so
 * the map announces it as drawn.
 */
#include "stampstep.h"

#include "terrainmap.h"

StampStep::StampStep(const QImage &picture, QList<QRect> areas, std::size_t budget)
    : m_pixels(
        std::move(areas), [&picture](const QRect &area) { return pixelRows(picture, area); }, budget)
{
}

MapChange StampStep::swap(TerrainMap &map)
{
    return map.rewritePixels(m_pixels.areas(), [this](const TerrainMap::RowsOf &rowsOf) { m_pixels.swapWith(rowsOf); });
}
