/*
 * Makes pictures and copies, tiles, blends and fills them directly on the bytes of their rows.
 * Both kinds of new picture come from one allocator, whose buffer then belongs to the QImage.
 * Copies, tiling and fills clip their rectangle first, so the row loops test no bounds. Tiling
 * then goes on with a bare row pointer and splits by kind of tile: small alpha tiles are prepared
 * as an AlphaTile, larger ones blended pixel by pixel, keyed 24-bit ones copied with gaps, and
 * plain ones copied in doubling runs.
 */
#include "bitmap.h"

#include "platformerror.h"

#include <sys/mman.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The part of a copy that lies inside both pictures: where to read, where to write.
struct ClippedCopy
{
    QPoint from;
    QPoint to;
    QSize size;
    bool isEmpty() const { return size.width() <= 0 || size.height() <= 0; }
};

// Clips in source coordinates, moves the result by shift, clips again in target coordinates, then
// takes shift off to find where to read. A 16 x 16 rectangle at (0, 0) sent to (-4, 0) gives from
// (4, 0), to (0, 0) and size 12 x 16.
ClippedCopy clipCopy(const QImage &source, const QRect &sourceRect, const QImage &target, QPoint targetTopLeft)
{
    const QRect readable = sourceRect & source.rect();
    const QPoint shift = targetTopLeft - sourceRect.topLeft();
    const QRect writable = readable.translated(shift) & target.rect();
    return {writable.topLeft() - shift, writable.topLeft(), writable.size()};
}

// Copies width pixels from one row to another, leaving out those of keyColour.
void copyRowExcept(const uchar *from, uchar *to, int width, std::uint32_t keyColour)
{
    // Split once into bytes, red lowest as in colourValue(), so that the loop compares a pixel in
    // the order its bytes are stored.
    const uchar keyRed = keyColour & 0xFF;
    const uchar keyGreen = (keyColour >> 8) & 0xFF;
    const uchar keyBlue = (keyColour >> 16) & 0xFF;
    for (int column = 0; column < width; ++column, from += 3, to += 3) {
        if (from[0] != keyRed || from[1] != keyGreen || from[2] != keyBlue) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

// Lays width pixels of a row of alphaPictureFormat over a 24-bit row, leaving
// out those whose stored colour is keyColour. Opaque and fully transparent
// pixels, most of a sprite's, skip the arithmetic.
void laySourceOver(const uchar *from, uchar *to, int width, std::optional<std::uint32_t> keyColour)
{
    // The 0 is only a filler: the loop asks keyColour itself first, so black pixels are not
    // dropped when no key was given.
    const std::uint32_t key = keyColour.value_or(0);
    for (int column = 0; column < width; ++column, from += 4, to += 3) {
        const uchar alpha = from[3];
        if (alpha == 0)
            continue;
        // Comes before the opaque case, because a pixel of the key colour is left out whatever its
        // alpha.
        if (keyColour && (std::uint32_t(from[0]) | std::uint32_t(from[1]) << 8 | std::uint32_t(from[2]) << 16) == key)
            continue;
        if (alpha == 255) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            continue;
        }
        to[0] = sourceOver(from[0], to[0], alpha);
        to[1] = sourceOver(from[1], to[1], alpha);
        to[2] = sourceOver(from[2], to[2], alpha);
    }
}

int bytesPerPixel(const QImage &picture)
{
    return hasAlpha(picture) ? 4 : 3;
}

// Pictures written whole of this many bytes or more are given in large pages.
constexpr std::size_t largePageBytes = std::size_t(2) << 20;
// Smaller blocks are left alone. Being far above largePageBytes, this limit also keeps the
// subtraction of skipped bytes below from wrapping.
constexpr std::size_t largePagePicture = std::size_t(32) << 20;

// Asks the system for large pages under the part of memory they fit in.
void preferLargePages(void *memory, std::size_t bytes)
{
    if (bytes < largePagePicture)
        return;
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(memory) % largePageBytes;
    // Bytes up to the next large page boundary: memory 16 bytes past one skips 2 MiB less 16. The
    // covered length is then cut to whole large pages, so the advice stays inside the allocation.
    const std::size_t skipped = misalignment == 0 ? 0 : largePageBytes - misalignment;
    const std::size_t covered = (bytes - skipped) / largePageBytes * largePageBytes;
    if (covered > 0)
        // Only advice: the system may have no large pages to give.
        madvise(static_cast<std::uint8_t *>(memory) + skipped, covered, MADV_HUGEPAGE);
}

// An empty size gives a null picture, not an error; callers that write to the result must have a
// positive width and height.
QImage newPictureOf(int width, int height, Written written, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return QImage();

    const auto bytesPerLine = format == alphaPictureFormat ? qsizetype(width) * 4 : qsizetype(rowBytes24(width));
    // calloc takes the two factors separately and fails if their product overflows, which then
    // ends in the same error as a lack of memory.
    void *memory = std::calloc(std::size_t(bytesPerLine), std::size_t(height));
    if (!memory)
        throw PlatformError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
    // Has to come before the first write, since the system picks the page size when a page is
    // first touched.
    if (written == Written::Whole)
        preferLargePages(memory, std::size_t(bytesPerLine) * std::size_t(height));

    // std::free is the cleanup function, run when the last QImage sharing this buffer goes, so
    // nobody else may free it.
    QImage picture(static_cast<uchar *>(memory), width, height, bytesPerLine, format, std::free, memory);
    // A QImage that rejects the size or format has not taken the buffer over, so it is freed here
    // before raising.
    if (picture.isNull()) {
        std::free(memory);
        throw PlatformError(QStringLiteral("A picture of %1 x %2 pixels cannot be made").arg(width).arg(height));
    }
    return picture;
}

} // namespace

