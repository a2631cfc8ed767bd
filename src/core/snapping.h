#pragma once

/// value rounded toward zero to a multiple of step, as picking with Ctrl and
/// stamping without it place a tile; a step of 0 leaves the value as it is.
constexpr int snapToMultiple(int value, int step)
{
    return step == 0 ? value : value - value % step;
}
