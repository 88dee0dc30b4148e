#pragma once
// The last thing the application does: detach the observers that could start new work, write out what
// is otherwise persisted lazily (the Playlist cursor, the flight recorder's queue and session, the
// statistics of the segment playing), stop the engine lifecycle's timers and tasks, and retire every
// resident speech runtime, strictly in that order; last, a temporary replay-audio cache folder goes.
//
// A step that fails keeps its failure; the next one runs regardless. Every awaited step shares one
// deadline: once it has passed, a step still running is left to finish on its own (nothing it already
// committed is undone) and the shutdown goes on, so a hung store never keeps the application from quitting.
// Main thread; the application delegate runs it once.

#include "platform/async/Task.h"

namespace vz {

class AppState;

namespace AppStateShutdown {

inline constexpr double deadlineSeconds = 5.0;

Task<void> shutdown(AppState& state, double deadline = deadlineSeconds);

// Cancels the debounced cursor write and writes the current Playlist location now.
Task<void> flushPlaylistCursorPersistence(AppState& state);

} // namespace AppStateShutdown
} // namespace vz
