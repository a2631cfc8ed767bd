#include "gridlayer.h"

#include "core/cellgrid.h"
#include "gridgeometry.h"
#include "numbersprites.h"
#include "paintworkers.h"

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

const std::array<QRgb, 256> &cellTints()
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
    return tints;
}

// Each channel of pixel times alpha / 255, rounded to nearest, as a painter works it out.
QRgb timesAlpha(QRgb pixel, std::uint32_t alpha)
{
    std::uint32_t redBlue = (pixel & 0xFF00FF) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((pixel >> 8) & 0xFF00FF) * alpha;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// The blocks of device pixels tinted at once: narrow and tall, so that each
// column of cells is read a long way down, which the processor fetches ahead.
constexpr int tintBlockWidth = 16;
constexpr int tintBlockHeight = 512;

// The strips of device columns tinted by one piece of work: each reads
// columns of cells of its own, and writes whole cache lines of its own.
constexpr int tintStripWidth = 64;

// The cell columns and rows that tint the device columns and rows of part, a
// value for each.
void tintIndices(const GridGeometry &grid, const QRect &part, int *columnAt, int *rowAt)
{
    for (int x = 0; x < part.width(); ++x)
        columnAt[x] = grid.tintColumnAt(part.left() + x);
    for (int y = 0; y < part.height(); ++y)
        rowAt[y] = grid.tintRowAt(part.top() + y);
}

// Lays the tints over the device columns [stripLeft, stripRight) of part
// (from part's left), as a painter lays a premultiplied colour over another
// (source over); target's first pixel is origin, and columnAt and rowAt are
// tintIndices'. It goes a block of pixels at a time: their cells' values are
// read down each column first, where a column of cells lies together, then
// the pixels row by row, so that both stay in the cache.
void tintStrip(const CellGrid &cells, const QRect &part, QPoint origin, const int *columnAt, const int *rowAt,
               int stripLeft, int stripRight, const PixelRows &target)
{
    const std::array<QRgb, 256> &tints = cellTints();
    std::array<std::uint8_t, std::size_t(tintBlockWidth) * tintBlockHeight> values;
    for (int top = 0; top < part.height(); top += tintBlockHeight) {
        const int high = std::min(tintBlockHeight, part.height() - top);
        for (int left = stripLeft; left < stripRight; left += tintBlockWidth) {
            const int wide = std::min(tintBlockWidth, stripRight - left);
            for (int x = 0; x < wide; ++x) {
                const int column = columnAt[left + x];
                const std::uint8_t *columnCells = column >= 0 ? cells[column].data() : nullptr;
                for (int y = 0; y < high; ++y) {
                    const int row = rowAt[top + y];
                    values[std::size_t(y) * tintBlockWidth + std::size_t(x)] =
                        columnCells && row >= 0 ? columnCells[row] : 0;
                }
            }
            for (int y = 0; y < high; ++y) {
                QRgb *out = target.row(part.top() + top + y - origin.y()) + (part.left() + left - origin.x());
                const std::uint8_t *value = values.data() + std::size_t(y) * tintBlockWidth;
                for (int x = 0; x < wide; ++x) {
                    if (value[x] != 0) {
                        const QRgb tint = tints[value[x]];
                        out[x] = tint + timesAlpha(out[x], 255 - qAlpha(tint));
                    }
                }
            }
        }
    }
}

// Lays the tint of the cell there over every device pixel of part; target's
// first pixel is origin. A large part has its strips of columns spread over
// the cores.
void paintTints(const GridGeometry &grid, const CellGrid &cells, const QRect &part, QPoint origin,
                const PixelRows &target)
{
    // Made here, as a worker of the pool has nowhere to report a failure to.
    std::vector<int> columnAt(std::size_t(part.width()));
    std::vector<int> rowAt(std::size_t(part.height()));
    tintIndices(grid, part, columnAt.data(), rowAt.data());
    const auto strips = std::size_t((part.width() + tintStripWidth - 1) / tintStripWidth);
    const std::size_t workers = paintWorkers(qint64(part.width()) * part.height(), strips);
    paintPieces(strips, workers, [&](std::size_t strip, std::size_t) {
        const int stripLeft = int(strip) * tintStripWidth;
        tintStrip(cells, part, origin, columnAt.data(), rowAt.data(), stripLeft,
                  std::min(part.width(), stripLeft + tintStripWidth), target);
    });
}

// The lines meeting part, opaque; target's first pixel is origin.
void paintLines(const GridGeometry &grid, const QRect &part, QPoint origin, const PixelRows &target)
{
    const QRect local = part.translated(-origin);
    const IndexRange vertical = grid.verticalLinesIn(part);
    if (!vertical.isEmpty()) {
        for (int y = local.top(); y <= local.bottom(); ++y) {
            QRgb *row = target.row(y);
            for (int line = vertical.first; line <= vertical.last; ++line)
                row[grid.verticalLineX(line) - origin.x()] = lineColour;
        }
    }
    const IndexRange horizontal = grid.horizontalLinesIn(part);
    for (int line = horizontal.first; line <= horizontal.last; ++line) {
        QRgb *row = target.row(grid.horizontalLineY(line) - origin.y());
        std::fill(row + local.left(), row + local.right() + 1, lineColour);
    }
}

} // namespace

