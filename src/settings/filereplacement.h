#pragma once

#include <QSaveFile>
#include <QString>

class Progress;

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

    /// Tells progress the bytes written so far after every write to device(),
    /// for writers that report nothing themselves; a cancel cannot stop them.
    void reportWrites(Progress *progress) { m_file.setProgress(progress); }

    /// Raises a PlatformError when the file cannot be completed or put in place.
    void commit();

private:
    class WholeWriteFile : public QSaveFile
    {
    public:
        using QSaveFile::QSaveFile;
        QString failure() const { return m_failure; }
        void setProgress(Progress *progress) { m_progress = progress; }

    protected:
        qint64 writeData(const char *data, qint64 size) override;

    private:
        QString m_failure;
        Progress *m_progress = nullptr;
        qint64 m_written = 0;
    };

    WholeWriteFile m_file;
};
