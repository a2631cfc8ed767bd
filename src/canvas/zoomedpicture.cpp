#include "zoomedpicture.h"

#include "paintworkers.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The screen rows one piece of work paints.
constexpr int rowsPerPiece = 32;

QRgb colourAt(const std::uint8_t *pixel)
{
    return qRgb(pixel[0], pixel[1], pixel[2]);
}

// count map pixels from pixel on as colours. Four at a time, each is read as
// a big-endian word of its three bytes and the next one, the last of the four
// as the word ending with it, so that nothing past them is read.
void toColours(const std::uint8_t *pixel, int count, QRgb *colours)
{
    constexpr QRgb opaque = 0xFF000000;
    int i = 0;
    for (; i + 4 <= count; i += 4, pixel += 12) {
        colours[i] = opaque | qFromBigEndian<quint32>(pixel) >> 8;
        colours[i + 1] = opaque | qFromBigEndian<quint32>(pixel + 3) >> 8;
        colours[i + 2] = opaque | qFromBigEndian<quint32>(pixel + 6) >> 8;
        colours[i + 3] = opaque | qFromBigEndian<quint32>(pixel + 8);
    }
    for (; i < count; ++i, pixel += 3)
        colours[i] = colourAt(pixel);
}

// count colours, each as n screen pixels from out on; n known to the compiler
// lets it write several at once.
template<int n>
QRgb *expandColours(const QRgb *__restrict colours, int count, QRgb *__restrict out)
{
    constexpr int run = 8;
    int i = 0;
    for (; i + run <= count; i += run) {
        for (int j = 0; j < run; ++j) {
            for (int k = 0; k < n; ++k)
                out[(i + j) * n + k] = colours[i + j];
        }
    }
    for (; i < count; ++i)
        std::fill_n(out + std::ptrdiff_t(i) * n, n, colours[i]);
    return out + std::ptrdiff_t(count) * n;
}

QRgb *expandColours(const QRgb *colours, int count, int n, QRgb *out)
{
    switch (n) {
    case 2:
        return expandColours<2>(colours, count, out);
    case 3:
        return expandColours<3>(colours, count, out);
    case 4:
        return expandColours<4>(colours, count, out);
    default:
        for (int i = 0; i < count; ++i, out += n)
            std::fill_n(out, n, colours[i]);
        return out;
    }
}

// The screen columns left to right of one map row, zoomed in by magnification:
// perhaps part of a map pixel at each end, whole ones between. colours holds
// the row's map pixels shown.
void magnifyRow(const std::uint8_t *row, int magnification, int left, int right, std::vector<QRgb> &colours, QRgb *out)
{
    const int firstMapX = left / magnification;
    const int lastMapX = right / magnification;
    const int count = lastMapX - firstMapX + 1;
    colours.resize(std::size_t(count));
    toColours(row + std::ptrdiff_t(3) * firstMapX, count, colours.data());
    if (count == 1) {
        std::fill_n(out, right - left + 1, colours[0]);
        return;
    }
    const int head = (firstMapX + 1) * magnification - left;
    out = std::fill_n(out, head, colours[0]);
    out = expandColours(colours.data() + 1, count - 2, magnification, out);
    std::fill_n(out, right - lastMapX * magnification + 1, colours[std::size_t(count - 1)]);
}

// The screen rows first to last of viewRect, zoomed in by magnification.
void paintMagnified(const QImage &picture, int magnification, const QRect &viewRect, int first, int last,
                    const PixelRows &target)
{
    const auto width = std::size_t(viewRect.width());
    std::vector<QRgb> colours;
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
        magnifyRow(picture.constScanLine(mapY), magnification, viewRect.left(), viewRect.right(), colours, out);
    }
}

// The rounded mean of each byte i of the first count of upper and lower with
// byte i + 3, the same channel of the next pixel: (the four + 2) / 4. In runs
// of 48 bytes the compiler works out 16 at once.
void meanOfFour(const std::uint8_t *__restrict upper, const std::uint8_t *__restrict lower,
                std::uint8_t *__restrict means, int count)
{
    constexpr int run = 48;
    int i = 0;
    for (; i + run <= count; i += run) {
        for (int j = 0; j < run; ++j) {
            const auto left = std::uint16_t(upper[i + j] + lower[i + j]);
            const auto right = std::uint16_t(upper[i + j + 3] + lower[i + j + 3]);
            means[i + j] = std::uint8_t(std::uint16_t(left + right + 2) >> 2);
        }
    }
    for (; i < count; ++i) {
        const auto left = std::uint16_t(upper[i] + lower[i]);
        const auto right = std::uint16_t(upper[i + 3] + lower[i + 3]);
        means[i] = std::uint8_t(std::uint16_t(left + right + 2) >> 2);
    }
}

// The same along the bottom edge, of one row: (the two + 1) / 2.
void meanOfTwo(const std::uint8_t *__restrict row, std::uint8_t *__restrict means, int count)
{
    constexpr int run = 48;
    const auto mean = [row](int i) { return std::uint8_t(std::uint16_t(row[i] + row[i + 3] + 1) >> 1); };
    int i = 0;
    for (; i + run <= count; i += run) {
        for (int j = 0; j < run; ++j)
            means[i + j] = mean(i + j);
    }
    for (; i < count; ++i)
        means[i] = mean(i);
}

