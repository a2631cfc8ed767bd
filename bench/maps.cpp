/*
 * Builds square maps with a 64-pixel grid and fills them with repeatable test content. The canvas
 * first gets one green colour, which is all that plain content needs; tiles or noise are then
 * stamped over it. Both patterns start from fixed states, so each call paints the same pixels for
 * a given size.
 */
#include "maps.h"

#include "platform/bitmap.h"
#include "samples.h"

std::unique_ptr<TerrainMap> squareMap(int side)
{
    auto map = std::make_unique<TerrainMap>();
    map->setGridSize(QSize(64, 64));
    map->resizeCanvas(QSize(side, side));
    return map;
}

void paintContent(TerrainMap &map, Content content)
{
    // The width stands for the height as well, so the canvas has to be square.
    const int side = map.canvasSize().width();
    map.fill(QColor(40, 120, 60));
    if (content == Content::Tiles) {
        // 64 x 64 tiles of a sheet of 16, stamped over the whole canvas in an order that does not repeat.
        const QImage sheet = tileSheet(256).convertToFormat(pictureFormat);
        QImage tiles[16];
        for (int i = 0; i < 16; ++i)
            tiles[i] = sheet.copy((i % 4) * 64, (i / 4) * 64, 64, 64);
        std::uint32_t state = 1;
        for (int y = 0; y < side; y += 64) {
            for (int x = 0; x < side; x += 64) {
                // The top four bits give an index from 0 to 15; the first state, 1015568748, picks
                // tile 3.
                state = state * 1664525 + 1013904223;
                map.stampTiles(tiles[state >> 28], {QPoint(x, y)});
            }
        }
    } else if (content == Content::Noise) {
        QImage band = newPicture(side, 256);
        std::uint64_t state = 88172645463325252ULL;
        for (int y = 0; y < side; y += band.height()) {
            for (int row = 0; row < band.height(); ++row) {
                auto *bytes = reinterpret_cast<std::uint64_t *>(band.scanLine(row));
                for (qsizetype i = 0; i < band.bytesPerLine() / 8; ++i) {
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    bytes[i] = state;
                }
            }
            // The state runs on into the next round, so the band is filled anew before each stamp.
            map.stampTiles(band, {QPoint(0, y)});
        }
    }
}
