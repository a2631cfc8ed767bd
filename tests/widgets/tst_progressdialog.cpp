#include "platform/backgroundwork.h"
#include "platform/cancellation.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"
#include "support/progresswatcher.h"
#include "support/testmain.h"
#include "widgets/progressdialog.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QtEndian>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <new>
#include <thread>

namespace {

// Bytes without end, as a device under a file's name can give them: a
// header, then one byte over and over.
class EndlessStream : public QIODevice
{
public:
    EndlessStream(QByteArray header, char filler)
        : m_header(std::move(header))
        , m_filler(filler)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return qint64(1) << 50; }
    bool seek(qint64 position) override
    {
        m_at = position;
        return QIODevice::seek(position);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        for (qint64 i = 0; i < maxSize; ++i, ++m_at)
            data[i] = m_at < m_header.size() ? m_header[m_at] : m_filler;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_header;
    char m_filler;
    qint64 m_at = 0;
};

// The headers of a width x height BMP whose run-length codes of bits a pixel
// follow, with a palette of every colour those bits give.
QByteArray runLengthBmpHeader(int width, int height, int bits)
{
    const int colours = 1 << bits;
    const int pixelsAt = 54 + colours * 4;
    QByteArray header(pixelsAt, '\0');
    auto *bytes = reinterpret_cast<uchar *>(header.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(pixelsAt, bytes + 10);
    qToLittleEndian<quint32>(40, bytes + 14);
    qToLittleEndian<qint32>(width, bytes + 18);
    qToLittleEndian<qint32>(height, bytes + 22);
    qToLittleEndian<quint16>(1, bytes + 26);
    qToLittleEndian<quint16>(bits, bytes + 28);
    qToLittleEndian<quint32>(bits == 8 ? 1 : 2, bytes + 30); // run lengths of 8 or 4 bits
    qToLittleEndian<quint32>(colours, bytes + 46);
    return header;
}

} // namespace

class TestProgressDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // The tests keep their ProgressDialog in a local variable, so it is gone before the window it
    // was given is destroyed here.
    void cleanup() { m_window.reset(); }

