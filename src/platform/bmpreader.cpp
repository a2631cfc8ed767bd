/*
 * Decodes a BMP file from a ByteInput into rows of red, green and blue bytes, refusing with a
 * DecodingRefusal what it cannot read. The constructor parses the headers, settles the size, the
 * coding and the palette or bit fields, and leaves the input at the first pixel byte. readPixels
 * then reads on from there, either in bands of uncompressed rows that convertRow translates, or
 * code by code for the run-length codings. All input goes through readFully, which keeps
 * m_position in step with the input, so the headers can tell how far the palette may reach and
 * whether a seek is needed.
 */
#include "bmpreader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t rgbCoding = 0;
constexpr std::uint32_t rle8Coding = 1;
constexpr std::uint32_t rle4Coding = 2;
constexpr std::uint32_t bitFieldsCoding = 3;
constexpr std::uint32_t jpegCoding = 4;
constexpr std::uint32_t pngCoding = 5;
constexpr std::uint32_t alphaBitFieldsCoding = 6;

constexpr std::size_t fileHeaderBytes = 14;
// Rows are read and converted in bands of about this many bytes.
constexpr std::size_t bandBytes = 1 << 20;

// Put together byte by byte, so neither the alignment of p nor the byte order of the machine
// matters.
std::uint32_t le16(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t le32(const std::uint8_t *p)
{
    return le16(p) | le16(p + 2) << 16;
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string plural(std::int64_t count, const char *one, const char *many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

/// Bytes of a BMP file read one at a time through a buffer, for the
/// compressed codings, whose runs are a byte or two long.
class ByteStream
{
public:
    // Keeps only a reference to read, so the function object must outlive the stream.
    explicit ByteStream(const std::function<std::size_t(std::uint8_t *, std::size_t)> &read)
        : m_read(read)
        , m_buffer(64 * 1024)
    {
    }

    // The next byte, or -1 at the end of the file.
    int next()
    {
        // At the end both positions are left at 0, so a further call asks the input again instead
        // of reading stale bytes from the buffer.
        if (m_at == m_end) {
            m_at = 0;
            m_end = m_read(m_buffer.data(), m_buffer.size());
            if (m_end == 0)
                return -1;
        }
        return m_buffer[m_at++];
    }

private:
    const std::function<std::size_t(std::uint8_t *, std::size_t)> &m_read;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

} // namespace

BmpReader::BmpReader(ByteInput &input)
    : m_input(input)
{
    readHeaders();
}

// Brings a field of width bits to 8 bits; a narrower value must fit in its width. The 3-bit 5
// (101) becomes 10100000, then 10110100, then 10110110, which is 182.
std::uint8_t BmpReader::scaleField(std::uint32_t value, int width)
{
    if (width <= 0)
        return 0;
    if (width >= 8)
        return std::uint8_t(value >> (width - 8));
    // Repeating the bits spreads the field's range over the whole byte, so
    // that its largest value is white; shifting alone would leave the low bits
    // 0 and a 5-bit 31 at 248.
    std::uint32_t scaled = value << (8 - width);
    for (int filled = width; filled < 8; filled += width)
        scaled |= scaled >> width;
    return std::uint8_t(scaled);
}

// Asks again after a short read, as the input may give less than was wanted; only a read of 0
// bytes counts as the end. A result below length therefore means that the file has ended, and
// callers compare the two.
std::size_t BmpReader::readFully(std::uint8_t *to, std::size_t length)
{
    std::size_t got = 0;
    while (got < length) {
        const std::size_t part = m_input.read(to + got, length - got);
        if (part == 0)
            break;
        got += part;
    }
    m_position += got;
    return got;
}

void BmpReader::readHeaders()
{
    // The 4 bytes beyond the file header are the start of the information header, which hold its
    // own size and so tell how much more to read.
    std::uint8_t fileHeader[fileHeaderBytes + 4];
    if (readFully(fileHeader, sizeof fileHeader) != sizeof fileHeader)
        throw DecodingRefusal("the file is too short for the headers of a BMP file");
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throw DecodingRefusal("it does not start with \"BM\", as a BMP file does");
    const std::uint32_t pixelOffset = le32(fileHeader + 10);
    const std::uint32_t headerBytes = le32(fileHeader + 14);
    // 12: Windows 2 and OS/2 1; 16 and 64: OS/2 2, whole and cut short; 40:
    // Windows 3; 52 and 56: the same with the colour masks (and the alpha
    // mask) inside; 108 and 124: Windows 95 and 98, with colour spaces.
    const bool os2 = headerBytes == 16 || headerBytes == 64;
    // This must come before the size is used: it keeps headerBytes - 4 from wrapping and the
    // buffer below at 124 bytes or less.
    if (headerBytes != 12 && headerBytes != 16 && headerBytes != 40 && headerBytes != 52 && headerBytes != 56 && !os2
        && headerBytes != 108 && headerBytes != 124)
        throw DecodingRefusal("its information header of " + std::to_string(headerBytes)
                              + " bytes is none of the BMP header sizes 12, 16, 40, 52, 56, 64, 108 and 124");
    std::vector<std::uint8_t> header(headerBytes, 0);
    // The 4 bytes already read go back in front, so that indexes into header count from the start
    // of the information header.
    std::copy(fileHeader + fileHeaderBytes, fileHeader + sizeof fileHeader, header.begin());
    if (readFully(header.data() + 4, headerBytes - 4) != headerBytes - 4)
        throw DecodingRefusal("the file ends inside its information header");

    // 64 bits wide, so that a stored height of -2147483648 can be negated; it becomes 2147483648
    // and the range check below refuses it.
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = rgbCoding;
    std::uint32_t coloursUsed = 0;
    // The 12-byte header stores its sizes as unsigned 16-bit numbers, so its rows cannot be marked
    // as top down.
    if (headerBytes == 12) {
        width = le16(&header[4]);
        height = le16(&header[6]);
        m_bitsPerPixel = int(le16(&header[10]));
    } else {
        width = std::int32_t(le32(&header[4]));
        height = std::int32_t(le32(&header[8]));
        m_bitsPerPixel = int(le16(&header[14]));
        // The 16-byte header ends before these fields, so its pictures count as uncompressed with
        // a full palette.
        if (headerBytes >= 40) {
            compression = le32(&header[16]);
            coloursUsed = le32(&header[32]);
        }
    }
    // A negative height marks rows stored from the top down.
    if (height < 0) {
        m_topDown = true;
        height = -height;
    }
    if (width <= 0 || height == 0)
        throw DecodingRefusal("its header gives it a size of " + std::to_string(width) + " x "
                              + std::to_string(m_topDown ? -height : height) + " pixels");
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        throw DecodingRefusal("its height is out of range");
    m_width = int(width);
    m_height = int(height);

    const std::string depth = plural(m_bitsPerPixel, "bit", "bits") + " per pixel";
    // In OS/2 headers the codes 3 and 4 have other meanings than in Windows ones, so they must be
    // caught before the switch takes them for bit fields or JPEG.
    if (os2 && (compression == bitFieldsCoding || compression == jpegCoding))
        throw DecodingRefusal(std::string("it is compressed with OS/2's ")
                              + (compression == bitFieldsCoding ? "Huffman 1D" : "RLE24")
                              + " coding, which is not supported");
    switch (compression) {
    case rgbCoding:
        switch (m_bitsPerPixel) {
        case 1:
        case 2:
        case 4:
        case 8:
            m_coding = Coding::Palette;
            break;
        case 16:
            m_coding = Coding::BitFields;
            // Five bits for each colour, with the top bit of the pixel unused.
            setBitFields(0x7C00, 0x03E0, 0x001F);
            break;
        case 24:
            m_coding = Coding::TrueColour24;
            break;
        case 32:
            m_coding = Coding::BitFields;
            // The fourth byte of each pixel is in none of the masks and is ignored.
            setBitFields(0xFF0000, 0x00FF00, 0x0000FF);
            break;
        default:
            throw DecodingRefusal(depth + " is not a depth of uncompressed BMP pixels");
        }
        break;
    case rle8Coding:
    case rle4Coding: {
        const int wanted = compression == rle8Coding ? 8 : 4;
        const char *name = compression == rle8Coding ? "RLE8" : "RLE4";
        if (m_bitsPerPixel != wanted)
            throw DecodingRefusal(std::string(name) + " compression needs " + std::to_string(wanted)
                                  + " bits per pixel, not " + std::to_string(m_bitsPerPixel));
        if (m_topDown)
            throw DecodingRefusal(std::string(name) + " compressed rows cannot be stored from the top down");
        m_coding = compression == rle8Coding ? Coding::Rle8 : Coding::Rle4;
        break;
    }
    case bitFieldsCoding:
    case alphaBitFieldsCoding: {
        if (m_bitsPerPixel != 16 && m_bitsPerPixel != 32)
            throw DecodingRefusal("bit fields need 16 or 32 bits per pixel, not " + std::to_string(m_bitsPerPixel));
        m_coding = Coding::BitFields;
        std::uint8_t masks[12] = {};
        // Headers of 52 bytes and more carry the masks inside, at byte 40, so nothing more is read
        // for them.
        if (headerBytes >= 52) {
            std::copy(&header[40], &header[52], masks);
        } else {
            // Behind the 40-byte header, with the alpha mask after them in
            // the alpha coding, which the pixels' offset skips.
            if (readFully(masks, sizeof masks) != sizeof masks)
                throw DecodingRefusal("the file ends inside its bit field masks");
        }
        const std::uint32_t red = le32(masks);
        const std::uint32_t green = le32(masks + 4);
        const std::uint32_t blue = le32(masks + 8);
        if (red == 0 && green == 0 && blue == 0) {
            // Writers that leave the masks out mean the depth's usual ones.
            if (m_bitsPerPixel == 16)
                setBitFields(0x7C00, 0x03E0, 0x001F);
            else
                setBitFields(0xFF0000, 0x00FF00, 0x0000FF);
        } else {
            setBitFields(red, green, blue);
        }
        break;
    }
    case jpegCoding:
    case pngCoding:
        throw DecodingRefusal(std::string("it holds a ") + (compression == jpegCoding ? "JPEG" : "PNG")
                              + " picture inside, which is not supported");
    default:
        throw DecodingRefusal("its compression " + std::to_string(compression) + " is not supported");
    }

    if (m_coding == Coding::Palette || m_coding == Coding::Rle8 || m_coding == Coding::Rle4) {
        // A count of 0 stands for the full palette: 256 entries at 8 bits per pixel, 16 at 4.
        const std::uint64_t entries = coloursUsed == 0 ? 1u << m_bitsPerPixel : coloursUsed;
        // The palette is read before any seek, because it lies between the headers and the pixels.
        readPalette(entries, headerBytes == 12 ? 3 : 4, pixelOffset);
    }
    if (pixelOffset != 0 && pixelOffset < fileHeaderBytes + headerBytes)
        throw DecodingRefusal("its pixel data would start at byte " + std::to_string(pixelOffset)
                              + ", inside its headers");
    // An offset of 0 is taken to mean the pixels follow the palette.
    if (pixelOffset != 0 && pixelOffset != m_position) {
        if (!m_input.seek(pixelOffset))
            throw DecodingRefusal("its pixel data would start at byte " + std::to_string(pixelOffset)
                                  + ", past its end");
        // seek bypasses readFully, so the position has to be set by hand.
        m_position = pixelOffset;
    }
}

// Turns each mask into a shift, a width and a lookup table for convertRow. m_bitsPerPixel must be
// set already, as the masks are checked against it. The mask 0x07E0 gives shift 5 and width 6.
void BmpReader::setBitFields(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    const std::uint32_t masks[] = {red, green, blue};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const std::uint32_t mask = masks[i];
        Field &field = m_fields[i];
        // A colour without a mask keeps width 0, which convertRow gives out as 0.
        if (mask == 0) {
            field = Field{};
            continue;
        }
        field.shift = std::countr_zero(mask);
        field.width = std::popcount(mask);
        // Bits left above the run mean a gap: 0x0A00 has shift 9 and two bits set, yet shifting it
        // by 11 leaves 1. A run that reaches bit 31 has nothing above it, and shifting by 32 would
        // be undefined.
        if (field.shift + field.width < 32 && (mask >> (field.shift + field.width)) != 0)
            throw DecodingRefusal("its bit field mask " + hex(mask) + " is not one run of bits");
        if (m_bitsPerPixel == 16 && mask > 0xFFFF)
            throw DecodingRefusal("its bit field mask " + hex(mask) + " reaches past the 16 bits of a pixel");
        // Fields wider than 8 bits are looked up by their top 8 bits.
        const int kept = std::min(field.width, 8);
        for (std::uint32_t value = 0; value < (1u << kept); ++value)
            field.scaled[value] = scaleField(value, kept);
    }
}

void BmpReader::readPalette(std::uint64_t entries, int entryBytes, std::uint64_t pixelOffset)
{
    // Entries past 2 to the depth are never used; entries that would overlap
    // the pixels are not in the file.
    entries = std::min<std::uint64_t>(entries, 1u << m_bitsPerPixel);
    // Comparing first keeps the subtraction from wrapping. From position 54 with the pixels at
    // 102, 4-byte entries are cut to 12.
    if (pixelOffset > m_position)
        entries = std::min<std::uint64_t>(entries, (pixelOffset - m_position) / std::uint64_t(entryBytes));
    // Large enough for any palette, since the depth is at most 8 bits here and the entries were
    // cut to 2 to the depth.
    std::uint8_t bytes[256 * 4];
    const std::size_t length = std::size_t(entries) * std::size_t(entryBytes);
    if (readFully(bytes, length) != length)
        throw DecodingRefusal("the file ends inside its palette");
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t *entry = bytes + i * std::size_t(entryBytes);
        // The file stores blue, green, red; the palette keeps red, green, blue, so that its
        // entries can be copied straight into rows.
        m_palette[i] = {entry[2], entry[1], entry[0]};
    }
}

// rowAt gives the memory for row y, counted from the top, with room for three bytes per pixel. For
// run-length pictures it is asked for the same row more than once and must return the same memory
// each time. The pixels are read on from the current place in the input, so this works once per
// reader.
void BmpReader::readPixels(const std::function<std::uint8_t *(int y)> &rowAt)
{
    if (m_coding == Coding::Rle8 || m_coding == Coding::Rle4)
        readRunLengths(rowAt);
    else
        readUncompressed(rowAt);
}

void BmpReader::readUncompressed(const std::function<std::uint8_t *(int y)> &rowAt)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits use 15 bytes and take 16.
    const std::size_t usedBytes = (std::size_t(m_width) * std::size_t(m_bitsPerPixel) + 7) / 8;
    const std::size_t rowBytes = (usedBytes + 3) & ~std::size_t(3);
    // At least one row, even if a single row is larger than a band, and no more than the picture
    // has.
    const std::size_t bandRows = std::clamp<std::size_t>(bandBytes / rowBytes, 1, std::size_t(m_height));
    std::vector<std::uint8_t> band(bandRows * rowBytes);
    for (std::size_t first = 0; first < std::size_t(m_height); first += bandRows) {
        const std::size_t rows = std::min(bandRows, std::size_t(m_height) - first);
        const std::size_t got = readFully(band.data(), rows * rowBytes);
        std::size_t complete = got / rowBytes;
        // A last row without its padding is still whole.
        if (complete < rows && got - complete * rowBytes >= usedBytes && first + complete + 1 == std::size_t(m_height))
            ++complete;
        for (std::size_t i = 0; i < complete; ++i) {
            const std::size_t fileRow = first + i;
            // Rows normally come bottom first, so file row 0 lands at y = m_height - 1.
            const int y = m_topDown ? int(fileRow) : m_height - 1 - int(fileRow);
            convertRow(band.data() + i * rowBytes, rowAt(y));
        }
        // The rows that did arrive have been written by now, so the caller's picture holds them
        // when this is raised.
        if (complete < rows)
            throw DecodingRefusal("its pixel data ends after " + std::to_string(first + complete) + " of its "
                                  + plural(m_height, "row", "rows"));
    }
}

