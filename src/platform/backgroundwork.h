#pragma once

#include <chrono>
#include <functional>

class Progress;

/// Runs work on a worker thread while progress shows it as busy, with a
/// button to cancel it, and lets the windows paint. True once the work has
/// ended; what it raised is raised here, on the calling thread. False as soon
/// as the user cancels: the work is then told so through workCancelled()
/// (cancellation.h) and runs to its next look at it unwatched, so it must
/// keep what it touches alive itself, and the application waits for it as it
/// quits. Each piece of work has a thread of its own, so work that is stuck
/// after a cancel never keeps the next from starting. The work runs outside
/// Qt's global thread pool, so what it asks of that pool, as a picture's
/// conversion does, still runs in parallel.
bool runInBackground(Progress &progress, std::function<void()> work);

/// Runs work on a worker thread to its end while progress, started by the
/// caller and not cancellable, goes on and lets the windows paint: for a last
/// step that holds the thread in one call, such as a file's final sync. What
/// the work raises is raised here, on the calling thread.
void finishInBackground(Progress &progress, std::function<void()> work);

/// Waits until every piece of work that runInBackground started has ended.
void waitForBackgroundWork();

/// Waits as waitForBackgroundWork() does, for longest at most; false when
/// some work still runs then, such as a cancelled read held by the system.
bool waitForBackgroundWork(std::chrono::milliseconds longest);
