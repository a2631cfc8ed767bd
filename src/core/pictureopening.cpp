/*
 * Turns a path into a picture, or into an exception whose message the user can read. Opening goes
 * by name first, then makes the progress, then loads; a cancelled load passes through as an empty
 * optional. A PictureError from the loader is caught and reworded, its kind deciding which of two
 * exceptions leaves.
 */
#include "pictureopening.h"

#include "fileopening.h"
#include "progresssource.h"
#include "texts.h"

#include "platform/pictureloader.h"
#include "platform/platformerror.h"
#include "platform/progress.h"

#include <QDir>
#include <QFileInfo>

std::optional<QImage> openPictureFile(const QString &path, std::uint8_t language, ProgressSource &source)
{
    // Tested before the progress is made, so a refused name never brings one up.
    if (isTextFileName(path))
        throw RequestRefused(text(TextId::TextFileIsNoPicture, language).arg(QDir::toNativeSeparators(path)));
    const std::unique_ptr<Progress> progress = source.progress(TextId::OpenProgressTitle, TextId::OpeningPicture);
    std::optional<QImage> picture;
    try {
        picture = loadPictureFileInBackground(path, *progress);
    } catch (const PictureError &error) {
        // What is not a file at all is refused as a text file is, as a plain message.
        if (error.refusal().kind == PictureRefusal::Kind::NotRegularFile)
            throw RequestRefused(pictureRefusalMessage(error.refusal(), language));
        throw PlatformError(pictureRefusalMessage(error.refusal(), language));
    }
    // A filled optional holding a null image is no cancel: it counts as lack of memory, whose
    // message needs only the name.
    if (picture && picture->isNull())
        throw PlatformError(pictureRefusalMessage({PictureRefusal::Kind::NoMemory, path, {}, {}, 0}, language));
    return picture;
}

QString pictureRefusalMessage(const PictureRefusal &refusal, std::uint8_t languageIndex)
{
    using Kind = PictureRefusal::Kind;
    const QString &name = refusal.name;
    const QString width = QString::number(refusal.size.width());
    const QString height = QString::number(refusal.size.height());
    switch (refusal.kind) {
    case Kind::CannotOpen:
        // One arg call fills both places; chained calls would put the reason inside a name such as
        // "a%2.png".
        return text(TextId::PictureCannotOpen, languageIndex).arg(name, refusal.reason);
    case Kind::NotRegularFile:
        return notRegularFileMessage(name, refusal.fileKind, languageIndex);
    case Kind::UnknownExtension:
        return text(TextId::PictureUnknownExtension, languageIndex).arg(name, refusal.reason);
    case Kind::UnknownContent:
        return text(TextId::PictureUnknownContent, languageIndex).arg(name);
    case Kind::TooWideOrHigh:
        return text(TextId::PictureTooWideOrHigh, languageIndex)
            .arg(name, width, height, QString::number(largestPictureSide));
    case Kind::TooLarge:
        return text(TextId::PictureTooLarge, languageIndex)
            .arg(name, width, height, QString::number(refusal.mebibytes), QString::number(pictureAllocationLimitMiB));
    case Kind::Damaged:
        return text(TextId::PictureDamaged, languageIndex).arg(name, refusal.reason);
    case Kind::NoMemory:
        return text(TextId::PictureNoMemory, languageIndex).arg(name);
    }
    // Reached only by a kind outside the cases, which gives an empty message.
    return {};
}

bool isTextFileName(const QString &path)
{
    // Only what follows the last dot counts: "MAP.TXT" matches, "map.txt.png" does not.
    return QFileInfo(path).suffix().compare(QLatin1StringView("txt"), Qt::CaseInsensitive) == 0;
}
