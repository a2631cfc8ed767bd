/*
 * Spreads row work over threads and keeps slow work off a thread whose windows must go on
 * painting. What ties the parts together is a per-thread pointer to a wait function, set and
 * restored by scope objects: where it is set, the calling thread hands its work to others and
 * calls the wait about every 10 ms; where it is null, the work runs on the caller too. Copies and
 * comparisons are cut into pieces of about 1 MiB, and large releases go through a short queue to
 * one long-lived thread.
 */
#include "rowworkers.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace {

constexpr std::size_t copyPieceBytes = std::size_t(1) << 20;

// Each thread starts with null, so work running on a worker does not call the wait of the thread
// that started it.
thread_local const WhileWorkersRun::Wait *waitingHere = nullptr;

// The thread that releases what it is handed, started with the first.
class Releaser
{
public:
    ~Releaser()
    {
        {
            const std::scoped_lock guard(m_lock);
            // Set under the lock, so that the thread cannot miss it between testing its condition
            // and going to sleep. Joining then lets it finish what is still queued.
            m_stopping = true;
        }
        m_more.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    void hand(std::function<void()> release)
    {
        std::unique_lock guard(m_lock);
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                guard.unlock();
                release();
                return;
            }
        }
        // Memory handed over faster than it goes back is released here,
        // so that no more than a few large things wait at once; a thread
        // whose windows paint while workers run waits for room instead,
        // painting, since releasing hundreds of megabytes takes long.
        if (m_waiting.size() >= maxWaiting) {
            const WhileWorkersRun::Wait *wait = WhileWorkersRun::waitOnThisThread();
            if (!wait) {
                guard.unlock();
                release();
                return;
            }
            // Each timeout of 10 ms gives one call of the wait. The lock is dropped around that
            // call, since the releasing thread needs it to take the next entry and make room.
            while (!m_room.wait_for(guard, std::chrono::milliseconds(10),
                                    [this] { return m_waiting.size() < maxWaiting; })) {
                guard.unlock();
                (*wait)(manyPieces);
                guard.lock();
            }
        }
        m_waiting.push_back(std::move(release));
        guard.unlock();
        m_more.notify_one();
    }

private:
    void run()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_more.wait(guard, [this] { return m_stopping || !m_waiting.empty(); });
            // The queue can be empty here only when stopping, so entries handed over before the
            // end are all released first.
            if (m_waiting.empty())
                return;
            std::function<void()> release = std::move(m_waiting.front());
            m_waiting.pop_front();
            guard.unlock();
            // Room is announced once the entry has left the queue, before its release runs: up to
            // two can wait while a third is being released. Several threads may be waiting for
            // room, hence all are woken.
            m_room.notify_all();
            release();
            // Destroys what the function captured while the lock is open; left to the end of the
            // turn, that would happen with the lock held and block callers of hand.
            release = nullptr;
            guard.lock();
        }
    }

    std::mutex m_lock;
    static constexpr std::size_t maxWaiting = 2;
    // Pieces enough for the wait to show its dialog: what waits is large.
    static constexpr std::size_t manyPieces = 64;

    std::condition_variable m_more;
    std::condition_variable m_room;
    std::deque<std::function<void()>> m_waiting;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

WhileWorkersRun::WhileWorkersRun(Wait wait)
    : m_wait(std::move(wait))
    , m_outer(waitingHere)
{
    // Points into this object, which cannot be copied, so the address holds for its lifetime.
    // Scopes on one thread must end in the reverse order of their making, since each puts back the
    // pointer it found.
    waitingHere = &m_wait;
}

WhileWorkersRun::~WhileWorkersRun()
{
    waitingHere = m_outer;
}

const WhileWorkersRun::Wait *WhileWorkersRun::waitOnThisThread()
{
    return waitingHere;
}

NoPaintingWhileWorkersRun::NoPaintingWhileWorkersRun()
    : m_outer(waitingHere)
{
    waitingHere = nullptr;
}

NoPaintingWhileWorkersRun::~NoPaintingWhileWorkersRun()
{
    waitingHere = m_outer;
}

std::size_t workerCount(std::size_t pieces)
{
    // The core count may be reported as 0, which the lower bound turns into 1. With 8 cores, 3
    // pieces give 3 workers and 0 pieces give 1.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(pieces, 1));
}

