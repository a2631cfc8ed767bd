#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// The canvas reduced for the zoomed-out view: for each level from 1/4 to
/// 1/64, a 24-bit picture of what the view shows there, every pixel the mean
/// of the 2^k x 2^k map pixels it covers (per channel, rounded to nearest; at
/// the right and bottom edges the mean of the pixels that exist). A repaint at
/// those levels is then a copy, as at level 1. Together they take a twelfth
/// of the canvas's bytes (1/16 + 1/64 + ...). They are made in one pass over
/// the canvas. A change is worked out anew at once at the level shown, from
/// the exact sums of the blocks it touches there; at the others the blocks
/// of 64 x 64 map pixels it touches are only marked, and worked out when that
/// level is next shown, so that an edit costs what the level shown needs.
struct ReductionScratch;

class ReducedCanvas
{
public:
    ReducedCanvas();
    ~ReducedCanvas();

    /// The levels kept, as reductions by 2^shift.
    static constexpr int firstShift = 2;
    static constexpr int lastShift = 6;

    /// Reduces picture anew, its rows spread over the cores: one pass over it.
    /// Memory that cannot be had raises std::bad_alloc and leaves none built.
    void rebuild(const QImage &picture);
    /// Works out anew what changed, a rectangle of picture, touches at
    /// 1/2^shownShift (when kept) and marks it at the other levels; a change
    /// spread over the cores (when asked) is worked out at every level.
    void update(const QImage &picture, const QRect &changed, int shownShift, bool spread = false);
    /// Works out what is marked at 1/2^shift, to be shown next.
    void bringUpToDate(const QImage &picture, int shift);
    /// Gives the reductions up.
    void clear();

    bool isBuilt() const { return m_built; }
    std::size_t bytes() const;

    /// What the view shows at 1/2^shift, for firstShift <= shift <= lastShift.
    const QImage &means(int shift) const { return m_means[std::size_t(shift - firstShift)]; }

private:
    // The blocks that cover rect, a rectangle of picture, worked out anew at
    // the levels (indices) firstLevel to lastLevel, which sets their size.
    void reduceBlocks(const QImage &picture, const QRect &rect, bool spread, int firstLevel, int lastLevel);
    // Adds levels (a bit each) to the stale ones of blocks, or with none marks them current.
    void markStale(const QRect &blocks, std::uint8_t levels);

    std::array<QImage, lastShift - firstShift + 1> m_means;
    bool m_built = false;
    // For each block of 64 x 64 map pixels, row after row, the levels (a bit each) it is stale at.
    std::vector<std::uint8_t> m_stale;
    int m_blocksAlong = 0;
    std::uint8_t m_anyStale = 0;
    std::unique_ptr<ReductionScratch> m_scratch;
};
