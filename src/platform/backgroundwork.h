#pragma once

#include <functional>

class Progress;

/// Runs work on a worker thread while progress shows it as busy, with a
/// button to cancel it, and lets the windows paint. True once the work has
/// ended; what it raised is raised here, on the calling thread. False as soon
/// as the user cancels: the work then runs to its end unwatched, so it must
/// keep what it touches alive itself, and the application waits for it as it
/// quits.
bool runInBackground(Progress &progress, std::function<void()> work);
