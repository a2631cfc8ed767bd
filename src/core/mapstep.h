#pragma once

#include "mapchange.h"

#include <cstddef>

class TerrainMap;

/// One edit kept in the map's history, able to take the map back to just
/// before the edit and forward again to just after it. Both go through the
/// map, which announces what they change; each either raises an error having
/// changed nothing or does all of its work.
class MapStep
{
public:
    MapStep() = default;
    MapStep(const MapStep &) = delete;
    MapStep &operator=(const MapStep &) = delete;
    virtual ~MapStep() = default;

    /// Called with the map as the edit left it.
    virtual MapChange undo(TerrainMap &map) = 0;
    /// Called with the map as it was before the edit.
    virtual MapChange redo(TerrainMap &map) = 0;
    /// The bytes the step holds, itself included.
    virtual std::size_t byteSize() const = 0;
};