void BmpReader::convertRow(const std::uint8_t *from, std::uint8_t *to) const
{
    const int width = m_width;
    switch (m_coding) {
    case Coding::Palette: {
        const int bits = m_bitsPerPixel;
        const unsigned mask = (1u << bits) - 1;
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = std::size_t(x) * std::size_t(bits);
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 is bit 8, the upper
            // half of byte 1 (shift 4), and x = 3 is bit 12, its lower half (shift 0). The depths
            // 1, 2, 4 and 8 divide a byte evenly, so no pixel spans two.
            const unsigned index = (from[bit / 8] >> (8 - bits - int(bit % 8))) & mask;
            const std::array<std::uint8_t, 3> &colour = m_palette[index];
            to[0] = colour[0];
            to[1] = colour[1];
            to[2] = colour[2];
            to += 3;
        }
        break;
    }
    case Coding::TrueColour24:
        for (int x = 0; x < width; ++x, from += 3, to += 3) {
            // The file keeps blue first, so the outer two bytes change places.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
        break;
    case Coding::BitFields: {
        const Field &red = m_fields[0];
        const Field &green = m_fields[1];
        const Field &blue = m_fields[2];
        const auto channel = [](const Field &field, std::uint32_t pixel) {
            // This must come first: with width 0 the mask below would shift by 32, which is
            // undefined.
            if (field.width == 0)
                return std::uint8_t(0);
            std::uint32_t value = (pixel >> field.shift) & (0xFFFFFFFFu >> (32 - field.width));
            // The table has no more than 256 entries, so a 10-bit 1023 is looked up as 255, the
            // same cut to 8 bits that setBitFields made.
            if (field.width > 8)
                value >>= field.width - 8;
            return field.scaled[value];
        };
        const bool wide = m_bitsPerPixel == 32;
        for (int x = 0; x < width; ++x, to += 3) {
            const std::uint32_t pixel = wide ? le32(from + std::size_t(x) * 4) : le16(from + std::size_t(x) * 2);
            to[0] = channel(red, pixel);
            to[1] = channel(green, pixel);
            to[2] = channel(blue, pixel);
        }
        break;
    }
    // readPixels sends these to readRunLengths; the cases only complete the switch.
    case Coding::Rle8:
    case Coding::Rle4:
        break;
    }
}

