#include "reducedcanvas.h"

#include "core/rowworkers.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr int levelCount = ReducedCanvas::lastShift - ReducedCanvas::firstShift + 1;
constexpr int blockShift = ReducedCanvas::lastShift;

int blocksAlong(int length, int shift)
{
    return (length + (1 << shift) - 1) >> shift;
}

// Where a reduction's pixels go, taken before the work is spread, so that no
// worker calls into the picture's sharing.
struct Target
{
    std::uint8_t *bits = nullptr;
    qsizetype bytesPerLine = 0;
};

// The red, green and blue sums of one piece's blocks at one level, row after row.
struct Sums
{
    int columns = 0;
    int rows = 0;
    std::vector<std::uint32_t> values;

    void dimension(int columnCount, int rowCount)
    {
        columns = columnCount;
        rows = rowCount;
        values.resize(std::size_t(columns) * std::size_t(rows) * 3);
    }
    std::uint32_t *entry(int column, int row) { return values.data() + (std::size_t(row) * columns + column) * 3; }
    const std::uint32_t *entry(int column, int row) const
    {
        return values.data() + (std::size_t(row) * columns + column) * 3;
    }
};

} // namespace

// What a worker keeps from piece to piece; an update on one thread keeps it
// from update to update, so that it allocates nothing.
struct ReductionScratch
{
    std::vector<std::uint16_t> columnSums;
    std::vector<std::uint8_t> zeros;
    std::array<Sums, levelCount> levels;
};

namespace {

// The sums of four rows of count bytes each, into sums. In runs of 48 bytes
// the compiler adds 16 at once.
void addFourRows(const std::array<const std::uint8_t *, 4> &rows, std::uint16_t *__restrict sums, int count)
{
    const std::uint8_t *__restrict a = rows[0];
    const std::uint8_t *__restrict b = rows[1];
    const std::uint8_t *__restrict c = rows[2];
    const std::uint8_t *__restrict d = rows[3];
    constexpr int run = 48;
    int i = 0;
    for (; i + run <= count; i += run) {
        for (int j = 0; j < run; ++j)
            sums[i + j] = std::uint16_t(a[i + j] + b[i + j] + c[i + j] + d[i + j]);
    }
    for (; i < count; ++i)
        sums[i] = std::uint16_t(a[i] + b[i] + c[i] + d[i]);
}

// The sums over blocks of 4 x 4 pixels of area, whose corner lies on that grid.
void sumQuarters(const QImage &picture, const QRect &area, ReductionScratch &scratch)
{
    Sums &quarters = scratch.levels[0];
    quarters.dimension(blocksAlong(area.width(), 2), blocksAlong(area.height(), 2));
    const int bytes = area.width() * 3;
    // Four bytes of each channel side by side, those past the canvas's edge 0.
    scratch.columnSums.assign(std::size_t(quarters.columns) * 12, 0);
    // Rows past the bottom edge read as 0.
    scratch.zeros.assign(std::size_t(bytes), 0);
    for (int row = 0; row < quarters.rows; ++row) {
        std::array<const std::uint8_t *, 4> rows{};
        for (int j = 0; j < 4; ++j) {
            const int y = area.top() + 4 * row + j;
            rows[std::size_t(j)] =
                y <= area.bottom() ? picture.constScanLine(y) + std::ptrdiff_t(area.left()) * 3 : scratch.zeros.data();
        }
        const std::uint16_t *columns = scratch.columnSums.data();
        addFourRows(rows, scratch.columnSums.data(), bytes);
        std::uint32_t *sum = quarters.entry(0, row);
        for (int column = 0; column < quarters.columns; ++column, columns += 12, sum += 3) {
            sum[0] = std::uint32_t(columns[0] + columns[3] + columns[6] + columns[9]);
            sum[1] = std::uint32_t(columns[1] + columns[4] + columns[7] + columns[10]);
            sum[2] = std::uint32_t(columns[2] + columns[5] + columns[8] + columns[11]);
        }
    }
}

// The sums over blocks twice as large, from the 2 x 2 of from that exist in each.
void halve(const Sums &from, Sums &to)
{
    to.dimension(blocksAlong(from.columns, 1), blocksAlong(from.rows, 1));
    for (int row = 0; row < to.rows; ++row) {
        const int lastRow = std::min(from.rows - 1, 2 * row + 1);
        std::uint32_t *sum = to.entry(0, row);
        for (int column = 0; column < to.columns; ++column, sum += 3) {
            const int lastColumn = std::min(from.columns - 1, 2 * column + 1);
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            for (int y = 2 * row; y <= lastRow; ++y) {
                for (int x = 2 * column; x <= lastColumn; ++x) {
                    const std::uint32_t *part = from.entry(x, y);
                    red += part[0];
                    green += part[1];
                    blue += part[2];
                }
            }
            sum[0] = red;
            sum[1] = green;
            sum[2] = blue;
        }
    }
}

// The rounded means of sums over blocks of 2^shift pixels from area's corner,
// into the reduction at that level; the blocks along the canvas's right and
// bottom edges hold fewer pixels.
void writeMeans(const Sums &sums, int shift, const QRect &area, QSize canvas, const Target &target)
{
    const int side = 1 << shift;
    const std::uint32_t half = std::uint32_t(1) << (2 * shift - 1);
    const int firstColumn = area.left() >> shift;
    for (int row = 0; row < sums.rows; ++row) {
        const int high = std::min(side, canvas.height() - (area.top() + row * side));
        std::uint8_t *out = target.bits + target.bytesPerLine * ((area.top() >> shift) + row) + firstColumn * 3;
        const std::uint32_t *sum = sums.entry(0, row);
        for (int column = 0; column < sums.columns; ++column, sum += 3, out += 3) {
            const int wide = std::min(side, canvas.width() - (area.left() + column * side));
            if (wide == side && high == side) {
                out[0] = std::uint8_t((sum[0] + half) >> (2 * shift));
                out[1] = std::uint8_t((sum[1] + half) >> (2 * shift));
                out[2] = std::uint8_t((sum[2] + half) >> (2 * shift));
            } else {
                const auto count = std::uint32_t(wide * high);
                out[0] = std::uint8_t((sum[0] + count / 2) / count);
                out[1] = std::uint8_t((sum[1] + count / 2) / count);
                out[2] = std::uint8_t((sum[2] + count / 2) / count);
            }
        }
    }
}

} // namespace

