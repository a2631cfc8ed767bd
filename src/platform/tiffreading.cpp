// TIFF through libtiff's strip, scanline and tile interfaces, with the
// samples turned into 24-bit rows here rather than by libtiff's RGBA
// interface, which cuts 16-bit grey samples and 16-bit palette entries to
// their high byte, refuses 12-, 32-bit and floating-point samples and 16-bit
// CMYK, leaves associated alpha premultiplied and turns orientation 8 the
// wrong way. Every integer depth from 1 to 32 bits, 16-, 32- and 64-bit
// floating point, grey (either way round), palettes, RGB and CMYK are read
// here, in every orientation, layout and compression libtiff decodes; YCbCr
// in JPEG is turned into RGB by libjpeg, through libtiff, and the rest of
// YCbCr and the CIE kinds by libtiff's RGBA interface.
#include "bmpreader.h"
#include "cancellation.h"
#include "picturedecoders.h"
#include "pictureloader.h"

#include <QIODevice>

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char *fileName = "picture";

// The first error libtiff reports while reading a file, and the first
// warning that a tag's data could not be read.
struct TiffContext
{
    QIODevice *device = nullptr;
    std::string reason;
    std::string lostTag;
};

int onError(TIFF *, void *data, const char *, const char *format, va_list arguments)
{
    auto *context = static_cast<TiffContext *>(data);
    if (context->reason.empty()) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        context->reason = message;
        // libtiff starts some messages with the name the file was opened by.
        const std::string opened = std::string(fileName) + ": ";
        if (context->reason.starts_with(opened))
            context->reason.erase(0, opened.size());
    }
    return 1;
}

int onWarning(TIFF *, void *data, const char *, const char *format, va_list arguments)
{
    // Unknown tags and the like leave the pixels whole. A tag that tells
    // what the samples mean, whose data lies past the end of a file cut
    // short, is dropped by libtiff, which then takes a palette picture for a
    // grey one.
    auto *context = static_cast<TiffContext *>(data);
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    if (!context->lostTag.empty() || !std::strstr(message, "IO error during reading of"))
        return 1;
    for (const char *tag : {"ColorMap", "Strip", "Tile", "BitsPerSample", "SampleFormat", "ExtraSamples", "YCbCr"}) {
        if (std::strstr(message, tag))
            context->lostTag = message;
    }
    return 1;
}

tmsize_t onRead(thandle_t handle, void *to, tmsize_t length)
{
    auto *context = static_cast<TiffContext *>(handle);
    const qint64 got = context->device->read(static_cast<char *>(to), qint64(length));
    // The system's reason comes before libtiff's words for the failure.
    if (got < 0 && context->reason.empty())
        context->reason = "it cannot be read: " + context->device->errorString().toStdString();
    return tmsize_t(got);
}

tmsize_t onWrite(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t onSeek(thandle_t handle, toff_t offset, int whence)
{
    auto *device = static_cast<TiffContext *>(handle)->device;
    auto position = qint64(offset);
    if (whence == SEEK_CUR)
        position += device->pos();
    else if (whence == SEEK_END)
        position += device->size();
    if (position < 0 || !device->seek(position))
        return toff_t(-1);
    return toff_t(position);
}

int onClose(thandle_t)
{
    return 0;
}

toff_t onSize(thandle_t handle)
{
    return toff_t(static_cast<TiffContext *>(handle)->device->size());
}

int onMap(thandle_t, void **, toff_t *)
{
    return 0;
}

void onUnmap(thandle_t, void *, toff_t) {}

[[noreturn]] void refuse(const TiffContext &context, const char *otherwise)
{
    throw DecodingRefusal(context.reason.empty() ? std::string(otherwise) : context.reason);
}

// What the file's tags say about its samples.
struct Layout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    int colourSamples = 1; // 1 grey or index, 3 RGB, 4 CMYK
    int associatedAlpha = -1; // the sample index of associated alpha, or -1
    bool floating() const { return sampleFormat == SAMPLEFORMAT_IEEEFP; }
    bool turned() const { return orientation >= ORIENTATION_LEFTTOP; } // rows become columns
};

