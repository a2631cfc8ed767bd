// Feeds arbitrary bytes to the ICO, CUR and ICNS readers through the picture
// loader: the first byte chooses the extension. Every picture read must be a
// whole 24-bit picture with its padding 0.
#include "pictureinput.h"
#include "platform/bitmap.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"

#include <array>
#include <cstdlib>

namespace {

constexpr std::array extensions = {"ico", "cur", "icns"};

} // namespace

std::span<const char *const> pictureExtensions()
{
    return extensions;
}

void fuzzPicture(PictureInput &input)
{
    try {
        const QImage picture = loadPicture(input.device, input.extension, QStringLiteral("fuzz"));
        if (picture.format() != pictureFormat || picture.bytesPerLine() != rowBytes24(picture.width()))
            std::abort();
        const qsizetype used = qsizetype(picture.width()) * 3;
        for (int y = 0; y < picture.height(); ++y) {
            const uchar *row = picture.constScanLine(y);
            for (qsizetype x = used; x < picture.bytesPerLine(); ++x) {
                if (row[x] != 0)
                    std::abort();
            }
        }
    } catch (const PlatformError &) {
    }
}
