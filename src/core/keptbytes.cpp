/*
 * Packs rows end to end, plain when they are few or when roomFor made the room, and compressed
 * otherwise. Whether m_plain is set tells the two forms apart, so writing, swapping and counting
 * branch on it. The shape is kept too, and rows of another shape are refused.
 */
#include "keptbytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

KeptBytes KeptBytes::take(const ConstByteRows &rows, std::size_t budget)
{
    KeptBytes kept;
    kept.m_length = rows.length;
    kept.m_count = rows.count;
    const std::size_t bytes = rows.byteCount();
    if (bytes > plainLimit) {
        kept.m_compressed = CompressedBytes::compress(rows, budget);
        return kept;
    }
    if (bytes > budget)
        throw std::bad_alloc();
    // Empty rows need no memory: m_plain stays null, and later calls go through the empty
    // m_compressed.
    if (bytes == 0)
        return kept;
    kept.m_plain = readyBytes(bytes);
    kept.copyRows(rows, 0, rows.count);
    return kept;
}

KeptBytes KeptBytes::roomFor(const ConstByteRows &rows)
{
    KeptBytes kept;
    kept.m_length = rows.length;
    kept.m_count = rows.count;
    const std::size_t bytes = rows.byteCount();
    if (bytes > 0)
        kept.m_plain =
            ReadyBuffer(std::make_unique_for_overwrite<std::uint8_t[]>(bytes).release(), GiveBackBytes{bytes});
    return kept;
}

void KeptBytes::copyRows(const ConstByteRows &rows, std::size_t first, std::size_t count)
{
    // The stride's gaps are not kept: with rows of 300 bytes, row 5 starts at byte 1,500.
    std::uint8_t *to = m_plain.get() + first * rows.length;
    for (std::size_t row = first; row < first + count; ++row, to += rows.length)
        std::memcpy(to, rows.row(row), rows.length);
}

void KeptBytes::writeTo(const ByteRows &rows) const
{
    if (rows.length != m_length || rows.count != m_count)
        throw std::invalid_argument("rows of another shape than the ones kept");
    if (!m_plain) {
        m_compressed.decompress(rows);
        return;
    }
    const std::uint8_t *from = m_plain.get();
    for (std::size_t row = 0; row < rows.count; ++row, from += rows.length)
        std::memcpy(rows.row(row), from, rows.length);
}

void KeptBytes::swapWith(const ByteRows &rows)
{
    if (rows.length != m_length || rows.count != m_count)
        throw std::invalid_argument("rows of another shape than the ones kept");
    if (!m_plain) {
        // What rows have is compressed first, so a lack of memory changes nothing.
        const ConstByteRows current{rows.first, rows.stride, rows.length, rows.count};
        // The largest size stands for no budget, so what is kept after a swap may be larger than
        // before it.
        KeptBytes taken = take(current, std::numeric_limits<std::size_t>::max());
        writeTo(rows);
        *this = std::move(taken);
        return;
    }
    // Through a buffer on the stack, a chunk of a row at a time: three copies
    // are faster than exchanging the bytes one by one.
    std::uint8_t buffer[4096];
    std::uint8_t *kept = m_plain.get();
    for (std::size_t row = 0; row < rows.count; ++row) {
        std::uint8_t *shown = rows.row(row);
        for (std::size_t done = 0; done < rows.length; done += sizeof buffer) {
            // A row of 10,000 bytes goes in chunks of 4,096, 4,096 and 1,808; kept simply runs on
            // into the next row.
            const std::size_t chunk = std::min(sizeof buffer, rows.length - done);
            std::memcpy(buffer, shown + done, chunk);
            std::memcpy(shown + done, kept, chunk);
            std::memcpy(kept, buffer, chunk);
            kept += chunk;
        }
    }
}

std::size_t KeptBytes::byteSize() const
{
    return m_plain ? m_length * m_count : m_compressed.byteSize();
}
