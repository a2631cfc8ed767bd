#include "pictureopening.h"

#include "editorstate.h"
#include "platform/dialogs.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"
#include "platform/progress.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>

std::optional<QImage> openPictureFile(const QString &path, const WindowContext &window, Dialogs &dialogs)
{
    const std::uint8_t language = window.languageIndex;
    if (isTextFileName(path))
        throw RequestRefused(text(TextId::TextFileIsNoPicture, language).arg(QDir::toNativeSeparators(path)));
    const std::unique_ptr<Progress> progress =
        dialogs.progress(window.Form1, text(TextId::OpenProgressTitle, language),
                         text(TextId::OpeningPicture, language), text(TextId::CancelButton, language));
    std::optional<QImage> picture = loadPictureFileInBackground(path, *progress);
    if (picture && picture->isNull())
        throw PlatformError(QStringLiteral("Not enough memory for the picture \"%1\"").arg(path));
    return picture;
}

bool isTextFileName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1StringView("txt"), Qt::CaseInsensitive) == 0;
}
