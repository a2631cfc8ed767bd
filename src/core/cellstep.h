#pragma once

#include "mapstep.h"

#include <cstdint>

/// A cell's value set: the cell, the value it had and the one it got.
class CellStep : public MapStep
{
public:
    CellStep(int column, int row, std::uint8_t before, std::uint8_t after);

    MapChange undo(TerrainMap &map) override;
    MapChange redo(TerrainMap &map) override;
    std::size_t byteSize() const override { return sizeof(*this); }

private:
    int m_column;
    int m_row;
    std::uint8_t m_before;
    std::uint8_t m_after;
};
