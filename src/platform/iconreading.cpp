// ICO, CUR and ICNS through readers of our own rather than Qt's: Qt's ICO
// reader premultiplies the colours by their alpha, so that fully transparent
// pixels come out black, and its ICNS reader takes the first member, which
// may be a 1-bit mask. Here the largest picture of the file is read, the
// deepest of those as large, with its mask left out, so that each pixel
// keeps the colour it stores; its alpha channel is kept only when asked for.
#include "bmpreader.h"
#include "cancellation.h"
#include "picturedecoders.h"
#include "pictureloader.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char *endsEarly = "the file ends before the picture does";

std::uint32_t le16(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t le32(const std::uint8_t *p)
{
    return le16(p) | le16(p + 2) << 16;
}

std::uint32_t be32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

bool isPng(const QByteArray &data, qsizetype at = 0)
{
    return data.size() - at >= 8 && std::memcmp(data.constData() + at, "\x89PNG\r\n\x1a\n", 8) == 0;
}

const std::uint8_t *bytesAt(const QByteArray &data, qsizetype at)
{
    return reinterpret_cast<const std::uint8_t *>(data.constData()) + at;
}

// The whole file; icons are small, and their members point anywhere in it.
QByteArray readWhole(QIODevice &device)
{
    const qint64 size = device.size() - device.pos();
    if (size > (qint64(pictureAllocationLimitMiB) << 20))
        throw DecodingRefusal("it is larger than any icon the editor reads");
    // In parts, so that a cancel stops the reading between two of them.
    QByteArray data;
    data.reserve(qsizetype(size));
    constexpr qint64 part = qint64(1) << 20;
    while (data.size() < size) {
        stopIfCancelled();
        const QByteArray got = device.read(std::min(part, size - data.size()));
        if (got.isEmpty())
            break;
        data.append(got);
    }
    if (data.size() < size)
        throw DecodingRefusal("it cannot be read: " + device.errorString().toStdString());
    return data;
}

QImage readPngMember(const QByteArray &data, const PictureAllocation &allocate,
                     const PictureAllocation &allocateWithAlpha)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readPngPicture(buffer, allocate, allocateWithAlpha);
}

// A picture of an ICO or CUR file, as its own header tells it.
struct IconEntry
{
    qsizetype offset = 0;
    qsizetype bytes = 0;
    bool png = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int depth = 0;
};

