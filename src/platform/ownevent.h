#pragma once

#include <functional>

/// Runs work as an event of its own, delivered at once: an error that escapes
/// it ends only that work and goes to the application's error report, as from
/// any event handler, and the caller goes on once the report is closed. For a
/// handler that works through several things, each to be tried whatever
/// became of the ones before.
void runAsOwnEvent(const std::function<void()> &work);
