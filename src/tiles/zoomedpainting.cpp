/*
 * Draws a sheet at a zoom level straight in device pixels, so a fractional screen scale needs no
 * second scaling. paintZoomed copies pixels one to one where it can; otherwise spansOf tells which
 * sheet pixels each device column and row covers, and their average is painted. sheetPixelAt maps
 * one point back to its sheet pixel.
 */
#include "zoomedpainting.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Device pixels a pixel as a fraction of quarters, which every common screen
// scale (1, 1.25, 1.5, 1.75, 2, 3 ...) is exactly.
constexpr int ratioQuarters = 4;

// The sheet pixels [first, end) that device pixel position covers along one
// side, for device pixels of sheetsPerDevice = numerator / denominator.
struct Span
{
    int first;
    int end;
};

// Positions must not be negative, as the division truncates toward zero. With 16 / 4, position 1
// covers sheet pixels 4 to 7; with 4 / 12, positions 0 to 2 all cover pixel 0. Past length, first
// >= end marks an empty span.
std::vector<Span> spansOf(int start, int count, std::int64_t numerator, std::int64_t denominator, int length)
{
    std::vector<Span> spans(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        const std::int64_t device = start + i;
        const auto first = int(device * numerator / denominator);
        const auto end = std::max(first + 1, int((device + 1) * numerator / denominator));
        spans[std::size_t(i)] = {first, std::min(end, length)};
    }
    return spans;
}

} // namespace

void paintZoomed(QPainter &painter, const QImage &picture, SheetZoom zoom, const QRect &exposed,
                 const QColor &background)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (zoom.isOne() && ratio == 1.0) {
        const QRect shown = exposed & picture.rect();
        if (!shown.isEmpty())
            painter.drawImage(shown.topLeft(), picture, shown);
        for (const QRect &part : QRegion(exposed) - QRegion(shown))
            painter.fillRect(part, background);
        return;
    }
    const auto quarters = std::max<std::int64_t>(1, std::llround(ratio * ratioQuarters));
    // Sheet pixels a device pixel: 2^k / (n x ratio), kept as a fraction.
    const std::int64_t numerator = (std::int64_t(1) << zoom.reductionShift()) * ratioQuarters;
    const std::int64_t denominator = std::int64_t(zoom.magnification()) * quarters;
    // Rounded outwards, so a partly exposed device pixel is painted whole: at ratio 1.5, exposed
    // columns 1 to 3 become device columns 1 to 5.
    const QRect device(
        QPoint(int(std::floor(exposed.left() * ratio)), int(std::floor(exposed.top() * ratio))),
        QPoint(int(std::ceil((exposed.right() + 1) * ratio)) - 1, int(std::ceil((exposed.bottom() + 1) * ratio)) - 1));
    if (device.isEmpty())
        return;
    const std::vector<Span> columns = spansOf(device.left(), device.width(), numerator, denominator, picture.width());
    const std::vector<Span> rows = spansOf(device.top(), device.height(), numerator, denominator, picture.height());
    QImage out(device.size(), QImage::Format_RGB32);
    const QRgb fill = background.rgb();
    for (int y = 0; y < device.height(); ++y) {
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        const Span row = rows[std::size_t(y)];
        for (int x = 0; x < device.width(); ++x) {
            const Span column = columns[std::size_t(x)];
            if (row.first >= row.end || column.first >= column.end) {
                to[x] = fill;
                continue;
            }
            unsigned sums[3] = {0, 0, 0};
            for (int sy = row.first; sy < row.end; ++sy) {
                // Three bytes a pixel, red first: the picture must be in such a 24-bit format.
                const uchar *from = picture.constScanLine(sy) + qsizetype(column.first) * 3;
                for (int sx = column.first; sx < column.end; ++sx, from += 3) {
                    sums[0] += from[0];
                    sums[1] += from[1];
                    sums[2] += from[2];
                }
            }
            // Not zero, as empty spans were skipped above. Adding half of it rounds to nearest: a
            // sum of 7 over 4 pixels gives 2.
            const auto count = unsigned((row.end - row.first) * (column.end - column.first));
            to[x] = qRgb(int((sums[0] + count / 2) / count), int((sums[1] + count / 2) / count),
                         int((sums[2] + count / 2) / count));
        }
    }
    // With the ratio set, one pixel of out lands on one device pixel; the position is given in
    // logical units.
    out.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(device.topLeft()) / ratio, out);
}

QPoint sheetPixelAt(const QImage &picture, SheetZoom zoom, QPoint point)
{
    const QPoint sheet = zoom.toSheet(point);
    // A point past the sheet's edge takes the nearest edge pixel; the picture must not be empty.
    return {std::clamp(sheet.x(), 0, picture.width() - 1), std::clamp(sheet.y(), 0, picture.height() - 1)};
}