ReducedCanvas::ReducedCanvas() = default;
ReducedCanvas::~ReducedCanvas() = default;

void ReducedCanvas::rebuild(const QImage &picture)
{
    clear();
    if (picture.isNull())
        return;
    for (int shift = firstShift; shift <= lastShift; ++shift) {
        QImage &means = m_means[std::size_t(shift - firstShift)];
        means =
            QImage(blocksAlong(picture.width(), shift), blocksAlong(picture.height(), shift), QImage::Format_RGB888);
        // QImage gives a null picture for memory it cannot have.
        if (means.isNull()) {
            clear();
            throw std::bad_alloc();
        }
    }
    m_blocksAlong = blocksAlong(picture.width(), blockShift);
    m_stale.assign(std::size_t(m_blocksAlong) * std::size_t(blocksAlong(picture.height(), blockShift)), 0);
    reduceBlocks(picture, picture.rect(), true, 0, levelCount - 1);
    m_built = true;
}

void ReducedCanvas::update(const QImage &picture, const QRect &changed, int shownShift, bool spread)
{
    const QRect rect = changed & picture.rect();
    if (!m_built || rect.isEmpty())
        return;
    const QRect blocks(QPoint(rect.left() >> blockShift, rect.top() >> blockShift),
                       QPoint(rect.right() >> blockShift, rect.bottom() >> blockShift));
    if (spread) {
        // A change this large is worked out at every level at once, as in the first pass.
        reduceBlocks(picture, rect, true, 0, levelCount - 1);
        markStale(blocks, 0);
        return;
    }
    const bool shownKept = shownShift >= firstShift && shownShift <= lastShift;
    if (shownKept)
        reduceBlocks(picture, rect, false, shownShift - firstShift, shownShift - firstShift);
    const auto allLevels = std::uint8_t((1U << levelCount) - 1);
    markStale(blocks, shownKept ? std::uint8_t(allLevels & ~(1U << (shownShift - firstShift))) : allLevels);
}

