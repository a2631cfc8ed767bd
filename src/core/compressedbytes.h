#pragma once

#include "byterows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

/// Rows of bytes kept compressed, for the large things the map's history
/// holds. They are compressed in pieces of whole rows, about pieceBytes each,
/// so that neither compressing nor writing back ever needs a second copy of
/// all of them; the pieces are worked on by several threads at once.
class CompressedBytes
{
public:
    static constexpr std::size_t pieceBytes = std::size_t(1) << 20;
    /// Pieces that keep this many bytes or more are mapped from the system.
    static constexpr std::size_t mappedPieceBytes = std::size_t(64) << 10;

    /// Nothing kept.
    CompressedBytes() = default;
    CompressedBytes(CompressedBytes &&other) noexcept = default;
    CompressedBytes &operator=(CompressedBytes &&other) noexcept;
    CompressedBytes(const CompressedBytes &) = delete;
    CompressedBytes &operator=(const CompressedBytes &) = delete;
    ~CompressedBytes();

    /// Compresses rows. Raises std::bad_alloc when the memory cannot be had,
    /// or as soon as the bytes kept would pass budget.
    static CompressedBytes compress(const ConstByteRows &rows, std::size_t budget);

    /// Writes the bytes back into rows of the shape they were taken from.
    /// What it needs is had before the first byte is written, so it either
    /// raises std::bad_alloc having written nothing, or writes every byte.
    void decompress(const ByteRows &rows) const;

    /// The bytes held, the table of pieces included, and those mapped counted
    /// in whole pages.
    std::size_t byteSize() const { return m_bytes; }
    std::size_t rowLength() const { return m_rowLength; }
    std::size_t rowCount() const { return m_rowCount; }

private:
    void release();

    // A piece's bytes, mapped from the system when they are many, so that
    // they go back to it as soon as they are freed, whichever thread
    // compressed them; malloc keeps what threads free in arenas of their own.
    struct FreeBytes
    {
        FreeBytes() noexcept
            : mapped(0)
        {
        }
        explicit FreeBytes(std::size_t mappedBytes) noexcept
            : mapped(mappedBytes)
        {
        }
        void operator()(std::uint8_t *bytes) const;

        std::size_t mapped; // the bytes mapped, or 0 when malloc gave them
    };
    struct Piece
    {
        std::unique_ptr<std::uint8_t, FreeBytes> bytes;
        std::size_t size = 0;
        // All rows of the piece were alike, so only its first is kept.
        bool rowsAlike = false;
    };

    std::size_t m_rowLength = 0;
    std::size_t m_rowCount = 0;
    std::size_t m_rowsPerPiece = 0;
    std::size_t m_bytes = 0;
    std::vector<Piece> m_pieces;
};
