#pragma once

#include "keptbytes.h"

#include <QList>
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

/// The bytes of some rectangles of a picture or a grid that do not overlap,
/// kept to be swapped with the ones there.
class KeptAreas
{
public:
    template<typename Byte>
    using RowsOf = std::function<BasicByteRows<Byte>(const QRect &area)>;

    /// Many areas holding up to this many bytes in all, and at most a
    /// sixteenth of the budget, are kept as they are, copied a piece of rows
    /// on each of several threads. The parts of a long stroke are each a few
    /// rows far apart in the picture, so copying them waits mostly on memory,
    /// which many cores wait on side by side, and the first touch of fresh
    /// pages is shared the same way, while compressing them one by one would
    /// cost about what their stamps do; the few bytes against the cap that
    /// they then hold are the price.
    static constexpr std::size_t plainBytes = std::size_t(32) << 20;

    /// Takes the bytes of each area as rowsOf gives them. Raises std::bad_alloc
    /// when the memory cannot be had or all of them would pass budget.
    KeptAreas(QList<QRect> areas, const RowsOf<const std::uint8_t> &rowsOf, std::size_t budget);

    /// Swaps the kept bytes of every area with the ones rowsOf gives for it.
    /// When a swap raises an error, the areas swapped before it are swapped
    /// back, so that all or nothing is swapped.
    void swapWith(const RowsOf<std::uint8_t> &rowsOf);

    const QList<QRect> &areas() const { return m_areas; }
    /// The bytes held, the rectangles included.
    std::size_t byteSize() const;

private:
    QList<QRect> m_areas;
    std::vector<KeptBytes> m_bytes;
};
