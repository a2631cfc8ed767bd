/*
 * Turns device rectangles into ranges of lines and cells, and cells back into device positions.
 * Queries about an exposed part clip it to the view's area, take it to map coordinates through
 * mapSpan and divide by the cell size; cellAt and cellsBetween take map points, so zoom plays no
 * part in them. The methods change nothing, so a new zoom, map size or screen scale needs a new
 * object.
 */
#include "gridgeometry.h"

#include <algorithm>

namespace {

// The smallest index i >= 0 with i * step >= from.
int firstAtOrAfter(int from, int step)
{
    // Rounds up: with step 16, from 16 gives 1 and from 17 gives 2.
    return from <= 0 ? 0 : (from + step - 1) / step;
}

// How many screen pixels the narrowest of cells of size map pixels covers.
int narrowestOnScreen(int size, ZoomLevel zoom)
{
    return size * zoom.magnification() >> zoom.reductionShift();
}

} // namespace

// A zero cell dimension forces its count to 0, which later guards test before dividing. m_identity
// and m_area are computed from m_scale, so it must stay declared before them.
GridGeometry::GridGeometry(QSize canvas, QSize cell, int columns, int rows, ZoomLevel zoom, int deviceScale)
    : m_canvas(canvas)
    , m_cell(cell)
    , m_columns(cell.width() > 0 ? columns : 0)
    , m_rows(cell.height() > 0 ? rows : 0)
    , m_zoom(zoom)
    , m_scale(std::max(1, deviceScale))
    , m_identity(zoom.isOne() && m_scale == 1)
    , m_area(zoom.viewSize(canvas) * m_scale)
{
}

std::pair<int, int> GridGeometry::mapSpan(int low, int high) const
{
    if (m_identity)
        return {low, high};
    // The screen pixels from low to high, of which the map shows what starts there.
    const int firstPixel = -floorDivide(-low, m_scale);
    // The low end rounds up and the high end down: at scale 2, device 3 to 6 gives screen pixels 2
    // to 3, while 3 to 3 gives 2 to 1, an empty span.
    const int lastPixel = floorDivide(high, m_scale);
    return {m_zoom.firstMapAtOrAfter(firstPixel), m_zoom.firstMapAtOrAfter(lastPixel + 1) - 1};
}

// Lines at k * step for k >= 1 while k * step < extent, on screen inside [low, high].
IndexRange GridGeometry::linesIn(int low, int high, int step, int extent) const
{
    if (step <= 0 || extent <= 0 || high < low)
        return {};
    if (!m_zoom.isOne() && narrowestOnScreen(step, m_zoom) < smallestLinedCell)
        return {};
    const auto [from, to] = mapSpan(low, high);
    if (to < 0)
        return {};
    return {std::max(1, firstAtOrAfter(from, step)), std::min((extent - 1) / step, to / step)};
}

// Cells whose box of boxExtent from their start on screen meets [low, high].
IndexRange GridGeometry::boxesIn(int low, int high, int step, int boxExtent, int count) const
{
    if (step <= 0 || count <= 0 || boxExtent <= 0 || high < low)
        return {};
    // A box starting up to boxExtent - 1 before low still reaches it: for a box of 20 and low 100,
    // starts from 81 count.
    const int from = mapSpan(low - boxExtent + 1, high).first;
    const int to = mapSpan(low, high).second;
    if (to < 0)
        return {};
    return {firstAtOrAfter(from, step), std::min(count - 1, to / step)};
}

IndexRange GridGeometry::verticalLinesIn(const QRect &exposed) const
{
    const QRect part = exposed & QRect(QPoint(0, 0), m_area);
    if (part.isEmpty())
        return {};
    return linesIn(part.left(), part.right(), m_cell.width(), m_canvas.width());
}

IndexRange GridGeometry::horizontalLinesIn(const QRect &exposed) const
{
    const QRect part = exposed & QRect(QPoint(0, 0), m_area);
    if (part.isEmpty())
        return {};
    return linesIn(part.top(), part.bottom(), m_cell.height(), m_canvas.height());
}

bool GridGeometry::showsNumbers(QSize box) const
{
    if (m_zoom.isOne())
        return true;
    // Cells are measured in screen pixels and the box in device pixels, hence the factor m_scale.
    return box.width() <= m_scale * narrowestOnScreen(m_cell.width(), m_zoom)
        && box.height() <= m_scale * narrowestOnScreen(m_cell.height(), m_zoom);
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
    const QPoint first(cellLeft(cells.left()), cellTop(cells.top()));
    // The boxes of the last cells, or their whole tint.
    const QPoint end = showsNumbers(box)
        ? QPoint(cellLeft(cells.right()) + box.width(), cellTop(cells.bottom()) + box.height())
        : QPoint(cellLeft(cells.right() + 1), cellTop(cells.bottom() + 1));
    // end lies one past the last pixel, while QRect's corners are inclusive.
    return QRect(first, end - QPoint(1, 1)) & QRect(QPoint(0, 0), m_area);
}

int GridGeometry::tintIndexAt(int position, int step, int extent, int count) const
{
    if (step <= 0 || position < 0)
        return -1;
    const int lastMap = std::min(extent - 1, mapSpan(position, position).second);
    const int index = lastMap / step;
    // An empty canvas makes lastMap -1, which division truncates to index 0, so its sign is tested
    // too. The remainder beyond the full cells has no tint: with 3 columns of 32, map column 97
    // gives index 3, hence -1.
    return lastMap >= 0 && index < count ? index : -1;
}

int GridGeometry::tintColumnAt(int x) const
{
    return tintIndexAt(x, m_cell.width(), m_canvas.width(), m_columns);
}

int GridGeometry::tintRowAt(int y) const
{
    return tintIndexAt(y, m_cell.height(), m_canvas.height(), m_rows);
}

std::optional<QPoint> GridGeometry::cellAt(QPoint point) const
{
    // Negative points must go first, as -1 / 16 is 0 and would hit the first cell.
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
        // The clamp needs count to be at least 1, which the guard above ensures. With 3 columns of
        // 32, -5 gives 0 and 500 gives 2.
        return std::clamp(coordinate < 0 ? -1 : coordinate / step, 0, count - 1);
    };
    const QPoint a(index(from.x(), m_cell.width(), m_columns), index(from.y(), m_cell.height(), m_rows));
    const QPoint b(index(to.x(), m_cell.width(), m_columns), index(to.y(), m_cell.height(), m_rows));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}
