/*
 * Paints a view rectangle by copying from kept tiles, once those not yet kept are worked out. A
 * paint finds or enters each tile it meets, makes room within the budget, gives the missing ones
 * pixels, then hands the workers one piece per tile. A later change is worked out in place or
 * drops the tile. The tile map, the byte count and the size of the scratch change only on the
 * calling thread, before workers start.
 */
#include "viewtiles.h"

#include "paintworkers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

PixelRows rowsOf(QImage &image)
{
    return {image.bits(), image.bytesPerLine()};
}

} // namespace

std::uint64_t ViewTiles::keyOf(int column, int row)
{
    // The row fills the upper half and the column the lower, so no two tiles share a key: row 2,
    // column 3 gives 0x200000003.
    return std::uint64_t(std::uint32_t(row)) << 32 | std::uint32_t(column);
}

QRect ViewTiles::tileRect(QSize view, int column, int row)
{
    // Tiles at the right and bottom edges are cut to the view: in a view 300 wide, column 2 covers
    // 256 to 299, 44 pixels.
    return QRect(column * side, row * side, side, side) & QRect(QPoint(0, 0), view);
}

std::size_t ViewTiles::mostBytesMeeting(QSize area, QSize view)
{
    if (area.isEmpty() || view.isEmpty())
        return 0;
    // Unaligned, a rectangle meets one tile more across and down than it covers.
    const auto across = [](int length, int viewLength) {
        const int tiles = (viewLength + side - 1) / side;
        // A length of 200 in a view 1000 wide can meet 2 + 1 = 3 tiles; in a view 200 wide the cap
        // leaves 2.
        return std::size_t(std::min(tiles, (std::min(length, viewLength) + side - 1) / side + 1));
    };
    return across(area.width(), view.width()) * across(area.height(), view.height()) * tileBytes;
}

bool ViewTiles::paint(QSize view, const QRect &viewRect, std::size_t budget, const TileWork &work,
                      const PixelRows &target)
{
    if (viewRect.isEmpty())
        return true;
    // right() and bottom() are the last pixels inside, so a rectangle from 100 to 300 across meets
    // columns 0 to 2.
    const QRect tiles(QPoint(viewRect.left() / side, viewRect.top() / side),
                      QPoint(viewRect.right() / side, viewRect.bottom() / side));
    // Checked before anything changes, with edge tiles counted as full ones, so a refusal leaves
    // the tiles and their ages as they were.
    if (std::size_t(tiles.width()) * std::size_t(tiles.height()) * tileBytes > budget)
        return false;
    ++m_paints;
    // Made here, as a worker of the pool has nowhere to report a failure to.
    std::vector<Piece> &pieces = m_pieces;
    // Pieces of an earlier paint may point at tiles given up since, so they go before any is read.
    pieces.clear();
    std::size_t missing = 0;
    for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            const std::uint64_t key = keyOf(column, row);
            // Enters a tile with null pixels when none is kept, which marks it missing. The
            // pointer taken here stays good while other tiles are entered or erased, as
            // unordered_map does not move its elements.
            Tile &tile = m_tiles[key];
            tile.lastPainted = m_paints;
            pieces.push_back({key, &tile, tileRect(view, column, row), tile.pixels.isNull()});
            missing += pieces.back().missing ? 1 : 0;
        }
    }
    // The pixels of the tiles given up for the missing ones are used again:
    // fresh memory would cost the system's first touch of each page.
    std::vector<QImage> spare = makeRoom(missing * tileBytes, budget);
    for (const Piece &piece : pieces) {
        if (!piece.missing)
            continue;
        // The spares are all side x side, so a tile cut smaller by the view's edge gets fresh
        // memory.
        if (!spare.empty() && spare.back().size() == piece.rect.size()) {
            piece.tile->pixels = std::move(spare.back());
            spare.pop_back();
        } else {
            piece.tile->pixels = QImage(piece.rect.size(), QImage::Format_RGB32);
        }
        m_bytes += std::size_t(piece.tile->pixels.sizeInBytes());
        if (piece.tile->pixels.isNull()) {
            // Memory that cannot be had: the tiles not worked out, those given
            // pixels already among them, are given up, and the caller paints
            // from the map as where none are kept.
            for (const Piece &given : pieces) {
                if (given.missing) {
                    // The image that failed and those not reached yet are null and count 0 bytes,
                    // so just what was added above is taken off again.
                    m_bytes -= std::size_t(given.tile->pixels.sizeInBytes());
                    m_tiles.erase(given.key);
                }
            }
            return false;
        }
    }
    // The work: the pixels copied, and those of the tiles worked out.
    const qint64 pixels = qint64(viewRect.width()) * viewRect.height() + qint64(missing) * side * side;
    const std::size_t workers = paintWorkers(pixels, pieces.size());
    // Each worker index has a block of its own in this buffer.
    std::uint8_t *scratch = scratchOf(work.scratchBytes * workers);
    // Taken here, so that no worker calls into the tiles' sharing.
    m_rows.clear();
    for (const Piece &piece : pieces)
        m_rows.push_back(rowsOf(piece.tile->pixels));
    // What the workers share, by one reference, which std::function keeps without allocating.
    const struct
    {
        const std::vector<Piece> &pieces;
        const std::vector<PixelRows> &rows;
        const TileWork &work;
        std::uint8_t *scratch;
        const QRect &viewRect;
        const PixelRows &target;
    } job{pieces, m_rows, work, scratch, viewRect, target};
    // job lives in this frame, so the call has to last until the last piece is done.
    paintPieces(pieces.size(), workers, [&job](std::size_t index, std::size_t worker) {
        const Piece &piece = job.pieces[index];
        const PixelRows &tile = job.rows[index];
        // Worked out whole, even where viewRect shows only a part, since the tile is kept for
        // later paints. The copy below reads these pixels, so this comes first.
        if (piece.missing)
            job.work.paint(piece.rect, job.scratch + job.work.scratchBytes * worker, tile);
        const QRect part = piece.rect & job.viewRect;
        const auto bytes = std::size_t(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            // The offsets count pixels, the length bytes. With viewRect starting at 100 and the
            // tile at 128, view column 128 is pixel 28 of the target row and pixel 0 of the
            // tile's.
            std::memcpy(job.target.row(y - job.viewRect.top()) + (part.left() - job.viewRect.left()),
                        tile.row(y - piece.rect.top()) + (part.left() - piece.rect.left()), bytes);
        }
    });
    return true;
}

