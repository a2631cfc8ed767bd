#pragma once

#include <atomic>
#include <exception>

/// Raised inside work that has been cancelled, to end it where it stands:
/// whoever started it has stopped waiting for it and drops what it leaves.
class WorkCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "the work was cancelled"; }
};

/// Whether the work running on this thread has been cancelled; false on a
/// thread that runs no cancellable work. Cheap enough to ask for every row.
bool workCancelled();

/// Raises WorkCancelled once the work running on this thread is cancelled:
/// for long loops (a decoder's bands) to stop between two steps.
void stopIfCancelled();

/// Makes flag the cancellation of the work on this thread while it lives.
class CancellationScope
{
public:
    explicit CancellationScope(const std::atomic<bool> &flag);
    ~CancellationScope();
    CancellationScope(const CancellationScope &) = delete;
    CancellationScope &operator=(const CancellationScope &) = delete;

private:
    const std::atomic<bool> *m_before;
};
