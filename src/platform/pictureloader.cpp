#include "pictureloader.h"

#include "backgroundwork.h"
#include "bitmap.h"
#include "bmpreader.h"
#include "cancellation.h"
#include "picturedecoders.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct PictureFormat
{
    // The format's own name, the same in every language, or else the word
    // that names it in the dialog's language.
    const char *description;
    QString PictureFilterWords::*word;
    const char *qtFormat; // the name Qt's image reader knows the format by
    QList<const char *> extensions;
};

const QList<PictureFormat> &pictureFormats()
{
    static const QList<PictureFormat> formats = {
        {"Portable Network Graphic", nullptr, "png", {"png"}},
        {"Pixmap", nullptr, "xpm", {"xpm"}},
        {nullptr, &PictureFilterWords::bitmaps, "bmp", {"bmp"}},
        {nullptr, &PictureFilterWords::cursor, "cur", {"cur"}},
        {nullptr, &PictureFilterWords::icon, "ico", {"ico"}},
        {nullptr, &PictureFilterWords::macIcon, "icns", {"icns"}},
        {"Joint Picture Expert Group", nullptr, "jpeg", {"jpeg", "jpg", "jpe", "jfif"}},
        {"Tagged Image File Format", nullptr, "tiff", {"tif", "tiff"}},
        {"Graphics Interchange Format", nullptr, "gif", {"gif"}},
        {"Portable PixMap", nullptr, "ppm", {"pbm", "pgm", "ppm"}},
        {"WebP", nullptr, "webp", {"webp"}},
        {"Truevision Targa", nullptr, "tga", {"tga"}},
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

QString filterOf(const PictureFormat &format, const PictureFilterWords &words)
{
    const QString name = format.description ? QString::fromLatin1(format.description) : words.*format.word;
    return QStringLiteral("%1 (%2)").arg(name, patternsOf(format));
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

PictureError refused(PictureRefusal::Kind kind, const QString &name, const QString &reason = {}, QSize size = {},
                     std::int64_t mebibytes = 0)
{
    return PictureError({kind, name, reason, size, mebibytes});
}

// Raises the error for a picture whose size the editor cannot keep.
void checkPictureSize(QSize size, QImage::Format format, const QString &name)
{
    if (size.width() > largestPictureSide || size.height() > largestPictureSide)
        throw refused(PictureRefusal::Kind::TooWideOrHigh, name, {}, size);
    const std::int64_t bytes = decodedBytes(size, format);
    if (bytes > std::int64_t(pictureAllocationLimitMiB) << 20)
        throw refused(PictureRefusal::Kind::TooLarge, name, {}, size, (bytes + (1 << 20) - 1) >> 20);
}

// The readers that decide a format's pixels. Qt's are kept for the formats
// where they give every pixel's stored colour; the others are read by the
// decoders in picturedecoders.h.
enum class Decoder { Qt, Bmp, Pnm, Png, Tiff, Tga, Ico, Icns, Jpeg, Gif, Webp };

Decoder decoderForExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    if (lower == QLatin1StringView("bmp"))
        return Decoder::Bmp;
    if (lower == QLatin1StringView("png"))
        return Decoder::Png;
    if (lower == QLatin1StringView("pbm") || lower == QLatin1StringView("pgm") || lower == QLatin1StringView("ppm"))
        return Decoder::Pnm;
    if (lower == QLatin1StringView("tif") || lower == QLatin1StringView("tiff"))
        return Decoder::Tiff;
    if (lower == QLatin1StringView("tga"))
        return Decoder::Tga;
    if (lower == QLatin1StringView("ico") || lower == QLatin1StringView("cur"))
        return Decoder::Ico;
    if (lower == QLatin1StringView("icns"))
        return Decoder::Icns;
    if (lower == QLatin1StringView("jpeg") || lower == QLatin1StringView("jpg") || lower == QLatin1StringView("jpe")
        || lower == QLatin1StringView("jfif"))
        return Decoder::Jpeg;
    if (lower == QLatin1StringView("gif"))
        return Decoder::Gif;
    if (lower == QLatin1StringView("webp"))
        return Decoder::Webp;
    return Decoder::Qt;
}

// The format of a file without extension, told by its first bytes where one
// of our own decoders reads it.
Decoder decoderForContent(QIODevice &device)
{
    const QByteArray start = device.peek(8);
    if (start.startsWith("\x89PNG\r\n\x1a\n"))
        return Decoder::Png;
    if (start.startsWith("BM"))
        return Decoder::Bmp;
    if (start.size() >= 3 && start[0] == 'P' && start[1] >= '1' && start[1] <= '6'
        && QByteArrayView(" \t\r\n#").contains(start[2]))
        return Decoder::Pnm;
    if (start.startsWith("II*") || start.startsWith("MM\0*") || start.startsWith("II+") || start.startsWith("MM\0+"))
        return Decoder::Tiff;
    if (start.startsWith("icns"))
        return Decoder::Icns;
    if (start.startsWith("\xff\xd8\xff"))
        return Decoder::Jpeg;
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return Decoder::Gif;
    if (start.startsWith("RIFF") && device.peek(12).endsWith("WEBP"))
        return Decoder::Webp;
    return Decoder::Qt;
}

// Whether the first bytes of a file without extension make a header that our
// TGA reader takes: TGA has no signature, and Qt's reader recognises only
// the kinds it reads.
bool looksLikeTga(QIODevice &device)
{
    const QByteArray header = device.peek(18);
    if (header.size() < 18)
        return false;
    const auto byte = [&header](int at) { return std::uint8_t(header[at]); };
    const int type = byte(2);
    const int depth = byte(16);
    const bool mapped = type == 1 || type == 9;
    const bool trueColour = type == 2 || type == 10;
    const bool grey = type == 3 || type == 11;
    const bool depthFits = mapped ? depth == 8 || depth == 16
        : trueColour              ? depth == 15 || depth == 16 || depth == 24 || depth == 32
        : grey                    ? depth == 8 || depth == 16
                                  : false;
    const bool mapFits = byte(1) == 0 ? !mapped : byte(1) == 1 && QList<int>{15, 16, 24, 32}.contains(byte(7));
    const bool sized = (byte(12) | byte(13)) != 0 && (byte(14) | byte(15)) != 0;
    return depthFits && mapFits && sized && (byte(17) & 0xC0) == 0;
}

QImage readWithOurDecoder(Decoder decoder, QIODevice &device, const QString &name, AlphaChannel alpha)
{
    const auto allocation = [&name](QImage::Format format) {
        return [&name, format](QSize size) {
            checkPictureSize(size, format, name);
            stopIfCancelled();
            try {
                return format == alphaPictureFormat ? newAlphaPicture(size.width(), size.height(), Written::Whole)
                                                    : newPicture(size.width(), size.height(), Written::Whole);
            } catch (const PlatformError &) {
                throw refused(PictureRefusal::Kind::NoMemory, name);
            }
        };
    };
    const PictureAllocation allocate = allocation(pictureFormat);
    const PictureAllocation allocateWithAlpha =
        alpha == AlphaChannel::Kept ? PictureAllocation(allocation(alphaPictureFormat)) : PictureAllocation();
    try {
        switch (decoder) {
        case Decoder::Bmp:
            return readBmpPicture(device, allocate);
        case Decoder::Pnm:
            return readPnmPicture(device, allocate);
        case Decoder::Png:
            return readPngPicture(device, allocate, allocateWithAlpha);
        case Decoder::Tiff:
            return readTiffPicture(device, allocate);
        case Decoder::Tga:
            return readTgaPicture(device, allocate, allocateWithAlpha);
        case Decoder::Ico:
            return readIcoPicture(device, allocate, allocateWithAlpha);
        case Decoder::Icns:
            return readIcnsPicture(device, allocate, allocateWithAlpha);
        case Decoder::Jpeg:
            return readJpegPicture(device, allocate);
        case Decoder::Gif:
            return readGifPicture(device, allocate, allocateWithAlpha);
        case Decoder::Webp:
            return readWebpPicture(device, allocate, allocateWithAlpha);
        case Decoder::Qt:
            break;
        }
    } catch (const DecodingRefusal &refusal) {
        // A read that failed for a cancel is no fault of the file.
        stopIfCancelled();
        throw refused(PictureRefusal::Kind::Damaged, name, QString::fromUtf8(refusal.what()));
    } catch (const std::bad_alloc &) {
        throw refused(PictureRefusal::Kind::NoMemory, name);
    }
    return {};
}

// Qt's readers tell the reason of a refusal only as a warning (libjpeg's
// "Corrupt JPEG data", "Image type not supported"), and report the failure as
// "Unable to read image data". The warnings of a reading are kept here, on
// its own thread, for its refusal.
thread_local QStringList *warningsOfThisReading = nullptr;
QtMessageHandler handlerBefore = nullptr;

void keepReadersWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (warningsOfThisReading && type == QtWarningMsg && !warningsOfThisReading->contains(message))
        warningsOfThisReading->append(message);
    if (handlerBefore)
        handlerBefore(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Keeps the warnings of Qt's readers while it lives.
class ReadersWarnings
{
public:
    ReadersWarnings()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { handlerBefore = qInstallMessageHandler(keepReadersWarnings); });
        warningsOfThisReading = &m_warnings;
    }
    ~ReadersWarnings() { warningsOfThisReading = nullptr; }
    ReadersWarnings(const ReadersWarnings &) = delete;
    ReadersWarnings &operator=(const ReadersWarnings &) = delete;

    // Qt's reason, with the reader's warnings after it.
    QString reason(const QString &qtReason) const
    {
        return m_warnings.isEmpty() ? qtReason
                                    : QStringLiteral("%1 (%2)").arg(qtReason, m_warnings.join(QStringLiteral("; ")));
    }

private:
    QStringList m_warnings;
};

QImage readWithQt(QImageReader &reader, const ReadersWarnings &warnings, const QString &name, AlphaChannel alpha)
{
    // Most readers know the size from the header: a picture too large is then
    // refused before anything is decoded, with its size rather than the
    // decoder's bare refusal. A size the header does not tell is checked once
    // the picture is decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid())
        checkPictureSize(claimed, reader.imageFormat(), name);
    QImage picture;
    if (!reader.read(&picture)) {
        stopIfCancelled();
        throw refused(PictureRefusal::Kind::Damaged, name, warnings.reason(reader.errorString()));
    }
    checkPictureSize(picture.size(), picture.format(), name);
    // The conversion of a large picture takes as long as its reading.
    stopIfCancelled();
    QImage kept = toPictureFormat(picture, alpha);
    if (kept.isNull())
        throw refused(PictureRefusal::Kind::NoMemory, name);
    return kept;
}

bool everyPixelOpaque(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *pixel = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x, pixel += 4) {
            if (pixel[3] != 255)
                return false;
        }
    }
    return true;
}

