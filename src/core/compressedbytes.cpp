#include "compressedbytes.h"

#include "rowworkers.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// zstd at its fastest standard level. On 16384-pixel rows covered with tiles
// it kept 1/27 of the bytes at about 1.5 GB/s a core, where lz4 kept 1/17 at
// 3 GB/s: the smaller steps let the history hold more of them, and spread
// over the cores the speed still keeps recording a whole canvas within a few
// copies of it. On one colour zstd keeps a 1/10000th, lz4 never less than a
// 1/255th.
constexpr int compressionLevel = 1;

struct CompressContext
{
    void operator()(ZSTD_CCtx *context) const { ZSTD_freeCCtx(context); }
};
struct DecompressContext
{
    void operator()(ZSTD_DCtx *context) const { ZSTD_freeDCtx(context); }
};

template<typename Byte>
bool rowsAlike(const BasicByteRows<Byte> &rows, std::size_t first, std::size_t count)
{
    if (count < 2)
        return false;
    // Each row equal to the one before it, in one comparison of the run with itself a row on.
    if (rows.isContiguous())
        return std::memcmp(rows.row(first + 1), rows.row(first), (count - 1) * rows.length) == 0;
    for (std::size_t row = first + 1; row < first + count; ++row) {
        if (std::memcmp(rows.row(row), rows.row(first), rows.length) != 0)
            return false;
    }
    return true;
}

std::unique_ptr<std::uint8_t[]> scratchFor(bool needed, std::size_t bytes)
{
    return needed ? std::make_unique_for_overwrite<std::uint8_t[]>(bytes) : nullptr;
}

// Freeing this many bytes of pieces that malloc gave hands the arenas' free
// pages back to the system.
constexpr std::size_t trimmedBytes = std::size_t(1) << 20;

std::size_t pageSize()
{
    static const auto size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

void CompressedBytes::FreeBytes::operator()(std::uint8_t *bytes) const
{
    if (mapped != 0)
        munmap(bytes, mapped);
    else
        std::free(bytes);
}

CompressedBytes &CompressedBytes::operator=(CompressedBytes &&other) noexcept
{
    if (this != &other) {
        release();
        m_rowLength = other.m_rowLength;
        m_rowCount = other.m_rowCount;
        m_rowsPerPiece = other.m_rowsPerPiece;
        m_bytes = std::exchange(other.m_bytes, 0);
        m_pieces = std::move(other.m_pieces);
    }
    return *this;
}

CompressedBytes::~CompressedBytes()
{
    release();
}

void CompressedBytes::release()
{
    std::size_t allocated = 0;
    for (const Piece &piece : m_pieces)
        allocated += piece.bytes.get_deleter().mapped == 0 ? piece.size : 0;
    m_pieces.clear();
    m_bytes = 0;
    // The threads that compressed the pieces allocated them in arenas of
    // their own, which give back only what lies at their end unless trimmed.
    if (allocated >= trimmedBytes)
        malloc_trim(0);
}

CompressedBytes CompressedBytes::compress(const ConstByteRows &rows, std::size_t budget)
{
    CompressedBytes kept;
    kept.m_rowLength = rows.length;
    kept.m_rowCount = rows.count;
    if (rows.byteCount() == 0)
        return kept;
    kept.m_rowsPerPiece = std::max<std::size_t>(1, pieceBytes / rows.length);
    const std::size_t pieces = (rows.count + kept.m_rowsPerPiece - 1) / kept.m_rowsPerPiece;
    const std::size_t tableBytes = pieces * sizeof(Piece);
    if (tableBytes > budget)
        throw std::bad_alloc();
    kept.m_pieces.resize(pieces);

    // Each thread has its own context, room for the largest compressed piece,
    // and, when the rows have gaps, room to gather a piece into one run.
    const std::size_t workers = workerCount(pieces);
    const std::size_t pieceSize = kept.m_rowsPerPiece * rows.length;
    const std::size_t outputSize = ZSTD_compressBound(pieceSize);
    std::vector<std::unique_ptr<ZSTD_CCtx, CompressContext>> contexts;
    std::vector<std::unique_ptr<std::uint8_t[]>> outputs;
    std::vector<std::unique_ptr<std::uint8_t[]>> gathered;
    for (std::size_t worker = 0; worker < workers; ++worker) {
        contexts.emplace_back(ZSTD_createCCtx());
        if (!contexts.back())
            throw std::bad_alloc();
        outputs.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(outputSize));
        gathered.push_back(scratchFor(!rows.isContiguous(), pieceSize));
    }

    std::atomic<std::size_t> total{tableBytes};
    forEachPiece(pieces, workers, [&](std::size_t index, std::size_t worker) {
        const std::size_t first = index * kept.m_rowsPerPiece;
        const std::size_t count = std::min(kept.m_rowsPerPiece, rows.count - first);
        Piece &piece = kept.m_pieces[index];
        piece.rowsAlike = rowsAlike(rows, first, count);
        const std::uint8_t *source = rows.row(first);
        std::size_t sourceSize = piece.rowsAlike ? rows.length : count * rows.length;
        if (!piece.rowsAlike && !rows.isContiguous()) {
            std::uint8_t *to = gathered[worker].get();
            for (std::size_t row = first; row < first + count; ++row, to += rows.length)
                std::memcpy(to, rows.row(row), rows.length);
            source = gathered[worker].get();
        }
        const std::size_t size = ZSTD_compressCCtx(contexts[worker].get(), outputs[worker].get(), outputSize, source,
                                                   sourceSize, compressionLevel);
        // Kept at its exact size, or in whole pages when mapped, so the bytes
        // counted are the bytes held.
        const std::size_t mapped =
            size >= mappedPieceBytes ? (size + pageSize() - 1) / pageSize() * pageSize() : std::size_t(0);
        // With room for the bound, only a context short of memory fails.
        if (ZSTD_isError(size))
            throw std::bad_alloc();
        const std::size_t reached = total += mapped != 0 ? mapped : size;
        if (reached > budget)
            throw std::bad_alloc();
        if (mapped != 0) {
            void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED)
                throw std::bad_alloc();
            piece.bytes = {static_cast<std::uint8_t *>(memory), FreeBytes{mapped}};
        } else {
            piece.bytes.reset(static_cast<std::uint8_t *>(std::malloc(size)));
            if (!piece.bytes)
                throw std::bad_alloc();
        }
        std::memcpy(piece.bytes.get(), outputs[worker].get(), size);
        piece.size = size;
    });
    kept.m_bytes = total;
    return kept;
}

