#include "bmpwriter.h"

#include "platform/bitmap.h"
#include "platform/platformerror.h"

#include <QByteArray>
#include <QDir>
#include <QFileDevice>
#include <QIODevice>

#include <limits>

namespace {

void putLittleEndian(QByteArray &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

void writeAll(QIODevice &device, const char *data, qint64 size)
{
    if (device.write(data, size) == size)
        return;
    // Name the file when there is one, as the user chose it.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const QString target =
        file ? QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file->fileName())) : QStringLiteral("the picture");
    throw PlatformError(QStringLiteral("Cannot write %1: %2").arg(target, device.errorString()));
}

} // namespace

std::int64_t BmpWriter::rowBytes(int width)
{
    return (std::int64_t(width) * 3 + 3) & ~std::int64_t(3);
}

std::int64_t BmpWriter::fileBytes(int width, int height)
{
    return headerSize + rowBytes(width) * height;
}

void BmpWriter::write(const QImage &picture, QIODevice &device)
{
    Q_ASSERT(picture.isNull() || picture.format() == pictureFormat);
    const int width = picture.width();
    const int height = picture.height();
    const std::int64_t fileSize = fileBytes(width, height);
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        throw PlatformError(
            QStringLiteral("A picture of %1 x %2 pixels is too large for a BMP file, which holds at most 4 GB; "
                           "save it under a name ending in .png instead")
                .arg(width)
                .arg(height));

    QByteArray header;
    header.reserve(headerSize);
    header.append("BM", 2);
    putLittleEndian(header, std::uint32_t(fileSize), 4);
    putLittleEndian(header, 0, 2); // reserved
    putLittleEndian(header, 0, 2); // reserved
    putLittleEndian(header, headerSize, 4); // offset of the pixels
    putLittleEndian(header, 40, 4); // size of the information header
    putLittleEndian(header, std::uint32_t(width), 4);
    putLittleEndian(header, std::uint32_t(height), 4); // positive: rows stored bottom-up
    putLittleEndian(header, 1, 2); // planes
    putLittleEndian(header, 24, 2); // bits per pixel
    putLittleEndian(header, 0, 4); // no compression
    putLittleEndian(header, std::uint32_t(fileSize - headerSize), 4);
    putLittleEndian(header, pixelsPerMetre, 4);
    putLittleEndian(header, pixelsPerMetre, 4);
    putLittleEndian(header, 0, 4); // colours used: no colour table
    putLittleEndian(header, 0, 4); // important colours
    writeAll(device, header.constData(), header.size());

    // The padding bytes stay 0 from here on; only the pixels are refilled.
    QByteArray row(qsizetype(rowBytes(width)), '\0');
    char *out = row.data();
    for (int y = height - 1; y >= 0; --y) {
        const uchar *in = picture.constScanLine(y);
        for (int x = 0; x < width; ++x, in += 3) {
            out[3 * x] = char(in[2]);
            out[3 * x + 1] = char(in[1]);
            out[3 * x + 2] = char(in[0]);
        }
        writeAll(device, row.constData(), row.size());
    }
}