QImage newPicture(int width, int height, Written written)
{
    return newPictureOf(width, height, written, pictureFormat);
}

QImage newAlphaPicture(int width, int height, Written written)
{
    return newPictureOf(width, height, written, alphaPictureFormat);
}

QImage flattenedOver(const QImage &picture, const QColor &background)
{
    // The returned QImage shares its pixels with picture until one of them is written to.
    if (!hasAlpha(picture))
        return picture;
    QImage flat = newPicture(picture.width(), picture.height(), Written::Whole);
    // The background's own alpha is ignored: it counts as opaque.
    const uchar colour[3] = {uchar(background.red()), uchar(background.green()), uchar(background.blue())};
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *from = picture.constScanLine(y);
        uchar *to = flat.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, from += 4, to += 3) {
            for (int channel = 0; channel < 3; ++channel)
                to[channel] = sourceOver(from[channel], colour[channel], from[3]);
        }
    }
    return flat;
}

std::uint32_t colourValue(const QColor &colour)
{
    // Red 0x12, green 0x34 and blue 0x56 give 0x563412. Alpha is dropped, so colours that differ
    // only in it give the same value.
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 | std::uint32_t(colour.blue()) << 16;
}

QColor colourFromValue(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::uint32_t pixelValue(const QImage &picture, int x, int y)
{
    // The step is 3 or 4 bytes by format; a fourth byte, the alpha, is never read into the value.
    // The coordinates are not checked.
    const uchar *pixel = picture.constScanLine(y) + qsizetype(x) * bytesPerPixel(picture);
    return std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 | std::uint32_t(pixel[2]) << 16;
}

void copyPixels(const QImage &source, const QRect &sourceRect, QImage &target, QPoint targetTopLeft)
{
    const ClippedCopy copy = clipCopy(source, sourceRect, target, targetTopLeft);
    if (copy.isEmpty())
        return;
    // Taken from source and used for target too, which is why both must have the same format.
    const int pixelBytes = bytesPerPixel(source);
    const std::size_t rowBytes = std::size_t(copy.size.width()) * std::size_t(pixelBytes);
    for (int row = 0; row < copy.size.height(); ++row) {
        const uchar *from = source.constScanLine(copy.from.y() + row) + qsizetype(copy.from.x()) * pixelBytes;
        uchar *to = target.scanLine(copy.to.y() + row) + qsizetype(copy.to.x()) * pixelBytes;
        // memmove, since the two stretches may overlap when a row is copied onto itself a little
        // to the side.
        std::memmove(to, from, rowBytes);
    }
}

void copyPixelsExcept(const QImage &source, const QRect &sourceRect, QImage &target, QPoint targetTopLeft,
                      std::uint32_t keyColour)
{
    const ClippedCopy copy = clipCopy(source, sourceRect, target, targetTopLeft);
    if (copy.isEmpty())
        return;
    for (int row = 0; row < copy.size.height(); ++row) {
        const uchar *from = source.constScanLine(copy.from.y() + row) + qsizetype(copy.from.x()) * 3;
        uchar *to = target.scanLine(copy.to.y() + row) + qsizetype(copy.to.x()) * 3;
        copyRowExcept(from, to, copy.size.width(), keyColour);
    }
}

void tilePixels(const QImage &tile, QImage &target, const QRect &area, QPoint origin,
                std::optional<std::uint32_t> keyColour)
{
    // Only the area is clipped; origin stays in target coordinates, so cutting off an edge does
    // not shift the pattern.
    const QRect covered = area & target.rect();
    if (covered.isEmpty() || tile.isNull())
        return;
    // The non-const scanLine() detaches a target that shares its pixels. It is called once, here,
    // and tileRows() then works from the address alone.
    tileRows(tile, target.scanLine(covered.top()) + qsizetype(covered.left()) * 3, target.bytesPerLine(), covered,
             origin, keyColour);
}

void tileRows(const QImage &tile, uchar *topLeft, qsizetype bytesPerLine, const QRect &area, QPoint origin,
              std::optional<std::uint32_t> keyColour)
{
    if (area.isEmpty() || tile.isNull())
        return;
    // Prepared for this one call and thrown away; a caller with many stamps of one tile can keep
    // an AlphaTile and call layOver() itself.
    if (hasAlpha(tile) && AlphaTile::fits(tile.size())) {
        AlphaTile(tile, keyColour).layOver(topLeft, bytesPerLine, area, origin);
        return;
    }
    const int tileWidth = tile.width();
    const int tileHeight = tile.height();
    // C++ remainders take the sign of the offset, so the period is added back: offset -3 in a
    // period of 16 gives 13, not -3.
    const auto phase = [](int offset, int period) { return (offset % period + period) % period; };
    const int firstColumn = phase(area.left() - origin.x(), tileWidth);
    uchar *to = topLeft;
    for (int y = area.top(); y <= area.bottom(); ++y, to += bytesPerLine) {
        const uchar *from = tile.constScanLine(phase(y - origin.y(), tileHeight));
        if (hasAlpha(tile)) {
            int column = firstColumn;
            // The step uses the old column before resetting it to 0. With a tile 16 wide, first
            // column 13 and area 40 wide, the runs start at x = 0, 3, 19 and 35, with widths 3,
            // 16, 16 and 5.
            for (int x = 0; x < area.width(); x += tileWidth - column, column = 0) {
                const int width = std::min(tileWidth - column, area.width() - x);
                laySourceOver(from + qsizetype(column) * 4, to + qsizetype(x) * 3, width, keyColour);
            }
            continue;
        }
        // The doubling copy below cannot serve here: a left-out pixel must keep what the target
        // has at that very place, not a repeat of its neighbour tile.
        if (keyColour) {
            int column = firstColumn;
            for (int x = 0; x < area.width(); x += tileWidth - column, column = 0) {
                const int width = std::min(tileWidth - column, area.width() - x);
                copyRowExcept(from + qsizetype(column) * 3, to + qsizetype(x) * 3, width, *keyColour);
            }
            continue;
        }
        // The first tile's part, then the row written so far copied after
        // itself, doubling, from the first whole tile on.
        const std::size_t rowBytes = std::size_t(area.width()) * 3;
        // Limited to the row, for an area that ends before the first tile does.
        const std::size_t lead = std::min(std::size_t(tileWidth - firstColumn) * 3, rowBytes);
        std::memcpy(to, from + qsizetype(firstColumn) * 3, lead);
        if (lead == rowBytes)
            continue;
        const std::size_t period = std::size_t(tileWidth) * 3;
        std::memcpy(to + lead, from, std::min(period, rowBytes - lead));
        // Copies begin at lead and, but for the last, are whole tiles long, so the pattern stays
        // in step. With lead 9, period 48 and a row of 300 bytes, done goes 57, 105, 201, 300. A
        // chunk is never longer than what is already written, so memcpy's ranges do not overlap.
        for (std::size_t done = lead + period; done < rowBytes;) {
            const std::size_t chunk = std::min(done - lead, rowBytes - done);
            std::memcpy(to + done, to + lead, chunk);
            done += chunk;
        }
    }
}

// Reads every pixel as four bytes, so tile must be of alphaPictureFormat. The pixel terms are
// copied out, and later changes to the tile do not reach them.
AlphaTile::AlphaTile(const QImage &tile, std::optional<std::uint32_t> keyColour)
    : m_size(tile.size())
    , m_key(tile.cacheKey())
    , m_keyColour(keyColour)
{
    const std::size_t values = std::size_t(m_size.width()) * std::size_t(m_size.height()) * 3;
    m_source.resize(values);
    m_kept.resize(values);
    const std::uint32_t key = keyColour.value_or(0);
    std::size_t i = 0;
    for (int y = 0; y < m_size.height(); ++y) {
        const uchar *from = tile.constScanLine(y);
        for (int x = 0; x < m_size.width(); ++x, from += 4) {
            const bool left = keyColour
                && (std::uint32_t(from[0]) | std::uint32_t(from[1]) << 8 | std::uint32_t(from[2]) << 16) == key;
            // Alpha 0 stores 127 and 255, and (127 + 255 x to) / 255 gives back to unchanged, so
            // key pixels need no branch when drawn.
            const unsigned alpha = left ? 0 : from[3];
            for (int channel = 0; channel < 3; ++channel, ++i) {
                // At most 255 x 255 + 127 = 65152, which still fits in 16 bits.
                m_source[i] = std::uint16_t(from[channel] * alpha + 127);
                m_kept[i] = std::uint16_t(255 - alpha);
            }
        }
    }
}

namespace {

// Lays count channel values over to: (source + to x kept) / 255. The sum is
// at most 255 x 255 + 127, and (sum + 1 + sum / 256) / 256 divides it exactly
// in 16 bits, eight values at a time.
void layValuesOver(const std::uint16_t *source, const std::uint16_t *kept, uchar *to, std::size_t count)
{
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    for (; i + 8 <= count; i += 8) {
        // Widens eight bytes to 16-bit lanes by interleaving zeros. The unaligned loads are needed
        // because a run can start at any column.
        const __m128i under = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(to + i)), zero);
        const __m128i sum =
            _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i)),
                          _mm_mullo_epi16(under, _mm_loadu_si128(reinterpret_cast<const __m128i *>(kept + i))));
        // The shifts are logical, as sums above 32767 use the top bit. Quotients are at most 255,
        // so the packing that follows never clips one.
        const __m128i quotient = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one), _mm_srli_epi16(sum, 8)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(quotient, zero));
    }