QString englishDetail(const PictureRefusal &refusal)
{
    switch (refusal.kind) {
    case PictureRefusal::Kind::CannotOpen:
    case PictureRefusal::Kind::Damaged:
        return refusal.reason;
    case PictureRefusal::Kind::NotRegularFile:
        return QStringLiteral("it is not a regular file (%1)").arg(englishFileKind(refusal.fileKind));
    case PictureRefusal::Kind::UnknownExtension:
        return QStringLiteral("unknown extension .%1").arg(refusal.reason);
    case PictureRefusal::Kind::UnknownContent:
        return QStringLiteral("no supported format");
    case PictureRefusal::Kind::TooWideOrHigh:
    case PictureRefusal::Kind::TooLarge:
        return QStringLiteral("%1 x %2 pixels").arg(refusal.size.width()).arg(refusal.size.height());
    case PictureRefusal::Kind::NoMemory:
        return QStringLiteral("not enough memory");
    }
    return {};
}

} // namespace

QStringList pictureNameFilters(const PictureFilterWords &words)
{
    QStringList all;
    QStringList filters;
    for (const PictureFormat &format : pictureFormats()) {
        all.append(patternsOf(format));
        filters.append(filterOf(format, words));
    }
    filters.prepend(QStringLiteral("%1 (%2)").arg(words.pictures, all.join(u' ')));
    filters.append(allFilesFilter(words));
    return filters;
}

