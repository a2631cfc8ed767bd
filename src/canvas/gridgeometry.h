#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

/// A run of indices from first to last, both included; empty when last < first.
struct IndexRange
{
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    int count() const { return isEmpty() ? 0 : last - first + 1; }
    bool operator==(const IndexRange &other) const
    {
        return isEmpty() ? other.isEmpty() : first == other.first && last == other.last;
    }
};

/// Where the grid's lines and numbers lie over an area of the canvas size, so
/// that painting can be limited to the part being repainted. Vertical line k
/// (k >= 1) runs at x = k * cell width while that is inside the area, likewise
/// the horizontal ones; there is none along the top or left edge. Each full
/// cell shows its number in a box at its top-left corner; the box may reach
/// into neighbouring cells when the cells are small. A cell dimension of 0 gives
/// no lines in that direction and no cells.
class GridGeometry
{
public:
    GridGeometry(QSize area, QSize cell, int columns, int rows);

    IndexRange verticalLinesIn(const QRect &exposed) const;
    IndexRange horizontalLinesIn(const QRect &exposed) const;
    int verticalLineX(int line) const { return line * m_cell.width(); }
    int horizontalLineY(int line) const { return line * m_cell.height(); }

    /// The columns and rows of the cells whose number box, boxWidth wide or
    /// boxHeight high, meets exposed.
    IndexRange numberColumnsIn(const QRect &exposed, int boxWidth) const;
    IndexRange numberRowsIn(const QRect &exposed, int boxHeight) const;

    /// The part of the area that the number boxes of cells (columns and rows),
    /// each at most box large, can cover: what to repaint when their values change.
    QRect numberBoxesOf(const QRect &cells, QSize box) const;

    /// The full cell (column, row) under point, or nothing outside the full cells.
    std::optional<QPoint> cellAt(QPoint point) const;
    /// The full cells (columns and rows) of the rectangle from the cell under
    /// one point to the cell under another, both included, in any direction;
    /// a point off the full cells reaches the nearest of them.
    QRect cellsBetween(QPoint from, QPoint to) const;

    QSize area() const { return m_area; }
    QSize cell() const { return m_cell; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

private:
    QSize m_area;
    QSize m_cell;
    int m_columns;
    int m_rows;
};
