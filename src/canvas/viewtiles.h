#pragma once

#include "devicepixels.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

/// The view at one zoom level kept in tiles of side x side screen pixels,
/// each pixel as the view shows it, in 32 bits: a repaint over kept tiles is
/// then a copy, as at level 1, instead of the work of each pixel. What a pixel
/// shows is worked out by the caller's TileWork. A tile is worked out when it
/// is first painted, so scrolling works out only the tiles it brings into the
/// view; a change is worked out anew at once in the kept tiles it touches in
/// part, and a tile it covers is given up, to be worked out if it is painted
/// again. Where new tiles would take more bytes than allowed, those painted
/// longest ago make room for them.
class ViewTiles
{
public:
    static constexpr int side = 128;
    static constexpr std::size_t tileBytes = std::size_t(side) * side * 4;

    /// How the view's pixels are worked out: paint writes part (view
    /// coordinates, inside one tile) onto target, 32-bit rows from part's
    /// top-left corner, on the thread it is called on, which may be any of the
    /// painting threads; scratch holds scratchBytes of its own. It must not throw.
    struct TileWork
    {
        std::size_t scratchBytes = 0;
        std::function<void(const QRect &part, std::uint8_t *scratch, const PixelRows &target)> paint;
    };

    /// The most bytes the tiles meeting a rectangle of area's size can take,
    /// wherever it lies in a view of size view.
    static std::size_t mostBytesMeeting(QSize area, QSize view);

    /// Paints viewRect (inside a view of size view) onto target, 32-bit rows
    /// from viewRect's top-left corner, working out with work the tiles it
    /// meets that are not kept, if those tiles fit in budget bytes and their
    /// memory can be had; else paints nothing and returns false.
    bool paint(QSize view, const QRect &viewRect, std::size_t budget, const TileWork &work, const PixelRows &target);
    /// Works out changed, a rectangle of the view, anew in the kept tiles.
    void update(QSize view, const QRect &changed, const TileWork &work);
    /// Gives every tile up.
    void clear();

    bool isEmpty() const { return m_tiles.empty(); }
    std::size_t bytes() const;

private:
    struct Tile
    {
        QImage pixels;
        std::uint64_t lastPainted = 0;
    };
    // A tile a paint meets: whether it is worked out by that paint, and where it lies.
    struct Piece
    {
        std::uint64_t key;
        Tile *tile;
        QRect rect;
        bool missing;
    };
    static std::uint64_t keyOf(int column, int row);
    // The part of the view that the tile at column and row covers.
    static QRect tileRect(QSize view, int column, int row);
    // Gives up the tiles painted longest ago, of those not painted now, until
    // needed bytes more fit in budget; the pixels of the full ones given up.
    std::vector<QImage> makeRoom(std::size_t needed, std::size_t budget);
    // At least bytes of scratch for the work, kept from one use to the next.
    std::uint8_t *scratchOf(std::size_t bytes);

    std::unordered_map<std::uint64_t, Tile> m_tiles;
    std::uint64_t m_paints = 0;
    std::size_t m_bytes = 0; // of the tiles' pixels
    // Kept from paint to paint, so that a small repaint allocates nothing.
    std::vector<Piece> m_pieces;
    std::vector<PixelRows> m_rows;
    std::vector<std::uint8_t> m_scratch;
};