// A 16-bit half-precision floating-point value.
double fromHalf(std::uint16_t half)
{
    const int exponent = (half >> 10) & 0x1F;
    const int fraction = half & 0x3FF;
    const double sign = (half & 0x8000) ? -1.0 : 1.0;
    if (exponent == 0)
        return sign * std::ldexp(fraction, -24);
    if (exponent == 31)
        return fraction ? std::nan("") : sign * HUGE_VAL;
    return sign * std::ldexp(fraction + 1024, exponent - 25);
}

// Integer samples of up to 32 bits, kept at their own depth until they become
// bytes: (v x 255 + max / 2) div max, the nearest byte with halves down.
// Products of 32-bit samples that overflow 64 bits.
__extension__ using Wide = unsigned __int128;

class IntegerSamples
{
public:
    using Value = std::uint64_t;

    explicit IntegerSamples(int bits)
        : m_bits(bits)
        , m_max((std::uint64_t(1) << bits) - 1)
    {
        if (bits <= 16) {
            m_bytes.resize(std::size_t(m_max) + 1);
            for (std::uint64_t v = 0; v <= m_max; ++v)
                m_bytes[std::size_t(v)] = std::uint8_t((v * 255 + m_max / 2) / m_max);
        }
    }

    Value full() const { return m_max; }
    std::uint8_t byte(Value v) const
    {
        return m_bytes.empty() ? std::uint8_t((v * 255 + m_max / 2) / m_max) : m_bytes[std::size_t(v)];
    }
    Value inverted(Value v) const { return m_max - v; }
    Value unpremultiplied(Value colour, Value alpha) const
    {
        if (alpha == 0)
            return colour;
        const auto wide = Wide(colour) * m_max * 2 + alpha;
        return Value(std::min<Wide>(m_max, wide / (Wide(alpha) * 2)));
    }
    std::uint8_t cmykByte(Value colour, Value black) const
    {
        const auto max = Wide(m_max);
        const auto kept = (max - colour) * (max - black) * 255;
        const auto whole = max * max;
        return std::uint8_t((kept + whole / 2) / whole);
    }

    // Sample i of a row of samples packed at this depth, as libtiff hands
    // them: 16, 24 and 32 bits in the machine's byte order, others as a
    // stream of bits from the top bit of each byte.
    Value at(const std::uint8_t *row, std::size_t i) const
    {
        switch (m_bits) {
        case 8:
            return row[i];
        case 16: {
            std::uint16_t v = 0;
            std::memcpy(&v, row + i * 2, 2);
            return v;
        }
        case 24:
            if constexpr (std::endian::native == std::endian::little)
                return Value(row[i * 3]) | Value(row[i * 3 + 1]) << 8 | Value(row[i * 3 + 2]) << 16;
            else
                return Value(row[i * 3 + 2]) | Value(row[i * 3 + 1]) << 8 | Value(row[i * 3]) << 16;
        case 32: {
            std::uint32_t v = 0;
            std::memcpy(&v, row + i * 4, 4);
            return v;
        }
        default:
            break;
        }
        const std::uint64_t first = std::uint64_t(i) * std::uint64_t(m_bits);
        Value v = 0;
        for (int taken = 0; taken < m_bits; ++taken) {
            const std::uint64_t bit = first + std::uint64_t(taken);
            v = v << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
        }
        return v;
    }

private:
    int m_bits;
    std::uint64_t m_max;
    std::vector<std::uint8_t> m_bytes;
};

// Floating-point samples, clamped to 0 to 1 when they become bytes.
class FloatSamples
{
public:
    using Value = double;

    explicit FloatSamples(int bits)
        : m_bits(bits)
    {
    }

