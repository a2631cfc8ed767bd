#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <cstdint>
#include <optional>

class QPainter;

/// Rows of 32-bit pixels to write: bits is the first pixel of the first row.
struct PixelRows
{
    std::uint8_t *bits = nullptr;
    qsizetype bytesPerLine = 0;

    QRgb *row(int y) const { return reinterpret_cast<QRgb *>(bits + bytesPerLine * y); }
};

/// The pixels a painter of a widget paints on, when the widget can write them
/// itself: a 32-bit picture (the window's backing store, or a picture the
/// widget is rendered into) reached with no scaling, one device pixel to a
/// widget pixel. Writing them spares a picture of one's own for each paint
/// and the copy of it. Opaque pixels (qRgb) are right in every format taken.
class DevicePixels
{
public:
    /// The painter's pixels when they can be written directly, else none.
    static std::optional<DevicePixels> of(QPainter &painter);

    /// The parts of rect (widget coordinates) that this paint may write.
    QRegion writable(const QRect &rect) const { return m_clip.intersected(rect); }
    /// The rows from point (widget coordinates) rightwards and down.
    PixelRows at(QPoint point) const;

private:
    DevicePixels(std::uint8_t *bits, qsizetype bytesPerLine, QPoint offset, QRegion clip);

    std::uint8_t *m_bits;
    qsizetype m_bytesPerLine;
    QPoint m_offset; // from widget to device coordinates
    QRegion m_clip; // in widget coordinates
};
