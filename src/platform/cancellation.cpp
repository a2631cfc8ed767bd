/*
 * Keeps one pointer per thread to a caller's cancel flag, which scopes set and loops poll.
 */
#include "cancellation.h"

namespace {

thread_local const std::atomic<bool> *cancellationOfThisThread = nullptr;

} // namespace

bool workCancelled()
{
    return cancellationOfThisThread && cancellationOfThisThread->load(std::memory_order_relaxed);
}

void stopIfCancelled()
{
    if (workCancelled())
        throw WorkCancelled();
}

CancellationScope::CancellationScope(const std::atomic<bool> &flag)
    : m_before(cancellationOfThisThread)
{
    cancellationOfThisThread = &flag;
}

CancellationScope::~CancellationScope()
{
    // Scopes must end in reverse order, or an outlived flag's pointer comes back.
    cancellationOfThisThread = m_before;
}