// Bytes that hold the BMP's pixels in memory, as a BMP file with its file
// header in front, for our BMP reader.
class MemoryInput : public ByteInput
{
public:
    explicit MemoryInput(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    std::size_t read(std::uint8_t *to, std::size_t length) override
    {
        const std::size_t part = std::min(length, m_bytes.size() - m_at);
        std::memcpy(to, m_bytes.data() + m_at, part);
        m_at += part;
        return part;
    }

    bool seek(std::uint64_t position) override
    {
        if (position > m_bytes.size())
            return false;
        m_at = std::size_t(position);
        return true;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

IconEntry iconEntry(const QByteArray &data, const std::uint8_t *directory)
{
    IconEntry entry;
    entry.bytes = qsizetype(le32(directory + 8));
    entry.offset = qsizetype(le32(directory + 12));
    if (entry.offset + 40 > data.size())
        throw DecodingRefusal(endsEarly);
    entry.png = isPng(data, entry.offset);
    const std::uint8_t *header = bytesAt(data, entry.offset);
    if (entry.png) {
        entry.width = be32(header + 16);
        entry.height = be32(header + 20);
        const int channels[] = {1, 0, 3, 1, 2, 0, 4};
        const int colourType = header[25];
        entry.depth = header[24] * (colourType <= 6 ? channels[colourType] : 0);
    } else {
        entry.width = std::int32_t(le32(header + 4));
        entry.height = std::int32_t(le32(header + 8)) / 2; // the colours' rows, then the mask's
        entry.depth = int(le16(header + 14));
    }
    return entry;
}

// The 32-bit pixels of an icon, blue, green, red and alpha, rows from the
// bottom up, into a picture of alphaPictureFormat.
QImage readAlphaRows(const std::uint8_t *rows, const IconEntry &entry, const PictureAllocation &allocateWithAlpha)
{
    QImage picture = allocateWithAlpha(QSize(int(entry.width), int(entry.height)));
    const auto rowBytes = std::size_t(entry.width) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        stopIfCancelled();
        const std::uint8_t *from = rows + std::size_t(picture.height() - 1 - y) * rowBytes;
        uchar *to = picture.scanLine(y);
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    makeOpaqueWhenNoAlphaIsSet(picture);
    return picture;
}

// A BMP picture of an icon: an information header whose height counts the
// colours' rows and the mask's, the palette, the colours, and the 1-bit
// mask, which is left out. The fourth byte of uncompressed 32-bit pixels is
// their alpha.
QImage readBmpMember(const QByteArray &data, const IconEntry &entry, const PictureAllocation &allocate,
                     const PictureAllocation &allocateWithAlpha)
{
    const std::uint8_t *header = bytesAt(data, entry.offset);
    const std::uint32_t headerBytes = le32(header);
    if (headerBytes < 40 || headerBytes > 124)
        throw DecodingRefusal("its picture's information header of " + std::to_string(headerBytes)
                              + " bytes is none that an icon has");
    // Sides past what a picture may have are refused by their size before
    // any bytes are counted for them.
    constexpr std::int64_t largestSide = std::int64_t(1) << 20;
    if (entry.width <= 0 || entry.height <= 0 || entry.width > largestSide || entry.height > largestSide)
        throw DecodingRefusal("its picture has a size of " + std::to_string(entry.width) + " x "
                              + std::to_string(entry.height) + " pixels");
    const int bits = entry.depth;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw DecodingRefusal("its picture has " + std::to_string(bits)
                              + " bits a pixel, none of 1, 2, 4, 8, 16, 24 "
                                "and 32");
    const std::uint32_t compression = le32(header + 16);
    std::uint64_t paletteEntries = 0;
    if (bits <= 8)
        paletteEntries = le32(header + 32) != 0 ? le32(header + 32) : std::uint64_t(1) << bits;
    const std::uint64_t masks = compression == 3 && headerBytes == 40 ? 12 : 0;
    const std::uint64_t colourRow = (std::uint64_t(entry.width) * std::uint64_t(bits) + 31) / 32 * 4;
    const std::uint64_t maskRow = (std::uint64_t(entry.width) + 31) / 32 * 4;
    const std::uint64_t pixelsAt = headerBytes + masks + paletteEntries * 4;
    const std::uint64_t needed = pixelsAt + (colourRow + maskRow) * std::uint64_t(entry.height);
    if (std::uint64_t(data.size() - entry.offset) < needed)
        throw DecodingRefusal(endsEarly);
    if (allocateWithAlpha && bits == 32 && compression == 0)
        return readAlphaRows(header + pixelsAt, entry, allocateWithAlpha);

    constexpr std::uint32_t fileHeaderBytes = 14;
    std::vector<std::uint8_t> bmp(fileHeaderBytes + std::size_t(pixelsAt + colourRow * std::uint64_t(entry.height)));
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&bmp](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    put32(2, std::uint32_t(bmp.size()));
    put32(10, std::uint32_t(fileHeaderBytes + pixelsAt));
    std::memcpy(bmp.data() + fileHeaderBytes, header, bmp.size() - fileHeaderBytes);
    put32(fileHeaderBytes + 8, std::uint32_t(entry.height));
    MemoryInput input(std::move(bmp));
    BmpReader reader(input);
    QImage picture = allocate(QSize(reader.width(), reader.height()));
    uchar *const pixels = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    reader.readPixels([pixels, bytesPerLine](int y) {
        stopIfCancelled();
        return pixels + qsizetype(y) * bytesPerLine;
    });
    return picture;
}

// The standard palette of the 8-bit members of an ICNS file: a cube of six
// levels of each colour, from white down, then ramps and black.
std::array<std::uint8_t, 256 * 3> eightBitIconPalette()
{
    std::array<std::uint8_t, 256 * 3> colours{};
    for (int i = 0; i < 215; ++i) {
        colours[std::size_t(i) * 3] = std::uint8_t(0xFF - (i / 36) * 0x33);
        colours[std::size_t(i) * 3 + 1] = std::uint8_t(0xFF - (i / 6 % 6) * 0x33);
        colours[std::size_t(i) * 3 + 2] = std::uint8_t(0xFF - (i % 6) * 0x33);
    }
    // Ramps of red, green, blue and grey without the cube's levels, then black.
    constexpr std::uint8_t ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (int channel = 0; channel < 4; ++channel) {
        for (int i = 0; i < 10; ++i) {
            std::uint8_t *to = colours.data() + std::size_t(215 + channel * 10 + i) * 3;
            for (int c = 0; c < 3; ++c)
                to[c] = channel == 3 || channel == c ? ramp[i] : 0;
        }
    }
    return colours;
}

// A member of an ICNS file that holds a picture with colour.
struct IcnsMember
{
    enum class Kind { PackedRgb, Argb, Indexed, Png, Jpeg2000 };
    Kind kind = Kind::PackedRgb;
    qsizetype offset = 0; // of its data, after the type and length
    qsizetype bytes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int depth = 0;
};

// What a member's type tells of its picture: the side of its square, and
// the depth of the classic kinds (24 packed, 8 indexed); 0 for the newer
// kinds, whose data tells whether it is PNG, JPEG 2000 or packed ARGB. The
// 4-bit members are passed over with the 1-bit ones: the tables of their
// sixteen standard colours differ from source to source, and files that
// hold them keep a deeper member of the same size beside them.
struct IcnsType
{
    const char *name;
    int side;
    int classicDepth;
};

const IcnsType *icnsType(const char *type)
{
    static const IcnsType types[] = {
        {"is32", 16, 24},  {"il32", 32, 24}, {"ih32", 48, 24}, {"it32", 128, 24}, {"ics8", 16, 8},  {"icl8", 32, 8},
        {"ich8", 48, 8},   {"ics4", 16, 4},  {"icl4", 32, 4},  {"ich4", 48, 4},   {"ic04", 16, 0},  {"ic05", 32, 0},
        {"icp4", 16, 0},   {"icp5", 32, 0},  {"icp6", 64, 0},  {"ic07", 128, 0},  {"ic08", 256, 0}, {"ic09", 512, 0},
        {"ic10", 1024, 0}, {"ic11", 32, 0},  {"ic12", 64, 0},  {"ic13", 256, 0},  {"ic14", 512, 0}};
    for (const IcnsType &known : types) {
        if (std::memcmp(known.name, type, 4) == 0)
            return &known;
    }
    return nullptr;
}

// Undoes the packing of the 24-bit and ARGB members, one channel after
// another: a byte below 128 is followed by that many and one bytes as they
// are, one of 128 or more by a byte repeated that many less 125 times.
void unpackChannels(const std::uint8_t *from, const std::uint8_t *end, std::uint8_t *to, std::size_t length)
{
    std::size_t at = 0;
    while (at < length) {
        if (from >= end)
            throw DecodingRefusal(endsEarly);
        const int code = *from++;
        if (code < 0x80) {
            const std::size_t count = std::size_t(code) + 1;
            if (std::size_t(end - from) < count || length - at < count)
                throw DecodingRefusal("a packed channel of its picture runs past its end");
            std::memcpy(to + at, from, count);
            from += count;
            at += count;
        } else {
            const std::size_t count = std::size_t(code) - 125;
            if (from >= end || length - at < count)
                throw DecodingRefusal("a packed channel of its picture runs past its end");
            std::memset(to + at, *from++, count);
            at += count;
        }
    }
}

QImage readIcnsMember(const QByteArray &data, const IcnsMember &member, const PictureAllocation &allocate,
                      const PictureAllocation &allocateWithAlpha)
{
    const std::uint8_t *from = bytesAt(data, member.offset);
    const std::uint8_t *end = from + member.bytes;
    if (member.kind == IcnsMember::Kind::Png)
        return readPngMember(data.mid(member.offset, member.bytes), allocate, allocateWithAlpha);
    const auto pixels = std::size_t(member.width * member.height);
    const auto width = std::size_t(member.width);
    const QSize size(int(member.width), int(member.height));
    if (member.kind == IcnsMember::Kind::Argb && allocateWithAlpha) {
        std::vector<std::uint8_t> channels(pixels * 4);
        unpackChannels(from + 4, end, channels.data(), channels.size());
        stopIfCancelled();
        QImage picture = allocateWithAlpha(size);
        for (std::size_t i = 0; i < pixels; ++i) {
            uchar *to = picture.scanLine(int(i / width)) + (i % width) * 4;
            for (std::size_t c = 0; c < 3; ++c)
                to[c] = channels[(c + 1) * pixels + i];
            to[3] = channels[i];
        }
        return picture;
    }
    QImage picture = allocate(size);
    const auto put = [&picture, width](std::size_t i, const std::uint8_t *colour) {
        std::memcpy(picture.scanLine(int(i / width)) + (i % width) * 3, colour, 3);
    };
    if (member.kind == IcnsMember::Kind::Indexed) {
        if (std::size_t(member.bytes) < pixels)
            throw DecodingRefusal(endsEarly);
        static const std::array<std::uint8_t, 256 * 3> palette = eightBitIconPalette();
        for (std::size_t i = 0; i < pixels; ++i)
            put(i, palette.data() + std::size_t(from[i]) * 3);
        return picture;
    }
    std::vector<std::uint8_t> channels;
    if (member.kind == IcnsMember::Kind::Argb) {
        channels.resize(pixels * 4);
        unpackChannels(from + 4, end, channels.data(), channels.size());
        channels.erase(channels.begin(), channels.begin() + qsizetype(pixels)); // the alpha
    } else if (std::size_t(member.bytes) == pixels * 4) {
        // Unpacked, as some writers store the largest: alpha, red, green, blue.
        channels.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i)
            for (std::size_t c = 0; c < 3; ++c)
                channels[c * pixels + i] = from[i * 4 + 1 + c];
    } else {
        channels.resize(pixels * 3);
        // The 128-pixel member starts with four bytes of 0.
        unpackChannels(from + (member.width == 128 ? 4 : 0), end, channels.data(), channels.size());
    }
    stopIfCancelled();
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t colour[3] = {channels[i], channels[pixels + i], channels[2 * pixels + i]};
        put(i, colour);
    }
    return picture;
}

bool isLarger(std::int64_t width, std::int64_t height, int depth, std::int64_t otherWidth, std::int64_t otherHeight,
              int otherDepth)
{
    // Sides as a header may claim them, kept where their product fits.
    const auto side = [](std::int64_t value) { return std::clamp<std::int64_t>(value, 0, std::int64_t(1) << 31); };
    const std::int64_t area = side(width) * side(height);
    const std::int64_t otherArea = side(otherWidth) * side(otherHeight);
    return area != otherArea ? area > otherArea : depth > otherDepth;
}

} // namespace