void CompressedBytes::decompress(const ByteRows &rows) const
{
    if (rows.length != m_rowLength || rows.count != m_rowCount)
        throw std::invalid_argument("rows of another shape than the ones compressed");
    if (m_pieces.empty())
        return;

    const std::size_t workers = workerCount(m_pieces.size());
    std::vector<std::unique_ptr<ZSTD_DCtx, DecompressContext>> contexts;
    std::vector<std::unique_ptr<std::uint8_t[]>> scattered;
    for (std::size_t worker = 0; worker < workers; ++worker) {
        contexts.emplace_back(ZSTD_createDCtx());
        if (!contexts.back())
            throw std::bad_alloc();
        scattered.push_back(scratchFor(!rows.isContiguous(), m_rowsPerPiece * rows.length));
    }

    forEachPiece(m_pieces.size(), workers, [&](std::size_t index, std::size_t worker) {
        const std::size_t first = index * m_rowsPerPiece;
        const std::size_t count = std::min(m_rowsPerPiece, rows.count - first);
        const Piece &piece = m_pieces[index];
        const bool direct = piece.rowsAlike || rows.isContiguous();
        std::uint8_t *target = direct ? rows.row(first) : scattered[worker].get();
        const std::size_t expected = piece.rowsAlike ? rows.length : count * rows.length;
        // Decompressing in one call needs no memory beyond the context, so this
        // fails only on bytes that compress() did not make.
        if (ZSTD_decompressDCtx(contexts[worker].get(), target, expected, piece.bytes.get(), piece.size) != expected)
            throw std::logic_error("compressed bytes that do not decompress");
        if (piece.rowsAlike) {
            for (std::size_t row = first + 1; row < first + count; ++row)
                std::memcpy(rows.row(row), target, rows.length);
        } else if (!direct) {
            for (std::size_t row = first; row < first + count; ++row, target += rows.length)
                std::memcpy(rows.row(row), target, rows.length);
        }
    });
}
