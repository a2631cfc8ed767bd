#include "picturesaver.h"

#include "bmpwriter.h"
#include "filereplacement.h"
#include "platform/platformerror.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

void PictureSaver::save(const QImage &picture, const QString &path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || format == "bmp") {
        FileReplacement file(path);
        BmpWriter::write(picture, file.device());
        file.commit();
        return;
    }

    // Checked before anything is created, so a wrong name leaves no file behind.
    if (!QImageWriter::supportedImageFormats().contains(format))
        throw PlatformError(QStringLiteral("Cannot save \"%1\": \".%2\" names no picture format that can be written")
                                .arg(QDir::toNativeSeparators(path), QString::fromLatin1(format)));
    FileReplacement file(path);
    QImageWriter writer(&file.device(), format);
    if (!writer.write(picture)) {
        // The writer says only that it failed when the file refused its bytes.
        const QString failure = file.writeFailure();
        throw PlatformError(
            QStringLiteral("Cannot write \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), failure.isEmpty() ? writer.errorString() : failure));
    }
    file.commit();
}
