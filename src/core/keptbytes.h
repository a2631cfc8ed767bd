#pragma once

#include "byterows.h"
#include "compressedbytes.h"
#include "readybytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// Bytes taken from rows of a picture or a grid, to be written back later:
/// kept as they are when they are few, so that taking and swapping them costs
/// no more than copying them, and compressed when they are many.
class KeptBytes
{
public:
    /// Up to this many bytes are kept as they are: a 128 x 128 tile's pixels.
    static constexpr std::size_t plainLimit = std::size_t(64) << 10;

    /// Nothing kept.
    KeptBytes() = default;

    /// Takes the bytes of rows. Raises std::bad_alloc when the memory cannot be
    /// had or the bytes kept would pass budget.
    static KeptBytes take(const ConstByteRows &rows, std::size_t budget);
    /// Room for the bytes of rows as they are, however many, in memory from
    /// the heap rather than from the buffers kept ready for steps of one
    /// size after another; copyRows fills it. Raises std::bad_alloc when the
    /// memory cannot be had.
    static KeptBytes roomFor(const ConstByteRows &rows);
    /// Copies count of rows, from first on, into the room made for them.
    /// Several threads may copy rows that differ at once.
    void copyRows(const ConstByteRows &rows, std::size_t first, std::size_t count);

    /// Writes the kept bytes into rows of the shape they were taken from.
    /// It either raises std::bad_alloc having written nothing, or writes them all.
    void writeTo(const ByteRows &rows) const;

    /// Exchanges the kept bytes with those of rows: rows get the kept ones and
    /// these keep what rows had. Raises std::bad_alloc, changing nothing, when
    /// the memory for compressing what rows had cannot be had.
    void swapWith(const ByteRows &rows);

    /// The bytes held.
    std::size_t byteSize() const;

private:
    std::size_t m_length = 0;
    std::size_t m_count = 0;
    ReadyBuffer m_plain; // when the bytes are few
    CompressedBytes m_compressed; // when they are many
};
