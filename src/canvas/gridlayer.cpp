#include "gridlayer.h"

#include "core/cellgrid.h"
#include "gridgeometry.h"
#include "numbersprites.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr QRgb lineColour = 0xFF0000FF; // opaque pure blue

// Writes the columns [from, to) of one sprite row whose left end is at spriteLeft,
// all in layer coordinates, clipped to the columns [clipFrom, clipTo).
void copySpriteSpan(const QRgb *spriteRow, int spriteLeft, int from, int to, QRgb *layerRow, int clipFrom, int clipTo)
{
    from = std::max(from, clipFrom);
    to = std::min(to, clipTo);
    if (from < to)
        std::memcpy(layerRow + from, spriteRow + (from - spriteLeft), std::size_t(to - from) * sizeof(QRgb));
}

// Tints every device pixel of part by the value of the cell there.
void paintTints(const GridGeometry &grid, const CellGrid &cells, const QRect &part, QPoint origin, QImage &layer)
{
    std::vector<int> columnAt(std::size_t(part.width()));
    for (int x = part.left(); x <= part.right(); ++x)
        columnAt[std::size_t(x - part.left())] = grid.tintColumnAt(x);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const int row = grid.tintRowAt(y);
        if (row < 0)
            continue;
        auto *out = reinterpret_cast<QRgb *>(layer.scanLine(y - origin.y())) + (part.left() - origin.x());
        for (const int column : columnAt) {
            if (column >= 0) {
                if (const std::uint8_t value = cells[column][row])
                    *out = cellTint(value);
            }
            ++out;
        }
    }
}

} // namespace

QRgb cellTint(std::uint8_t value)
{
    static const std::array<QRgb, 256> tints = [] {
        std::array<QRgb, 256> colours{};
        for (int value = 1; value < 256; ++value) {
            // Red for obstacles; the other values spread round the colour wheel
            // by a step prime to its length, away from red, so each has its own hue.
            const int hue = value == 1 ? 0 : 20 + (value - 2) * 139 % 320;
            colours[std::size_t(value)] = qPremultiply(QColor::fromHsv(hue, 255, 255, 110).rgba());
        }
        return colours;
    }();
    return tints[value];
}

QImage paintGridLayer(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites,
                      const QRect &exposed)
{
    QImage layer(exposed.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    const QRect part = exposed & QRect(QPoint(0, 0), grid.area());
    if (part.isEmpty())
        return layer;
    // Everything below works in layer coordinates: canvas minus origin.
    const QPoint origin = exposed.topLeft();
    const QRect local = part.translated(-origin);

    const bool numbers = grid.showsNumbers(QSize(sprites.maxWidth(), sprites.height()));
    if (!numbers)
        paintTints(grid, cells, part, origin, layer);

    const IndexRange vertical = grid.verticalLinesIn(part);
    for (int y = local.top(); y <= local.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int line = vertical.first; line <= vertical.last; ++line)
            row[grid.verticalLineX(line) - origin.x()] = lineColour;
    }
    const IndexRange horizontal = grid.horizontalLinesIn(part);
    for (int line = horizontal.first; line <= horizontal.last; ++line) {
        auto *row = reinterpret_cast<QRgb *>(layer.scanLine(grid.horizontalLineY(line) - origin.y()));
        std::fill(row + local.left(), row + local.right() + 1, lineColour);
    }

    if (!numbers)
        return layer;
    const int boxHeight = sprites.height();
    const IndexRange columns = grid.numberColumnsIn(part, sprites.maxWidth());
    const IndexRange rows = grid.numberRowsIn(part, boxHeight);
    // Of the boxes of one column that reach layer row y, the last one drawn.
    auto lastRowAt = [&](int y) { return grid.lastRowStartingBy(y); };

    for (int column = columns.first; column <= columns.last; ++column) {
        const int left = grid.cellLeft(column);
        const int nextLeft = grid.cellLeft(column + 1);
        const bool hasNextColumn = column + 1 < grid.columns();
        for (int row = rows.first; row <= rows.last; ++row) {
            const std::uint8_t value = cells[column][row];
            const int right = left + sprites.width(value);
            if (right <= part.left())
                continue;
            const QImage &sprite = sprites.sprite(value);
            const int top = grid.cellTop(row);
            const int firstLine = std::max(0, part.top() - top);
            const int lastLine = std::min(boxHeight - 1, part.bottom() - top);
            for (int line = firstLine; line <= lastLine; ++line) {
                const int y = top + line;
                // A later box of this column reaching this row covers [left, coveredTo).
                const int laterRow = lastRowAt(y);
                const int coveredTo = laterRow > row ? left + sprites.width(cells[column][laterRow]) : left;
                // The last box of the next column reaching this row covers [nextLeft, nextCoveredTo).
                int nextCoveredTo = nextLeft;
                if (hasNextColumn && y - grid.cellTop(laterRow) < boxHeight)
                    nextCoveredTo = nextLeft + sprites.width(cells[column + 1][laterRow]);

                const auto *spriteRow = reinterpret_cast<const QRgb *>(sprite.constScanLine(line));
                auto *layerRow = reinterpret_cast<QRgb *>(layer.scanLine(y - origin.y()));
                const int spriteLeft = left - origin.x();
                const int visibleFrom = std::max(left, coveredTo);
                copySpriteSpan(spriteRow, spriteLeft, visibleFrom - origin.x(), std::min(right, nextLeft) - origin.x(),
                               layerRow, local.left(), local.right() + 1);
                copySpriteSpan(spriteRow, spriteLeft, std::max(visibleFrom, nextCoveredTo) - origin.x(),
                               right - origin.x(), layerRow, local.left(), local.right() + 1);
            }
        }
    }
    return layer;
}
