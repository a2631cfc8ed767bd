// Feeds arbitrary bytes to the picture loader as a file of one of the
// supported kinds. The first byte chooses the extension; the rest is the file.
#include "platform/pictureloader.h"
#include "platform/platformerror.h"

#include <QBuffer>
#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::array extensions = {"",    "png", "xpm", "bmp", "cur", "ico",  "icns", "jpg", "jpe",  "jfif",
                                   "tif", "gif", "pbm", "pgm", "ppm", "webp", "tga",  "PNG", "jpeg", "tiff"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    applyPictureAllocationLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char *extension = extensions[data[0] % extensions.size()];
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        const QImage picture = loadPicture(device, QString::fromLatin1(extension), QStringLiteral("fuzz"));
        // The editor converts every picture it keeps to 24 bits.
        const QImage kept = picture.convertToFormat(QImage::Format_RGB888);
        if (!picture.isNull() && kept.isNull() && picture.sizeInBytes() < (1 << 28))
            std::abort();
    } catch (const PlatformError &) {
    }
    return 0;
}
