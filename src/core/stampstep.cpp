#include "stampstep.h"

#include "terrainmap.h"

StampStep::StampStep(const QImage &picture, const QRect &rect, std::size_t budget)
    : m_rect(rect)
    , m_pixels(KeptBytes::take(pixelRows(picture, rect), budget))
{
}

MapChange StampStep::swap(TerrainMap &map)
{
    return map.rewritePixels(m_rect, [this](const ByteRows &rows) { m_pixels.swapWith(rows); });
}
