#include "reducedcanvas.h"

#include "core/rowworkers.h"

#include <vector>

namespace {

// Blocks of 2^shift along length pixels.
int blocksAlong(int length, int shift)
{
    return (length + (1 << shift) - 1) >> shift;
}

template<typename Sum>
void dimension(SumPlane<Sum> &plane, QSize picture)
{
    plane.width = blocksAlong(picture.width(), plane.shift);
    plane.height = blocksAlong(picture.height(), plane.shift);
    // Every block is summed before it is read, so the storage need not be cleared.
    plane.sums.resize(std::size_t(plane.width) * std::size_t(plane.height) * 3);
}

// The blocks of to (in to's units) from source, whose entries are 2^shiftStep smaller.
template<typename Value, typename Sum>
void sumRows(const EntryRows<Value> &source, int shiftStep, SumPlane<Sum> &to, const QRect &blocks, bool spread)
{
    const int count = blocks.width();
    const auto sumRow = [&](std::size_t piece, std::vector<std::uint32_t> &sums) {
        const int blockRow = blocks.top() + int(piece);
        sumBlockRow(source, 1 << shiftStep, blockRow, blocks.left(), blocks.right(), sums.data());
        Sum *row = to.row(blockRow) + std::ptrdiff_t(blocks.left()) * 3;
        for (int i = 0; i < count * 3; ++i)
            row[i] = Sum(sums[std::size_t(i)]);
    };
    const auto rows = std::size_t(blocks.height());
    const std::size_t workers = spread ? workerCount(rows) : 1;
    std::vector<std::vector<std::uint32_t>> sums(workers, std::vector<std::uint32_t>(std::size_t(count) * 3));
    forEachPiece(rows, workers, [&](std::size_t piece, std::size_t worker) { sumRow(piece, sums[worker]); });
}

// The blocks of a plane of shift that cover rect of the picture.
QRect blocksOver(const QRect &rect, int shift)
{
    return QRect(QPoint(rect.left() >> shift, rect.top() >> shift),
                 QPoint(rect.right() >> shift, rect.bottom() >> shift));
}

} // namespace

void ReducedCanvas::rebuild(const QImage &picture)
{
    clear();
    if (picture.isNull())
        return;
    dimension(m_eighths, picture.size());
    dimension(m_sixteenths, picture.size());
    dimension(m_sixtyFourths, picture.size());
    sumBlocks(picture, picture.rect(), true);
    m_built = true;
}

void ReducedCanvas::update(const QImage &picture, const QRect &changed, bool spread)
{
    const QRect rect = changed & picture.rect();
    if (m_built && !rect.isEmpty())
        sumBlocks(picture, rect, spread);
}

void ReducedCanvas::sumBlocks(const QImage &picture, const QRect &rect, bool spread)
{
    sumRows(pictureEntries(picture.constBits(), picture.bytesPerLine(), picture.width(), picture.height()),
            m_eighths.shift, m_eighths, blocksOver(rect, m_eighths.shift), spread);
    sumRows(m_eighths.entries(), m_sixteenths.shift - m_eighths.shift, m_sixteenths,
            blocksOver(rect, m_sixteenths.shift), spread);
    sumRows(m_sixteenths.entries(), m_sixtyFourths.shift - m_sixteenths.shift, m_sixtyFourths,
            blocksOver(rect, m_sixtyFourths.shift), spread);
}

void ReducedCanvas::clear()
{
    m_eighths = SumPlane<std::uint16_t>(m_eighths.shift);
    m_sixteenths = SumPlane<std::uint16_t>(m_sixteenths.shift);
    m_sixtyFourths = SumPlane<std::uint32_t>(m_sixtyFourths.shift);
    m_built = false;
}

std::size_t ReducedCanvas::bytes() const
{
    return m_eighths.sums.capacity() * sizeof(std::uint16_t) + m_sixteenths.sums.capacity() * sizeof(std::uint16_t)
        + m_sixtyFourths.sums.capacity() * sizeof(std::uint32_t);
}