void ViewTiles::update(QSize view, const QRect &changed, const TileWork &work)
{
    // Clipped first, so that the divisions below see no negative coordinates.
    const QRect area = changed & QRect(QPoint(0, 0), view);
    if (m_tiles.empty() || area.isEmpty())
        return;
    const QRect tiles(QPoint(area.left() / side, area.top() / side), QPoint(area.right() / side, area.bottom() / side));
    std::uint8_t *scratch = scratchOf(work.scratchBytes);
    for (int row = tiles.top(); row <= tiles.bottom(); ++row) {
        for (int column = tiles.left(); column <= tiles.right(); ++column) {
            const auto kept = m_tiles.find(keyOf(column, row));
            if (kept == m_tiles.end())
                continue;
            const QRect rect = tileRect(view, column, row);
            const QRect part = rect & area;
            // rect is already cut to the view, so an edge tile counts as covered once its visible
            // part is.
            if (part == rect) {
                m_bytes -= std::size_t(kept->second.pixels.sizeInBytes());
                m_tiles.erase(kept);
                continue;
            }
            const PixelRows rows = rowsOf(kept->second.pixels);
            // Written in place: the target starts at part's corner but keeps the tile's row
            // length, so the pixels around part stay as they were.
            work.paint(
                part, scratch,
                {reinterpret_cast<std::uint8_t *>(rows.row(part.top() - rect.top()) + (part.left() - rect.left())),
                 rows.bytesPerLine});
        }
    }
}

// Grows but never shrinks. Growing may move the buffer, which ends the use of pointers from
// earlier calls.
std::uint8_t *ViewTiles::scratchOf(std::size_t bytes)
{
    if (m_scratch.size() < bytes)
        m_scratch.resize(bytes);
    return m_scratch.data();
}

std::vector<QImage> ViewTiles::makeRoom(std::size_t needed, std::size_t budget)
{
    std::vector<QImage> spare;
    std::size_t kept = m_bytes;
    if (kept + needed <= budget)
        return spare;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge; // last painted, key
    byAge.reserve(m_tiles.size());
    for (const auto &[key, tile] : m_tiles) {
        // Tiles stamped by the current paint are held by its pieces and must stay.
        if (tile.lastPainted != m_paints)
            byAge.emplace_back(tile.lastPainted, key);
    }
    std::ranges::sort(byAge);
    // This frees enough: the paint has checked that its own tiles fit in budget, so they fit once
    // the others are gone.
    for (const auto &[lastPainted, key] : byAge) {
        if (kept + needed <= budget)
            break;
        const auto tile = m_tiles.find(key);
        kept -= std::size_t(tile->second.pixels.sizeInBytes());
        m_bytes -= std::size_t(tile->second.pixels.sizeInBytes());
        if (tile->second.pixels.size() == QSize(side, side))
            spare.push_back(std::move(tile->second.pixels));
        m_tiles.erase(tile);
    }
    return spare;
}

// Keys hold neither view size nor zoom level, so tiles made for another one are not told apart
// from current ones until they are cleared.
void ViewTiles::clear()
{
    m_tiles.clear();
    m_bytes = 0;
}

std::size_t ViewTiles::bytes() const
{
    return m_bytes;
}
