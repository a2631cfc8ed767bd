/*
 * Snaps pointers to tile corners, for one stamp or for the tiling between two pointers. Both round
 * through snapToMultiple and leave out corners below 0: a single stamp gives nothing, a span
 * starts at 0 instead.
 */
#include "stamppoint.h"

#include "core/snapping.h"

#include <algorithm>
#include <utility>

std::optional<QPoint> snapStampPoint(QPoint pointer, QSize tile, bool freePlacement)
{
    const QPoint corner = freePlacement
        ? pointer
        : QPoint(snapToMultiple(pointer.x(), tile.width()), snapToMultiple(pointer.y(), tile.height()));
    if (corner.x() < 0 || corner.y() < 0)
        return std::nullopt;
    return corner;
}

QList<QPoint> tileCornersBetween(QPoint from, QPoint to, QSize tile)
{
    // A step of 0 would keep the loops below from ending.
    if (tile.isEmpty())
        return {};
    // The snapped corners of the two ends along one side, the ones below 0 left out.
    const auto span = [](int a, int b, int step) {
        const int first = snapToMultiple(a, step);
        const int last = snapToMultiple(b, step);
        // With step 16, ends 40 and -20 snap to 32 and -16, giving 0 to 32. When both snap below
        // 0, the end lies before the start and the loops do not run.
        return std::pair(std::max(0, std::min(first, last)), std::max(first, last));
    };
    const auto [left, right] = span(from.x(), to.x(), tile.width());
    const auto [top, bottom] = span(from.y(), to.y(), tile.height());
    QList<QPoint> corners;
    for (int y = top; y <= bottom; y += tile.height()) {
        for (int x = left; x <= right; x += tile.width())
            corners.append(QPoint(x, y));
    }
    return corners;
}
