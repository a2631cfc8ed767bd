#include "paintworkers.h"

#include "core/rowworkers.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

constexpr qint64 spreadPixels = qint64(1) << 16;
constexpr std::size_t mostWorkers = 8;

QThreadPool &paintingThreads()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

std::size_t paintWorkers(qint64 pixels, std::size_t pieces)
{
    // A worker more for each spreadPixels, so that what it costs to start is spread over as much work.
    const auto wanted = std::size_t(std::max<qint64>(1, pixels / spreadPixels));
    // Asked only when it matters, since the system is asked how many cores there are.
    return wanted == 1 ? 1 : std::min({wanted, mostWorkers, workerCount(pieces)});
}

void paintPieces(std::size_t pieces, std::size_t workers, const std::function<void(std::size_t, std::size_t)> &paint)
{
    if (workers <= 1) {
        for (std::size_t piece = 0; piece < pieces; ++piece)
            paint(piece, 0);
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto run = [&](std::size_t worker) {
        for (std::size_t piece = next++; piece < pieces; piece = next++)
            paint(piece, worker);
    };
    // Each started worker says when it is done; the pool's own waitForDone
    // would end its threads too, and they would be started anew next time.
    QSemaphore done;
    QThreadPool &pool = paintingThreads();
    for (std::size_t worker = 1; worker < workers; ++worker) {
        pool.start([&run, &done, worker] {
            run(worker);
            done.release();
        });
    }
    // A worker that has not started by the time this thread is done finds no piece left.
    run(0);
    done.acquire(int(workers) - 1);
}