// The map columns under viewRect at 1/2, the last one perhaps alone.
int halvedMapColumns(const QImage &picture, const QRect &viewRect)
{
    return std::min(picture.width(), 2 * viewRect.right() + 2) - 2 * viewRect.left();
}

// The bytes paintHalved needs for its means.
std::size_t halvedMeanBytes(const QImage &picture, const QRect &viewRect)
{
    return halvedScratchBytes(halvedMapColumns(picture, viewRect) / 2);
}

// The screen rows first to last of viewRect at 1/2: the means of 2 x 2 map
// pixels, of fewer along the right and bottom edges. means, of
// halvedMeanBytes, holds each screen pixel's three bytes at the start of
// every six, which are then read as a big-endian word with the next byte.
void paintHalved(const QImage &picture, const QRect &viewRect, int first, int last, std::uint8_t *means,
                 const PixelRows &target)
{
    const int firstMapX = 2 * viewRect.left();
    const int mapColumns = halvedMapColumns(picture, viewRect);
    const int fullColumns = mapColumns / 2;
    // The bytes whose means are read: past the last pixel's three, those of the next one would be read.
    const int meanBytes = std::max(0, 6 * fullColumns - 3);
    for (int y = first; y <= last; ++y) {
        QRgb *out = target.row(y - viewRect.top());
        const std::uint8_t *upper = picture.constScanLine(2 * y) + std::ptrdiff_t(3) * firstMapX;
        const bool twoRows = 2 * y + 1 < picture.height();
        const std::uint8_t *lower =
            twoRows ? picture.constScanLine(2 * y + 1) + std::ptrdiff_t(3) * firstMapX : nullptr;
        if (twoRows)
            meanOfFour(upper, lower, means, meanBytes);
        else
            meanOfTwo(upper, means, meanBytes);
        const std::uint8_t *mean = means;
        for (int x = 0; x < fullColumns; ++x, mean += 6)
            *out++ = 0xFF000000 | qFromBigEndian<quint32>(mean) >> 8;
        // Along the right edge a block of one column.
        if (mapColumns % 2 != 0) {
            const std::ptrdiff_t last = std::ptrdiff_t(3) * (mapColumns - 1);
            const auto channel = [&](int c) {
                return twoRows ? (upper[last + c] + lower[last + c] + 1) / 2 : int(upper[last + c]);
            };
            *out = qRgb(channel(0), channel(1), channel(2));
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
    const std::size_t workers = paintWorkers(qint64(viewRect.width()) * viewRect.height(), pieces);
    // Made here, as a worker of the pool has nowhere to report a failure to.
    const std::size_t meanBytes = halvedMeanBytes(picture, viewRect);
    std::vector<std::uint8_t> means(meanBytes * workers);
    paintPieces(pieces, workers, [&](std::size_t piece, std::size_t worker) {
        const int first = viewRect.top() + int(piece) * rowsPerPiece;
        const int last = std::min(viewRect.bottom(), first + rowsPerPiece - 1);
        paintHalved(picture, viewRect, first, last, means.data() + meanBytes * worker, target);
    });
}

std::size_t halvedScratchBytes(int width)
{
    return std::size_t(6) * std::size_t(std::max(0, width)) + 1;
}

void paintHalvedHere(const QImage &picture, const QRect &viewRect, std::uint8_t *scratch, const PixelRows &target)
{
    if (!viewRect.isEmpty())
        paintHalved(picture, viewRect, viewRect.top(), viewRect.bottom(), scratch, target);
}

void paintFromMeans(const QImage &means, const QRect &viewRect, QRgb background, const PixelRows &target)
{
    if (viewRect.isEmpty())
        return;
    const QRect shown = viewRect & means.rect();
    // Taken here, so that no worker calls into the picture's sharing.
    const std::uint8_t *bits = means.constBits();
    const qsizetype bytesPerLine = means.bytesPerLine();
    const auto width = std::size_t(viewRect.width());
    const auto pieces = std::size_t((viewRect.height() + rowsPerPiece - 1) / rowsPerPiece);
    const std::size_t workers = paintWorkers(qint64(viewRect.width()) * viewRect.height(), pieces);
    paintPieces(pieces, workers, [&](std::size_t piece, std::size_t) {
        const int first = viewRect.top() + int(piece) * rowsPerPiece;
        const int last = std::min(viewRect.bottom(), first + rowsPerPiece - 1);
        for (int y = first; y <= last; ++y) {
            QRgb *out = target.row(y - viewRect.top());
            if (shown.isEmpty() || y < shown.top() || y > shown.bottom()) {
                std::fill_n(out, width, background);
                continue;
            }
            out = std::fill_n(out, shown.left() - viewRect.left(), background);
            toColours(bits + bytesPerLine * y + std::ptrdiff_t(3) * shown.left(), shown.width(), out);
            std::fill_n(out + shown.width(), viewRect.right() - shown.right(), background);
        }
    });
}

void paintMeansHere(const QImage &means, const QRect &viewRect, const PixelRows &target)
{
    for (int y = viewRect.top(); y <= viewRect.bottom(); ++y)
        toColours(means.constScanLine(y) + std::ptrdiff_t(3) * viewRect.left(), viewRect.width(),
                  target.row(y - viewRect.top()));
}