void ReducedCanvas::markStale(const QRect &blocks, std::uint8_t levels)
{
    for (int row = blocks.top(); row <= blocks.bottom(); ++row) {
        std::uint8_t *block = m_stale.data() + std::size_t(row) * std::size_t(m_blocksAlong);
        for (int column = blocks.left(); column <= blocks.right(); ++column)
            block[column] = levels == 0 ? 0 : std::uint8_t(block[column] | levels);
    }
    m_anyStale |= levels;
}

void ReducedCanvas::bringUpToDate(const QImage &picture, int shift)
{
    const int level = shift - firstShift;
    const auto bit = std::uint8_t(1U << level);
    if (!m_built || (m_anyStale & bit) == 0)
        return;
    const int rows = int(m_stale.size() / std::size_t(m_blocksAlong));
    for (int row = 0; row < rows; ++row) {
        std::uint8_t *block = m_stale.data() + std::size_t(row) * std::size_t(m_blocksAlong);
        // Each run of stale blocks along the row in one go.
        for (int column = 0; column < m_blocksAlong; ++column) {
            if ((block[column] & bit) == 0)
                continue;
            const int first = column;
            while (column < m_blocksAlong && (block[column] & bit) != 0)
                block[column++] &= std::uint8_t(~bit);
            const QRect run(QPoint(first << blockShift, row << blockShift),
                            QPoint((column << blockShift) - 1, ((row + 1) << blockShift) - 1));
            reduceBlocks(picture, run & picture.rect(), false, level, level);
        }
    }
    m_anyStale &= std::uint8_t(~bit);
}

void ReducedCanvas::reduceBlocks(const QImage &picture, const QRect &rect, bool spread, int firstLevel, int lastLevel)
{
    std::array<Target, levelCount> targets;
    for (int level = firstLevel; level <= lastLevel; ++level)
        targets[std::size_t(level)] = {m_means[std::size_t(level)].bits(), m_means[std::size_t(level)].bytesPerLine()};
    // Pieces of whole blocks of the largest level worked out, about 1024 pixels wide.
    const int alignShift = firstShift + lastLevel;
    const int blocksPerPiece = 1024 >> alignShift;
    const QRect blocks(QPoint(rect.left() >> alignShift, rect.top() >> alignShift),
                       QPoint(rect.right() >> alignShift, rect.bottom() >> alignShift));
    const int piecesAlong = (blocks.width() + blocksPerPiece - 1) / blocksPerPiece;
    const auto pieces = std::size_t(piecesAlong) * std::size_t(blocks.height());
    const std::size_t workers = spread ? workerCount(pieces) : 1;
    std::vector<ReductionScratch> spreadScratch(workers > 1 ? workers : 0);
    if (!m_scratch)
        m_scratch = std::make_unique<ReductionScratch>();
    forEachPiece(pieces, workers, [&](std::size_t piece, std::size_t worker) {
        const int firstBlock = blocks.left() + int(piece % std::size_t(piecesAlong)) * blocksPerPiece;
        const int lastBlock = std::min(blocks.right(), firstBlock + blocksPerPiece - 1);
        const int blockRow = blocks.top() + int(piece / std::size_t(piecesAlong));
        const QRect area = QRect(QPoint(firstBlock << alignShift, blockRow << alignShift),
                                 QPoint(((lastBlock + 1) << alignShift) - 1, ((blockRow + 1) << alignShift) - 1))
            & picture.rect();
        ReductionScratch &own = workers > 1 ? spreadScratch[worker] : *m_scratch;
        sumQuarters(picture, area, own);
        for (int level = 0; level <= lastLevel; ++level) {
            if (level > 0)
                halve(own.levels[std::size_t(level - 1)], own.levels[std::size_t(level)]);
            if (level >= firstLevel)
                writeMeans(own.levels[std::size_t(level)], firstShift + level, area, picture.size(),
                           targets[std::size_t(level)]);
        }
    });
}

void ReducedCanvas::clear()
{
    m_means = {};
    m_stale.clear();
    m_anyStale = 0;
    m_built = false;
}

std::size_t ReducedCanvas::bytes() const
{
    std::size_t total = 0;
    for (const QImage &means : m_means)
        total += std::size_t(means.sizeInBytes());
    return total + m_stale.size();
}
