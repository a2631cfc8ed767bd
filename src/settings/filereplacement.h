#pragma once

#include "platform/progress.h"

#include <QSaveFile>
#include <QString>

/// A file written in full under a temporary name in the target's folder and
/// put in place of the target only by commit(). Until then an existing file
/// at the target stays as it was, also when the writing fails half-way; a
/// replacement that is never committed is thrown away.
class FileReplacement
{
public:
    /// Raises a PlatformError when no file can be created in the target's
    /// folder. With progress, the writing and the commit are told to it as one
    /// piece of work: see progress() and commit().
    explicit FileReplacement(const QString &path, Progress *progress = nullptr);

    /// Takes every write whole or fails it with the system's reason as its
    /// error string; it never takes part of a write without saying why.
    QIODevice &device() { return m_file; }

    /// What the writer is to tell how far it has come, or nothing when no
    /// progress was given: the progress given, with one unit more than the
    /// writer's total, so that the end of the writing does not end the
    /// progress before the file is in place.
    Progress *progress() { return m_progress.inner ? &m_progress : nullptr; }

    /// The system's reason why a write to device() failed, or an empty text.
    QString writeFailure() const { return m_file.failure(); }

    /// Tells progress() the bytes written so far after every write to
    /// device(), for writers that report nothing themselves; a cancel cannot
    /// stop them.
    void reportWrites() { m_file.setProgress(progress()); }

    /// Puts the file in place once the system has it on the disk. With a
    /// progress, that runs on a worker thread while the progress shows it as
    /// busy, without a way to stop it. Raises a PlatformError when the file
    /// cannot be completed, brought onto the disk or put in place; the target
    /// then stays as it was.
    void commit();

    /// Brings a file's written bytes onto the disk, as fdatasync does: 0, or
    /// -1 with errno set.
    using DiskSync = int (*)(int descriptor);
    /// Has every replacement from now on use sync instead of fdatasync, and
    /// gives back the one used so far: how a test makes the disk fail.
    static DiskSync replaceDiskSync(DiskSync sync);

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

    // The writer's progress, its end held back for the commit.
    class WritingProgress final : public Progress
    {
    public:
        void start(qint64 total) override { inner->start(total > 0 ? total + 1 : 0); }
        void startCancellable() override { inner->startCancellable(); }
        void startBusySince(qint64 elapsed) override { inner->startBusySince(elapsed); }
        void showBusy() override { inner->showBusy(); }
        void continueBusy() override { inner->continueBusy(); }
        bool advance(qint64 done) override { return inner->advance(done); }

        Progress *inner = nullptr;
    };

    void complete();

    WholeWriteFile m_file;
    WritingProgress m_progress;
};
