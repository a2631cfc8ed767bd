// WebP through libwebp's incremental decoder rather than Qt's reader, which
// decodes into a 32-bit picture that is then converted, so that two
// pictures exist at once. Here libwebp writes 24-bit rows straight into the
// picture as the file's bytes come in, alpha left out and each pixel keeping
// its colour, or 32-bit rows with their alpha not premultiplied when asked
// to keep it, and a file that ends before the picture does is refused.
// Animations are left to Qt's reader, which takes their first frame.
#include "byteinput.h"
#include "cancellation.h"
#include "picturedecoders.h"

#include <QIODevice>

#include <webp/decode.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string statusText(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return "libwebp has not enough memory for it";
    case VP8_STATUS_INVALID_PARAM:
        return "libwebp was given a wrong parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
        return "its compressed data is damaged";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "it uses a feature libwebp does not support";
    case VP8_STATUS_NOT_ENOUGH_DATA:
    case VP8_STATUS_SUSPENDED:
        return "the file ends before the picture does";
    default:
        return "libwebp cannot read it";
    }
}

} // namespace

bool isAnimatedWebp(const QByteArray &start)
{
    WebPBitstreamFeatures features;
    return WebPGetFeatures(reinterpret_cast<const uint8_t *>(start.constData()), std::size_t(start.size()), &features)
        == VP8_STATUS_OK
        && features.has_animation;
}

QImage readWebpPicture(QIODevice &device, const PictureAllocation &allocate, const PictureAllocation &allocateWithAlpha)
{
    std::vector<uint8_t> chunk(64 * 1024);
    const auto readChunk = [&device, &chunk] {
        stopIfCancelled();
        const qint64 got = device.read(reinterpret_cast<char *>(chunk.data()), qint64(chunk.size()));
        if (got < 0)
            throw DecodingRefusal("it cannot be read: " + device.errorString().toStdString());
        return std::size_t(got);
    };
    // The header tells the size; it lies in the first bytes of the file,
    // which are read until it is whole.
    std::vector<uint8_t> start;
    WebPBitstreamFeatures features;
    VP8StatusCode header = VP8_STATUS_NOT_ENOUGH_DATA;
    while (header == VP8_STATUS_NOT_ENOUGH_DATA && start.size() < chunk.size() * 4) {
        const std::size_t got = readChunk();
        if (got == 0)
            break;
        start.insert(start.end(), chunk.begin(), chunk.begin() + qsizetype(got));
        header = WebPGetFeatures(start.data(), start.size(), &features);
    }
    if (header != VP8_STATUS_OK)
        throw DecodingRefusal(header == VP8_STATUS_NOT_ENOUGH_DATA ? statusText(header)
                                                                   : "it does not start as a WebP file does");
    const bool keepsAlpha = allocateWithAlpha && features.has_alpha;
    const QSize size(features.width, features.height);
    QImage picture = keepsAlpha ? allocateWithAlpha(size) : allocate(size);
    const std::unique_ptr<WebPIDecoder, void (*)(WebPIDecoder *)> decoder(
        WebPINewRGB(keepsAlpha ? MODE_RGBA : MODE_RGB, picture.bits(), std::size_t(picture.sizeInBytes()),
                    int(picture.bytesPerLine())),
        WebPIDelete);
    if (!decoder)
        throw DecodingRefusal(statusText(VP8_STATUS_OUT_OF_MEMORY));
    const VP8StatusCode first = WebPIAppend(decoder.get(), start.data(), start.size());
    if (first == VP8_STATUS_OK)
        return picture;
    if (first != VP8_STATUS_SUSPENDED)
        throw DecodingRefusal(statusText(first));
    for (;;) {
        const std::size_t got = readChunk();
        if (got == 0)
            throw DecodingRefusal(statusText(VP8_STATUS_SUSPENDED));
        const VP8StatusCode status = WebPIAppend(decoder.get(), chunk.data(), got);
        if (status == VP8_STATUS_OK)
            return picture;
        if (status != VP8_STATUS_SUSPENDED)
            throw DecodingRefusal(statusText(status));
    }
}
