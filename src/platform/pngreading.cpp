// PNG through libpng rather than Qt's reader: Qt 6.4 leaves columns of a
// 16-bit RGB picture with a transparent colour (tRNS) unwritten, so heap bytes
// reach the picture, and turns the transparent grey of 1-, 2- and 4-bit grey
// pictures black. Here no transparency is expanded at all: the alpha channel,
// or the tRNS colour, is simply left out, and every sample keeps its value.
#include "bmpreader.h"
#include "cancellation.h"
#include "picturedecoders.h"

#include <QIODevice>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <functional>
#include <string>

namespace {

// What the libpng callbacks share with the reading.
struct PngContext
{
    QIODevice *device = nullptr;
    char reason[256] = {}; // libpng's own message, or the read callback's
};

void onError(png_structp png, png_const_charp message)
{
    auto *context = static_cast<PngContext *>(png_get_error_ptr(png));
    if (context->reason[0] == 0)
        qstrncpy(context->reason, message, sizeof context->reason);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp)
{
    // Warnings are about ancillary chunks, whose damage leaves the pixels whole.
}

void onRead(png_structp png, png_bytep data, size_t length)
{
    auto *context = static_cast<PngContext *>(png_get_io_ptr(png));
    qint64 got = 0;
    while (got < qint64(length)) {
        const qint64 part = context->device->read(reinterpret_cast<char *>(data) + got, qint64(length) - got);
        if (part < 0) {
            // The system's reason, not a short file: the picture may be whole on
            // the disk. The text is made in a block of its own, since the error
            // jump leaves this function without running destructors.
            {
                const std::string reason = "it cannot be read: " + context->device->errorString().toStdString();
                qstrncpy(context->reason, reason.c_str(), sizeof context->reason);
            }
            png_error(png, context->reason);
        }
        if (part == 0)
            break;
        got += part;
    }
    if (got != qint64(length))
        png_error(png, "the file ends before the picture does");
}

// Owns libpng's two structures.
class PngReading
{
public:
    explicit PngReading(PngContext &context)
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (!m_png || !m_info)
            throw DecodingRefusal("libpng cannot be started");
        png_set_read_fn(m_png, &context, onRead);
    }
    ~PngReading() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReading(const PngReading &) = delete;
    PngReading &operator=(const PngReading &) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// The steps that libpng may leave by its error jump. It is kept apart from
// every object with a destructor, which a jump would not run; the picture is
// created by the caller between the two calls.
bool readHeader(const PngReading &reading, int &colourType)
{
    png_structp png = reading.png();
    png_infop info = reading.info();
    if (setjmp(png_jmpbuf(png))) // NOLINT(modernize-avoid-setjmp-longjmp): libpng reports errors by a jump
        return false;
    png_read_info(png, info);
    colourType = png_get_color_type(png, info);
    // 16-bit samples rounded to the nearest 8-bit value, not cut.
    png_set_scale_16(png);
    // Colour indices come one a byte and are looked up here: libpng would
    // give an index past the palette a colour the file never names.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Where libpng writes row y, and what is done with it once its last pass is in.
struct RowTarget
{
    std::function<uchar *(int y)> rowAt;
    std::function<void(int y)> finished;
};

bool readRows(const PngReading &reading, const RowTarget &target, int height, int passes)
{
    png_structp png = reading.png();
    if (setjmp(png_jmpbuf(png))) // NOLINT(modernize-avoid-setjmp-longjmp): libpng reports errors by a jump
        return false;
    // An interlaced picture comes in passes, each adding pixels to rows
    // that hold the passes before it.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, target.rowAt(y), nullptr);
            if (pass == passes - 1)
                target.finished(y);
        }
    }
    // The end chunk and the checksums after the pixels: a file damaged there
    // is refused as well.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

QImage readPngPicture(QIODevice &device, const PictureAllocation &allocate)
{
    PngContext context;
    context.device = &device;
    PngReading reading(context);
    int colourType = 0;
    if (!readHeader(reading, colourType))
        throw DecodingRefusal(context.reason);
    const int width = int(png_get_image_width(reading.png(), reading.info()));
    const int height = int(png_get_image_height(reading.png(), reading.info()));
    QImage picture = allocate(QSize(width, height));
    const int passes = png_get_interlace_type(reading.png(), reading.info()) == PNG_INTERLACE_NONE ? 1 : 7;
    uchar *const bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // Asked for every row of every pass, so a cancel stops the reading between two rows.
    const auto rowAt = [bits, bytesPerLine](int y) {
        stopIfCancelled();
        return bits + qsizetype(y) * bytesPerLine;
    };
    if (colourType != PNG_COLOR_TYPE_PALETTE) {
        if (png_get_rowbytes(reading.png(), reading.info()) != size_t(width) * 3)
            throw DecodingRefusal("libpng does not give it as 8-bit red, green and blue");
        const RowTarget target{rowAt, [](int) {}};
        if (!readRows(reading, target, height, passes))
            throw DecodingRefusal(context.reason);
        return picture;
    }

    if (png_get_rowbytes(reading.png(), reading.info()) != size_t(width))
        throw DecodingRefusal("libpng does not give it as one colour index a byte");
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(reading.png(), reading.info(), &palette, &colours);
    // libpng writes the indices, one a byte, at the start of the picture's own
    // row, where the passes of an interlaced picture add to them; once the
    // row is whole they are looked up from its right end, so that each pixel's
    // three bytes land at or past the index read, and no other copy of the
    // picture is needed.
    int largest = 0;
    const RowTarget target{rowAt, [&](int y) {
                               uchar *const row = rowAt(y);
                               for (int x = width - 1; x >= 0; --x) {
                                   const int i = row[x];
                                   largest = std::max(largest, i);
                                   const png_color colour = i < colours ? palette[i] : png_color{0, 0, 0};
                                   uchar *to = row + qsizetype(x) * 3;
                                   to[0] = colour.red;
                                   to[1] = colour.green;
                                   to[2] = colour.blue;
                               }
                           }};
    if (!readRows(reading, target, height, passes))
        throw DecodingRefusal(context.reason);
    if (largest >= colours)
        throw DecodingRefusal("a pixel's colour index " + std::to_string(largest) + " lies past its palette of "
                              + std::to_string(colours) + " colours");
    return picture;
}