    static Value full() { return 1.0; }
    static std::uint8_t byte(Value v)
    {
        if (!(v > 0.0)) // NaN as well
            return 0;
        return v >= 1.0 ? 255 : std::uint8_t(std::lround(v * 255.0));
    }
    static Value inverted(Value v) { return 1.0 - v; }
    static Value unpremultiplied(Value colour, Value alpha) { return alpha > 0.0 ? colour / alpha : colour; }
    static std::uint8_t cmykByte(Value colour, Value black)
    {
        const auto clamped = [](double v) { return std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0); };
        return byte((1.0 - clamped(colour)) * (1.0 - clamped(black)));
    }

    Value at(const std::uint8_t *row, std::size_t i) const
    {
        if (m_bits == 16) {
            std::uint16_t v = 0;
            std::memcpy(&v, row + i * 2, 2);
            return fromHalf(v);
        }
        if (m_bits == 32) {
            float v = 0;
            std::memcpy(&v, row + i * 4, 4);
            return v;
        }
        double v = 0;
        std::memcpy(&v, row + i * 8, 8);
        return v;
    }

private:
    int m_bits;
};

// Where each stored pixel goes in the picture as it is meant to be seen.
class Placement
{
public:
    Placement(QImage &picture, const Layout &layout)
        : m_bits(picture.bits())
        , m_bytesPerLine(picture.bytesPerLine())
        , m_layout(layout)
    {
    }

    // Places stored row y, given as 24-bit pixels.
    void place(std::uint32_t y, const std::uint8_t *row) const
    {
        const std::uint32_t width = m_layout.width;
        const std::uint32_t height = m_layout.height;
        switch (m_layout.orientation) {
        case ORIENTATION_TOPRIGHT:
            mirrored(row, rowAt(y), width);
            return;
        case ORIENTATION_BOTRIGHT:
            mirrored(row, rowAt(height - 1 - y), width);
            return;
        case ORIENTATION_BOTLEFT:
            std::memcpy(rowAt(height - 1 - y), row, std::size_t(width) * 3);
            return;
        case ORIENTATION_LEFTTOP: // stored rows are columns from the left, their first pixel at the top
            column(row, y, false);
            return;
        case ORIENTATION_RIGHTTOP: // columns from the right, first pixel at the top
            column(row, height - 1 - y, false);
            return;
        case ORIENTATION_RIGHTBOT: // columns from the right, first pixel at the bottom
            column(row, height - 1 - y, true);
            return;
        case ORIENTATION_LEFTBOT: // columns from the left, first pixel at the bottom
            column(row, y, true);
            return;
        default:
            std::memcpy(rowAt(y), row, std::size_t(width) * 3);
            return;
        }
    }

private:
    std::uint8_t *rowAt(std::uint32_t y) const { return m_bits + qsizetype(y) * m_bytesPerLine; }

    static void mirrored(const std::uint8_t *from, std::uint8_t *to, std::uint32_t width)
    {
        for (std::uint32_t x = 0; x < width; ++x)
            std::memcpy(to + std::size_t(width - 1 - x) * 3, from + std::size_t(x) * 3, 3);
    }

    void column(const std::uint8_t *from, std::uint32_t x, bool upward) const
    {
        const std::uint32_t count = m_layout.width;
        for (std::uint32_t i = 0; i < count; ++i)
            std::memcpy(rowAt(upward ? count - 1 - i : i) + std::size_t(x) * 3, from + std::size_t(i) * 3, 3);
    }

    std::uint8_t *m_bits;
    qsizetype m_bytesPerLine;
    const Layout &m_layout;
};

// Turns stored rows of samples into 24-bit pixels.
template<typename Samples>
class RowConverter
{
public:
    RowConverter(const Layout &layout, const Samples &samples, const std::vector<std::uint8_t> *palette)
        : m_layout(layout)
        , m_samples(samples)
        , m_palette(palette)
    {
    }

