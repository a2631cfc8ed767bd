#pragma once

#include "platformerror.h"

#include <QFile>

#include <optional>

/// What stands at a path that is not a regular file, after following links.
enum class FileKind { Directory, Fifo, CharacterDevice, BlockDevice, Socket, Other };

/// Why a file was not opened for reading. Its message is in English; the
/// editor says it in the interface's language from what it holds.
class FileOpeningError : public PlatformError
{
public:
    /// The system refused to open path, for its reason.
    static FileOpeningError cannotOpen(const QString &path, const QString &reason);
    /// Path names what kind is, not a regular file.
    static FileOpeningError notRegular(const QString &path, FileKind kind);

    /// The file, as the user chose it.
    const QString &path() const { return m_path; }
    /// What stands there, when that is why it was refused; nothing when the
    /// system refused to open it.
    std::optional<FileKind> notRegularKind() const { return m_kind; }
    /// The system's reason, when it refused to open the file.
    const QString &reason() const { return m_reason; }

private:
    FileOpeningError(const QString &message, QString path, std::optional<FileKind> kind, QString reason);

    QString m_path;
    std::optional<FileKind> m_kind;
    QString m_reason;
};

/// The English words for kind, as in "a FIFO".
QString englishFileKind(FileKind kind);

/// A file the editor reads: a sheet, a map's picture, a cell-value file. Its
/// reads fail, as a read error does, once the work reading it on a worker
/// thread has been cancelled, so that any reader of it stops at its next read.
class InputFile : public QFile
{
public:
    /// Path may hold bytes that are not UTF-8, as pathFromNative keeps them.
    explicit InputFile(const QString &path);

    /// Opens the file for reading, with mode's further flags (Unbuffered).
    /// Opening never waits: what is not a regular file after following links
    /// (a FIFO, a device, a socket, a directory), whose reading could wait or
    /// never end, is refused at once, before a byte is read. Raises a
    /// FileOpeningError when it is refused or cannot be opened.
    void openForReading(QIODevice::OpenMode mode = QIODevice::ReadOnly);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
};
