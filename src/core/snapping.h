#pragma once

/// value rounded toward zero to a multiple of step, as picking with Ctrl and
/// stamping without it place a tile; a step of 0 leaves the value as it is.
constexpr int snapToMultiple(int value, int step)
{
    return step == 0 ? value : value - value % step;
}

/// The start of the tile that position lies in along one side of a sheet whose
/// tiles of length tile begin margin pixels in and lie spacing pixels apart:
/// margin + i x (tile + spacing) for the largest i >= 0 that does not pass
/// position. A tile of 0 leaves the position as it is.
constexpr int snapToSpacedTile(int position, int tile, int margin, int spacing)
{
    if (tile == 0)
        return position;
    const int pitch = tile + spacing;
    const int index = position <= margin ? 0 : (position - margin) / pitch;
    return margin + index * pitch;
}
