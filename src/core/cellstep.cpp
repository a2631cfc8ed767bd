/*
 * The constructor copies the areas through cellRows(); swap() exchanges them with the map's cells,
 * so a second call reverses the first.
 */
#include "cellstep.h"

#include "terrainmap.h"

CellStep::CellStep(const CellGrid &cells, QList<QRect> areas, std::size_t budget)
    : m_values(
        std::move(areas), [&cells](const QRect &area) { return cellRows(cells, area); }, budget)
{
}

MapChange CellStep::swap(TerrainMap &map)
{
    return map.rewriteCells(m_values.areas(), [this](const TerrainMap::RowsOf &rowsOf) { m_values.swapWith(rowsOf); });
}
