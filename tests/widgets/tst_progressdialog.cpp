/*
 * Drives a ProgressDialog over a real, shown window and checks what the user would see and what
 * the working code gets back. Measured work calls start() with a total and then advance(), whose
 * false result means cancelled; work that cannot be measured goes to runInBackground() or
 * finishInBackground(), which wait while a worker thread runs it. The QProgressDialog is looked up
 * among the window's children, and a ProgressWatcher made before the work starts records it as it
 * shows and can act on it. The window is made anew for each test or data row.
 */
#include "platform/backgroundwork.h"
#include "platform/platformerror.h"
#include "support/progresswatcher.h"
#include "support/testmain.h"
#include "widgets/progressdialog.h"

#include <QProgressDialog>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <new>
#include <thread>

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

PLATKO_TEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
