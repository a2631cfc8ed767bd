#include "zoomedpicture.h"

#include "core/rowworkers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Views of this many pixels or more are halved on several cores: a few, as
// the reading of four map pixels a screen pixel soon fills the memory's bandwidth.
constexpr qint64 spreadPixels = qint64(1) << 16;
constexpr std::size_t halvingWorkers = 8;
// The screen rows one piece of work paints.
constexpr int rowsPerPiece = 32;

// The screen rows first to last of viewRect, zoomed in by magnification.
void paintMagnified(const QImage &picture, int magnification, const QRect &viewRect, int first, int last,
                    const PixelRows &target)
{
    const int left = viewRect.left();
    const int right = viewRect.right();
    const auto width = std::size_t(viewRect.width());
    int shownRow = -1;
    for (int y = first; y <= last; ++y) {
        QRgb *out = target.row(y - viewRect.top());
        const int mapY = y / magnification;
        if (mapY == shownRow) {
            // Every screen row of one map row looks alike.
            std::memcpy(out, target.row(y - viewRect.top() - 1), width * sizeof(QRgb));
            continue;
        }
        shownRow = mapY;
        const std::uint8_t *row = picture.constScanLine(mapY);
        int x = left;
        for (int mapX = left / magnification; mapX <= right / magnification; ++mapX) {
            const std::uint8_t *pixel = row + std::ptrdiff_t(3) * mapX;
            const QRgb colour = qRgb(pixel[0], pixel[1], pixel[2]);
            const int end = std::min(right, mapX * magnification + magnification - 1);
            for (; x <= end; ++x)
                out[x - left] = colour;
        }
    }
}

// The sums of a and b, count bytes each, into sums. In runs of 48 bytes the
// compiler adds 16 at once.
void addRows(const std::uint8_t *__restrict a, const std::uint8_t *__restrict b, std::uint16_t *__restrict sums,
             int count)
{
    constexpr int run = 48;
    int i = 0;
    for (; i + run <= count; i += run) {
        for (int j = 0; j < run; ++j)
            sums[i + j] = std::uint16_t(a[i + j] + b[i + j]);
    }
    for (; i < count; ++i)
        sums[i] = std::uint16_t(a[i] + b[i]);
}

// The screen rows first to last of viewRect at 1/2: the means of 2 x 2 map
// pixels, of fewer along the right and bottom edges. columnSums holds the
// sums of the two map rows of a screen row.
void paintHalved(const QImage &picture, const QRect &viewRect, int first, int last,
                 std::vector<std::uint16_t> &columnSums, const PixelRows &target)
{
    const int width = picture.width();
    // The map columns of the view's, the last one perhaps alone.
    const int firstMapX = 2 * viewRect.left();
    const int mapColumns = std::min(width, 2 * viewRect.right() + 2) - firstMapX;
    columnSums.resize(std::size_t(mapColumns) * 3 + 3);
    const int fullColumns = mapColumns / 2;
    for (int y = first; y <= last; ++y) {
        QRgb *out = target.row(y - viewRect.top());
        const std::uint8_t *upper = picture.constScanLine(2 * y) + std::ptrdiff_t(3) * firstMapX;
        const bool twoRows = 2 * y + 1 < picture.height();
        if (twoRows) {
            addRows(upper, picture.constScanLine(2 * y + 1) + std::ptrdiff_t(3) * firstMapX, columnSums.data(),
                    mapColumns * 3);
        } else {
            std::copy(upper, upper + std::ptrdiff_t(mapColumns) * 3, columnSums.begin());
        }
        const std::uint16_t *sum = columnSums.data();
        const int high = twoRows ? 2 : 1;
        if (high == 2) {
            for (int x = 0; x < fullColumns; ++x, sum += 6)
                *out++ = qRgb((sum[0] + sum[3] + 2) >> 2, (sum[1] + sum[4] + 2) >> 2, (sum[2] + sum[5] + 2) >> 2);
        } else {
            // Along the bottom edge the blocks hold one row.
            for (int x = 0; x < fullColumns; ++x, sum += 6)
                *out++ = qRgb((sum[0] + sum[3] + 1) >> 1, (sum[1] + sum[4] + 1) >> 1, (sum[2] + sum[5] + 1) >> 1);
        }
        // Along the right edge a block of one column.
        if (mapColumns % 2 != 0) {
            const int count = high;
            *out = qRgb((sum[0] + count / 2) / count, (sum[1] + count / 2) / count, (sum[2] + count / 2) / count);
        }
    }
}

} // namespace

void paintFromPicture(const QImage &picture, ZoomLevel zoom, const QRect &viewRect, const PixelRows &target)
{
    if (viewRect.isEmpty() || picture.isNull())
        return;
    if (zoom.reductionShift() == 0) {
        // A copy of each map pixel: quicker on this thread than the start of others.
        paintMagnified(picture, zoom.magnification(), viewRect, viewRect.top(), viewRect.bottom(), target);
        return;
    }
    const auto pieces = std::size_t((viewRect.height() + rowsPerPiece - 1) / rowsPerPiece);
    const bool spread = qint64(viewRect.width()) * viewRect.height() >= spreadPixels;
    const std::size_t workers = spread ? std::min(halvingWorkers, workerCount(pieces)) : 1;
    std::vector<std::vector<std::uint16_t>> columnSums(workers);
    forEachPiece(pieces, workers, [&](std::size_t piece, std::size_t worker) {
        const int first = viewRect.top() + int(piece) * rowsPerPiece;
        const int last = std::min(viewRect.bottom(), first + rowsPerPiece - 1);
        paintHalved(picture, viewRect, first, last, columnSums[worker], target);
    });
}
