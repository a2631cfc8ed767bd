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

// Means over blocks of 2^shift map pixels, from sums over blocks of 2^(shift - factorShift).
template<typename Value>
void paintReduced(const EntryRows<Value> &source, int factorShift, int shift, QSize canvas, const QRect &viewRect,
                  QImage &target)
{
    const int side = 1 << shift;
    const int fullShift = 2 * shift;
    const std::uint32_t half = (1U << fullShift) / 2;
    std::vector<std::uint32_t> sums(std::size_t(viewRect.width()) * 3);
    for (int y = viewRect.top(); y <= viewRect.bottom(); ++y) {
        sumBlockRow(source, 1 << factorShift, y, viewRect.left(), viewRect.right(), sums.data());
        const int high = std::min(side, canvas.height() - y * side);
        QRgb *out = targetRow(target, y - viewRect.top());
        const std::uint32_t *sum = sums.data();
        for (int x = viewRect.left(); x <= viewRect.right(); ++x, sum += 3) {
            const int wide = std::min(side, canvas.width() - x * side);
            if (wide == side && high == side) {
                *out++ = qRgb(int((sum[0] + half) >> fullShift), int((sum[1] + half) >> fullShift),
                              int((sum[2] + half) >> fullShift));
            } else {
                // Only the blocks along the right and bottom edge divide.
                const auto count = std::uint32_t(wide * high);
                *out++ = qRgb(int((sum[0] + count / 2) / count), int((sum[1] + count / 2) / count),
                              int((sum[2] + count / 2) / count));
            }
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