QRgb cellTint(std::uint8_t value)
{
    return cellTints()[value];
}

void paintCellTints(const GridGeometry &grid, const CellGrid &cells, const QRect &part, const PixelRows &target)
{
    if (!part.isEmpty())
        paintTints(grid, cells, part, part.topLeft(), target);
}

std::size_t tintScratchBytes(QSize part)
{
    return std::size_t(std::max(0, part.width()) + std::max(0, part.height())) * sizeof(int);
}

void paintTintsHere(const GridGeometry &grid, const CellGrid &cells, const QRect &part, std::uint8_t *scratch,
                    const PixelRows &target)
{
    if (part.isEmpty())
        return;
    auto *columnAt = reinterpret_cast<int *>(scratch);
    int *rowAt = columnAt + part.width();
    tintIndices(grid, part, columnAt, rowAt);
    tintStrip(cells, part, part.topLeft(), columnAt, rowAt, 0, part.width(), target);
}

QImage paintGridLayer(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites,
                      const QRect &exposed, CellTints tints)
{
    QImage layer(exposed.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // Over the transparent layer each tint is the tint itself.
    paintGridOver(grid, cells, sprites, exposed, {layer.bits(), layer.bytesPerLine()}, tints);
    return layer;
}

void paintGridOver(const GridGeometry &grid, const CellGrid &cells, const NumberSprites &sprites, const QRect &exposed,
                   const PixelRows &target, CellTints tints)
{
    const QRect part = exposed & QRect(QPoint(0, 0), grid.area());
    if (part.isEmpty())
        return;
    // Everything below works in target coordinates: canvas minus origin.
    const QPoint origin = exposed.topLeft();
    const QRect local = part.translated(-origin);

    const bool numbers = grid.showsNumbers(QSize(sprites.maxWidth(), sprites.height()));
    if (!numbers && tints == CellTints::Painted)
        paintTints(grid, cells, part, origin, target);
    paintLines(grid, part, origin, target);

    if (!numbers)
        return;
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
            const std::uint8_t *spriteBits = sprite.constBits();
            const qsizetype spriteBytesPerLine = sprite.bytesPerLine();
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

                const auto *spriteRow = reinterpret_cast<const QRgb *>(spriteBits + spriteBytesPerLine * line);
                QRgb *layerRow = target.row(y - origin.y());
                const int spriteLeft = left - origin.x();
                const int visibleFrom = std::max(left, coveredTo);
                copySpriteSpan(spriteRow, spriteLeft, visibleFrom - origin.x(), std::min(right, nextLeft) - origin.x(),
                               layerRow, local.left(), local.right() + 1);
                copySpriteSpan(spriteRow, spriteLeft, std::max(visibleFrom, nextCoveredTo) - origin.x(),
                               right - origin.x(), layerRow, local.left(), local.right() + 1);
            }
        }
    }
}