    // planes[p] holds the row of plane p; a contiguous row is plane 0 alone.
    void convert(const std::vector<const std::uint8_t *> &planes, std::uint8_t *to) const
    {
        using Value = typename Samples::Value;
        const int spp = m_layout.samplesPerPixel;
        const bool separate = m_layout.planar == PLANARCONFIG_SEPARATE;
        const auto sample = [&](std::uint32_t x, int s) -> Value {
            return separate ? m_samples.at(planes[std::size_t(s)], x)
                            : m_samples.at(planes[0], std::size_t(x) * std::size_t(spp) + std::size_t(s));
        };
        const int alpha = m_layout.associatedAlpha;
        for (std::uint32_t x = 0; x < m_layout.width; ++x, to += 3) {
            Value colour[4] = {};
            for (int s = 0; s < m_layout.colourSamples; ++s)
                colour[s] = sample(x, s);
            if (alpha >= 0 && m_layout.photometric != PHOTOMETRIC_PALETTE) {
                const Value a = sample(x, alpha);
                for (int s = 0; s < m_layout.colourSamples; ++s)
                    colour[s] = m_samples.unpremultiplied(colour[s], a);
            }
            switch (m_layout.photometric) {
            case PHOTOMETRIC_MINISWHITE:
                to[0] = to[1] = to[2] = m_samples.byte(m_samples.inverted(colour[0]));
                break;
            case PHOTOMETRIC_PALETTE:
                if constexpr (std::is_same_v<Value, std::uint64_t>)
                    std::memcpy(to, m_palette->data() + std::size_t(colour[0]) * 3, 3);
                break;
            case PHOTOMETRIC_SEPARATED:
                for (int s = 0; s < 3; ++s)
                    to[s] = m_samples.cmykByte(colour[s], colour[3]);
                break;
            case PHOTOMETRIC_RGB:
            case PHOTOMETRIC_YCBCR: // turned into RGB by libjpeg
                for (int s = 0; s < 3; ++s)
                    to[s] = m_samples.byte(colour[s]);
                break;
            default:
                to[0] = to[1] = to[2] = m_samples.byte(colour[0]);
                break;
            }
        }
    }

private:
    const Layout &m_layout;
    const Samples &m_samples;
    const std::vector<std::uint8_t> *m_palette;
};

// A 16-bit colour map as 24-bit colours, each entry rounded. Maps whose
// entries all lie below 256 were written with 8-bit entries, as some old
// writers did, and are taken as they stand.
std::vector<std::uint8_t> readPalette(TIFF *tiff, int bits)
{
    std::uint16_t *red = nullptr;
    std::uint16_t *green = nullptr;
    std::uint16_t *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        throw DecodingRefusal("its palette is missing");
    const std::size_t entries = std::size_t(1) << bits;
    bool eightBit = true;
    for (std::size_t i = 0; i < entries && eightBit; ++i)
        eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
    std::vector<std::uint8_t> colours(entries * 3);
    const auto scaled = [eightBit](std::uint16_t v) {
        return std::uint8_t(eightBit ? v : (std::uint32_t(v) * 255 + 32767) / 65535);
    };
    for (std::size_t i = 0; i < entries; ++i) {
        colours[i * 3] = scaled(red[i]);
        colours[i * 3 + 1] = scaled(green[i]);
        colours[i * 3 + 2] = scaled(blue[i]);
    }
    return colours;
}

