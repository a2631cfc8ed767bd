#include "stamppoint.h"

namespace {

int snapped(int coordinate, int step)
{
    return step > 0 ? coordinate - coordinate % step : coordinate;
}

} // namespace

std::optional<QPoint> snapStampPoint(QPoint pointer, QSize tile, bool freePlacement)
{
    const QPoint corner =
        freePlacement ? pointer : QPoint(snapped(pointer.x(), tile.width()), snapped(pointer.y(), tile.height()));
    if (corner.x() < 0 || corner.y() < 0)
        return std::nullopt;
    return corner;
}
