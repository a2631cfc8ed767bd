/*
 * Checks where work runs when it is handed off through awayFromThisThread and handToReleaser. What
 * decides it is whether a WhileWorkersRun is alive around the call: with one, the work must run on
 * another thread and the waiter's callback must be called; without one, it must run in place and
 * no callback comes. In both cases an exception raised by the work must reach the caller.
 */
#include "core/rowworkers.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

class TestRowWorkers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workAwayFromAWaitingThread_data();
    void workAwayFromAWaitingThread();
    void fullReleaserKeepsTheWaitingThreadWaiting();
};

void TestRowWorkers::workAwayFromAWaitingThread_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("raises");

    QTest::newRow("a thread that waits") << true << false;
    QTest::newRow("a thread that waits, the work raising") << true << true;
    QTest::newRow("a thread that does not wait") << false << false;
    QTest::newRow("a thread that does not wait, the work raising") << false << true;
}

void TestRowWorkers::workAwayFromAWaitingThread()
{
    QFETCH(bool, waiting);
    QFETCH(bool, raises);

    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    std::vector<std::size_t> waits;
    std::optional<WhileWorkersRun> waiter;
    if (waiting)
        waiter.emplace([&](std::size_t pieces) { waits.push_back(pieces); });
    bool raised = false;
    try {
        awayFromThisThread(12, [&] {
            worker = std::this_thread::get_id();
            // Long enough for the caller to look more than once.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (raises)
                throw std::runtime_error("failed");
        });
    } catch (const std::runtime_error &) {
        raised = true;
    }

    QCOMPARE(raised, raises);
    QCOMPARE(worker != caller, waiting);
    if (waiting) {
        // The first call reports the 12 pieces given above, and a second one within the 30 ms
        // shows that the wait keeps calling back.
        QVERIFY(waits.size() >= 2);
        QCOMPARE(waits.front(), std::size_t(12));
    } else {
        QVERIFY(waits.empty());
    }
}

void TestRowWorkers::fullReleaserKeepsTheWaitingThreadWaiting()
{
    // The first release holds the releaser until the caller has waited, so
    // that those handed after it fill its queue.
    const std::thread::id caller = std::this_thread::get_id();
    std::promise<void> waited;
    std::shared_future<void> go = waited.get_future().share();
    std::atomic<int> onCaller{0};
    std::atomic<int> released{0};
    int waits = 0;
    {
        const WhileWorkersRun waiter([&](std::size_t) {
            // A promise can be set only once: a second set_value would throw std::future_error.
            if (waits++ == 0)
                waited.set_value();
        });
        handToReleaser([go, &released] {
            go.wait();
            ++released;
        });
        for (int i = 0; i < 4; ++i) {
            handToReleaser([&] {
                onCaller += std::this_thread::get_id() == caller ? 1 : 0;
                ++released;
            });
        }
    }
    QVERIFY(waits > 0);
    // Releases may still be running when the block ends, so the count is waited for: 1 held back
    // and 4 queued. Each queued one adds to onCaller before released, so onCaller is final once
    // this reads 5.
    QTRY_COMPARE(released.load(), 5);
    QCOMPARE(onCaller.load(), 0);
}

QTEST_APPLESS_MAIN(TestRowWorkers)
#include "tst_rowworkers.moc"
