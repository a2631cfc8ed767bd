#pragma once

#include "byterows.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

/// How many threads to spread pieces of work over: one a core, at most one a piece.
std::size_t workerCount(std::size_t pieces);

/// While one lives, forEachPiece called on the thread that made it leaves
/// every piece to other threads and calls wait, with the number of pieces, on
/// this one as they start and then about every 10 ms until they end, so that
/// this thread can let its windows paint meanwhile.
/// They nest: the latest one made on a thread is the one called.
class WhileWorkersRun
{
public:
    using Wait = std::function<void(std::size_t pieces)>;
    explicit WhileWorkersRun(Wait wait);
    WhileWorkersRun(const WhileWorkersRun &) = delete;
    WhileWorkersRun &operator=(const WhileWorkersRun &) = delete;
    ~WhileWorkersRun();

    /// What the calling thread is to do while its workers run; nothing unless one lives on it.
    static const Wait *waitOnThisThread();

private:
    Wait m_wait;
    const Wait *m_outer;
};

/// While one lives, forEachPiece on the thread that made it works as if no
/// WhileWorkersRun lived there: for work that writes what the thread's windows
/// paint, so that they never show it half-written.
class NoPaintingWhileWorkersRun
{
public:
    NoPaintingWhileWorkersRun();
    NoPaintingWhileWorkersRun(const NoPaintingWhileWorkersRun &) = delete;
    NoPaintingWhileWorkersRun &operator=(const NoPaintingWhileWorkersRun &) = delete;
    ~NoPaintingWhileWorkersRun();

private:
    const WhileWorkersRun::Wait *m_outer;
};

/// Calls work(piece, worker) for every piece on workers threads at once, this
/// one among them unless a WhileWorkersRun lives on it; worker, below workers,
/// tells the threads apart. The pieces are taken from a shared counter, so a
/// thread that cannot be started leaves its pieces to the others. The first
/// exception stops the work and is raised here once every thread has ended.
template<typename Work>
void forEachPiece(std::size_t pieces, std::size_t workers, const Work &work)
{
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable ended;
    std::size_t running = 0;
    std::exception_ptr failure;
    const auto run = [&](std::size_t worker) {
        try {
            for (std::size_t piece = next++; piece < pieces; piece = next++)
                work(piece, worker);
        } catch (...) {
            next = pieces;
            const std::scoped_lock guard(lock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    const WhileWorkersRun::Wait *wait = WhileWorkersRun::waitOnThisThread();
    // The calling thread takes a worker's place unless it is to wait.
    const std::size_t first = wait ? 0 : 1;
    std::vector<std::thread> threads;
    threads.reserve(workers - first);
    for (std::size_t worker = first; worker < workers; ++worker) {
        try {
            {
                const std::scoped_lock guard(lock);
                ++running;
            }
            threads.emplace_back([&, worker] {
                run(worker);
                const std::scoped_lock guard(lock);
                if (--running == 0)
                    ended.notify_one();
            });
        } catch (const std::system_error &) {
            const std::scoped_lock guard(lock);
            --running;
            break;
        }
    }
    if (!wait || threads.empty()) {
        run(0);
    } else {
        // Once at the start, so that even short work lets the windows paint.
        (*wait)(pieces);
        std::unique_lock guard(lock);
        while (!ended.wait_for(guard, std::chrono::milliseconds(10), [&] { return running == 0; })) {
            guard.unlock();
            (*wait)(pieces);
            guard.lock();
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

/// Runs work on another thread while a WhileWorkersRun lives on this one,
/// calling its wait with pieces as the work starts and then about every 10 ms
/// until it ends, so that this thread's windows paint and, for pieces enough,
/// its dialog shows; else, or when no thread can be started, runs it here.
/// For work that reads what the windows paint but writes none of it, such as
/// making a map's next picture. What work raises is raised here.
void awayFromThisThread(std::size_t pieces, const std::function<void()> &work);

/// The pieces, for awayFromThisThread, of work over bytes of a picture.
std::size_t piecesOfBytes(std::size_t bytes);

/// Copies rows onto rows of the same shape, pieces of them on several threads
/// at once: a large copy into memory not yet used costs mostly the system's
/// first touch of each page, which the threads share.
void copyRows(const ConstByteRows &from, const ByteRows &to);

/// Copies the part two 24-bit pictures share at their top left from one onto
/// the other, as copyRows does: the rows of the two differ in length.
void copySharedPart(const QImage &from, QImage &to);

/// Whether two pictures have the same size, format and pixels, compared a
/// piece of rows at a time on several threads, as QImage's operator== does
/// on one.
bool samePictures(const QImage &first, const QImage &second);

/// Runs release on a thread kept for releasing memory; what is handed over
/// is released in turn, all of it before the process ends.
void handToReleaser(std::function<void()> release);

/// Destroys object on the thread kept for releasing memory, so that giving a
/// large amount of it back to the system does not hold up the caller: freeing
/// a picture of hundreds of megabytes takes about as long as writing it.
template<typename Object>
void releaseInBackground(Object object)
{
    auto held = std::make_shared<Object>(std::move(object));
    handToReleaser([held = std::move(held)]() mutable { held.reset(); });
}
