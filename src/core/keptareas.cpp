#include "keptareas.h"

#include <algorithm>

KeptAreas::KeptAreas(QList<QRect> areas, const RowsOf<const std::uint8_t> &rowsOf, std::size_t budget)
    : m_areas(std::move(areas))
{
    m_bytes.reserve(std::size_t(m_areas.size()));
    std::size_t left = budget;
    for (const QRect &area : std::as_const(m_areas)) {
        m_bytes.push_back(KeptBytes::take(rowsOf(area), left));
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
