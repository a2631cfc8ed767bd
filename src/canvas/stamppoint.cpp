#include "stamppoint.h"

#include "core/snapping.h"

std::optional<QPoint> snapStampPoint(QPoint pointer, QSize tile, bool freePlacement)
{
    const QPoint corner = freePlacement
        ? pointer
        : QPoint(snapToMultiple(pointer.x(), tile.width()), snapToMultiple(pointer.y(), tile.height()));
    if (corner.x() < 0 || corner.y() < 0)
        return std::nullopt;
    return corner;
}
