#pragma once

#include <QList>
#include <QPoint>
#include <QSet>

#include <functional>
#include <optional>

/// The positions a drag passes, each once, in the order it first passes them.
/// Every point on the straight segment between two points the drag reports
/// counts too, so a fast drag, with few motion events, leaves no gap. What
/// position a point lies in (a tile's corner, a cell) is positionAt's to say;
/// a point in none adds nothing.
class StrokePath
{
public:
    using PositionAt = std::function<std::optional<QPoint>(QPoint point)>;

    StrokePath(QPoint start, PositionAt positionAt);

    /// Goes on to point along the straight segment from the last point.
    void extendTo(QPoint point);

    const QList<QPoint> &positions() const { return m_positions; }

private:
    void pass(QPoint point);

    PositionAt m_positionAt;
    QPoint m_last;
    QList<QPoint> m_positions;
    QSet<QPoint> m_passed;
};
