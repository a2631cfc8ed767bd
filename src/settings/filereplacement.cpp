#include "filereplacement.h"

#include "platform/backgroundwork.h"
#include "platform/platformerror.h"

#include <QDir>

FileReplacement::FileReplacement(const QString &path, Progress *progress)
    : m_file(path)
{
    m_progress.inner = progress;
    // Unbuffered, so that every write reaches writeData() at once: a flush of
    // Qt's buffer that the disk takes only part of would fail without a reason.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw PlatformError(
            QStringLiteral("Cannot create \"%1\": %2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
}

void FileReplacement::commit()
{
    // The system's final sync of the file may take as long as its writing.
    if (m_progress.inner)
        finishInBackground(*m_progress.inner, [this] { complete(); });
    else
        complete();
}

void FileReplacement::complete()
{
    if (!m_file.flush() || !m_file.commit())
        throw PlatformError(QStringLiteral("Cannot write \"%1\": %2")
                                .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}

qint64 FileReplacement::WholeWriteFile::writeData(const char *data, qint64 size)
{
    // A disk with less room than the write takes part of it and gives no
    // reason; offering the rest again makes the system say why it fails. The
    // file is thrown away then, so the part already written does not count.
    qint64 done = 0;
    while (done < size) {
        const qint64 written = QSaveFile::writeData(data + done, size - done);
        if (written <= 0) {
            m_failure = errorString();
            return -1;
        }
        done += written;
    }
    m_written += done;
    if (m_progress)
        m_progress->advance(m_written);
    return done;
}