// The layout of the file's first picture, or the refusal of one this reader
// does not take; false for a kind that libtiff's RGBA interface reads.
bool readLayout(TIFF *tiff, Layout &layout)
{
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &layout.orientation);
    if (layout.orientation < ORIENTATION_TOPLEFT || layout.orientation > ORIENTATION_LEFTBOT)
        layout.orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        layout.photometric = layout.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (layout.width == 0 || layout.height == 0)
        throw DecodingRefusal("its size is " + std::to_string(layout.width) + " x " + std::to_string(layout.height)
                              + " pixels");

    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
        layout.colourSamples = 1;
        break;
    case PHOTOMETRIC_RGB:
        layout.colourSamples = 3;
        break;
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inkSet = INKSET_CMYK;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
        if (inkSet != INKSET_CMYK)
            throw DecodingRefusal("its inks are not cyan, magenta, yellow and black");
        layout.colourSamples = 4;
        break;
    }
    case PHOTOMETRIC_YCBCR:
        if (compression != COMPRESSION_JPEG)
            return false;
        // libjpeg turns the colours into RGB as it decodes them.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        layout.colourSamples = 3;
        break;
    default:
        return false;
    }

    const int bits = layout.bitsPerSample;
    if (layout.floating()) {
        if (bits != 16 && bits != 32 && bits != 64)
            throw DecodingRefusal("its floating-point samples have " + std::to_string(bits)
                                  + " bits, not 16, 32 or 64");
        if (layout.photometric == PHOTOMETRIC_PALETTE)
            throw DecodingRefusal("its palette indices are floating-point numbers");
    } else if (layout.sampleFormat == SAMPLEFORMAT_INT) {
        throw DecodingRefusal("its samples are signed numbers, which stand for no colour");
    } else if (layout.sampleFormat != SAMPLEFORMAT_UINT && layout.sampleFormat != SAMPLEFORMAT_VOID) {
        throw DecodingRefusal("its samples are of format " + std::to_string(layout.sampleFormat));
    } else if (bits < 1 || bits > 32) {
        throw DecodingRefusal("its samples have " + std::to_string(bits) + " bits, not 1 to 32");
    } else if (layout.photometric == PHOTOMETRIC_PALETTE && bits > 16) {
        throw DecodingRefusal("its palette indices have " + std::to_string(bits) + " bits, not 1 to 16");
    }
    if (layout.samplesPerPixel < layout.colourSamples)
        throw DecodingRefusal("it has " + std::to_string(layout.samplesPerPixel) + " samples a pixel, fewer than its "
                              + std::to_string(layout.colourSamples) + " colour samples");

    // The first extra sample of associated alpha gives the colours their
    // strength back; any other extra sample is left out.
    std::uint16_t extraCount = 0;
    std::uint16_t *extraKinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds)) {
        for (int i = 0; i < extraCount && layout.colourSamples + i < layout.samplesPerPixel; ++i) {
            if (extraKinds[i] == EXTRASAMPLE_ASSOCALPHA) {
                layout.associatedAlpha = layout.colourSamples + i;
                break;
            }
        }
    }
    return true;
}

