/*
 * Wraps each libFuzzer input as an in-memory file and passes it to the linked target's
 * fuzzPicture.
 */
#include "pictureinput.h"

#include "platform/pictureloader.h"

#include <QGuiApplication>

// The first byte modulo the table's length picks the entry: 7 with 3 extensions gives entry 1. The
// bytes are not copied, so data must outlive this object.
PictureInput::PictureInput(const std::uint8_t *data, std::size_t size, std::span<const char *const> extensions)
    : extension(QString::fromLatin1(extensions[data[0] % extensions.size()]))
    , bytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)))
{
    device.setBuffer(&bytes);
    device.open(QIODevice::ReadOnly);
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Must come before the application, whose constructor reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QGuiApplication application(*argc, *argv);
    applyPictureAllocationLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    PictureInput input(data, size, pictureExtensions());
    fuzzPicture(input);
    return 0;
}
