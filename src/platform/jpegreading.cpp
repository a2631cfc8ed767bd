// JPEG through libjpeg rather than Qt's reader, which shows a file that ends
// early with its missing part grey, and decodes into a 32-bit picture that
// is then converted, so that two pictures exist at once. Here libjpeg writes
// each row straight into the 24-bit picture, and a file that ends before its
// last row is refused.
#include "byteinput.h"
#include "cancellation.h"
#include "picturedecoders.h"

#include <QIODevice>

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace {

constexpr std::size_t inputBytes = 64 * 1024;

// What libjpeg's callbacks share with the reading.
struct JpegContext
{
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    std::jmp_buf jump{};
    QIODevice *device = nullptr;
    std::vector<JOCTET> input = std::vector<JOCTET>(inputBytes);
    std::string reason;
    std::string warnings; // those about corrupt data, which libjpeg reads on past
};

JpegContext &contextOf(j_common_ptr jpeg)
{
    return *static_cast<JpegContext *>(jpeg->client_data);
}

std::string messageOf(j_common_ptr jpeg)
{
    char message[JMSG_LENGTH_MAX] = {};
    jpeg->err->format_message(jpeg, message);
    return message;
}

[[noreturn]] void onError(j_common_ptr jpeg)
{
    JpegContext &context = contextOf(jpeg);
    if (context.reason.empty())
        context.reason = messageOf(jpeg);
    std::longjmp(context.jump, 1); // NOLINT(modernize-avoid-setjmp-longjmp): libjpeg's errors may only leave by a jump
}

void onMessage(j_common_ptr jpeg, int level)
{
    // Level -1 is a warning; the others are traces.
    if (level != -1)
        return;
    JpegContext &context = contextOf(jpeg);
    const std::string message = messageOf(jpeg);
    if (context.warnings.find(message) == std::string::npos)
        context.warnings += (context.warnings.empty() ? "" : "; ") + message;
}

void onInit(j_decompress_ptr) {}

boolean onFill(j_decompress_ptr jpeg)
{
    JpegContext &context = contextOf(reinterpret_cast<j_common_ptr>(jpeg));
    const qint64 got = context.device->read(reinterpret_cast<char *>(context.input.data()), qint64(inputBytes));
    if (got <= 0) {
        // The system's reason when the reading fails: the picture may be
        // whole on the disk.
        context.reason = got < 0 ? "it cannot be read: " + context.device->errorString().toStdString()
                                 : "the file ends before the picture does";
        // NOLINTNEXTLINE(modernize-avoid-setjmp-longjmp): libjpeg's errors may only leave by a jump
        std::longjmp(context.jump, 1);
    }
    jpeg->src->next_input_byte = context.input.data();
    jpeg->src->bytes_in_buffer = std::size_t(got);
    return TRUE;
}

void onSkip(j_decompress_ptr jpeg, long count)
{
    while (count > 0) {
        if (jpeg->src->bytes_in_buffer == 0)
            onFill(jpeg);
        const auto part = std::min<std::size_t>(std::size_t(count), jpeg->src->bytes_in_buffer);
        jpeg->src->next_input_byte += part;
        jpeg->src->bytes_in_buffer -= part;
        count -= long(part);
    }
}

void onTerm(j_decompress_ptr) {}

// Owns libjpeg's decompression.
class JpegReading
{
public:
    explicit JpegReading(JpegContext &context)
    {
        m_jpeg.err = jpeg_std_error(&context.errors);
        context.errors.error_exit = onError;
        context.errors.emit_message = onMessage;
        m_jpeg.client_data = &context;
    }
    ~JpegReading() { jpeg_destroy_decompress(&m_jpeg); }
    JpegReading(const JpegReading &) = delete;
    JpegReading &operator=(const JpegReading &) = delete;

    jpeg_decompress_struct &jpeg() { return m_jpeg; }

private:
    jpeg_decompress_struct m_jpeg{};
};

// The steps that libjpeg may leave by its error jump, kept apart from every
// object with a destructor, which a jump would not run.
bool start(JpegContext &context, jpeg_decompress_struct &jpeg)
{
    if (setjmp(context.jump)) // NOLINT(cert-err52-cpp,modernize-avoid-setjmp-longjmp): libjpeg reports errors by a jump
        return false;
    jpeg_create_decompress(&jpeg);
    context.source.init_source = onInit;
    context.source.fill_input_buffer = onFill;
    context.source.skip_input_data = onSkip;
    context.source.resync_to_restart = jpeg_resync_to_restart;
    context.source.term_source = onTerm;
    jpeg.src = &context.source;
    jpeg_read_header(&jpeg, TRUE);
    // CMYK and YCCK come as CMYK, turned into RGB here; the rest as RGB.
    jpeg.out_color_space = jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&jpeg);
    return true;
}

bool readRows(JpegContext &context, jpeg_decompress_struct &jpeg, uchar *bits, qsizetype bytesPerLine, JSAMPLE *cmykRow)
{
    if (setjmp(context.jump)) // NOLINT(cert-err52-cpp,modernize-avoid-setjmp-longjmp): libjpeg reports errors by a jump
        return false;
    // Adobe's writers store CMYK inverted, as most CMYK JPEG files are.
    const bool inverted = jpeg.saw_Adobe_marker != 0;
    while (jpeg.output_scanline < jpeg.output_height) {
        // A cancel leaves by the same way as an error, past no libjpeg frame.
        if (workCancelled())
            return false;
        uchar *to = bits + qsizetype(jpeg.output_scanline) * bytesPerLine;
        JSAMPROW row = cmykRow ? cmykRow : to;
        jpeg_read_scanlines(&jpeg, &row, 1);
        if (!cmykRow)
            continue;
        for (JDIMENSION x = 0; x < jpeg.output_width; ++x, to += 3) {
            const JSAMPLE *ink = cmykRow + std::size_t(x) * 4;
            const unsigned black = inverted ? ink[3] : 255u - ink[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned kept = inverted ? ink[c] : 255u - ink[c];
                to[c] = uchar((kept * black + 127) / 255);
            }
        }
    }
    return true;
}

[[noreturn]] void refuse(const JpegContext &context)
{
    const std::string &warnings = context.warnings;
    throw DecodingRefusal(warnings.empty() ? context.reason : warnings + "; " + context.reason);
}

} // namespace

QImage readJpegPicture(QIODevice &device, const PictureAllocation &allocate)
{
    JpegContext context;
    context.device = &device;
    JpegReading reading(context);
    jpeg_decompress_struct &jpeg = reading.jpeg();
    if (!start(context, jpeg))
        refuse(context);
    QImage picture = allocate(QSize(int(jpeg.output_width), int(jpeg.output_height)));
    std::vector<JSAMPLE> cmykRow(jpeg.out_color_space == JCS_CMYK ? std::size_t(jpeg.output_width) * 4 : 0);
    if (!readRows(context, jpeg, picture.bits(), picture.bytesPerLine(), cmykRow.empty() ? nullptr : cmykRow.data())) {
        stopIfCancelled();
        refuse(context);
    }
    return picture;
}
