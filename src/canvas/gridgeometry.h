#pragma once

#include "core/zoomlevel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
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

/// Where the grid's lines, numbers and tints lie over the canvas view, so
/// that painting can be limited to the part being repainted. Positions are
/// the view's at a zoom, in device pixels: deviceScale of them to a screen
/// pixel. Vertical line k (k >= 1) runs at the screen column of map column
/// k x cell width while that is inside the canvas, likewise the horizontal
/// ones; there is none along the top or left edge. Each full cell shows its
/// number in a box at its top-left corner; at level 1 the box may reach into
/// neighbouring cells when the cells are small. A cell dimension of 0 gives
/// no lines in that direction and no cells.
class GridGeometry
{
public:
    GridGeometry(QSize canvas, QSize cell, int columns, int rows, ZoomLevel zoom = {}, int deviceScale = 1);

    /// Away from level 1, cells narrower (or lower) than this many screen
    /// pixels get no lines between them.
    static constexpr int smallestLinedCell = 4;

    IndexRange verticalLinesIn(const QRect &exposed) const;
    IndexRange horizontalLinesIn(const QRect &exposed) const;
    int verticalLineX(int line) const { return cellLeft(line); }
    int horizontalLineY(int line) const { return cellTop(line); }

    /// Where column's and row's cells start.
    int cellLeft(int column) const { return onScreen(column * m_cell.width()); }
    int cellTop(int row) const { return onScreen(row * m_cell.height()); }
    /// The last row of cells starting at y or above it.
    int lastRowStartingBy(int y) const
    {
        return std::min((m_identity ? y : mapSpan(0, y).second) / m_cell.height(), m_rows - 1);
    }

    /// Whether the cells show their numbers in boxes of box, device pixels:
    /// always at level 1, else while the box fits inside every cell.
    bool showsNumbers(QSize box) const;
    /// The columns and rows of the cells whose number box, boxWidth wide or
    /// boxHeight high, meets exposed.
    IndexRange numberColumnsIn(const QRect &exposed, int boxWidth) const;
    IndexRange numberRowsIn(const QRect &exposed, int boxHeight) const;

    /// The part of the area that the number boxes of cells (columns and
    /// rows), each at most box large, can cover, or their tints where no
    /// numbers are shown: what to repaint when their values change.
    QRect numberBoxesOf(const QRect &cells, QSize box) const;

    /// The column or row of the cell that tints the device column x or row y,
    /// the cell of the last map pixel there; -1 outside the full cells.
    int tintColumnAt(int x) const;
    int tintRowAt(int y) const;

    /// The full cell (column, row) under point of the map, or nothing outside the full cells.
    std::optional<QPoint> cellAt(QPoint point) const;
    /// The full cells (columns and rows) of the rectangle from the cell under
    /// one point to the cell under another, both included, in any direction;
    /// a point off the full cells reaches the nearest of them.
    QRect cellsBetween(QPoint from, QPoint to) const;

    /// The view's size in device pixels.
    QSize area() const { return m_area; }
    QSize cell() const { return m_cell; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

private:
    // The device position of map coordinate m.
    int onScreen(int m) const { return m_identity ? m : m_scale * m_zoom.toView(m); }
    // The map coordinates shown from device position low to high.
    std::pair<int, int> mapSpan(int low, int high) const;
    IndexRange linesIn(int low, int high, int step, int extent) const;
    IndexRange boxesIn(int low, int high, int step, int boxExtent, int count) const;
    int tintIndexAt(int position, int step, int extent, int count) const;

    QSize m_canvas;
    QSize m_cell;
    int m_columns;
    int m_rows;
    ZoomLevel m_zoom;
    int m_scale;
    bool m_identity; // level 1 on a screen of one device pixel a pixel
    QSize m_area;
};