QImage readIcoPicture(QIODevice &device, const PictureAllocation &allocate, const PictureAllocation &allocateWithAlpha)
{
    const QByteArray data = readWhole(device);
    // A PNG file named as an icon is read as what it is.
    if (isPng(data))
        return readPngMember(data, allocate, allocateWithAlpha);
    if (data.size() < 6)
        throw DecodingRefusal(endsEarly);
    const std::uint8_t *header = bytesAt(data, 0);
    const std::uint32_t kind = le16(header + 2);
    if (le16(header) != 0 || (kind != 1 && kind != 2))
        throw DecodingRefusal("it does not start as an icon or a cursor file does");
    const std::uint32_t count = le16(header + 4);
    if (count == 0)
        throw DecodingRefusal("it holds no picture");
    if (data.size() < 6 + qsizetype(count) * 16)
        throw DecodingRefusal(endsEarly);
    IconEntry chosen;
    for (std::uint32_t i = 0; i < count; ++i) {
        const IconEntry entry = iconEntry(data, header + 6 + i * 16);
        // A picture past the end, even one not chosen, tells a file cut short.
        if (entry.offset + entry.bytes > data.size())
            throw DecodingRefusal(endsEarly);
        if (i == 0 || isLarger(entry.width, entry.height, entry.depth, chosen.width, chosen.height, chosen.depth))
            chosen = entry;
    }
    if (chosen.png)
        return readPngMember(data.mid(chosen.offset, chosen.bytes), allocate, allocateWithAlpha);
    return readBmpMember(data, chosen, allocate, allocateWithAlpha);
}

