#include "sheetzoom.h"

#include <algorithm>
#include <array>

namespace {

struct Level
{
    int magnification;
    int shift;
};

constexpr std::array<Level, SheetZoom::count> levels{{
    {1, 3},
    {1, 2},
    {1, 1},
    {1, 0},
    {2, 0},
    {3, 0},
    {4, 0},
    {6, 0},
    {8, 0},
}};

int floorDivide(int value, int divisor)
{
    const int quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

} // namespace

SheetZoom::SheetZoom(int index)
    : m_index(index)
    , m_magnification(levels[std::size_t(index)].magnification)
    , m_shift(levels[std::size_t(index)].shift)
{
}

SheetZoom SheetZoom::atIndex(int index)
{
    return SheetZoom(std::clamp(index, 0, count - 1));
}

double SheetZoom::factor() const
{
    return double(m_magnification) / double(1 << m_shift);
}

int SheetZoom::toSheet(int column) const
{
    return floorDivide(column * (1 << m_shift), m_magnification);
}

int SheetZoom::columnLength(int length) const
{
    const int unit = 1 << m_shift;
    return (length * m_magnification + unit - 1) >> m_shift;
}

QRect SheetZoom::columnRect(const QRect &sheetRect) const
{
    if (sheetRect.isEmpty())
        return {};
    const QPoint topLeft = toColumn(sheetRect.topLeft());
    const int right = toColumn(sheetRect.left() + sheetRect.width() - 1) + std::max(1, m_magnification >> m_shift) - 1;
    const int bottom = toColumn(sheetRect.top() + sheetRect.height() - 1) + std::max(1, m_magnification >> m_shift) - 1;
    return QRect(topLeft, QPoint(right, bottom));
}
