#pragma once

#include "platform/pictureloader.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>

/// What the picture fuzz targets share: Qt started on its offscreen platform
/// with the editor's allocation limit, and the input read as a file whose
/// extension its first byte chooses from a target's table.
inline void startPictureFuzzing(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    applyPictureAllocationLimit();
}

/// The bytes after the first as a read-only device; the first byte picks the
/// extension.
class PictureInput
{
public:
    template<typename Table>
    PictureInput(const std::uint8_t *data, std::size_t size, const Table &extensions)
        : extension(QString::fromLatin1(extensions[data[0] % extensions.size()]))
        , bytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)))
    {
        device.setBuffer(&bytes);
        device.open(QIODevice::ReadOnly);
    }

    const QString extension;
    QByteArray bytes;
    QBuffer device;
};
