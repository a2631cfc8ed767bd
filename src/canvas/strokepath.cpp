#include "strokepath.h"

#include <cstdint>
#include <cstdlib>

StrokePath::StrokePath(QPoint start, PositionAt positionAt)
    : m_positionAt(std::move(positionAt))
    , m_last(start)
{
    pass(start);
}

void StrokePath::extendTo(QPoint point)
{
    // Every pixel of the segment, one step along its longer side at a time.
    const QPoint from = m_last;
    const QPoint delta = point - from;
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    for (int step = 1; step <= steps; ++step) {
        const auto along = [&](int start, int length) {
            // Rounded to the nearest pixel, halves away from the start.
            const std::int64_t scaled = std::int64_t(length) * step * 2 + (length < 0 ? -steps : steps);
            return start + int(scaled / (std::int64_t(2) * steps));
        };
        pass(QPoint(along(from.x(), delta.x()), along(from.y(), delta.y())));
    }
    m_last = point;
}

void StrokePath::pass(QPoint point)
{
    const std::optional<QPoint> position = m_positionAt(point);
    if (!position || m_passed.contains(*position))
        return;
    m_passed.insert(*position);
    m_positions.append(*position);
}