#endif
    // Takes the values left over after the groups of eight, or all of them without SSE2, with the
    // same formula: a sum of 38427 gives (38427 + 1 + 150) >> 8 = 150, as 38427 / 255 does.
    for (; i < count; ++i) {
        const auto sum = unsigned(source[i] + to[i] * kept[i]);
        to[i] = uchar((sum + 1 + (sum >> 8)) >> 8);
    }
}

} // namespace

// Walks the area as tileRows() does, but does not clip: area must lie inside the picture. Members
// are only read, so one AlphaTile can serve several threads drawing separate areas.
void AlphaTile::layOver(uchar *topLeft, qsizetype bytesPerLine, const QRect &area, QPoint origin) const
{
    if (area.isEmpty())
        return;
    const int tileWidth = m_size.width();
    const int tileHeight = m_size.height();
    const auto phase = [](int offset, int period) { return (offset % period + period) % period; };
    const int firstColumn = phase(area.left() - origin.x(), tileWidth);
    uchar *to = topLeft;
    for (int y = area.top(); y <= area.bottom(); ++y, to += bytesPerLine) {
        // An index into the term vectors, which have no row padding: row 2 of a tile 16 wide
        // starts at 2 x 16 x 3 = 96.
        const std::size_t rowStart = std::size_t(phase(y - origin.y(), tileHeight)) * std::size_t(tileWidth) * 3;
        int column = firstColumn;
        for (int x = 0; x < area.width(); x += tileWidth - column, column = 0) {
            const int width = std::min(tileWidth - column, area.width() - x);
            const std::size_t from = rowStart + std::size_t(column) * 3;
            layValuesOver(m_source.data() + from, m_kept.data() + from, to + qsizetype(x) * 3, std::size_t(width) * 3);
        }
    }
}

void fillPixels(QImage &target, const QRect &rect, const QColor &colour)
{
    const QRect area = rect & target.rect();
    if (area.isEmpty())
        return;
    const uchar rgb[3] = {uchar(colour.red()), uchar(colour.green()), uchar(colour.blue())};
    // Fill the first row pixel by pixel, then copy it to every other row.
    uchar *first = target.scanLine(area.top()) + qsizetype(area.left()) * 3;
    for (int column = 0; column < area.width(); ++column)
        std::memcpy(first + qsizetype(column) * 3, rgb, 3);
    // Only the area's own bytes, not the picture's full row length, so pixels on either side of it
    // keep their values.
    const std::size_t rowBytes = std::size_t(area.width()) * 3;
    for (int row = area.top() + 1; row <= area.bottom(); ++row)
        std::memcpy(target.scanLine(row) + qsizetype(area.left()) * 3, first, rowBytes);
}
