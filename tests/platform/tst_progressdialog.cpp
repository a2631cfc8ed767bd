/*
 * Drives a ProgressDialog over a real, exposed parent window and checks the QProgressDialog that
 * appears beneath it. Each test calls start() with a total, then advance() with the amount done so
 * far, whose result says whether the work may go on. The dialog is inspected through the window's
 * children, or a ProgressWatcher acts on it in the user's place.
 */
#include "platform/progressdialog.h"
#include "support/progresswatcher.h"
#include "support/testmain.h"

#include <QProgressDialog>

class TestProgressDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Runs after each data row too, so no dialog left under an old window can be found by the next
    // one.
    void cleanup() { m_window.reset(); }

    void barFollowsTheWork_data();
    void barFollowsTheWork();
    void cancelStopsTheWorkForGood();
    void workOfUnknownSizeCannotBeCancelled();

private:
    ProgressDialog makeProgress() const
    {
        return {m_window.get(), QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop"), 0};
    }
    // Finds the dialog by type, at any depth below m_window; null while none exists there.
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
    // Above 2147483647, so the dialog's int value and maximum cannot hold this total unscaled.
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
    // Only the ratio is compared, which leaves the bar's scale free: 5 of 10 must show as half,
    // and so must 2'500'000'000 of 5'000'000'000.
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
    QVERIFY(!progress.advance(1));
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QCOMPARE(watcher.seen[0].texts,
             (QStringList{QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop")}));
    // The answer stays false after the cancel, even for the call that reaches the total.
    QVERIFY(!progress.advance(2));
    QVERIFY(!progress.advance(100));
    QVERIFY(!shownDialog()->isVisible());
}

void TestProgressDialog::workOfUnknownSizeCannotBeCancelled()
{
    ProgressDialog progress = makeProgress();
    // Without a button, the window's close button is all there is to try.
    ProgressWatcher watcher(*m_window, [](QProgressDialog &dialog) { dialog.close(); });
    // A total of 0 stands for unknown size: the bar is busy and the button text empty.
    progress.start(0);
    QVERIFY(progress.advance(1000));
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(watcher.seen[0].busy);
    QCOMPARE(watcher.seen[0].texts, (QStringList{QStringLiteral("title"), QStringLiteral("label"), QString()}));
    // Lets the event loop run, so that whatever the close left pending is handled before the next
    // advance().
    QTest::qWait(60);
    QVERIFY(progress.advance(2000));
}

PLATKO_TEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