void awayFromThisThread(std::size_t pieces, const std::function<void()> &work)
{
    const WhileWorkersRun::Wait *wait = WhileWorkersRun::waitOnThisThread();
    if (!wait) {
        work();
        return;
    }
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            // An exception leaving a thread's function would end the program, so it is carried
            // over to the caller and raised there after the join.
            std::exception_ptr raised;
            try {
                work();
            } catch (...) {
                raised = std::current_exception();
            }
            const std::scoped_lock guard(lock);
            failure = raised;
            done = true;
            ended.notify_one();
        });
    } catch (const std::system_error &) {
        work();
        return;
    }
    try {
        (*wait)(pieces);
        std::unique_lock guard(lock);
        while (!ended.wait_for(guard, std::chrono::milliseconds(10), [&] { return done; })) {
            guard.unlock();
            (*wait)(pieces);
            guard.lock();
        }
    } catch (...) {
        // The worker uses what lives on this thread's stack.
        worker.join();
        throw;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t piecesOfBytes(std::size_t bytes)
{
    // Rounded down: anything below 1 MiB gives 0 pieces, and 3.5 MiB gives 3.
    return bytes / copyPieceBytes;
}

void copyRows(const ConstByteRows &from, const ByteRows &to)
{
    if (from.length != to.length || from.count != to.count)
        throw std::invalid_argument("rows of another shape");
    // Also keeps a row length of 0 away from the division below.
    if (from.byteCount() == 0)
        return;
    // Rows of 3000 bytes go 349 to a piece, so 1000 rows make 3 pieces, the last holding rows 698
    // to 999. A row longer than 1 MiB is a piece by itself.
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, copyPieceBytes / from.length);
    const std::size_t pieces = (from.count + rowsPerPiece - 1) / rowsPerPiece;
    forEachPiece(pieces, workerCount(pieces), [&](std::size_t piece, std::size_t) {
        const std::size_t first = piece * rowsPerPiece;
        const std::size_t last = std::min(first + rowsPerPiece, from.count);
        if (from.isContiguous() && to.isContiguous()) {
            std::memcpy(to.row(first), from.row(first), (last - first) * from.length);
            return;
        }
        for (std::size_t row = first; row < last; ++row)
            std::memcpy(to.row(row), from.row(row), from.length);
    });
}

void copySharedPart(const QImage &from, QImage &to)
{
    const QRect shared = from.rect() & to.rect();
    ConstByteRows source = pixelRows(from, shared);
    ByteRows target = pixelRows(to, shared);
    // Both lengths become the bytes of the shared pixels alone: copyRows demands equal ones, and
    // nothing to the right of the shared part is written.
    source.length = target.length = std::size_t(shared.width()) * 3;
    copyRows(source, target);
}

bool samePictures(const QImage &first, const QImage &second)
{
    if (first.size() != second.size() || first.format() != second.format())
        return false;
    // Pictures sharing one buffer are equal without reading a pixel. Past this point neither is
    // null, so the row length below is not 0.
    if (first.isNull() || first.constBits() == second.constBits())
        return true;
    if (first.format() != pictureFormat)
        return first == second;
    // Counts pixel bytes only, leaving out the padding that may end a row and may differ between
    // equal pictures.
    const std::size_t length = std::size_t(first.width()) * 3;
    const auto rowCount = std::size_t(first.height());
    const std::size_t rowsPerPiece = std::max<std::size_t>(1, copyPieceBytes / length);
    const std::size_t pieces = (rowCount + rowsPerPiece - 1) / rowsPerPiece;
    std::atomic<bool> differ{false};
    forEachPiece(pieces, workerCount(pieces), [&](std::size_t piece, std::size_t) {
        for (std::size_t row = piece * rowsPerPiece; row < std::min(rowCount, (piece + 1) * rowsPerPiece); ++row) {
            // Once one thread finds a difference, the others stop at their next row, and pieces
            // taken later return at once.
            if (differ)
                return;
            if (std::memcmp(first.constScanLine(int(row)), second.constScanLine(int(row)), length) != 0)
                differ = true;
        }
    });
    return !differ;
}

void handToReleaser(std::function<void()> release)
{
    // Made at the first call and destroyed as the program exits, when its destructor waits for the
    // queue to empty.
    static Releaser releaser;
    releaser.hand(std::move(release));
}
