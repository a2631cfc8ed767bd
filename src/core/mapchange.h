#pragma once

#include <QRect>

/// What one edit of the terrain map changed, so that whoever shows the map
/// repaints no more than that. A rectangle is QRect() when nothing of its kind
/// changed.
struct MapChange
{
    /// The pixels of the picture that were drawn on, inside the picture.
    QRect pixels;
    /// The cells whose value was set, as columns (x) and rows (y).
    QRect cells;
    /// The canvas or the grid took a size, perhaps the one it had: the cells
    /// are new and all 0, and after a canvas resize the picture is new too.
    /// pixels and cells then cover all of what is new.
    bool resized = false;

    bool isEmpty() const { return pixels.isEmpty() && cells.isEmpty() && !resized; }
    bool operator==(const MapChange &) const = default;
};
