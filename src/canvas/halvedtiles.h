#pragma once

#include "devicepixels.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

/// The view at 1/2 kept in tiles of side x side screen pixels, each pixel as
/// the view shows it, in 32 bits: a repaint over kept tiles is then a copy,
/// as at level 1, instead of the reading of four map pixels for each screen
/// pixel. A tile is worked out when it is first painted, so scrolling works
/// out only the tiles it brings into the view; a change of the map is worked
/// out anew at once in the kept tiles it touches in part, and a tile it covers
/// is given up, to be worked out if it is painted again. Where new tiles would
/// take more bytes than allowed, those painted longest ago make room for them.
class HalvedTiles
{
public:
    static constexpr int side = 128;

    /// Paints viewRect (inside the view of picture at 1/2) onto target, 32-bit
    /// rows from viewRect's top-left corner, working out the tiles it meets
    /// that are not kept, if those tiles fit in budget bytes and their memory
    /// can be had; else paints nothing and returns false.
    bool paint(const QImage &picture, const QRect &viewRect, std::size_t budget, const PixelRows &target);
    /// Works out changed, a rectangle of picture, anew in the kept tiles.
    void update(const QImage &picture, const QRect &changed);
    /// Gives every tile up.
    void clear();

    std::size_t bytes() const;

private:
    struct Tile
    {
        QImage pixels;
        std::uint64_t lastPainted = 0;
    };
    static std::uint64_t keyOf(int column, int row);
    // The part of the view that the tile at column and row covers.
    static QRect tileRect(const QImage &picture, int column, int row);
    // Gives up the tiles painted longest ago, of those not painted now, until
    // needed bytes more fit in budget; the pixels of the full ones given up.
    std::vector<QImage> makeRoom(std::size_t needed, std::size_t budget);

    std::unordered_map<std::uint64_t, Tile> m_tiles;
    std::uint64_t m_paints = 0;
};
