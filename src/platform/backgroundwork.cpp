#include "backgroundwork.h"

#include "cancellation.h"
#include "progress.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// How long the calling thread sleeps between two looks at the dialog; its
// events wait that long at most.
constexpr std::chrono::milliseconds pollInterval(10);

// What the worker leaves behind; shared, so that a worker whose caller has
// stopped waiting still has it to write to.
struct Outcome
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    std::atomic<bool> cancelled = false;
};

// The workers' own pool. Qt converts a large picture on its global pool's
// threads in parallel, but only when the caller is not one of those threads
// itself, so work that converts pictures must not run there. It starts a
// thread for every piece of work rather than one a core: work runs one at a
// time, and one that a cancel left held by the system in a read must not
// take the place of the next.
class Workers : public QThreadPool
{
public:
    Workers() { setMaxThreadCount(1024); }
};

QThreadPool &workers()
{
    static Workers pool;
    return pool;
}

// Whether the running application waits for the workers as it goes.
bool awaitedAtQuit = false;

void awaitWorkersAtQuit()
{
    awaitedAtQuit = false;
    waitForBackgroundWork();
}

// Starts work on a worker thread and has the calling thread tell progress of
// it every pollInterval until it ends; false as soon as progress is cancelled.
bool watchInBackground(Progress &progress, std::function<void()> work)
{
    const auto outcome = std::make_shared<Outcome>();
    // Waited for as the application goes, so a cancelled worker never outlives
    // the libraries it uses.
    if (!awaitedAtQuit) {
        qAddPostRoutine(awaitWorkersAtQuit);
        awaitedAtQuit = true;
    }
    workers().start([outcome, work = std::move(work)] {
        std::exception_ptr error;
        try {
            const CancellationScope cancellation(outcome->cancelled);
            work();
        } catch (...) {
            error = std::current_exception();
        }
        const std::scoped_lock lock(outcome->mutex);
        outcome->error = error;
        outcome->done = true;
        outcome->ended.notify_one();
    });

    qint64 ticks = 0;
    std::unique_lock lock(outcome->mutex);
    while (!outcome->ended.wait_for(lock, pollInterval, [&outcome] { return outcome->done; })) {
        lock.unlock();
        const bool goOn = progress.advance(++ticks);
        lock.lock();
        if (!goOn) {
            outcome->cancelled = true;
            return false;
        }
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return true;
}

} // namespace

bool runInBackground(Progress &progress, std::function<void()> work)
{
    progress.startCancellable();
    return watchInBackground(progress, std::move(work));
}

void finishInBackground(Progress &progress, std::function<void()> work)
{
    progress.continueBusy();
    watchInBackground(progress, std::move(work));
}

void waitForBackgroundWork()
{
    workers().waitForDone();
}

bool waitForBackgroundWork(std::chrono::milliseconds longest)
{
    return workers().waitForDone(int(longest.count()));
}