// Follows the codes with a pen at column x of line, where row points to that line's memory. Codes
// come in pairs of bytes: a count above 0 repeats the second byte, and a count of 0 makes the
// second byte a command or the length of a literal run.
void BmpReader::readRunLengths(const std::function<std::uint8_t *(int y)> &rowAt)
{
    // Pixels that the codes skip (by a delta, or by ending a line or the
    // picture early) take the palette's first colour, as other readers give
    // them; so every row starts filled with it.
    const std::array<std::uint8_t, 3> &background = m_palette[0];
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t *row = rowAt(y);
        for (int x = 0; x < m_width; ++x, row += 3)
            std::ranges::copy(background, row);
    }

    const bool four = m_coding == Coding::Rle4;
    // A named std::function rather than a bare lambda, because ByteStream refers to it for as long
    // as it lives.
    const std::function<std::size_t(std::uint8_t *, std::size_t)> read = [this](std::uint8_t *to, std::size_t length) {
        return readFully(to, length);
    };
    ByteStream bytes(read);
    int x = 0;
    int line = 0; // counted from the bottom
    std::uint8_t *row = rowAt(m_height - 1);
    // Above the top line row becomes null, which makes put drop its pixels.
    const auto moveTo = [&](int newX, int newLine) {
        x = newX;
        line = newLine;
        row = line < m_height ? rowAt(m_height - 1 - line) : nullptr;
    };
    // Pixels past the right edge are dropped but still counted in x; a run does not wrap to the
    // next line.
    const auto put = [&](unsigned index) {
        if (row && x < m_width) {
            const std::array<std::uint8_t, 3> &colour = m_palette[index];
            std::ranges::copy(colour, row + std::size_t(x) * 3);
        }
        ++x;
    };
    // Returns quietly if the last line is full or already left, and refuses otherwise; callers
    // stop decoding after it either way.
    const auto endedEarly = [&] {
        // The file may end without its end code once every row is written.
        if (line < m_height - 1 || (line == m_height - 1 && x < m_width))
            throw DecodingRefusal("its compressed pixel data ends at row " + std::to_string(line + 1) + " of "
                                  + std::to_string(m_height) + ", before its end code");
    };
    for (;;) {
        const int count = bytes.next();
        const int code = bytes.next();
        // Testing code is enough: if the file ended at count, next has nothing to give for code
        // either.
        if (code < 0) {
            endedEarly();
            return;
        }
        if (count > 0) {
            // In RLE4 the two halves of the byte alternate, upper first: count 5 with 0x5A draws
            // 5, 10, 5, 10, 5.
            for (int i = 0; i < count; ++i)
                put(four ? ((i % 2 == 0) ? unsigned(code) >> 4 : unsigned(code) & 15) : unsigned(code));
            continue;
        }
        switch (code) {
        case 0: // end of the line
            moveTo(0, line + 1);
            break;
        case 1: // end of the picture
            return;
        case 2: { // move right and up
            const int right = bytes.next();
            const int up = bytes.next();
            if (up < 0) {
                endedEarly();
                return;
            }
            // Both are held at the edges, so a jump too far leaves the pen just outside the
            // picture, and one past the top ends the decoding below.
            moveTo(std::min(x + right, m_width), std::min(line + up, m_height));
            break;
        }
        default: { // a run of pixels given one by one, padded to 16 bits
            // Bytes the run takes in the file: an RLE4 run of 5 pixels takes 3, so one padding
            // byte follows; an RLE8 run of 4 takes 4 and has none.
            const int length = four ? (code + 1) / 2 : code;
            int value = 0;
            for (int i = 0; i < code; ++i) {
                // In RLE4 a new byte is fetched for every second pixel, and value keeps its lower
                // half for the pixel after.
                if (!four || i % 2 == 0) {
                    value = bytes.next();
                    if (value < 0) {
                        endedEarly();
                        return;
                    }
                }
                put(four ? ((i % 2 == 0) ? unsigned(value) >> 4 : unsigned(value) & 15) : unsigned(value));
            }
            if (length % 2 != 0 && bytes.next() < 0) {
                endedEarly();
                return;
            }
            break;
        }
        }
        // Once the pen is above the top line nothing more can be drawn, so the end code is not
        // waited for.
        if (line >= m_height)
            return;
    }
}