QString allFilesFilter(const PictureFilterWords &words)
{
    return QStringLiteral("%1 (*)").arg(words.allFiles);
}

QStringList mapPictureNameFilters(const PictureFilterWords &words)
{
    QStringList filters = pictureNameFilters(words);
    const QString bmp = filterOf(*formatForExtension(QStringLiteral("bmp")), words);
    filters.removeOne(bmp);
    filters.prepend(bmp);
    return filters;
}

PictureError::PictureError(PictureRefusal refusal)
    : PlatformError(QStringLiteral("The picture \"%1\" was not read: %2").arg(refusal.name, englishDetail(refusal)))
    , m_refusal(std::move(refusal))
{
}

QImage toPictureFormat(const QImage &picture, AlphaChannel alpha)
{
    if (picture.format() == pictureFormat && picture.bytesPerLine() == rowBytes24(picture.width()))
        return picture;
    if (alpha == AlphaChannel::Kept && picture.hasAlphaChannel()) {
        // Rows of 4-byte pixels have no padding to clear.
        return picture.convertToFormat(alphaPictureFormat);
    }
    // Qt drops the alpha of a straight (not premultiplied) format without
    // blending, so each pixel keeps its colour channels as stored.
    QImage converted = picture.convertToFormat(picture.hasAlphaChannel() && picture.format() != QImage::Format_ARGB32
                                                   ? QImage::Format_ARGB32
                                                   : picture.format());
    converted = converted.convertToFormat(pictureFormat);
    if (converted.isNull())
        return converted;
    // Qt leaves the padding at the end of each row as the allocation found it.
    const qsizetype used = qsizetype(converted.width()) * 3;
    for (int y = 0; y < converted.height(); ++y)
        std::memset(converted.scanLine(y) + used, 0, std::size_t(converted.bytesPerLine() - used));
    return converted;
}

