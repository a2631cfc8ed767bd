#include "tiledareas.h"

#include <QHash>

#include <algorithm>

QList<QRect> tiledAreas(QList<QPoint> corners, QSize tile)
{
    if (tile.isEmpty())
        return {};
    if (corners.size() == 1)
        return {QRect(corners.constFirst(), tile)};
    const auto above = [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
    std::ranges::sort(corners, above);
    // clang 14 cannot build the subrange that std::ranges::unique returns for a QList.
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end()); // NOLINT(modernize-use-ranges)

    // Runs of tiles side by side, in the order of their corners.
    QList<QRect> runs;
    for (const QPoint corner : corners) {
        if (!runs.isEmpty() && runs.last().top() == corner.y() && runs.last().right() + 1 == corner.x())
            runs.last().setRight(corner.x() + tile.width() - 1);
        else
            runs.append(QRect(corner, tile));
    }

    // Each run joins the rectangle of the same span that ends right above it.
    QList<QRect> areas;
    QHash<std::pair<int, int>, qsizetype> lastOfSpan;
    for (const QRect &run : runs) {
        const std::pair<int, int> span(run.left(), run.width());
        const auto last = lastOfSpan.constFind(span);
        if (last != lastOfSpan.cend() && areas[*last].bottom() + 1 == run.top()) {
            areas[*last].setBottom(run.bottom());
        } else {
            lastOfSpan.insert(span, areas.size());
            areas.append(run);
        }
    }
    return areas;
}

bool onOneLattice(const QList<QPoint> &corners, QSize tile)
{
    if (corners.isEmpty() || tile.isEmpty())
        return true;
    const QPoint first = corners.constFirst();
    // Negative differences work too: with a width of 32, -64 % 32 is 0.
    return std::ranges::all_of(corners, [&](QPoint corner) {
        return (corner.x() - first.x()) % tile.width() == 0 && (corner.y() - first.y()) % tile.height() == 0;
    });
}

QRect boundingRect(const QList<QRect> &areas)
{
    QRect bounds;
    for (const QRect &area : areas)
        bounds |= area;
    return bounds;
}
