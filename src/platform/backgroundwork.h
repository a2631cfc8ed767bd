#pragma once

#include <functional>

class Progress;

/// Runs work on a worker thread while progress shows it as busy, with a
/// button to cancel it, and lets the windows paint. True once the work has
/// ended; what it raised is raised here, on the calling thread. False as soon
/// as the user cancels: the work then runs to its end unwatched, so it must
/// keep what it touches alive itself, and the application waits for it as it
/// quits. The work runs outside Qt's global thread pool, so what it asks of
/// that pool, as a picture's conversion does, still runs in parallel.
bool runInBackground(Progress &progress, std::function<void()> work);

/// Runs work on a worker thread to its end while progress, started by the
/// caller and not cancellable, goes on and lets the windows paint: for a last
/// step that holds the thread in one call, such as a file's final sync. What
/// the work raises is raised here, on the calling thread.
void finishInBackground(Progress &progress, std::function<void()> work);

/// Waits until every piece of work that runInBackground started has ended.
void waitForBackgroundWork();
