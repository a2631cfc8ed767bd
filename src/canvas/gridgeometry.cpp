#include "gridgeometry.h"

#include <algorithm>

namespace {

// The smallest index i >= 0 with i * step >= from.
int firstAtOrAfter(int from, int step)
{
    return from <= 0 ? 0 : (from + step - 1) / step;
}

// Lines at k * step for k >= 1 while k * step < extent, inside [low, high].
IndexRange linesIn(int low, int high, int step, int extent)
{
    if (step <= 0 || extent <= 0 || high < low)
        return {};
    return {std::max(1, firstAtOrAfter(low, step)), std::min((extent - 1) / step, high / step)};
}

// Cells whose box of boxExtent from index * step meets [low, high].
IndexRange boxesIn(int low, int high, int step, int boxExtent, int count)
{
    if (step <= 0 || count <= 0 || boxExtent <= 0 || high < low)
        return {};
    return {firstAtOrAfter(low - boxExtent + 1, step), std::min(count - 1, high / step)};
}

} // namespace

GridGeometry::GridGeometry(QSize area, QSize cell, int columns, int rows)
    : m_area(area)
    , m_cell(cell)
    , m_columns(cell.width() > 0 ? columns : 0)
    , m_rows(cell.height() > 0 ? rows : 0)
{
}

IndexRange GridGeometry::verticalLinesIn(const QRect &exposed) const
{
    const QRect part = exposed & QRect(QPoint(0, 0), m_area);
    if (part.isEmpty())
        return {};
    return linesIn(part.left(), part.right(), m_cell.width(), m_area.width());
}

IndexRange GridGeometry::horizontalLinesIn(const QRect &exposed) const
{
    const QRect part = exposed & QRect(QPoint(0, 0), m_area);
    if (part.isEmpty())
        return {};
    return linesIn(part.top(), part.bottom(), m_cell.height(), m_area.height());
}

IndexRange GridGeometry::numberColumnsIn(const QRect &exposed, int boxWidth) const
{
    const QRect part = exposed & QRect(QPoint(0, 0), m_area);
    if (part.isEmpty() || m_rows == 0)
        return {};
    return boxesIn(part.left(), part.right(), m_cell.width(), boxWidth, m_columns);
}

IndexRange GridGeometry::numberRowsIn(const QRect &exposed, int boxHeight) const
{
    const QRect part = exposed & QRect(QPoint(0, 0), m_area);
    if (part.isEmpty() || m_columns == 0)
        return {};
    return boxesIn(part.top(), part.bottom(), m_cell.height(), boxHeight, m_rows);
}

QRect GridGeometry::numberBoxesOf(const QRect &cells, QSize box) const
{
    if (cells.isEmpty() || box.isEmpty())
        return {};
    const QPoint first(cells.left() * m_cell.width(), cells.top() * m_cell.height());
    const QPoint last(cells.right() * m_cell.width(), cells.bottom() * m_cell.height());
    return QRect(first, last + QPoint(box.width() - 1, box.height() - 1)) & QRect(QPoint(0, 0), m_area);
}

std::optional<QPoint> GridGeometry::cellAt(QPoint point) const
{
    if (point.x() < 0 || point.y() < 0 || m_columns == 0 || m_rows == 0)
        return std::nullopt;
    const int column = point.x() / m_cell.width();
    const int row = point.y() / m_cell.height();
    if (column >= m_columns || row >= m_rows)
        return std::nullopt;
    return QPoint(column, row);
}

QRect GridGeometry::cellsBetween(QPoint from, QPoint to) const
{
    if (m_columns == 0 || m_rows == 0)
        return {};
    const auto index = [](int coordinate, int step, int count) {
        return std::clamp(coordinate < 0 ? -1 : coordinate / step, 0, count - 1);
    };
    const QPoint a(index(from.x(), m_cell.width(), m_columns), index(from.y(), m_cell.height(), m_rows));
    const QPoint b(index(to.x(), m_cell.width(), m_columns), index(to.y(), m_cell.height(), m_rows));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}
