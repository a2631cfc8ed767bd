#include "keptareas.h"

#include "rowworkers.h"

#include <algorithm>

KeptAreas::KeptAreas(QList<QRect> areas, const RowsOf<const std::uint8_t> &rowsOf, std::size_t budget)
    : m_areas(std::move(areas))
{
    std::vector<ConstByteRows> rows;
    rows.reserve(std::size_t(m_areas.size()));
    std::size_t partBytes = 0; // of the areas that may be kept as they are
    for (const QRect &area : std::as_const(m_areas)) {
        rows.push_back(rowsOf(area));
        partBytes += rows.back().byteCount() <= plainPartLimit ? rows.back().byteCount() : 0;
    }
    const std::size_t pieces = piecesOfBytes(partBytes);
    const bool manyParts = m_areas.size() > 1 && pieces > 1 && partBytes <= std::min(plainBytes, budget / 16);
    m_bytes.resize(rows.size());
    if (manyParts) {
        forEachPiece(rows.size(), workerCount(std::min(pieces, rows.size())), [&](std::size_t index, std::size_t) {
            if (rows[index].byteCount() <= plainPartLimit)
                m_bytes[index] = KeptBytes::takePlain(rows[index]);
        });
    }
    std::size_t left = budget - (manyParts ? partBytes : 0);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (manyParts && rows[index].byteCount() <= plainPartLimit)
            continue;
        m_bytes[index] = KeptBytes::take(rows[index], left);
        left -= std::min(left, m_bytes[index].byteSize());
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
