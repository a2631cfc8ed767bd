// Feeds arbitrary bytes to the picture loader as a file of one of the
// supported kinds. The first byte chooses the extension; the rest is the file.
#include "pictureinput.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::array extensions = {"",    "png", "xpm", "bmp", "cur", "ico",  "icns", "jpg", "jpe",  "jfif",
                                   "tif", "gif", "pbm", "pgm", "ppm", "webp", "tga",  "PNG", "jpeg", "tiff"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startPictureFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    PictureInput input(data, size, extensions);
    try {
        const QImage picture = loadPicture(input.device, input.extension, QStringLiteral("fuzz"));
        // The editor converts every picture it keeps to 24 bits.
        const QImage kept = picture.convertToFormat(QImage::Format_RGB888);
        if (!picture.isNull() && kept.isNull() && picture.sizeInBytes() < (1 << 28))
            std::abort();
    } catch (const PlatformError &) {
    }
    return 0;
}
