/*
 * Opens regular files for reading and raises a FileOpeningError for everything else.
 * openForReading takes a raw descriptor, judges what it refers to, makes it blocking again and
 * only then hands it to QFile, which closes it from there on. Until that handover, a failure has
 * to close the descriptor before it throws. Later reads pass through readData, which looks for a
 * cancel first.
 */
#include "inputfile.h"

#include "cancellation.h"
#include "nativepath.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty result means a regular file, so callers refuse exactly when a kind comes back.
std::optional<FileKind> notRegularKindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

} // namespace

FileOpeningError::FileOpeningError(const QString &message, QString path, std::optional<FileKind> kind, QString reason)
    : PlatformError(message)
    , m_path(std::move(path))
    , m_kind(kind)
    , m_reason(std::move(reason))
{
}

FileOpeningError FileOpeningError::cannotOpen(const QString &path, const QString &reason)
{
    return {QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), reason), path, std::nullopt,
            reason};
}

FileOpeningError FileOpeningError::notRegular(const QString &path, FileKind kind)
{
    return {
        QStringLiteral("\"%1\" is not a regular file (%2)").arg(QDir::toNativeSeparators(path), englishFileKind(kind)),
        path,
        kind,
        {}};
}

QString englishFileKind(FileKind kind)
{
    switch (kind) {
    case FileKind::Directory:
        return QStringLiteral("a directory");
    case FileKind::Fifo:
        return QStringLiteral("a FIFO");
    case FileKind::CharacterDevice:
        return QStringLiteral("a character device");
    case FileKind::BlockDevice:
        return QStringLiteral("a block device");
    case FileKind::Socket:
        return QStringLiteral("a socket");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("a special file");
}

InputFile::InputFile(const QString &path)
    : QFile(path)
{
}

void InputFile::openForReading(QIODevice::OpenMode mode)
{
    const QString path = fileName();
    // A dropped file's name may hold bytes that are not UTF-8.
    const QByteArray native = nativePath(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Saved at once, because the stat below may overwrite errno. A socket fails to open, yet
        // stat names it, so the error says "a socket"; a missing file fails both calls and is told
        // with this saved reason.
        const int reason = errno;
        // A socket cannot be opened at all; it is still told as what it is.
        struct stat status = {};
        if (::stat(native.constData(), &status) == 0) {
            if (const std::optional<FileKind> kind = notRegularKindOf(status.st_mode))
                throw FileOpeningError::notRegular(path, *kind);
        }
        throw FileOpeningError::cannotOpen(path, qt_error_string(reason));
    }
    const auto refuse = [descriptor](const FileOpeningError &error) {
        ::close(descriptor);
        throw error;
    };
    // The reason is built from errno before refuse runs, since close may change errno.
    const auto failed = [&refuse, &path] { refuse(FileOpeningError::cannotOpen(path, qt_error_string(errno))); };
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        failed();
    // Asked of the open descriptor and not of the path, so the kind belongs to the very file that
    // will be read, even if the path is replaced meanwhile.
    if (const std::optional<FileKind> kind = notRegularKindOf(status.st_mode))
        refuse(FileOpeningError::notRegular(path, *kind));
    // Reads of a regular file wait for the disk as usual; only the opening
    // had to be told not to wait.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0)
        failed();
    // ReadOnly is added so that a caller may pass Unbuffered alone. AutoCloseHandle gives the
    // descriptor to QFile on success; on failure it is still ours, and refuse closes it.
    if (!open(descriptor, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refuse(FileOpeningError::cannotOpen(path, errorString()));
}

qint64 InputFile::readData(char *data, qint64 maxSize)
{
    // A cancel is noticed when QFile next needs bytes from the file; those already in its buffer
    // are handed out without coming here.
    if (workCancelled()) {
        setErrorString(QStringLiteral("the reading was cancelled"));
        return -1;
    }
    return QFile::readData(data, maxSize);
}
