#include "filereplacement.h"

#include "platform/backgroundwork.h"
#include "platform/nativepath.h"
#include "platform/platformerror.h"

#include <QDir>

#include <atomic>
#include <cerrno>

#include <unistd.h>

namespace {

// Commits run on worker threads while a test may swap the function.
std::atomic<FileReplacement::DiskSync> diskSync{&::fdatasync};

} // namespace

FileReplacement::DiskSync FileReplacement::replaceDiskSync(DiskSync sync)
{
    return diskSync.exchange(sync);
}

FileReplacement::FileReplacement(const QString &path, Progress *progress)
    : m_file(path)
{
    m_progress.inner = progress;
    // Qt writes a name's bytes that are not UTF-8 as U+FFFD, which would
    // create another file than the one named.
    if (!qtReachesPath(path))
        throw PlatformError(
            QStringLiteral("Cannot create \"%1\": %2").arg(QDir::toNativeSeparators(path), qt_error_string(EILSEQ)));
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
    const auto fail = [this](const QString &reason) {
        throw PlatformError(
            QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(m_file.fileName()), reason));
    };
    if (!m_file.flush())
        fail(m_file.errorString());
    // QSaveFile syncs the file too but does not look at the outcome, and a
    // disk that failed to take the bytes must leave the old file in place.
    if (diskSync.load()(int(m_file.handle())) != 0)
        fail(qt_error_string(errno));
    if (!m_file.commit())
        fail(m_file.errorString());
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
