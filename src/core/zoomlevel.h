#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

/// value / divisor rounded toward minus infinity, for positions left of or
/// above the view as for those inside it; divisor is positive.
constexpr int floorDivide(int value, int divisor)
{
    const int quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

/// One of the canvas's zoom levels, from 1/64 to 32: zoomed in, every map
/// pixel is an n x n square of screen pixels; zoomed out by 2^k, every screen
/// pixel stands for a 2^k x 2^k block of map pixels, the last column and row
/// of blocks holding what is left. The map's top-left corner is the view's.
/// A map coordinate m lies at view coordinate floor(m x level), and a view
/// coordinate v shows map coordinate floor(v / level).
class ZoomLevel
{
public:
    /// How many levels there are; index 0 is the smallest.
    static constexpr int count = 16;

    /// Level 1.
    constexpr ZoomLevel() = default;
    /// The level at index, kept within the levels.
    static ZoomLevel atIndex(int index);
    /// The largest level at which a canvas of canvas fits inside available;
    /// the smallest when none does.
    static ZoomLevel fitting(QSize canvas, QSize available);

    int index() const { return m_index; }
    ZoomLevel larger() const { return atIndex(m_index + 1); }
    ZoomLevel smaller() const { return atIndex(m_index - 1); }

    /// n when zoomed in, else 1.
    int magnification() const { return m_magnification; }
    /// k when zoomed out by 2^k, else 0.
    int reductionShift() const { return m_shift; }
    bool isOne() const { return m_index == oneIndex; }
    /// The level as a number: 0.25 for 1/4.
    double factor() const;

    /// floor(mapCoordinate x level); an arithmetic shift rounds toward minus infinity.
    int toView(int mapCoordinate) const { return mapCoordinate * m_magnification >> m_shift; }
    /// floor(viewCoordinate / level).
    int toMap(int viewCoordinate) const;
    QPoint toMap(QPoint viewPoint) const { return {toMap(viewPoint.x()), toMap(viewPoint.y())}; }
    /// The smallest map coordinate shown at viewCoordinate or after it.
    int firstMapAtOrAfter(int viewCoordinate) const;

    /// How long a map length of length from 0 is on screen: every map pixel
    /// has a screen pixel of its own or shares one.
    int viewLength(int length) const;
    QSize viewSize(QSize canvas) const { return {viewLength(canvas.width()), viewLength(canvas.height())}; }
    /// The screen pixels that show some pixel of mapRect.
    QRect viewRect(const QRect &mapRect) const;

    bool operator==(const ZoomLevel &other) const { return m_index == other.m_index; }

private:
    static constexpr int oneIndex = 6;
    explicit ZoomLevel(int index);

    int m_index = oneIndex;
    int m_magnification = 1;
    int m_shift = 0;
};
