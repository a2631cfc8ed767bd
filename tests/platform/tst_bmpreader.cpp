/*
 * Lays out BMP headers, palettes and pixel data in memory, decodes them through a ByteInput and
 * compares the result with colours computed apart from the reader. A Layout describes the headers,
 * bmpFile() turns it into bytes, and readPixels() runs the reader over them. The data functions
 * build complete files with their expected pixels or refusal text, so the test bodies stay small,
 * and three tests share one body. A refused file is reported by a DecodingRefusal exception, which
 * readPixels() lets through to its caller.
 */
#include "platform/bmpreader.h"

#include <QByteArray>
#include <QTest>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

/// BMP files written byte by byte in the test, for the header sizes, depths,
/// bit fields and compressions that no writer on Debian makes, read by the
/// editor's own BMP reader.
class TestBmpReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerSizesAndDepths_data();
    void headerSizesAndDepths();
    void bitFieldsOfAnyWidth_data();
    void bitFieldsOfAnyWidth();
    void runLengths_data();
    void runLengths();
    void refusedWithItsReason_data();
    void refusedWithItsReason();
};

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// Serves a byte array held in memory as the reader's input, with one position that reading
// advances and seeking sets.
class BytesInput : public ByteInput
{
public:
    explicit BytesInput(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    std::size_t read(std::uint8_t *to, std::size_t length) override
    {
        // Near the end fewer bytes are delivered than were asked for, and none at the end itself.
        // The subtraction cannot wrap, because neither read() nor seek() moves the position past
        // the size.
        const std::size_t count = std::min(length, std::size_t(m_bytes.size()) - m_at);
        std::memcpy(to, m_bytes.constData() + m_at, count);
        m_at += count;
        return count;
    }
    bool seek(std::uint64_t position) override
    {
        // The position just after the last byte is allowed, and a read there gives 0 bytes. A
        // refused seek leaves the old position in place.
        if (position > std::uint64_t(m_bytes.size()))
            return false;
        m_at = std::size_t(position);
        return true;
    }

private:
    QByteArray m_bytes;
    std::size_t m_at = 0;
};

// Appends the low 16 bits with the low byte first, as BMP stores its numbers; higher bits are
// dropped.
void put16(QByteArray &bytes, std::uint32_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 becomes the bytes 78 56 34 12.
void put32(QByteArray &bytes, std::uint32_t value)
{
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

// What goes into a file's headers.
struct Layout
{
    // Decides which of the fields below are written at all: compression and coloursUsed need at
    // least 40 bytes, the colour masks 52 and the alpha mask 56.
    int headerBytes = 40;
    int width = 0;
    int height = 0; // negative: rows from the top down
    int bits = 24;
    std::uint32_t compression = 0;
    std::array<std::uint32_t, 4> masks{}; // red, green, blue, alpha
    bool masksAfterHeader = false; // the 40-byte header's bit fields
    // Kept as red, green, blue here; bmpFile() reverses the order when it writes an entry.
    std::vector<Rgb> palette;
    std::uint32_t coloursUsed = 0;
};

// A whole BMP file: both headers, the palette and then pixels.
QByteArray bmpFile(const Layout &layout, const QByteArray &pixels)
{
    QByteArray info;
    put32(info, std::uint32_t(layout.headerBytes));
    // The 12-byte header holds its width and height in 16 bits each and has nothing after the
    // depth. Longer headers use 32 bits for both.
    if (layout.headerBytes == 12) {
        put16(info, std::uint32_t(layout.width));
        put16(info, std::uint32_t(layout.height));
        put16(info, 1);
        put16(info, std::uint32_t(layout.bits));
    } else {
        put32(info, std::uint32_t(layout.width));
        // The conversion keeps the two's complement bits, so a height of -3 is stored as
        // 0xFFFFFFFD.
        put32(info, std::uint32_t(layout.height));
        put16(info, 1);
        put16(info, std::uint32_t(layout.bits));
        if (layout.headerBytes >= 40) {
            put32(info, layout.compression);
            put32(info, std::uint32_t(pixels.size()));
            put32(info, 2835);
            put32(info, 2835);
            put32(info, layout.coloursUsed);
            put32(info, 0);
        }
        // From 52 bytes on the masks are part of the header itself, and from 56 bytes the alpha
        // mask joins them.
        if (layout.headerBytes >= 52) {
            for (int i = 0; i < (layout.headerBytes >= 56 ? 4 : 3); ++i)
                put32(info, layout.masks[std::size_t(i)]);
        }
        // Fills the rest of the longer headers with zeros, such as the last 8 bytes of a 64-byte
        // one. This has to come before the loose masks and the palette, since info then still
        // holds nothing but the header.
        info.append(QByteArray(layout.headerBytes - info.size(), '\0'));
    }
    if (layout.masksAfterHeader) {
        for (int i = 0; i < 3; ++i)
            put32(info, layout.masks[std::size_t(i)]);
    }
    // Entries are stored as blue, green, red. All but the 12-byte header follow them with a fourth
    // byte, so 16 colours take 64 bytes there and 48 with the short header.
    for (const Rgb &colour : layout.palette) {
        info.append(char(colour[2]));
        info.append(char(colour[1]));
        info.append(char(colour[0]));
        if (layout.headerBytes != 12)
            info.append('\0');
    }
    QByteArray file("BM");
    // The 14 bytes are the file header written here: the signature and three 32-bit fields.
    put32(file, std::uint32_t(14 + info.size() + pixels.size()));
    put32(file, 0);
    // The pixels start right after headers, loose masks and palette: at byte 54 for a 40-byte
    // header with neither masks nor palette.
    put32(file, std::uint32_t(14 + info.size()));
    return file + info + pixels;
}

// The pixels the reader gives, row by row from the top.
std::vector<Rgb> readPixels(const QByteArray &file, int *width = nullptr, int *height = nullptr)
{
    BytesInput input(file);
    BmpReader reader(input);
    // The filler 0x5A makes bytes that the reader never writes show up in the comparison, where
    // zeros could pass for black.
    std::vector<std::uint8_t> bytes(std::size_t(reader.width()) * std::size_t(reader.height()) * 3, 0x5A);
    // The reader asks for the address of row y, counted from the top whatever the order in the
    // file. Rows lie close together at 3 bytes per pixel, without the padding that the file has.
    reader.readPixels([&](int y) { return bytes.data() + std::size_t(y) * std::size_t(reader.width()) * 3; });
    if (width)
        *width = reader.width();
    if (height)
        *height = reader.height();
    std::vector<Rgb> pixels(bytes.size() / 3);
    // Works because an Rgb is exactly three bytes, so the vector has the same layout as the byte
    // buffer.
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    return pixels;
}

// Rows of a picture padded to 4 bytes, from rows of packed bits.
QByteArray padded(const std::vector<QByteArray> &rows)
{
    // A row of 15 bytes gains one zero byte. The outer remainder keeps a row of 16 bytes from
    // gaining four.
    QByteArray bytes;
    for (const QByteArray &row : rows)
        bytes += row + QByteArray((4 - row.size() % 4) % 4, '\0');
    return bytes;
}

// A w-bit value scaled to 8 bits by repeating its bits from the top: bit i of
// the result, from the top, is bit i mod w of the value.
std::uint8_t repeated(std::uint32_t value, int width)
{
    if (width == 0)
        return 0;
    // Wider fields keep their top 8 bits, so the 10-bit value 0x3FF gives 0xFF.
    if (width > 8)
        return std::uint8_t(value >> (width - 8));
    // The 5-bit value 10110 is continued with its own first three bits and gives 10110101. The
    // largest value of a field thus becomes 255 and zero stays 0.
    unsigned result = 0;
    for (int i = 0; i < 8; ++i)
        result = result << 1 | ((value >> (width - 1 - i % width)) & 1);
    return std::uint8_t(result);
}

// Serves both as the picture's colours and as the palette. The shallow depths use just the
// beginning of the list, 2 colours for 1 bit and 4 for 2 bits, so the order matters.
const std::vector<Rgb> sixteenColours = {
    {0, 0, 0},      {255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {12, 34, 56},
    {200, 100, 50}, {1, 2, 3},       {250, 128, 7}, {9, 99, 199},  {128, 128, 128}, {64, 0, 64},
    {33, 66, 99},   {77, 88, 11},    {170, 85, 0},  {5, 250, 125},
};

} // namespace

void TestBmpReader::headerSizesAndDepths_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::vector<Rgb>>("expected");

    // A 5 x 3 picture whose pixel (x, y) has the colour sixteenColours[(x + 5y) % 16].
    const int width = 5;
    const int height = 3;
    std::vector<Rgb> expected;
    expected.reserve(std::size_t(width) * std::size_t(height));
    for (int i = 0; i < width * height; ++i)
        expected.push_back(sixteenColours[std::size_t(i % 16)]);
    const auto index = [](int x, int y) { return (x + y * 5) % 16; };

    // Crosses the header sizes with the depths and both row orders; each combination becomes a
    // data row with a file of its own.
    for (const int headerBytes : {12, 16, 40, 52, 56, 64, 108, 124}) {
        for (const int bits : {1, 2, 4, 8, 16, 24, 32}) {
            for (const bool topDown : {false, true}) {
                if (topDown && headerBytes == 12)
                    continue; // its size fields are unsigned
                Layout layout;
                layout.headerBytes = headerBytes;
                layout.width = width;
                layout.height = topDown ? -height : height;
                layout.bits = bits;
                // Starts with the full colours. Indexed and 16-bit depths overwrite their pixels
                // below with what such a file can hold.
                std::vector<Rgb> wanted = expected;
                std::vector<QByteArray> rows;
                for (int fileRow = 0; fileRow < height; ++fileRow) {
                    // In a file stored from the bottom up, file row 0 is picture row 2, the last
                    // of the three.
                    const int y = topDown ? fileRow : height - 1 - fileRow;
                    QByteArray row;
                    if (bits <= 8) {
                        // The palette holds only the colours this depth can index.
                        const int colours = 1 << std::min(bits, 4);
                        unsigned accumulated = 0;
                        int filled = 0;
                        for (int x = 0; x < width; ++x) {
                            // Shallow depths wrap the index: with 2 bits, pixel (4, 1) has index 9
                            // and takes colour 1.
                            const int i = index(x, y) % colours;
                            wanted[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                                sixteenColours[std::size_t(i)];
                            // The leftmost pixel ends in the highest bits. With 2 bits the indices
                            // 0, 1, 2, 3 become the byte 00011011.
                            accumulated = accumulated << bits | unsigned(i);
                            filled += bits;
                            if (filled == 8) {
                                row.append(char(accumulated));
                                accumulated = 0;
                                filled = 0;
                            }
                        }
                        // Five pixels of 1, 2 or 4 bits do not fill their last byte. The bits left
                        // over are moved to its top, where the reader looks for the next pixel: a
                        // single 2-bit index shifts up by 6.
                        if (filled > 0)
                            row.append(char(accumulated << (8 - filled)));
                        layout.palette.assign(sixteenColours.begin(), sixteenColours.begin() + colours);
                        // Headers of 12 and 16 bytes have no field for this count.
                        layout.coloursUsed = headerBytes >= 40 ? std::uint32_t(colours) : 0;
                    } else {
                        for (int x = 0; x < width; ++x) {
                            const Rgb &c = sixteenColours[std::size_t(index(x, y))];
                            if (bits == 16) {
                                // 5 bits a channel, as uncompressed 16-bit pixels keep them.
                                const std::uint32_t value = std::uint32_t(c[0] >> 3) << 10
                                    | std::uint32_t(c[1] >> 3) << 5 | std::uint32_t(c[2] >> 3);
                                put16(row, value);
                                // The lost low bits cannot come back: 200 is kept as 25 and read
                                // as 206, its five bits 11001 repeated to 11001110.
                                wanted[std::size_t(y) * std::size_t(width) + std::size_t(x)] = {
                                    repeated(c[0] >> 3, 5), repeated(c[1] >> 3, 5), repeated(c[2] >> 3, 5)};
                            } else {
                                row.append(char(c[2]));
                                row.append(char(c[1]));
                                row.append(char(c[0]));
                                if (bits == 32)
                                    row.append(char(0x80)); // left out, as alpha or padding
                            }
                        }
                    }
                    rows.push_back(row);
                }
                QTest::addRow("%d-byte header, %d bits%s", headerBytes, bits, topDown ? ", top down" : "")
                    << bmpFile(layout, padded(rows)) << wanted;
            }
        }
    }
}

// QFETCH takes its columns from the data row being run, so this body also serves the bit field and
// run length tests, whose data functions use the same two column names.
void TestBmpReader::headerSizesAndDepths()
{
    QFETCH(QByteArray, file);
    QFETCH(std::vector<Rgb>, expected);

    std::vector<Rgb> pixels;
    // A refusal here is a failure, and its text says why the reader turned down a file that it
    // should read.
    try {
        pixels = readPixels(file);
    } catch (const DecodingRefusal &refusal) {
        QFAIL(refusal.what());
    }
    QCOMPARE(pixels, expected);
}

void TestBmpReader::bitFieldsOfAnyWidth_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::vector<Rgb>>("expected");

    // One pixel format: its depth and its masks in the order red, green, blue, alpha. A mask of 0
    // means that the format lacks the channel, which must then read as 0.
    struct Fields
    {
        const char *name;
        int bits;
        std::array<std::uint32_t, 4> masks;
    };
    const Fields fieldsList[] = {
        {"RGB565", 16, {0xF800, 0x07E0, 0x001F, 0}},
        {"RGB555", 16, {0x7C00, 0x03E0, 0x001F, 0}},
        {"ARGB1555", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {"RGBA5551", 16, {0xF800, 0x07C0, 0x003E, 0x0001}},
        {"ARGB4444", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"RGB332 in 16 bits", 16, {0x00E0, 0x001C, 0x0003, 0}},
        {"one bit each", 16, {0x0004, 0x0002, 0x0001, 0}},
        {"no blue", 16, {0xFF00, 0x00FF, 0, 0}},
        {"RGB 6-6-4", 16, {0xFC00, 0x03F0, 0x000F, 0}},
        {"XRGB8888", 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
        {"RGBA8888", 32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
        {"10 bits each", 32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
        {"16 bits of red", 32, {0xFFFF0000, 0x0000FF00, 0x000000FF, 0}},
        {"7 bits each, apart", 32, {0x7F000000, 0x003F8000, 0x0000007F, 0}},
    };
    // Field values from 0 to the largest, spread over 6 pixels in one row.
    for (const Fields &fields : fieldsList) {
        // The 64-byte header is left out because compression 3 means Huffman coding there, which
        // the refusal test covers.
        for (const int headerBytes : {40, 52, 56, 108, 124}) {
            if (headerBytes == 52 && fields.masks[3] != 0)
                continue; // it has no place for the alpha mask, which the 40-byte one leaves out too
            Layout layout;
            layout.headerBytes = headerBytes;
            layout.width = 6;
            layout.height = 1;
            layout.bits = fields.bits;
            layout.compression = 3;
            layout.masks = fields.masks;
            // A 40-byte header has no room for masks, so they follow it. Longer headers already
            // get them inside from bmpFile().
            layout.masksAfterHeader = headerBytes == 40;
            QByteArray row;
            std::vector<Rgb> expected;
            for (int x = 0; x < 6; ++x) {
                std::uint32_t pixel = 0;
                Rgb colour{};
                for (std::size_t channel = 0; channel < 4; ++channel) {
                    const std::uint32_t mask = fields.masks[channel];
                    if (mask == 0)
                        continue;
                    // The lowest set bit gives the field's position and the number of set bits its
                    // width, which holds as each mask is one run: 0x07E0 has shift 5 and width 6.
                    const int shift = std::countr_zero(mask);
                    const int width = std::popcount(mask);
                    // Counting in 64 bits keeps the shift defined even for a field of 32 bits.
                    const std::uint64_t largest = (std::uint64_t(1) << width) - 1;
                    // 0, the largest, and values between that differ by channel.
                    const std::uint64_t value = x == 0 ? 0 : x == 1 ? largest : (largest * (x + channel)) / 9;
                    pixel |= std::uint32_t(value) << shift;
                    // Alpha bits go into the stored pixel but not into the expected colour, so a
                    // reader that let them leak into a colour would fail.
                    if (channel < 3)
                        colour[channel] = repeated(std::uint32_t(value), width);
                }
                if (fields.bits == 16)
                    put16(row, pixel);
                else
                    put32(row, pixel);
                expected.push_back(colour);
            }
            QTest::addRow("%s, %d-byte header", fields.name, headerBytes) << bmpFile(layout, padded({row})) << expected;
        }
    }
}

void TestBmpReader::bitFieldsOfAnyWidth()
{
    headerSizesAndDepths();
}

void TestBmpReader::runLengths_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::vector<Rgb>>("expected");

    // 6 x 4 pixels; the rows of the file go from the bottom up, and pixels the
    // codes skip take palette entry 0.
    const Rgb o = sixteenColours[0];
    const Rgb w = sixteenColours[1];
    const Rgb r = sixteenColours[2];
    const Rgb g = sixteenColours[3];
    const Rgb b = sixteenColours[4];
    Layout rle8;
    rle8.width = 6;
    rle8.height = 4;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.palette = sixteenColours;
    rle8.coloursUsed = 16;
    // One byte names two pixels here, the high half first. The run 06 12 gives the indices 1, 2,
    // 1, 2, 1, 2, and the absolute bytes 34 12 30 give 3, 4, 1, 2, 3 with the last half byte
    // unused.
    Layout rle4 = rle8;
    rle4.bits = 4;
    rle4.compression = 2;

    // Row 3 (bottom): a run of 6; row 2: an absolute run of 3 (padded) and a
    // run of 3; row 1: a delta of 2 right and 1 up at once, which skips it, to
    // row 0, and there a run of 2 and the end of the line, the last.
    QTest::newRow("RLE8 with a delta and early ends")
        << bmpFile(rle8,
                   QByteArray("\x06\x02"
                              "\x00\x00"
                              "\x00\x03\x01\x03\x04\x00"
                              "\x03\x01"
                              "\x00\x00"
                              "\x00\x02\x02\x01"
                              "\x02\x03"
                              "\x00\x00"
                              "\x00\x01",
                              24))
        << std::vector<Rgb>{o, o, g, g, o, o, o, o, o, o, o, o, w, g, b, w, w, w, r, r, r, r, r, r};
    // Four runs of 6 fill all four rows, so the absent end code costs no pixels and the file is
    // accepted. The explicit length of 14 is needed because the data contains zero bytes, at which
    // a plain C string would end.
    QTest::newRow("RLE8 ending without its end code once every row is written")
        << bmpFile(rle8, QByteArray("\x06\x01\x00\x00\x06\x02\x00\x00\x06\x03\x00\x00\x06\x04", 14))
        << std::vector<Rgb>{b, b, b, b, b, b, g, g, g, g, g, g, r, r, r, r, r, r, w, w, w, w, w, w};
    // Of the 9 pixels 6 fit. The other 3 are dropped instead of continuing in the next row, and
    // the end code leaves the three rows above at entry 0.
    QTest::newRow("RLE8 run past the end of its row")
        << bmpFile(rle8, QByteArray("\x09\x02\x00\x01", 4))
        << std::vector<Rgb>{o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, r, r, r, r, r, r};
    // Runs alternate two indices; an absolute run of 5 takes 3 bytes, padded to 4.
    QTest::newRow("RLE4 with a delta and early ends")
        << bmpFile(rle4,
                   QByteArray("\x06\x12"
                              "\x00\x00"
                              "\x00\x05\x34\x12\x30\x00"
                              "\x00\x00"
                              "\x00\x02\x01\x01"
                              "\x03\x44"
                              "\x00\x01",
                              20))
        << std::vector<Rgb>{o, b, b, b, o, o, o, o, o, o, o, o, g, b, w, r, g, o, w, r, w, r, w, r};
}

void TestBmpReader::runLengths()
{
    headerSizesAndDepths();
}

void TestBmpReader::refusedWithItsReason_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    // Base for the broken files: 2 x 2 pixels of 24 bits, with 54 bytes of headers and two rows of
    // 8 bytes, 70 in all. Each case starts from a valid layout or file and breaks it in its own
    // way.
    Layout rgb;
    rgb.width = 2;
    rgb.height = 2;
    const QByteArray twoRows = padded({QByteArray(6, '\x11'), QByteArray(6, '\x22')});
    const QByteArray good = bmpFile(rgb, twoRows);

    QTest::newRow("another signature") << QByteArray("BA") + good.mid(2)
                                       << "it does not start with \"BM\", as a BMP file does";
    QTest::newRow("too short") << good.left(10) << "the file is too short for the headers of a BMP file";
    // After the 14-byte file header, 16 of the 40 header bytes remain.
    QTest::newRow("information header cut short") << good.left(30) << "the file ends inside its information header";
    QByteArray header20 = good;
    // Byte 14 is the lowest byte of the information header's size, the first field after the file
    // header.
    header20[14] = 20;
    QTest::newRow("header of 20 bytes")
        << header20
        << "its information header of 20 bytes is none of the BMP header sizes 12, 16, 40, 52, 56, 64, 108 and 124";
    Layout depth = rgb;
    depth.bits = 3;
    QTest::newRow("3 bits per pixel") << bmpFile(depth, twoRows)
                                      << "3 bits per pixel is not a depth of uncompressed BMP pixels";
    Layout rleDepth = rgb;
    rleDepth.bits = 4;
    rleDepth.compression = 1;
    QTest::newRow("RLE8 of 4 bits") << bmpFile(rleDepth, QByteArray("\x00\x01", 2))
                                    << "RLE8 compression needs 8 bits per pixel, not 4";
    Layout rleTopDown = rgb;
    rleTopDown.bits = 8;
    rleTopDown.compression = 1;
    // The negative height is the fault here; depth and compression agree with each other.
    rleTopDown.height = -2;
    QTest::newRow("RLE8 from the top down")
        << bmpFile(rleTopDown, QByteArray("\x00\x01", 2)) << "RLE8 compressed rows cannot be stored from the top down";
    Layout jpeg = rgb;
    jpeg.bits = 0;
    jpeg.compression = 4;
    QTest::newRow("JPEG inside") << bmpFile(jpeg, QByteArray("\xFF\xD8", 2))
                                 << "it holds a JPEG picture inside, which is not supported";
    Layout huffman = rgb;
    // The header size gives compression 3 its meaning: with 64 bytes it is Huffman coding, with 40
    // it is bit fields.
    huffman.headerBytes = 64;
    huffman.bits = 1;
    huffman.compression = 3;
    QTest::newRow("OS/2 Huffman") << bmpFile(huffman, QByteArray(8, '\0'))
                                  << "it is compressed with OS/2's Huffman 1D coding, which is not supported";
    Layout unknown = rgb;
    unknown.compression = 11;
    QTest::newRow("CMYK") << bmpFile(unknown, twoRows) << "its compression 11 is not supported";
    Layout broken = rgb;
    broken.bits = 16;
    broken.compression = 3;
    broken.masksAfterHeader = true;
    broken.masks = {0xF00F, 0x07E0, 0x001F, 0};
    QTest::newRow("mask of two runs") << bmpFile(broken, twoRows) << "its bit field mask 0xF00F is not one run of bits";
    // A single run this time, but in bits 16 to 20, above the highest bit of a 16-bit pixel.
    broken.masks = {0x1F0000, 0x07E0, 0x001F, 0};
    QTest::newRow("mask past 16 bits") << bmpFile(broken, twoRows)
                                       << "its bit field mask 0x1F0000 reaches past the 16 bits of a pixel";
    Layout fields24 = broken;
    // The mask 0x1F0000 lies within 24 bits, so the depth itself is what gets refused.
    fields24.bits = 24;
    QTest::newRow("bit fields of 24 bits")
        << bmpFile(fields24, twoRows) << "bit fields need 16 or 32 bits per pixel, not 24";
    Layout empty = rgb;
    empty.width = 0;
    QTest::newRow("no width") << bmpFile(empty, twoRows) << "its header gives it a size of 0 x 2 pixels";
    // The cut takes two padding bytes and one colour byte, leaving 5 of the second row's 6 colour
    // bytes, so one whole row counts.
    QTest::newRow("pixel data ends early") << good.left(good.size() - 3) << "its pixel data ends after 1 of its 2 rows";
    QTest::newRow("no pixel data") << good.left(54) << "its pixel data ends after 0 of its 2 rows";
    QByteArray inside = good;
    // Bytes 10 to 13 hold the start of the pixel data. Changing the lowest from 54 to 40 points it
    // into the information header.
    inside[10] = 40;
    QTest::newRow("pixels inside the headers") << inside << "its pixel data would start at byte 40, inside its headers";
    QByteArray beyond = good;
    // The second byte counts in steps of 256, so 54 becomes 310 in a file of 70 bytes.
    beyond[11] = 1;
    QTest::newRow("pixels past the end") << beyond << "its pixel data would start at byte 310, past its end";
    Layout palette = rgb;
    palette.bits = 8;
    palette.palette = sixteenColours;
    palette.coloursUsed = 16;
    // The 16 entries need 64 bytes; 30 of them stop in the middle of the eighth entry.
    QTest::newRow("palette cut short") << bmpFile(palette, {}).left(54 + 30) << "the file ends inside its palette";
    Layout rle = palette;
    rle.compression = 1;
    // A run of 2 and an end of line finish the bottom row. The lone last byte is half of a code
    // pair, so the data stops in the second row.
    QTest::newRow("RLE8 data ends early") << bmpFile(rle, QByteArray("\x02\x01\x00\x00\x01", 5))
                                          << "its compressed pixel data ends at row 2 of 2, before its end code";
}

void TestBmpReader::refusedWithItsReason()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);

    try {
        readPixels(file);
        // Reached when the reader accepts the file, which is the failure here.
        QFAIL("the file was read");
    } catch (const DecodingRefusal &refusal) {
        // Comparing the full text makes sure that the file was refused for the intended fault and
        // not for another one met earlier.
        QCOMPARE(QString::fromUtf8(refusal.what()), reason);
    }
}

QTEST_APPLESS_MAIN(TestBmpReader)
#include "tst_bmpreader.moc"
