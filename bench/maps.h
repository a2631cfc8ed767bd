// Maps of a given size and content.
#pragma once

#include "harness.h"

#include "core/terrainmap.h"

/// A square canvas with a 64-pixel grid, as the map of a history.
std::unique_ptr<TerrainMap> squareMap(int side);

// What the canvas holds while a whole-canvas step is measured.
enum class Content { OneColour, Tiles, Noise };

void paintContent(TerrainMap &map, Content content);
