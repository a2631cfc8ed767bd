/*
 * Pointer positions become pixels by floor, so -0.5 gives -1, not 0; map points come from the zoom
 * level.
 */
#include "viewtomap.h"

#include <cmath>

QPoint viewToMap(QPoint viewPosition, ZoomLevel zoom)
{
    return zoom.toMap(viewPosition);
}

QPoint viewPixelAt(QPointF position)
{
    return {int(std::floor(position.x())), int(std::floor(position.y()))};
}
