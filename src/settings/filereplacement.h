#pragma once

#include <QSaveFile>
#include <QString>

/// A file written in full under a temporary name in the target's folder and
/// put in place of the target only by commit(). Until then an existing file
/// at the target stays as it was, also when the writing fails half-way; a
/// replacement that is never committed is thrown away.
class FileReplacement
{
public:
    /// Raises a PlatformError when no file can be created in the target's folder.
    explicit FileReplacement(const QString &path);

    QIODevice &device() { return m_file; }

    /// Raises a PlatformError when the file cannot be completed or put in place.
    void commit();

private:
    QSaveFile m_file;
};
