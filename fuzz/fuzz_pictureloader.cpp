// Feeds arbitrary bytes to the picture loader as a file of one of the
// supported kinds. The first byte chooses the extension; the rest is the file.
#include "pictureinput.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"

#include <array>
#include <cstdlib>

namespace {

constexpr std::array extensions = {"",    "png", "xpm", "bmp", "cur", "ico",  "icns", "jpg", "jpe",  "jfif",
                                   "tif", "gif", "pbm", "pgm", "ppm", "webp", "tga",  "PNG", "jpeg", "tiff"};

} // namespace

std::span<const char *const> pictureExtensions()
{
    return extensions;
}

void fuzzPicture(PictureInput &input)
{
    try {
        const QImage picture = loadPicture(input.device, input.extension, QStringLiteral("fuzz"));
        // The editor converts every picture it keeps to 24 bits.
        const QImage kept = picture.convertToFormat(QImage::Format_RGB888);
        if (!picture.isNull() && kept.isNull() && picture.sizeInBytes() < (1 << 28))
            std::abort();
    } catch (const PlatformError &) {
    }
}
