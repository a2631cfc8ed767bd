// Feeds arbitrary bytes to the reading of a map's picture, as Ctrl+O reads
// one, through the decoders of our own: the first byte chooses the extension.
// Every picture read must be a whole 24-bit picture with its padding 0, and
// where Qt's reader is right for the kind of file (uncompressed 24-bit BMP
// with a 40-byte header, 8-bit binary PPM) both readings must agree.
#include "pictureinput.h"
#include "platform/bitmap.h"
#include "platform/pictureloader.h"

#include <QImageReader>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::array extensions = {"bmp", "png", "tif", "ppm", "pgm", ""};

std::uint32_t le(const std::uint8_t *p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// Whether Qt's reader gives the exact pixels of this file.
bool qtReadsExactly(const std::uint8_t *file, std::size_t size, const QString &extension)
{
    if (extension == QLatin1StringView("bmp")) {
        // Whole rows only: a last row without its padding we take, Qt not.
        if (size < 54 || le(file + 14, 4) != 40 || le(file + 28, 2) != 24 || le(file + 30, 4) != 0
            || le(file + 10, 4) != 54)
            return false;
        const std::int64_t width = std::int32_t(le(file + 18, 4));
        const std::int64_t height = std::abs(std::int64_t(std::int32_t(le(file + 22, 4))));
        return 54 + (width * 3 + 3) / 4 * 4 * height <= std::int64_t(size);
    }
    if (extension == QLatin1StringView("ppm")) {
        // "P6", the size and 255 on three lines of their own, without comments.
        const QList<QByteArray> lines =
            QByteArray(reinterpret_cast<const char *>(file), qsizetype(std::min<std::size_t>(size, 40))).split('\n');
        return lines.size() > 3 && lines[0] == "P6" && !lines[1].contains('#') && lines[2] == "255";
    }
    return false;
}

} // namespace

std::span<const char *const> pictureExtensions()
{
    return extensions;
}

void fuzzPicture(PictureInput &input)
{
    QImage picture;
    try {
        picture = loadPicture(input.device, input.extension, QStringLiteral("fuzz"));
    } catch (const PictureError &error) {
        if (error.refusal().kind == PictureRefusal::Kind::Damaged && error.refusal().reason.isEmpty())
            std::abort();
        return;
    }
    if (picture.isNull() || picture.format() != pictureFormat)
        std::abort();
    const qsizetype used = qsizetype(picture.width()) * 3;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *row = picture.constScanLine(y);
        for (qsizetype i = used; i < picture.bytesPerLine(); ++i) {
            if (row[i] != 0)
                std::abort();
        }
    }
    const auto *file = reinterpret_cast<const std::uint8_t *>(input.bytes.constData());
    if (qtReadsExactly(file, std::size_t(input.bytes.size()), input.extension)) {
        QBuffer again(&input.bytes);
        again.open(QIODevice::ReadOnly);
        QImageReader reader(&again, input.extension.toLatin1());
        QImage qt;
        if (reader.read(&qt)) {
            qt = qt.convertToFormat(pictureFormat);
            if (qt.size() == picture.size()) {
                for (int y = 0; y < picture.height(); ++y) {
                    if (std::memcmp(qt.constScanLine(y), picture.constScanLine(y), std::size_t(used)) != 0)
                        std::abort();
                }
            }
        }
    }
}
