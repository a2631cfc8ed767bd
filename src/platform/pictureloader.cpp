#include "pictureloader.h"

#include "backgroundwork.h"
#include "bitmap.h"
#include "platformerror.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

struct PictureFormat
{
    const char *description;
    const char *qtFormat; // the name Qt's image reader knows the format by
    QList<const char *> extensions;
};

const QList<PictureFormat> &pictureFormats()
{
    static const QList<PictureFormat> formats = {
        {"Portable Network Graphic", "png", {"png"}},
        {"Pixmap", "xpm", {"xpm"}},
        {"Bitmaps", "bmp", {"bmp"}},
        {"Cursor", "cur", {"cur"}},
        {"Icon", "ico", {"ico"}},
        {"Mac OS X Icon", "icns", {"icns"}},
        {"Joint Picture Expert Group", "jpeg", {"jpeg", "jpg", "jpe", "jfif"}},
        {"Tagged Image File Format", "tiff", {"tif", "tiff"}},
        {"Graphics Interchange Format", "gif", {"gif"}},
        {"Portable PixMap", "ppm", {"pbm", "pgm", "ppm"}},
        {"WebP", "webp", {"webp"}},
        {"Truevision Targa", "tga", {"tga"}},
    };
    return formats;
}

QString patternsOf(const PictureFormat &format)
{
    QStringList patterns;
    for (const char *extension : format.extensions)
        patterns.append(QStringLiteral("*.") + QLatin1StringView(extension));
    return patterns.join(u' ');
}

QString filterOf(const PictureFormat &format)
{
    return QStringLiteral("%1 (%2)").arg(QLatin1StringView(format.description), patternsOf(format));
}

const PictureFormat *formatForExtension(const QString &extension)
{
    const QString wanted = extension.toLower();
    for (const PictureFormat &format : pictureFormats()) {
        for (const char *known : format.extensions) {
            if (wanted == QLatin1StringView(known))
                return &format;
        }
    }
    return nullptr;
}

bool isSupportedContent(const QByteArray &qtFormat)
{
    // Qt reports the portable anymap family by its member's own name.
    if (qtFormat == "pbm" || qtFormat == "pgm")
        return true;
    for (const PictureFormat &format : pictureFormats()) {
        if (qtFormat == format.qtFormat)
            return true;
    }
    return false;
}

// Bytes of a decoded picture of the given size, at the depth the reader says
// it decodes to; 32 bits, the usual one, when it does not say.
std::int64_t decodedBytes(QSize size, QImage::Format format)
{
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const std::int64_t rowBytes = (std::int64_t(size.width()) * depth + 31) / 32 * 4;
    return rowBytes * size.height();
}

// Raises the error for a picture whose size the editor cannot keep.
void checkPictureSize(QSize size, QImage::Format format, const QString &name)
{
    if (size.width() > largestPictureSide || size.height() > largestPictureSide)
        throw PlatformError(QStringLiteral("Cannot read the picture \"%1\": it is %2 x %3 pixels; a picture may be "
                                           "at most %4 pixels wide and %4 high")
                                .arg(name)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(largestPictureSide));
    const std::int64_t bytes = decodedBytes(size, format);
    if (bytes > std::int64_t(pictureAllocationLimitMiB) << 20)
        throw PlatformError(QStringLiteral("Cannot read the picture \"%1\": it is %2 x %3 pixels and would take %4 "
                                           "MiB; a picture may take at most %5 MiB")
                                .arg(name)
                                .arg(size.width())
                                .arg(size.height())
                                .arg((bytes + (1 << 20) - 1) >> 20)
                                .arg(pictureAllocationLimitMiB));
}

} // namespace

QStringList pictureNameFilters()
{
    QStringList all;
    QStringList filters;
    for (const PictureFormat &format : pictureFormats()) {
        all.append(patternsOf(format));
        filters.append(filterOf(format));
    }
    filters.prepend(QStringLiteral("Graphic (%1)").arg(all.join(u' ')));
    filters.append(QStringLiteral("All files (*)"));
    return filters;
}

QStringList mapPictureNameFilters()
{
    QStringList filters = pictureNameFilters();
    const QString bmp = filterOf(*formatForExtension(QStringLiteral("bmp")));
    filters.removeOne(bmp);
    filters.prepend(bmp);
    return filters;
}

QImage toPictureFormat(const QImage &picture)
{
    QImage converted = picture.convertToFormat(pictureFormat);
    if (converted.isNull())
        return converted;
    // Qt leaves the padding at the end of each row as the allocation found it.
    const qsizetype used = qsizetype(converted.width()) * 3;
    for (int y = 0; y < converted.height(); ++y)
        std::memset(converted.scanLine(y) + used, 0, std::size_t(converted.bytesPerLine() - used));
    return converted;
}

QImage loadPicture(QIODevice &device, const QString &extension, const QString &name)
{
    QImageReader reader(&device);
    if (extension.isEmpty()) {
        reader.setDecideFormatFromContent(true);
        if (!isSupportedContent(reader.format()))
            throw PlatformError(QStringLiteral("\"%1\" holds no picture of a supported format").arg(name));
    } else {
        const PictureFormat *format = formatForExtension(extension);
        if (!format)
            throw PlatformError(
                QStringLiteral("Cannot read the picture \"%1\": its extension \".%2\" names no supported format")
                    .arg(name, extension));
        // Qt knows most extensions as format names (jpg, tif, pgm); the rest by their format's name.
        const QByteArray formatName = extension.toLower().toLatin1();
        reader.setFormat(QImageReader::supportedImageFormats().contains(formatName) ? formatName
                                                                                    : QByteArray(format->qtFormat));
        reader.setDecideFormatFromContent(false);
    }

    // Most readers know the size from the header: a picture too large is then
    // refused before anything is decoded, with its size rather than the
    // decoder's bare refusal. A size the header does not tell is checked once
    // the picture is decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid())
        checkPictureSize(claimed, reader.imageFormat(), name);
    QImage picture;
    if (!reader.read(&picture))
        throw PlatformError(QStringLiteral("Cannot read the picture \"%1\": %2").arg(name, reader.errorString()));
    checkPictureSize(picture.size(), picture.format(), name);
    return picture;
}

QImage loadPictureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    return loadPicture(file, QFileInfo(path).suffix(), path);
}

void applyPictureAllocationLimit()
{
    QImageReader::setAllocationLimit(pictureAllocationLimitMiB);
}

std::optional<QImage> loadPictureFileInBackground(const QString &path, Progress &progress)
{
    // Shared with the worker, which after a cancel still writes its picture
    // here before the picture is dropped.
    const auto picture = std::make_shared<QImage>();
    if (!runInBackground(progress, [picture, path] { *picture = toPictureFormat(loadPictureFile(path)); }))
        return std::nullopt;
    return std::move(*picture);
}