// Reads the stored rows band by band, a band being one strip or one row of
// tiles (or one row, where libtiff decodes a strip as its rows are asked
// for), and hands each row with its planes to take(y, planes). A cancel
// stops it between two bands.
template<typename Take>
void readRows(TIFF *tiff, const TiffContext &context, const Layout &layout, const Take &take)
{
    const bool separate = layout.planar == PLANARCONFIG_SEPARATE && layout.samplesPerPixel > 1;
    const int planes = separate ? layout.samplesPerPixel : 1;
    const int samplesInRow = separate ? 1 : layout.samplesPerPixel;
    const auto rowBytes =
        std::size_t((std::uint64_t(layout.width) * std::uint64_t(samplesInRow) * layout.bitsPerSample + 7) / 8);
    std::vector<const std::uint8_t *> rowPlanes(static_cast<std::size_t>(planes));

    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0;
        std::uint32_t tileLength = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
        const tmsize_t tileBytes = TIFFTileSize(tiff);
        if (tileWidth == 0 || tileLength == 0 || tileBytes <= 0)
            refuse(context, "its tiles have no size");
        const auto tileRowBytes = std::size_t(TIFFTileRowSize(tiff));
        const auto columnBytes =
            std::size_t((std::uint64_t(tileWidth) * std::uint64_t(samplesInRow) * layout.bitsPerSample) / 8);
        const bool byteAligned = (std::uint64_t(tileWidth) * samplesInRow * layout.bitsPerSample) % 8 == 0;
        if (!byteAligned)
            throw DecodingRefusal("its tiles do not start on a byte");
        const std::uint32_t across = (layout.width + tileWidth - 1) / tileWidth;
        const std::size_t bandRowBytes = std::size_t(across) * columnBytes;
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
        std::vector<std::vector<std::uint8_t>> band(std::size_t(planes),
                                                    std::vector<std::uint8_t>(bandRowBytes * tileLength));
        for (std::uint32_t top = 0; top < layout.height; top += tileLength) {
            stopIfCancelled();
            const std::uint32_t rows = std::min(tileLength, layout.height - top);
            for (int p = 0; p < planes; ++p) {
                for (std::uint32_t i = 0; i < across; ++i) {
                    const ttile_t number = TIFFComputeTile(tiff, i * tileWidth, top, 0, std::uint16_t(p));
                    if (TIFFReadEncodedTile(tiff, number, tile.data(), tileBytes) < 0)
                        refuse(context, "libtiff cannot read its pixels");
                    for (std::uint32_t r = 0; r < rows; ++r)
                        std::memcpy(band[std::size_t(p)].data() + r * bandRowBytes + i * columnBytes,
                                    tile.data() + r * tileRowBytes, columnBytes);
                }
            }
            for (std::uint32_t r = 0; r < rows; ++r) {
                for (int p = 0; p < planes; ++p)
                    rowPlanes[std::size_t(p)] = band[std::size_t(p)].data() + r * bandRowBytes;
                take(top + r, rowPlanes);
            }
        }
        return;
    }

    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, layout.height);
    if (!separate) {
        // Row by row: libtiff decodes a strip as its rows are asked for, so
        // that no more than a row is kept besides the picture.
        std::vector<std::uint8_t> row(std::max<std::size_t>(rowBytes, std::size_t(TIFFScanlineSize(tiff))));
        rowPlanes[0] = row.data();
        for (std::uint32_t y = 0; y < layout.height; ++y) {
            stopIfCancelled();
            if (TIFFReadScanline(tiff, row.data(), y, 0) < 0)
                refuse(context, "libtiff cannot read its pixels");
            take(y, rowPlanes);
        }
        return;
    }
    // Planes apart: a strip of each plane at a time.
    const std::uint32_t stripsPerPlane = (layout.height + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<std::vector<std::uint8_t>> strips(std::size_t(planes),
                                                  std::vector<std::uint8_t>(rowBytes * rowsPerStrip));
    for (std::uint32_t strip = 0; strip < stripsPerPlane; ++strip) {
        stopIfCancelled();
        const std::uint32_t top = strip * rowsPerStrip;
        const std::uint32_t rows = std::min(rowsPerStrip, layout.height - top);
        for (int p = 0; p < planes; ++p) {
            auto &data = strips[std::size_t(p)];
            if (TIFFReadEncodedStrip(tiff, strip + std::uint32_t(p) * stripsPerPlane, data.data(),
                                     tmsize_t(rowBytes * rows))
                < 0)
                refuse(context, "libtiff cannot read its pixels");
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            for (int p = 0; p < planes; ++p)
                rowPlanes[std::size_t(p)] = strips[std::size_t(p)].data() + r * rowBytes;
            take(top + r, rowPlanes);
        }
    }
}

QSize shownSize(const Layout &layout)
{
    const auto width = int(std::min<std::uint32_t>(layout.width, 0x7FFFFFFF));
    const auto height = int(std::min<std::uint32_t>(layout.height, 0x7FFFFFFF));
    return layout.turned() ? QSize(height, width) : QSize(width, height);
}

template<typename Samples>
QImage readConverted(TIFF *tiff, const TiffContext &context, const Layout &layout, const Samples &samples,
                     const PictureAllocation &allocate)
{
    std::vector<std::uint8_t> palette;
    if (layout.photometric == PHOTOMETRIC_PALETTE)
        palette = readPalette(tiff, layout.bitsPerSample);
    QImage picture = allocate(shownSize(layout));
    const Placement placement(picture, layout);
    const RowConverter<Samples> converter(layout, samples, &palette);
    std::vector<std::uint8_t> row(std::size_t(layout.width) * 3);
    readRows(tiff, context, layout, [&](std::uint32_t y, const std::vector<const std::uint8_t *> &planes) {
        converter.convert(planes, row.data());
        placement.place(y, row.data());
    });
    return picture;
}

