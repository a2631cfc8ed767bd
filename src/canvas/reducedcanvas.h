#pragma once

#include "blocksums.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

/// Per-channel sums of a 24-bit picture over blocks of 2^shift x 2^shift
/// pixels, red, green and blue for each block, row after row of blocks. The
/// blocks of the last column and row sum the pixels that exist.
template<typename Sum>
struct SumPlane
{
    explicit SumPlane(int blockShift)
        : shift(blockShift)
    {
    }

    int shift = 0;
    int width = 0; // blocks along a row
    int height = 0;
    std::vector<Sum> sums;

    Sum *row(int y) { return sums.data() + std::size_t(y) * std::size_t(width) * 3; }
    const Sum *row(int y) const { return sums.data() + std::size_t(y) * std::size_t(width) * 3; }
    EntryRows<Sum> entries() const { return {sums.data(), std::ptrdiff_t(width) * 3, width, height}; }
};

/// The canvas reduced for the zoomed-out view: the sums over blocks of 8, 16
/// and 64 pixels a side, from which every screen pixel at 1/8 and below is the
/// exact mean of the map pixels it covers, reading at most 2 x 2 sums. They
/// take about 4 % of the picture's bytes. Kept current by recomputing only
/// the blocks that a change of the picture touches.
class ReducedCanvas
{
public:
    /// Sums picture anew, its rows spread over the cores: one pass over it.
    void rebuild(const QImage &picture);
    /// Recomputes the blocks that changed, a rectangle of picture, touches,
    /// spread over the cores when asked.
    void update(const QImage &picture, const QRect &changed, bool spread = false);
    /// Gives the sums up.
    void clear();

    bool isBuilt() const { return m_built; }
    std::size_t bytes() const;

    const SumPlane<std::uint16_t> &eighths() const { return m_eighths; }
    const SumPlane<std::uint16_t> &sixteenths() const { return m_sixteenths; }
    const SumPlane<std::uint32_t> &sixtyFourths() const { return m_sixtyFourths; }

private:
    // The blocks of each plane that cover rect, a rectangle of the picture, from its own source.
    void sumBlocks(const QImage &picture, const QRect &rect, bool spread);

    SumPlane<std::uint16_t> m_eighths{3};
    SumPlane<std::uint16_t> m_sixteenths{4};
    SumPlane<std::uint32_t> m_sixtyFourths{6};
    bool m_built = false;
};
