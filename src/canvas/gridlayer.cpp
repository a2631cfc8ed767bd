#include "gridlayer.h"

#include "core/cellgrid.h"
#include "gridgeometry.h"
#include "numbersprites.h"

#include <algorithm>
#include <cstring>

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

} // namespace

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

    const int cellWidth = grid.cell().width();
    const int cellHeight = grid.cell().height();
    const int boxHeight = sprites.height();
    const IndexRange columns = grid.numberColumnsIn(part, sprites.maxWidth());
    const IndexRange rows = grid.numberRowsIn(part, boxHeight);
    // Of the boxes of one column that reach canvas row y, the last one drawn.
    auto lastRowAt = [&](int y) { return std::min(y / cellHeight, grid.rows() - 1); };

    for (int column = columns.first; column <= columns.last; ++column) {
        const int left = column * cellWidth;
        const int nextLeft = left + cellWidth;
        const bool hasNextColumn = column + 1 < grid.columns();
        for (int row = rows.first; row <= rows.last; ++row) {
            const std::uint8_t value = cells[column][row];
            const int right = left + sprites.width(value);
            if (right <= part.left())
                continue;
            const QImage &sprite = sprites.sprite(value);
            const int top = row * cellHeight;
            const int firstLine = std::max(0, part.top() - top);
            const int lastLine = std::min(boxHeight - 1, part.bottom() - top);
            for (int line = firstLine; line <= lastLine; ++line) {
                const int y = top + line;
                // A later box of this column reaching this row covers [left, coveredTo).
                const int laterRow = lastRowAt(y);
                const int coveredTo = laterRow > row ? left + sprites.width(cells[column][laterRow]) : left;
                // The last box of the next column reaching this row covers [nextLeft, nextCoveredTo).
                int nextCoveredTo = nextLeft;
                if (hasNextColumn && y - laterRow * cellHeight < boxHeight)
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
