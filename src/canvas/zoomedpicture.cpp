#include "zoomedpicture.h"

#include "reducedcanvas.h"

#include <cstring>
#include <vector>

namespace {

QRgb *targetRow(QImage &target, int y)
{
    return reinterpret_cast<QRgb *>(target.scanLine(y));
}

void paintMagnified(const QImage &picture, int magnification, const QRect &viewRect, QImage &target)
{
    const int left = viewRect.left();
    const int right = viewRect.right();
    int shownRow = -1;
    for (int y = viewRect.top(); y <= viewRect.bottom(); ++y) {
        QRgb *out = targetRow(target, y - viewRect.top());
        const int mapY = y / magnification;
        if (mapY == shownRow) {
            // Every screen row of one map row looks alike.
            std::memcpy(out, targetRow(target, y - viewRect.top() - 1), std::size_t(viewRect.width()) * sizeof(QRgb));
            continue;
        }
        shownRow = mapY;
        const std::uint8_t *row = picture.constScanLine(mapY);
        for (int mapX = left / magnification; mapX <= right / magnification; ++mapX) {
            const std::uint8_t *pixel = row + 3 * mapX;
            const QRgb colour = qRgb(pixel[0], pixel[1], pixel[2]);
            const int from = std::max(left, mapX * magnification);
            const int to = std::min(right, mapX * magnification + magnification - 1);
            std::fill(out + (from - left), out + (to - left + 1), colour);
        }
    }
}

// The means of the full blocks from first to last of one row of them, from
// Factor x Factor entries each of rows, into out.
template<int Factor, typename Value>
void fullMeans(const Value *const *rows, int first, int last, int fullShift, QRgb *out)
{
    const std::uint32_t half = (1U << fullShift) / 2;
    for (int x = first; x <= last; ++x) {
        std::uint32_t red = half;
        std::uint32_t green = half;
        std::uint32_t blue = half;
        for (int j = 0; j < Factor; ++j) {
            const Value *entry = rows[j] + std::ptrdiff_t(3 * Factor) * x;
            for (int i = 0; i < Factor; ++i) {
                red += entry[3 * i];
                green += entry[3 * i + 1];
                blue += entry[3 * i + 2];
            }
        }
        *out++ = qRgb(int(red >> fullShift), int(green >> fullShift), int(blue >> fullShift));
    }
}

// Means over blocks of 2^shift map pixels, from sums over blocks of 2^(shift - factorShift).
template<typename Value>
void paintReduced(const EntryRows<Value> &source, int factorShift, int shift, QSize canvas, const QRect &viewRect,
                  QImage &target)
{
    const int side = 1 << shift;
    const int factor = 1 << factorShift;
    const int fullShift = 2 * shift;
    // The blocks that lie wholly inside the canvas take the quick way.
    const int lastFullColumn = std::min(viewRect.right(), canvas.width() / side - 1);
    std::vector<std::uint32_t> sums(std::size_t(viewRect.width()) * 3);
    std::vector<const Value *> rows(static_cast<std::size_t>(factor));
    for (int y = viewRect.top(); y <= viewRect.bottom(); ++y) {
        QRgb *out = targetRow(target, y - viewRect.top());
        const int high = std::min(side, canvas.height() - y * side);
        int from = viewRect.left();
        if (high == side && lastFullColumn >= from) {
            for (int j = 0; j < factor; ++j)
                rows[std::size_t(j)] = source.row(y * factor + j);
            switch (factorShift) {
            case 0:
                fullMeans<1>(rows.data(), from, lastFullColumn, fullShift, out);
                break;
            case 1:
                fullMeans<2>(rows.data(), from, lastFullColumn, fullShift, out);
                break;
            case 2:
                fullMeans<4>(rows.data(), from, lastFullColumn, fullShift, out);
                break;
            default:
                fullMeans<8>(rows.data(), from, lastFullColumn, fullShift, out);
                break;
            }
            out += lastFullColumn - from + 1;
            from = lastFullColumn + 1;
        }
        if (from > viewRect.right())
            continue;
        // Along the right and bottom edge the blocks hold fewer pixels, and divide.
        sumBlockRow(source, factor, y, from, viewRect.right(), sums.data());
        const std::uint32_t *sum = sums.data();
        for (int x = from; x <= viewRect.right(); ++x, sum += 3) {
            const auto count = std::uint32_t(std::min(side, canvas.width() - x * side) * high);
            *out++ = qRgb(int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count),
                          int((sum[2] + count / 2) / count));
        }
    }
}

} // namespace

void paintZoomed(const QImage &picture, const ReducedCanvas &reduced, ZoomLevel zoom, const QRect &viewRect,
                 QImage &target)
{
    if (viewRect.isEmpty() || picture.isNull())
        return;
    if (zoom.magnification() > 1 || zoom.isOne()) {
        paintMagnified(picture, zoom.magnification(), viewRect, target);
        return;
    }
    const int shift = zoom.reductionShift();
    const QSize canvas = picture.size();
    // Each level reads the nearest sums at or below it, at most 2 x 2 of them a screen pixel.
    if (shift <= 2) {
        paintReduced(pictureEntries(picture.constBits(), picture.bytesPerLine(), picture.width(), picture.height()),
                     shift, shift, canvas, viewRect, target);
    } else if (shift == reduced.eighths().shift) {
        paintReduced(reduced.eighths().entries(), 0, shift, canvas, viewRect, target);
    } else if (shift < reduced.sixtyFourths().shift) {
        paintReduced(reduced.sixteenths().entries(), shift - reduced.sixteenths().shift, shift, canvas, viewRect,
                     target);
    } else {
        paintReduced(reduced.sixtyFourths().entries(), 0, shift, canvas, viewRect, target);
    }
}
