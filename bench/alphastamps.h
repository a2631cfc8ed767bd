#pragma once

#include "harness.h"

#include <vector>

/// Stamps of a tile with an alpha channel against the same stamps of an
/// opaque tile: one 64 x 64 stamp, and one rectangle of tiles over a whole
/// canvas, both through the history as the editor stamps. smoke measures
/// each once on a small canvas.
void measureAlphaStamps(std::vector<TableRow> &rows, bool smoke);
