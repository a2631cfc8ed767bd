#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

/// Pixel format of every picture the editor keeps: 24 bits, red-green-blue.
inline constexpr QImage::Format pictureFormat = QImage::Format_RGB888;

/// Pixel format of a tile sheet that keeps its alpha channel: 32 bits, red,
/// green, blue and alpha in that order, the colours not premultiplied.
inline constexpr QImage::Format alphaPictureFormat = QImage::Format_RGBA8888;

/// Whether picture is one of alphaPictureFormat, whose pixels are laid over
/// what they are drawn on rather than written in its place.
inline bool hasAlpha(const QImage &picture)
{
    return picture.format() == alphaPictureFormat;
}

/// One channel of source laid over destination with the source's alpha:
/// alpha 0 leaves destination, 255 gives source, and what lies between is
/// rounded to nearest.
constexpr std::uint8_t sourceOver(std::uint8_t source, std::uint8_t destination, std::uint8_t alpha)
{
    return std::uint8_t((unsigned(source) * alpha + unsigned(destination) * (255U - alpha) + 127U) / 255U);
}

/// Bytes of one row of a 24-bit picture of the given width, padded to a
/// multiple of 4 bytes, as pictures keep their rows and BMP files store them.
constexpr std::int64_t rowBytes24(int width)
{
    return (std::int64_t(width) * 3 + 3) & ~std::int64_t(3);
}

/// How much of a new picture the one who asks for it is about to write.
enum class Written {
    Parts, // perhaps only some, as a canvas grown around a small picture
    Whole, // every row, as a picture read from a file
};

/// A new 24-bit picture of the given size, all black. The memory comes from the
/// system already zeroed, so pages that are never drawn on cost nothing. A
/// large one to be written whole gets the system's large pages, where it has
/// them: its first writes then cost a fault per 2 MB rather than per 4 KB, and
/// giving it back a few milliseconds rather than as long as writing it; one
/// written in parts keeps small pages, so that a few pixels on each row do not
/// make the system give all of it. Raises a PlatformError when the memory
/// cannot be had.
QImage newPicture(int width, int height, Written written = Written::Parts);
/// newPicture in alphaPictureFormat: every pixel transparent black.
QImage newAlphaPicture(int width, int height, Written written = Written::Parts);

/// A 24-bit copy of a picture of alphaPictureFormat laid over background
/// with sourceOver, as it looks on a surface of that colour; a 24-bit
/// picture is returned as it is. Raises a PlatformError when the memory
/// cannot be had.
QImage flattenedOver(const QImage &picture, const QColor &background);

/// A colour as the 32-bit value 0x00BBGGRR (red in the lowest byte) and back.
std::uint32_t colourValue(const QColor &colour);
QColor colourFromValue(std::uint32_t value);

/// The colour value of pixel (x, y) of a 24-bit picture, or the stored colour
/// of one of alphaPictureFormat; the point must lie inside.
std::uint32_t pixelValue(const QImage &picture, int x, int y);

/// Copies the sourceRect part of source onto target with its top-left corner at
/// targetTopLeft, pixel for pixel. Whatever lies outside either picture is left
/// out. Both pictures are 24-bit, or both of alphaPictureFormat; the work is done row by row on the bytes, so
/// it is exact at any coordinate a picture can have.
void copyPixels(const QImage &source, const QRect &sourceRect, QImage &target, QPoint targetTopLeft);

/// As copyPixels, but source pixels of the colour value keyColour are left out,
/// so the target shows through them.
void copyPixelsExcept(const QImage &source, const QRect &sourceRect, QImage &target, QPoint targetTopLeft,
                      std::uint32_t keyColour);

/// Covers the part of area that lies inside target with copies of tile laid
/// edge to edge, one of them with its top-left corner at origin, leaving out
/// the tile's pixels of keyColour when one is given. A tile of
/// alphaPictureFormat is laid over the target with sourceOver, each pixel
/// once; its key colour is the colour it stores, whatever its alpha. It writes row by row
/// across the area, in the order the picture keeps its bytes, so a large area
/// costs about what one copy of its bytes does.
void tilePixels(const QImage &tile, QImage &target, const QRect &area, QPoint origin,
                std::optional<std::uint32_t> keyColour);

/// tilePixels on area of a 24-bit picture whose pixel at area's top left is
/// at topLeft and whose rows lie bytesPerLine apart; area lies inside the
/// picture. It touches nothing of the picture's QImage, so several threads may
/// draw areas that do not overlap at once.
void tileRows(const QImage &tile, uchar *topLeft, qsizetype bytesPerLine, const QRect &area, QPoint origin,
              std::optional<std::uint32_t> keyColour);

/// A tile of alphaPictureFormat made ready to be laid over 24-bit rows, with
/// its key colour: every channel of every pixel as the two terms of
/// sourceOver, so that laying it over is the same few steps for every byte
/// (a pixel of the key colour keeps what it lies on as one of alpha 0 does).
/// It takes 12 bytes a pixel, so it is made once for the many stamps of one
/// tile.
class AlphaTile
{
public:
    AlphaTile(const QImage &tile, std::optional<std::uint32_t> keyColour);

    /// Whether a tile of size is small enough to be made ready; a larger one
    /// is laid over pixel by pixel.
    static bool fits(QSize size) { return qint64(size.width()) * size.height() <= largestPixels; }

    QSize size() const { return m_size; }
    qint64 key() const { return m_key; }
    std::optional<std::uint32_t> keyColour() const { return m_keyColour; }

    /// tileRows of the tile this was made from.
    void layOver(uchar *topLeft, qsizetype bytesPerLine, const QRect &area, QPoint origin) const;

private:
    static constexpr qint64 largestPixels = qint64(1) << 22;

    QSize m_size;
    qint64 m_key; // the tile's QImage::cacheKey
    std::optional<std::uint32_t> m_keyColour;
    std::vector<std::uint16_t> m_source; // source x alpha + 127, a channel a value, row by row
    std::vector<std::uint16_t> m_kept; // 255 - alpha, for each channel likewise
};

/// Fills the part of rect that lies inside the 24-bit picture with colour.
void fillPixels(QImage &target, const QRect &rect, const QColor &colour);
