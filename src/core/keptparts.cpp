#include "keptparts.h"

#include "keptbytes.h"
#include "rowworkers.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace {

// Whether a worker is keeping parts now.
std::atomic<bool> workerBusy{false};

} // namespace

struct KeptParts::Keeping
{
    Keeping() = default;
    Keeping(const Keeping &) = delete;
    Keeping &operator=(const Keeping &) = delete;
    ~Keeping()
    {
        if (!worker.joinable())
            return;
        // On a thread that paints its windows while workers run, it goes on painting.
        if (const WhileWorkersRun::Wait *whileWaiting = WhileWorkersRun::waitOnThisThread()) {
            for (;;) {
                {
                    const std::scoped_lock guard(lock);
                    if (done)
                        break;
                }
                (*whileWaiting)(bound >> 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        worker.join();
    }

    std::vector<QRect> rects;
    std::size_t bound = 0; // the parts' own bytes, with room for what compressing adds

    mutable std::mutex lock;
    bool done = false;
    std::vector<KeptBytes> kept;
    // Held until the parts are kept, and for good when they could not be:
    // they are then read from it.
    QImage picture;
    std::thread worker;

    void keep(std::size_t budget)
    {
        std::vector<KeptBytes> parts;
        bool failed = false;
        try {
            std::size_t used = 0;
            for (const QRect &rect : rects) {
                parts.push_back(KeptBytes::take(pixelRows(std::as_const(picture), rect), budget - used));
                used += parts.back().byteSize();
            }
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        QImage released;
        const std::scoped_lock guard(lock);
        if (!failed) {
            kept = std::move(parts);
            released = std::move(picture);
            picture = QImage();
        }
        done = true;
        workerBusy = false;
        // released goes here, on this thread, after the lock is let go.
    }
};

KeptParts::KeptParts() = default;

KeptParts::KeptParts(const QImage &picture, const std::vector<QRect> &rects, std::size_t budget)
    : m_keeping(std::make_unique<Keeping>())
{
    Keeping &keeping = *m_keeping;
    keeping.rects = rects;
    std::size_t raw = 0;
    for (const QRect &rect : rects)
        raw += pixelRows(picture, rect).byteCount();
    // zstd may keep a little more than it was given, a part of a page more each piece.
    keeping.bound = raw + raw / 64;
    // One worker at a time holds a picture, so that quick steps one after
    // another never hold several.
    const bool workerFree = !workerBusy.exchange(true);
    if (keeping.bound < laterBytes || keeping.bound > budget || !workerFree) {
        if (workerFree)
            workerBusy = false;
        // Few bytes are kept at once; too many for budget are compressed at
        // once too, since they may still fit once compressed.
        std::size_t used = 0;
        for (const QRect &rect : rects) {
            keeping.kept.push_back(KeptBytes::take(pixelRows(picture, rect), budget - used));
            used += keeping.kept.back().byteSize();
        }
        keeping.done = true;
        return;
    }
    keeping.picture = picture;
    keeping.worker = std::thread([&keeping, budget] { keeping.keep(budget); });
}

KeptParts::KeptParts(KeptParts &&) noexcept = default;

KeptParts &KeptParts::operator=(KeptParts &&other) noexcept
{
    if (this != &other) {
        release(std::move(m_keeping));
        m_keeping = std::move(other.m_keeping);
    }
    return *this;
}

KeptParts::~KeptParts()
{
    release(std::move(m_keeping));
}

void KeptParts::release(std::unique_ptr<Keeping> keeping)
{
    if (!keeping)
        return;
    // Many bytes go back to the system on another thread, once any worker has ended.
    if (keeping->bound < laterBytes && !keeping->worker.joinable())
        return;
    releaseInBackground(std::move(keeping));
}

void KeptParts::writeTo(std::size_t index, const ByteRows &rows) const
{
    const Keeping &keeping = *m_keeping;
    QImage held;
    {
        const std::scoped_lock guard(keeping.lock);
        if (keeping.done && keeping.picture.isNull()) {
            keeping.kept[index].writeTo(rows);
            return;
        }
        // Still being kept, or never kept apart: the picture is read as it is.
        held = keeping.picture;
    }
    copyRows(pixelRows(std::as_const(held), keeping.rects[index]), rows);
    releaseInBackground(std::move(held));
}

std::size_t KeptParts::byteSize() const
{
    if (!m_keeping)
        return 0;
    const Keeping &keeping = *m_keeping;
    const std::scoped_lock guard(keeping.lock);
    if (!keeping.done)
        return keeping.bound;
    if (!keeping.picture.isNull())
        return std::size_t(keeping.picture.sizeInBytes());
    std::size_t bytes = 0;
    for (const KeptBytes &part : keeping.kept)
        bytes += part.byteSize();
    return bytes;
}
