/*
 * Keeps the bytes of several rectangles in one KeptBytes each, in the order of the areas, and
 * later exchanges them with the rows the caller gives. The constructor either copies them plainly
 * on several threads or takes the areas one by one, which compresses the large ones.
 */
#include "keptareas.h"

#include "rowworkers.h"

#include <algorithm>

KeptAreas::KeptAreas(QList<QRect> areas, const RowsOf<const std::uint8_t> &rowsOf, std::size_t budget)
    : m_areas(std::move(areas))
{
    std::vector<ConstByteRows> rows;
    rows.reserve(std::size_t(m_areas.size()));
    std::size_t bytes = 0;
    for (const QRect &area : std::as_const(m_areas)) {
        rows.push_back(rowsOf(area));
        bytes += rows.back().byteCount();
    }
    const std::size_t pieces = piecesOfBytes(bytes);
    if (m_areas.size() > 1 && pieces > 1 && bytes <= std::min(plainBytes, budget / 16)) {
        // Pieces of about the same bytes, of whole rows of an area.
        struct Piece
        {
            std::size_t area, first, count;
        };
        std::vector<Piece> parts;
        m_bytes.reserve(rows.size());
        for (std::size_t area = 0; area < rows.size(); ++area) {
            m_bytes.push_back(KeptBytes::roomFor(rows[area]));
            // With 1,000,000 bytes, 4 pieces and rows of 3,000 bytes, this is 250,000 / 3,000 = 83
            // rows, so an area of 200 rows gives parts of 83, 83 and 34. The inner max avoids
            // dividing by zero; the outer one keeps the loop below moving.
            const std::size_t perPiece =
                std::max<std::size_t>(1, (bytes / pieces) / std::max<std::size_t>(1, rows[area].length));
            for (std::size_t first = 0; first < rows[area].count; first += perPiece)
                parts.push_back({area, first, std::min(perPiece, rows[area].count - first)});
        }
        // The parts cover different rows, so the threads write to separate bytes, and m_bytes no
        // longer grows while they run.
        forEachPiece(parts.size(), workerCount(std::min(pieces, parts.size())), [&](std::size_t index, std::size_t) {
            const Piece &part = parts[index];
            m_bytes[part.area].copyRows(rows[part.area], part.first, part.count);
        });
        return;
    }
    m_bytes.reserve(rows.size());
    std::size_t left = budget;
    for (const ConstByteRows &each : rows) {
        m_bytes.push_back(KeptBytes::take(each, left));
        // Clamped, so that the unsigned budget stops at 0 instead of wrapping round.
        left -= std::min(left, m_bytes.back().byteSize());
    }
}

void KeptAreas::swapWith(const RowsOf<std::uint8_t> &rowsOf)
{
    std::size_t swapped = 0;
    try {
        for (; swapped < m_bytes.size(); ++swapped)
            m_bytes[swapped].swapWith(rowsOf(m_areas[qsizetype(swapped)]));
    } catch (...) {
        // A swap is its own inverse.
        while (swapped > 0) {
            --swapped;
            m_bytes[swapped].swapWith(rowsOf(m_areas[qsizetype(swapped)]));
        }
        throw;
    }
}

std::size_t KeptAreas::byteSize() const
{
    std::size_t bytes = std::size_t(m_areas.size()) * sizeof(QRect) + m_bytes.capacity() * sizeof(KeptBytes);
    for (const KeptBytes &kept : m_bytes)
        bytes += kept.byteSize();
    return bytes;
}
