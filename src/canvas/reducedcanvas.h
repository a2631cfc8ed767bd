#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>
#include <memory>

/// The canvas reduced for the zoomed-out view: for each level from 1/4 to
/// 1/64, a 24-bit picture of what the view shows there, every pixel the mean
/// of the 2^k x 2^k map pixels it covers (per channel, rounded to nearest; at
/// the right and bottom edges the mean of the pixels that exist). A repaint at
/// those levels is then a copy, as at level 1. Together they take a twelfth
/// of the canvas's bytes (1/16 + 1/64 + ...). They are made in one pass over
/// the canvas, and kept current by working out anew only the blocks of 64 x 64
/// map pixels that a change touches, each from its exact sums.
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
    void rebuild(const QImage &picture);
    /// Works out anew the blocks that changed, a rectangle of picture,
    /// touches, spread over the cores when asked.
    void update(const QImage &picture, const QRect &changed, bool spread = false);
    /// Gives the reductions up.
    void clear();

    bool isBuilt() const { return m_built; }
    std::size_t bytes() const;

    /// What the view shows at 1/2^shift, for firstShift <= shift <= lastShift.
    const QImage &means(int shift) const { return m_means[std::size_t(shift - firstShift)]; }

private:
    // The blocks of 64 x 64 pixels that cover rect, a rectangle of picture, worked out anew.
    void reduceBlocks(const QImage &picture, const QRect &rect, bool spread);

    std::array<QImage, lastShift - firstShift + 1> m_means;
    bool m_built = false;
    std::unique_ptr<ReductionScratch> m_scratch;
};
