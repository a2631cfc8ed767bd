/*
 * Clamps an index before shifting it: 12 becomes 8, then 11.
 */
#include "sheetzoom.h"

#include <algorithm>

SheetZoom SheetZoom::atIndex(int index)
{
    SheetZoom zoom;
    zoom.m_level = ZoomLevel::atIndex(std::clamp(index, 0, count - 1) + firstLevel);
    return zoom;
}
