// TIFF through libtiff's RGBA interface rather than Qt's reader, which gives
// pictures with unassociated alpha premultiplied: fully transparent pixels
// black, half transparent ones darkened. libtiff's interface does the same
// when it sees an alpha channel, so its extra samples are declared
// unspecified before it looks: it then leaves them out and passes every
// colour on as stored. It still reads every photometric kind, depth, layout,
// orientation and compression that libtiff knows.
#include "bmpreader.h"
#include "cancellation.h"
#include "picturedecoders.h"
#include "pictureloader.h"

#include <QIODevice>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char *fileName = "picture";

// The first error libtiff reports while reading a file.
struct TiffContext
{
    QIODevice *device = nullptr;
    std::string reason;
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

int onWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1; // unknown tags and the like leave the pixels whole
}

tmsize_t onRead(thandle_t handle, void *to, tmsize_t length)
{
    return tmsize_t(static_cast<TiffContext *>(handle)->device->read(static_cast<char *>(to), qint64(length)));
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

    std::uint16_t extraCount = 0;
    std::uint16_t *extraKinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0) {
        const std::vector<std::uint16_t> unspecified(extraCount, EXTRASAMPLE_UNSPECIFIED);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, extraCount, unspecified.data());
    }

    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message))
        throw DecodingRefusal(message);
    const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage *)> ending(&image, TIFFRGBAImageEnd);
    image.req_orientation = ORIENTATION_TOPLEFT;
    const auto width = int(std::min<std::uint32_t>(image.width, 0x7FFFFFFF));
    const auto height = int(std::min<std::uint32_t>(image.height, 0x7FFFFFFF));
    QImage picture = allocate(QSize(width, height));

    // Bands of whole strips or tiles, so none is decoded twice. Rows stored
    // in another order than from the top are turned in one band.
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    std::int64_t bandRows = height;
    if (orientation == ORIENTATION_TOPLEFT && unit > 0) {
        const std::int64_t wanted = std::max<std::int64_t>(1, (4 << 20) / (std::int64_t(width) * 4));
        bandRows = std::min<std::int64_t>(height, (wanted + unit - 1) / unit * unit);
    }
    std::vector<std::uint32_t> band(std::size_t(bandRows) * std::size_t(width));
    for (std::int64_t top = 0; top < height; top += bandRows) {
        stopIfCancelled();
        const auto rows = int(std::min<std::int64_t>(bandRows, height - top));
        image.row_offset = int(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.data(), std::uint32_t(width), std::uint32_t(rows)))
            refuse(context, "libtiff cannot read its pixels");
        for (int i = 0; i < rows; ++i) {
            const std::uint32_t *from = band.data() + std::size_t(i) * std::size_t(width);
            uchar *to = picture.scanLine(int(top) + i);
            for (int x = 0; x < width; ++x, to += 3) {
                to[0] = uchar(TIFFGetR(from[x]));
                to[1] = uchar(TIFFGetG(from[x]));
                to[2] = uchar(TIFFGetB(from[x]));
            }
        }
    }
    return picture;
}
