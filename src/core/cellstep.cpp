#include "cellstep.h"

#include "terrainmap.h"

CellStep::CellStep(int column, int row, std::uint8_t before, std::uint8_t after)
    : m_column(column)
    , m_row(row)
    , m_before(before)
    , m_after(after)
{
}

MapChange CellStep::undo(TerrainMap &map)
{
    return map.setCellValue(m_column, m_row, m_before);
}

MapChange CellStep::redo(TerrainMap &map)
{
    return map.setCellValue(m_column, m_row, m_after);
}
