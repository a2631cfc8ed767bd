#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

/// Rows of red, green and blue values, three to an entry: a picture's pixels
/// or a plane of block sums. It owns nothing.
template<typename Value>
struct EntryRows
{
    const Value *first = nullptr;
    std::ptrdiff_t stride = 0; // in values
    int width = 0; // entries along a row
    int height = 0;

    const Value *row(int y) const { return first + std::ptrdiff_t(y) * stride; }
};

/// The per-channel sums over blocks of factor x factor entries of source, for
/// the blocks firstBlock to lastBlock of block row blockRow, into sums (three
/// to a block). Blocks at the right and bottom edge sum the entries that exist.
template<typename Value>
void sumBlockRow(const EntryRows<Value> &source, int factor, int blockRow, int firstBlock, int lastBlock,
                 std::uint32_t *sums)
{
    std::fill(sums, sums + std::ptrdiff_t(lastBlock - firstBlock + 1) * 3, 0U);
    const int lastRow = std::min(source.height, (blockRow + 1) * factor);
    for (int y = blockRow * factor; y < lastRow; ++y) {
        const Value *row = source.row(y);
        std::uint32_t *sum = sums;
        for (int block = firstBlock; block <= lastBlock; ++block, sum += 3) {
            const int end = std::min(source.width, (block + 1) * factor);
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            for (int x = block * factor; x < end; ++x) {
                red += row[3 * x];
                green += row[3 * x + 1];
                blue += row[3 * x + 2];
            }
            sum[0] += red;
            sum[1] += green;
            sum[2] += blue;
        }
    }
}

/// A 24-bit picture's pixels as entries.
inline EntryRows<std::uint8_t> pictureEntries(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, int width,
                                              int height)
{
    return {bits, bytesPerLine, width, height};
}
