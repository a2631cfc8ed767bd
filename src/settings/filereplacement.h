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

    /// Takes every write whole or fails it with the system's reason as its
    /// error string; it never takes part of a write without saying why.
    QIODevice &device() { return m_file; }

    /// The system's reason why a write to device() failed, or an empty text.
    QString writeFailure() const { return m_file.failure(); }

    /// Raises a PlatformError when the file cannot be completed or put in place.
    void commit();

private:
    class WholeWriteFile : public QSaveFile
    {
    public:
        using QSaveFile::QSaveFile;
        QString failure() const { return m_failure; }

    protected:
        qint64 writeData(const char *data, qint64 size) override;

    private:
        QString m_failure;
    };

    WholeWriteFile m_file;
};