    void barFollowsTheWork_data();
    void barFollowsTheWork();
    void cancelStopsTheWorkForGood();
    void workOfUnknownSizeCannotBeCancelled();
    void cancelStopsWaitingForBackgroundWork();
    void busyEndShowsOnTheClockOfTheWork();
    void backgroundWorkEndsWithItsResult();
    void backgroundErrorIsRaisedOnTheCallingThread_data();
    void backgroundErrorIsRaisedOnTheCallingThread();
    void cancelledReadingOfAnEndlessStreamEnds_data();
    void cancelledReadingOfAnEndlessStreamEnds();
    void cancelledReadingOfAHugeFileByQtsReaderEnds();
    void workStuckAfterItsCancelNeverHoldsTheNext();
    void shownDialogAloneTakesInput();
    void dialogShowsOnlyOnceTheWorkHasRunItsTime_data();
    void dialogShowsOnlyOnceTheWorkHasRunItsTime();

private:
    // The closing 0 is the time in milliseconds before the dialog may show, so the first report
    // already brings it up and no test has to wait for it.
    ProgressDialog makeProgress() const
    {
        return {m_window.get(), QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop"), 0};
    }
    // Null when the window has no such dialog. A hidden one is still found, so tests check
    // isVisible() to tell hidden from deleted.
    QProgressDialog *shownDialog() const { return m_window->findChild<QProgressDialog *>(); }

    std::unique_ptr<QWidget> m_window;
};

void TestProgressDialog::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestProgressDialog::barFollowsTheWork_data()
{
    QTest::addColumn<qint64>("total");

    QTest::newRow("a few units") << qint64(10);
    QTest::newRow("a megabyte") << qint64(1 << 20);
    // An int ends at 2,147,483,647 and QProgressDialog counts in ints, so 5,000,000,000 has to be
    // scaled down to fit its bar.
    QTest::newRow("more than an int counts") << qint64(5'000'000'000);
}

void TestProgressDialog::barFollowsTheWork()
{
    QFETCH(qint64, total);

    ProgressDialog progress = makeProgress();
    progress.start(total);
    QVERIFY(progress.advance(total / 2));
    const QProgressDialog *dialog = shownDialog();
    QVERIFY(dialog && dialog->isVisible());
    // Only the ratio is compared, because value and maximum may be scaled: 5 of 10 and
    // 2,500,000,000 of 5,000,000,000 must both give 0.5.
    QCOMPARE(double(dialog->value()) / dialog->maximum(), 0.5);
    // The end reaches the dialog however soon it comes, and takes it away.
    QVERIFY(progress.advance(total));
    QVERIFY(!dialog->isVisible());
}

void TestProgressDialog::cancelStopsTheWorkForGood()
{
    ProgressDialog progress = makeProgress();
    ProgressWatcher watcher(*m_window, &ProgressWatcher::clickCancel);
    progress.start(100);
    // The dialog shows within this call, the watcher presses its button, and the same call already
    // reports the cancel.
    QVERIFY(!progress.advance(1));
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QCOMPARE(watcher.seen[0].texts,
             (QStringList{QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop")}));
    // A cancel is final: later reports get false too, even the one that reaches the total of 100,
    // and none brings the dialog back.
    QVERIFY(!progress.advance(2));
    QVERIFY(!progress.advance(100));
    QVERIFY(!shownDialog()->isVisible());
}

void TestProgressDialog::workOfUnknownSizeCannotBeCancelled()
{
    ProgressDialog progress = makeProgress();
    // Without a button, the window's close button is all there is to try.
    ProgressWatcher watcher(*m_window, [](QProgressDialog &dialog) { dialog.close(); });
    // A total of 0 stands for unknown size: the bar is busy and the button's text is empty.
    progress.start(0);
    QVERIFY(progress.advance(1000));
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(watcher.seen[0].busy);
    QCOMPARE(watcher.seen[0].texts, (QStringList{QStringLiteral("title"), QStringLiteral("label"), QString()}));
    // Lets the event loop turn for a while, so that a late effect of the closing would show in the
    // next advance().
    QTest::qWait(60);
    QVERIFY(progress.advance(2000));
}

void TestProgressDialog::cancelStopsWaitingForBackgroundWork()
{
    ProgressDialog progress = makeProgress();
    ProgressWatcher watcher(*m_window, &ProgressWatcher::clickCancel);
    // The work goes on until it is let go, which happens only after the wait has ended.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    // Both flags are shared and captured by value because the worker outlives the call that
    // started it.
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    QVERIFY(!runInBackground(progress, [release, finished] {
        while (!*release)
            std::this_thread::yield();
        *finished = true;
    }));
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(watcher.seen[0].busy);
    QCOMPARE(watcher.seen[0].texts,
             (QStringList{QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop")}));
    // Still false here, which proves that runInBackground() returned on the cancel and not because
    // the work was done.
    QVERIFY(!*finished);
    *release = true;
    // Must come after the release: the worker spins until then, and waiting first would never end.
    waitForBackgroundWork();
    QVERIFY(*finished);
}

void TestProgressDialog::busyEndShowsOnTheClockOfTheWork()
{
    // 50 ms before showing, instead of the 0 of makeProgress(), so the dialog is still hidden
    // after the first report.
    ProgressDialog progress(m_window.get(), QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop"),
                            50);
    progress.start(100);
    QVERIFY(progress.advance(1));
    QVERIFY(!shownDialog()->isVisible());
    // The measured part has run past the dialog's time when the rest begins.
    QTest::qSleep(80);
    const std::thread::id caller = std::this_thread::get_id();
    bool onWorker = false;
    // Capturing by reference works because this call returns only when the work has ended. The
    // worker's 100 ms give the dialog time to appear.
    finishInBackground(progress, [&] {
        onWorker = std::this_thread::get_id() != caller;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    QVERIFY(onWorker);
    // Shown by the time the sync ended, busy and without the button.
    QVERIFY(shownDialog()->isVisible());
    // A maximum of 0 is how QProgressDialog shows a busy bar.
    QCOMPARE(shownDialog()->maximum(), 0);
    QVERIFY(!ProgressWatcher::cancelButton(*shownDialog()));
}

void TestProgressDialog::backgroundWorkEndsWithItsResult()
{
    // Without an action the watcher only records, so the work runs to its end.
    ProgressWatcher watcher(*m_window);
    const auto value = std::make_shared<int>(0);
    const std::thread::id caller = std::this_thread::get_id();
    const auto workerThread = std::make_shared<std::thread::id>();
    // Starts as true, so the check below passes only if the worker has really written its answer.
    const auto inGlobalPool = std::make_shared<bool>(true);
    {
        // The inner block destroys the progress before the checks, which is what removes the
        // dialog.
        ProgressDialog progress = makeProgress();
        QVERIFY(runInBackground(progress, [value, workerThread, inGlobalPool] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            *workerThread = std::this_thread::get_id();
            *inGlobalPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
            *value = 42;
        }));
    }
    // Plain values can be read here without a lock, since a true result means that the worker has
    // finished with them.
    QCOMPARE(*value, 42);
    QVERIFY(*workerThread != caller);
    // Qt converts pictures on a single thread when called from its global pool.
    QVERIFY(!*inGlobalPool);
    // Shown while the work ran, gone with its progress.
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    // Deleted with its ProgressDialog, not merely hidden as it is when measured work reaches its
    // total.
    QVERIFY(!shownDialog());
}

void TestProgressDialog::backgroundErrorIsRaisedOnTheCallingThread_data()
{
    QTest::addColumn<bool>("outOfMemory"); // else a PlatformError

    QTest::newRow("PlatformError") << false;
    QTest::newRow("std::bad_alloc") << true;
}

void TestProgressDialog::backgroundErrorIsRaisedOnTheCallingThread()
{
    QFETCH(bool, outOfMemory);

    ProgressDialog progress = makeProgress();
    // Thrown on the worker thread, where no caller could catch it, so the error has to be carried
    // over to the waiting thread with its type kept.
    const auto work = [outOfMemory] {
        if (outOfMemory)
            throw std::bad_alloc();
        throw PlatformError(QStringLiteral("the file cannot be read"));
    };
    if (outOfMemory) {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, runInBackground(progress, work));
        return;
    }
    // Caught by hand rather than by the macro, because the message has to be compared as well as
    // the type.
    try {
        runInBackground(progress, work);
        QFAIL("no error was raised");
    } catch (const PlatformError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("the file cannot be read"));
    }
}

void TestProgressDialog::cancelledReadingOfAnEndlessStreamEnds_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<char>("filler");

    QTest::newRow("plain PGM, white space without end") << QStringLiteral("pgm") << QByteArray("P2\n4 4\n255\n") << ' ';
    // Runs of one pixel in colour 1, past the end of the first row.
    QTest::newRow("run-length BMP, runs without end") << QStringLiteral("bmp") << runLengthBmpHeader(4, 4, 8) << '\1';
    // Line ends, one for each row: the stream ends, but the picture it claims
    // takes over a gigabyte, every row of it filled before the codes are read.
    QTest::newRow("run-length BMP claiming 20000 x 20000 pixels")
        << QStringLiteral("bmp") << runLengthBmpHeader(20000, 20000, 4) << '\0';
    // Raw packets of one black pixel each, 4 bytes a pixel, for 400 million
    // pixels.
    QByteArray tga(18, '\0');
    tga[2] = 10;
    tga[12] = tga[14] = char(0x20);
    tga[13] = tga[15] = char(0x4E);
    tga[16] = 24;
    QTest::newRow("run-length TGA claiming 20000 x 20000 pixels") << QStringLiteral("tga") << tga << '\0';
}

void TestProgressDialog::cancelledReadingOfAnEndlessStreamEnds()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, header);
    QFETCH(char, filler);

    const auto stopped = std::make_shared<std::atomic<bool>>(false);
    {
        ProgressDialog progress = makeProgress();
        const ProgressWatcher watcher(*m_window, &ProgressWatcher::clickCancel);
        QVERIFY(!runInBackground(progress, [extension, header, filler, stopped] {
            EndlessStream stream(header, filler);
            try {
                loadPicture(stream, extension, QStringLiteral("endless"));
            } catch (const WorkCancelled &) {
                *stopped = true;
                throw;
            }
        }));
    }
    // The worker has returned, so nothing reads the stream any more, and the
    // reading stopped for the cancel, not at an end or a fault of the stream.
    waitForBackgroundWork();
    QVERIFY(*stopped);

    // The next reading runs as usual.
    ProgressDialog progress = makeProgress();
    const auto picture = std::make_shared<QImage>();
    QVERIFY(runInBackground(progress, [picture] {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImage(3, 2, QImage::Format_RGB888).save(&buffer, "BMP");
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        *picture = loadPicture(buffer, QStringLiteral("bmp"), QStringLiteral("small.bmp"));
    }));
    QCOMPARE(picture->size(), QSize(3, 2));
}

void TestProgressDialog::cancelledReadingOfAHugeFileByQtsReaderEnds()
{
    // Qt's reader looks for the first row's quote through 64 GiB of zeros,
    // which the file system keeps as a hole.
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.xpm"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("/* XPM */\nstatic char *huge[] = {\n") > 0);
        QVERIFY(file.resize(qint64(64) << 30));
    }
    ProgressDialog progress = makeProgress();
    const ProgressWatcher watcher(*m_window, &ProgressWatcher::clickCancel);
    QVERIFY(!loadPictureFileInBackground(path, progress));
    // Returns once the worker has stopped reading.
    waitForBackgroundWork();
}

void TestProgressDialog::workStuckAfterItsCancelNeverHoldsTheNext()
{
    // More pieces of work than the machine has cores, each held in a call that
    // pays no heed to its cancel, as a read of a disk that does not answer.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    const int stuck = QThread::idealThreadCount() + 1;
    {
        const ProgressWatcher watcher(*m_window, &ProgressWatcher::clickCancel);
        for (int i = 0; i < stuck; ++i) {
            ProgressDialog progress = makeProgress();
            QVERIFY(!runInBackground(progress, [release] {
                while (!*release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }));
        }
    }
    QVERIFY(!waitForBackgroundWork(std::chrono::milliseconds(1)));

    ProgressDialog progress = makeProgress();
    const auto done = std::make_shared<bool>(false);
    QVERIFY(runInBackground(progress, [done] { *done = true; }));
    QVERIFY(*done);

    *release = true;
    waitForBackgroundWork();
}

void TestProgressDialog::shownDialogAloneTakesInput()
{
    auto *button = new QPushButton(QStringLiteral("act"), m_window.get());
    auto *field = new QLineEdit(m_window.get());
    field->move(0, 40);
    button->show();
    field->show();
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    {
        ProgressDialog progress = makeProgress();
        const ProgressWatcher watcher(*m_window, [&](QProgressDialog &dialog) {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A);
            ProgressWatcher::clickCancel(dialog);
        });
        progress.startCancellable();
        for (qint64 done = 1; progress.advance(done); ++done)
            QTest::qWait(1);
    }
    QCOMPARE(clicks, 0);
    QCOMPARE(field->text(), QString());
    // With the work gone, the window takes its input again.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

namespace {

// How the work tells its progress: what it starts with, and what it says at each look.
enum class Telling { Measured, Cancellable, BusySince200, MeasuredThenBusy };

} // namespace

void TestProgressDialog::dialogShowsOnlyOnceTheWorkHasRunItsTime_data()
{
    QTest::addColumn<int>("telling");
    QTest::addColumn<int>("shownAt"); // milliseconds after the start on the progress's clock

    // A first hundredth that takes 60 ms would have Qt's dialog guess 6 s, and show.
    QTest::newRow("measured, slow at first") << int(Telling::Measured) << 500;
    QTest::newRow("of unknown size, cancellable") << int(Telling::Cancellable) << 500;
    QTest::newRow("busy, begun 200 ms before its progress") << int(Telling::BusySince200) << 300;
    QTest::newRow("measured, then busy on the same clock") << int(Telling::MeasuredThenBusy) << 500;
}

void TestProgressDialog::dialogShowsOnlyOnceTheWorkHasRunItsTime()
{
    QFETCH(int, telling);
    QFETCH(int, shownAt);

    std::chrono::milliseconds now(1000);
    ProgressDialog progress(m_window.get(), QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop"),
                            500, [&now] { return now; });
    switch (Telling(telling)) {
    case Telling::Measured:
    case Telling::MeasuredThenBusy:
        progress.start(100);
        break;
    case Telling::Cancellable:
        progress.startCancellable();
        break;
    case Telling::BusySince200:
        progress.startBusySince(200);
        break;
    }
    const std::chrono::milliseconds started = now;
    qint64 done = 0;
    // Looks 50 ms apart or more reach the dialog; the last one comes at its time.
    for (const int at : {0, 60, 120, 180, 240, shownAt - 50}) {
        now = started + std::chrono::milliseconds(at);
        if (Telling(telling) == Telling::MeasuredThenBusy && at == 240)
            progress.continueBusy();
        QVERIFY(progress.advance(++done));
        QVERIFY2(!shownDialog()->isVisible(), qPrintable(QStringLiteral("shown after %1 ms").arg(at)));
    }
    now = started + std::chrono::milliseconds(shownAt);
    QVERIFY(progress.advance(++done));
    QVERIFY(shownDialog()->isVisible());
}

PLATKO_TEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
