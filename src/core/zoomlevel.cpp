/*
 * Turns a zoom level into a magnification and a shift, and converts map and screen coordinates
 * with integers alone. At least one of the two is neutral in every table row, so the point and
 * length conversions apply both without asking which way the zoom goes.
 */
#include "zoomlevel.h"

#include <algorithm>
#include <array>

namespace {

// Each level as a magnification n, or as a reduction by 2^shift.
struct Level
{
    int magnification;
    int shift;
};

// Must ascend, since fitting() searches from the end; index 6 must stay {1, 0}, which a default
// ZoomLevel assumes.
constexpr std::array<Level, ZoomLevel::count> levels{{
    {1, 6},
    {1, 5},
    {1, 4},
    {1, 3},
    {1, 2},
    {1, 1},
    {1, 0},
    {2, 0},
    {3, 0},
    {4, 0},
    {6, 0},
    {8, 0},
    {12, 0},
    {16, 0},
    {24, 0},
    {32, 0},
}};

} // namespace

ZoomLevel::ZoomLevel(int index)
    : m_index(index)
    , m_magnification(levels[std::size_t(index)].magnification)
    , m_shift(levels[std::size_t(index)].shift)
{
}

ZoomLevel ZoomLevel::atIndex(int index)
{
    return ZoomLevel(std::clamp(index, 0, count - 1));
}

ZoomLevel ZoomLevel::fitting(QSize canvas, QSize available)
{
    for (int index = count - 1; index > 0; --index) {
        const QSize shown = ZoomLevel(index).viewSize(canvas);
        if (shown.width() <= available.width() && shown.height() <= available.height())
            return ZoomLevel(index);
    }
    return ZoomLevel(0);
}

double ZoomLevel::factor() const
{
    return double(magnification()) / double(1 << reductionShift());
}

int ZoomLevel::toMap(int viewCoordinate) const
{
    return floorDivide(viewCoordinate << reductionShift(), magnification());
}

int ZoomLevel::firstMapAtOrAfter(int viewCoordinate) const
{
    // Negating before and after turns the floor into a ceiling: at magnification 3, view 7 gives
    // -floorDivide(-7, 3) = 3.
    return -floorDivide(-(viewCoordinate << reductionShift()), magnification());
}

int ZoomLevel::viewLength(int length) const
{
    const int shift = reductionShift();
    // Rounds up, so a partly filled last block counts: 5 map pixels at shift 2 give (5 + 3) >> 2 =
    // 2.
    return (length * magnification() + (1 << shift) - 1) >> shift;
}

QRect ZoomLevel::viewRect(const QRect &mapRect) const
{
    if (mapRect.isEmpty())
        return {};
    // Zoomed in, the last map pixel ends one screen pixel before the next one's square.
    const auto last = [this](int mapLast) { return magnification() > 1 ? toView(mapLast + 1) - 1 : toView(mapLast); };
    return QRect(QPoint(toView(mapRect.left()), toView(mapRect.top())),
                 QPoint(last(mapRect.right()), last(mapRect.bottom())));
}
