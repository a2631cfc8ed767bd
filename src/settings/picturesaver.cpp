#include "picturesaver.h"

#include "bmpwriter.h"
#include "filereplacement.h"
#include "platform/platformerror.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

bool PictureSaver::save(const QImage &picture, const QString &path, Progress *progress)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || format == "bmp") {
        FileReplacement file(path, progress);
        // Cancelled, the replacement is never committed, and so thrown away.
        if (!BmpWriter::write(picture, file.device(), file.progress()))
            return false;
        file.commit();
        return true;
    }

    // Checked before anything is created, so a wrong name leaves no file behind.
    if (!QImageWriter::supportedImageFormats().contains(format))
        throw PlatformError(QStringLiteral("Cannot save \"%1\": \".%2\" names no picture format that can be written")
                                .arg(QDir::toNativeSeparators(path), QString::fromLatin1(format)));
    FileReplacement file(path, progress);
    // Qt's writers tell no measure of how far they are, and stopping one would
    // mean failing its writes, which each plugin meets in its own way: they
    // run to their end, shown as busy by the file's writes.
    if (file.progress()) {
        file.progress()->start(0);
        file.reportWrites();
    }
    QImageWriter writer(&file.device(), format);
    if (!writer.write(picture)) {
        // The writer says only that it failed when the file refused its bytes.
        const QString failure = file.writeFailure();
        throw PlatformError(
            QStringLiteral("Cannot write \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), failure.isEmpty() ? writer.errorString() : failure));
    }
    file.commit();
    return true;
}