// YCbCr outside JPEG and the CIE kinds, through libtiff's RGBA interface.
// It premultiplies colours by an unassociated alpha, so such extra samples
// are declared unspecified first; it then leaves them out. It is asked for
// the rows in the order they are stored, since it turns some orientations
// the wrong way, and they are placed here as for every other kind.
QImage readThroughRgba(TIFF *tiff, const TiffContext &context, const PictureAllocation &allocate)
{
    std::uint16_t extraCount = 0;
    std::uint16_t *extraKinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0
        && std::find(extraKinds, extraKinds + extraCount, EXTRASAMPLE_UNASSALPHA) != extraKinds + extraCount) {
        const std::vector<std::uint16_t> unspecified(extraCount, EXTRASAMPLE_UNSPECIFIED);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, extraCount, unspecified.data());
    }
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message))
        throw DecodingRefusal(message);
    const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage *)> ending(&image, TIFFRGBAImageEnd);
    Layout layout;
    layout.width = image.width;
    layout.height = image.height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &layout.orientation);
    if (layout.orientation < ORIENTATION_TOPLEFT || layout.orientation > ORIENTATION_LEFTBOT)
        layout.orientation = ORIENTATION_TOPLEFT;
    image.req_orientation = layout.orientation;
    QImage picture = allocate(shownSize(layout));
    const Placement placement(picture, layout);
    const auto width = std::size_t(layout.width);
    const std::uint32_t bandRows = std::max<std::uint32_t>(1, std::uint32_t((4 << 20) / (width * 4)));
    std::vector<std::uint32_t> band(std::size_t(std::min(bandRows, layout.height)) * width);
    std::vector<std::uint8_t> row(width * 3);
    for (std::uint32_t top = 0; top < layout.height; top += bandRows) {
        stopIfCancelled();
        const std::uint32_t rows = std::min(bandRows, layout.height - top);
        image.row_offset = int(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.data(), layout.width, rows))
            refuse(context, "libtiff cannot read its pixels");
        for (std::uint32_t i = 0; i < rows; ++i) {
            const std::uint32_t *from = band.data() + std::size_t(i) * width;
            for (std::size_t x = 0; x < width; ++x) {
                row[x * 3] = std::uint8_t(TIFFGetR(from[x]));
                row[x * 3 + 1] = std::uint8_t(TIFFGetG(from[x]));
                row[x * 3 + 2] = std::uint8_t(TIFFGetB(from[x]));
            }
            placement.place(top + i, row.data());
        }
    }
    return picture;
}

} // namespace

QImage readTiffPicture(QIODevice &device, const PictureAllocation &allocate)
{
    TiffContext context;
    context.device = &device;
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &context);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &context);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(pictureAllocationLimitMiB) << 20);
    // "m": no memory mapping, which a device does not offer.
    TIFF *tiff =
        TIFFClientOpenExt(fileName, "rm", &context, onRead, onWrite, onSeek, onClose, onSize, onMap, onUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        refuse(context, "libtiff cannot open it");
    const std::unique_ptr<TIFF, void (*)(TIFF *)> closing(tiff, TIFFClose);

    if (!context.lostTag.empty())
        throw DecodingRefusal(context.lostTag);
    Layout layout;
    if (!readLayout(tiff, layout))
        return readThroughRgba(tiff, context, allocate);
    if (layout.floating())
        return readConverted(tiff, context, layout, FloatSamples(layout.bitsPerSample), allocate);
    return readConverted(tiff, context, layout, IntegerSamples(layout.bitsPerSample), allocate);
}