QImage readIcnsPicture(QIODevice &device, const PictureAllocation &allocate, const PictureAllocation &allocateWithAlpha)
{
    const QByteArray data = readWhole(device);
    if (data.size() < 8 || !data.startsWith("icns"))
        throw DecodingRefusal("it does not start with \"icns\", as an Apple icon file does");
    const qsizetype end = std::min<qsizetype>(data.size(), be32(bytesAt(data, 4)));
    std::optional<IcnsMember> chosen;
    for (qsizetype at = 8; at + 8 <= end;) {
        const char *type = data.constData() + at;
        const auto length = qsizetype(be32(bytesAt(data, at + 4)));
        if (length < 8)
            throw DecodingRefusal("a member of it has a length of " + std::to_string(length) + " bytes");
        if (at + length > data.size())
            throw DecodingRefusal(endsEarly);
        IcnsMember member;
        member.offset = at + 8;
        member.bytes = length - 8;
        const IcnsType *known = icnsType(type);
        const std::uint8_t *content = bytesAt(data, member.offset);
        at += length;
        if (!known)
            continue; // masks, 1-bit members, the table of contents and the like
        member.width = member.height = known->side;
        if (isPng(data, member.offset)) {
            if (member.bytes < 24)
                throw DecodingRefusal(endsEarly);
            member.kind = IcnsMember::Kind::Png;
            member.width = be32(content + 16);
            member.height = be32(content + 20);
            member.depth = 32;
        } else if ((member.bytes >= 8
                    && std::memcmp(content,
                                   "\0\0\0\x0c"
                                   "jP  ",
                                   8)
                        == 0)
                   || (member.bytes >= 4 && std::memcmp(content, "\xff\x4f\xff\x51", 4) == 0)) {
            member.kind = IcnsMember::Kind::Jpeg2000;
            member.depth = 32;
        } else if (member.bytes >= 4 && std::memcmp(content, "ARGB", 4) == 0) {
            member.kind = IcnsMember::Kind::Argb;
            member.depth = 32;
        } else if (known->classicDepth == 8) {
            member.kind = IcnsMember::Kind::Indexed;
            member.depth = known->classicDepth;
        } else if (known->classicDepth == 24) {
            member.kind = IcnsMember::Kind::PackedRgb;
            member.depth = 24;
        } else {
            continue; // a kind whose pictures this reader does not know
        }
        if (!chosen
            || isLarger(member.width, member.height, member.depth, chosen->width, chosen->height, chosen->depth))
            chosen = member;
    }
    if (!chosen)
        throw DecodingRefusal("it holds no picture with colour");
    if (chosen->kind == IcnsMember::Kind::Jpeg2000)
        throw DecodingRefusal("its largest picture is in JPEG 2000, which the editor does not read");
    return readIcnsMember(data, *chosen, allocate, allocateWithAlpha);
}