namespace {

QImage readPicture(QIODevice &device, const QString &extension, const QString &name, AlphaChannel alpha)
{
    const ReadersWarnings warnings;
    const PictureFormat *format = nullptr;
    Decoder decoder = Decoder::Qt;
    if (extension.isEmpty()) {
        decoder = decoderForContent(device);
    } else {
        format = formatForExtension(extension);
        if (!format)
            throw refused(PictureRefusal::Kind::UnknownExtension, name, extension);
        decoder = decoderForExtension(extension);
    }
    // Animations are left to Qt's reader, which takes their first frame.
    if (decoder == Decoder::Webp && isAnimatedWebp(device.peek(4096)))
        decoder = Decoder::Qt;
    if (decoder != Decoder::Qt)
        return readWithOurDecoder(decoder, device, name, alpha);

    QImageReader reader(&device);
    if (format) {
        // Qt knows most extensions as format names (jpg, pgm); the rest by their format's name.
        const QByteArray formatName = extension.toLower().toLatin1();
        reader.setFormat(QImageReader::supportedImageFormats().contains(formatName) ? formatName
                                                                                    : QByteArray(format->qtFormat));
        reader.setDecideFormatFromContent(false);
    } else {
        reader.setDecideFormatFromContent(true);
        if (!isSupportedContent(reader.format())) {
            if (looksLikeTga(device))
                return readWithOurDecoder(Decoder::Tga, device, name, alpha);
            throw refused(PictureRefusal::Kind::UnknownContent, name);
        }
        // Formats without a signature of their own that Qt recognises by
        // their header, and which our decoders read.
        decoder = decoderForExtension(QString::fromLatin1(reader.format()));
        if (decoder != Decoder::Qt && decoder != Decoder::Webp)
            return readWithOurDecoder(decoder, device, name, alpha);
    }
    return readWithQt(reader, warnings, name, alpha);
}

} // namespace

QImage loadPicture(QIODevice &device, const QString &extension, const QString &name, AlphaChannel alpha)
{
    QImage picture = readPicture(device, extension, name, alpha);
    // An alpha channel that leaves every pixel opaque changes nothing of a
    // stamp, which then takes the faster way of a 24-bit picture.
    if (hasAlpha(picture) && everyPixelOpaque(picture)) {
        picture = toPictureFormat(picture);
        if (picture.isNull())
            throw refused(PictureRefusal::Kind::NoMemory, name);
    }
    return picture;
}

QImage loadPictureFile(const QString &path, AlphaChannel alpha)
{
    InputFile file(path);
    try {
        file.openForReading();
    } catch (const FileOpeningError &error) {
        if (const std::optional<FileKind> kind = error.notRegularKind()) {
            PictureRefusal refusal;
            refusal.kind = PictureRefusal::Kind::NotRegularFile;
            refusal.name = path;
            refusal.fileKind = *kind;
            throw PictureError(refusal);
        }
        throw refused(PictureRefusal::Kind::CannotOpen, path, error.reason());
    }
    return loadPicture(file, QFileInfo(path).suffix(), path, alpha);
}

void applyPictureAllocationLimit()
{
    QImageReader::setAllocationLimit(pictureAllocationLimitMiB);
}

std::optional<QImage> loadPictureFileInBackground(const QString &path, Progress &progress, AlphaChannel alpha)
{
    // Shared with the worker, which after a cancel still writes its picture
    // here before the picture is dropped.
    const auto picture = std::make_shared<QImage>();
    if (!runInBackground(progress, [picture, path, alpha] { *picture = loadPictureFile(path, alpha); }))
        return std::nullopt;
    return std::move(*picture);
}
