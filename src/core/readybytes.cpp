#include "readybytes.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// What the buffers kept ready hold at most, in bytes and in number.
constexpr std::size_t readyBytesHeld = std::size_t(512) << 10;
constexpr std::size_t mostReady = 32;
constexpr std::size_t pageBytes = 4096;

using Buffer = std::unique_ptr<std::uint8_t[]>;

class ReadyBuffers
{
public:
    ReadyBuffers() = default;
    ReadyBuffers(const ReadyBuffers &) = delete;
    ReadyBuffers &operator=(const ReadyBuffers &) = delete;

    Buffer take(std::size_t size)
    {
        // Those of another size go here, outside the lock.
        std::array<Buffer, mostReady> unfit;
        {
            std::unique_lock guard(m_lock);
            if (size == m_size && m_count > 0) {
                Buffer buffer = std::move(m_ready[--m_count]);
                const bool wanted = m_count <= fewReady();
                guard.unlock();
                if (wanted)
                    m_wanted.notify_one();
                return buffer;
            }
            if (size != m_size && size > 0) {
                // Steps of one size follow one another, as the stamps of one tile do.
                std::swap(unfit, m_ready);
                m_count = 0;
                m_size = size;
                startThread();
                guard.unlock();
                m_wanted.notify_one();
            }
        }
        return std::make_unique_for_overwrite<std::uint8_t[]>(size);
    }

    void giveBack(Buffer buffer, std::size_t size)
    {
        const std::scoped_lock guard(m_lock);
        if (size == m_size && m_count < manyReady())
            m_ready[m_count++] = std::move(buffer);
    }

private:
    // The buffers kept ready at most, and the count at which more are made.
    std::size_t manyReady() const
    {
        return m_size == 0 ? 0 : std::clamp<std::size_t>(readyBytesHeld / m_size, 1, mostReady);
    }
    std::size_t fewReady() const { return manyReady() / 2; }

    void startThread()
    {
        if (m_thread.joinable())
            return;
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            // Without it, every buffer comes from the heap as usual.
        }
    }

    void run()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_wanted.wait(guard, [this] { return m_size > 0 && m_count <= fewReady(); });
            while (m_count < manyReady()) {
                const std::size_t size = m_size;
                guard.unlock();
                Buffer buffer = make(size);
                guard.lock();
                if (!buffer)
                    // Short of memory: the steps take theirs from the heap until they ask for another size.
                    m_wanted.wait(guard, [this, size] { return m_size != size; });
                else if (size == m_size && m_count < manyReady())
                    m_ready[m_count++] = std::move(buffer);
                else
                    break;
            }
        }
    }

    // A buffer of size whose every page the system has given.
    static Buffer make(std::size_t size)
    {
        Buffer buffer;
        try {
            buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        for (std::size_t at = 0; at < size; at += pageBytes)
            buffer[at] = 0;
        buffer[size - 1] = 0;
        return buffer;
    }

    std::mutex m_lock;
    std::condition_variable m_wanted;
    std::array<Buffer, mostReady> m_ready;
    std::size_t m_count = 0;
    std::size_t m_size = 0;
    std::thread m_thread;
};

ReadyBuffers &readyBuffers()
{
    // Never destroyed: a step freed by another static as the program ends,
    // such as one waiting for the memory releaser, still gives its buffer
    // back here. Its thread ends with the process.
    static auto *buffers = new ReadyBuffers;
    return *buffers;
}

} // namespace

void GiveBackBytes::operator()(std::uint8_t *bytes) const
{
    readyBuffers().giveBack(Buffer(bytes), size);
}

ReadyBuffer readyBytes(std::size_t size)
{
    return ReadyBuffer(readyBuffers().take(size).release(), GiveBackBytes{size});
}
