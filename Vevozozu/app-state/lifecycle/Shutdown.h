#pragma once
// The last thing the application does: detach the observers that could start new work, write out what
// is otherwise persisted lazily (the Playlist cursor, the flight recorder's queue and session, the
// statistics of the segment playing), stop the engine lifecycle's timers and tasks, end the read that plays
// and retire every resident speech runtime, strictly in that order; last, a temporary replay-audio cache
// folder goes.
//
// A step that fails keeps its failure; the next one runs regardless. Every awaited step shares one
// deadline: once it has passed, a step still running is left to finish on its own (nothing it already
// committed is undone) and the shutdown goes on, so a hung store never keeps the application from quitting.
// Main thread; the application delegate runs it once.

#include "platform/async/Task.h"

#include <functional>
#include <memory>

class QTemporaryDir;

namespace vz {

class AppState;
struct AppStateServices;
class FlightRecorderSessionControlling;
class PlaybackStatisticsRecorder;
class PlaylistStoring;
class SerialLane;
class SpeechSynthesizing;

namespace AppStateShutdown {

inline constexpr double deadlineSeconds = 5.0;

// The Playlist's own cursor writes stopped (its debounced write cancelled, the one under way awaited); none
// where no Playlist operations run.
using StopPlaylistCursorWrites = std::function<Task<void>()>;
// The queue timeline's end of the read that plays (it stops, nothing queued starts, its late events are
// dropped); none where no queue timeline runs.
using EndActiveRead = std::function<void()>;

// What the shutdown finishes besides the state: each is skipped when absent but the speech service and
// the Playlist store.
struct Dependencies {
    std::shared_ptr<FlightRecorderSessionControlling> flightRecorderSession;
    std::shared_ptr<PlaybackStatisticsRecorder> statisticsRecorder;
    std::shared_ptr<SpeechSynthesizing> speech;
    std::shared_ptr<QTemporaryDir> temporaryReplayCacheFolder;
    // Where the last Playlist cursor is written, behind the store calls queued in the lane (none: on the
    // loop's next turn).
    std::shared_ptr<PlaylistStoring> playlistStore;
    std::shared_ptr<SerialLane> storeLane;
    // The run that hands the flight recorder the operations queued so far, which the end of its session
    // waits for; none where nothing records.
    std::function<TaskHandle<>()> flightRecorderQueue;

    // The collaborators above from the services a composition installed in the state, and the recorder's
    // queue where one records.
    static Dependencies fromServices(const AppStateServices& services,
                                     std::function<TaskHandle<>()> flightRecorderQueue = {});
};

Task<void> shutdown(AppState& state, Dependencies dependencies,
                    StopPlaylistCursorWrites stopCursorWrites = {}, EndActiveRead endActiveRead = {},
                    double deadline = deadlineSeconds);

// Stops the Playlist's own cursor writes and writes the current Playlist location now. It may run on past
// the shutdown's deadline, so it holds its own copy of what it is given.
Task<void> flushPlaylistCursorPersistence(AppState& state, Dependencies dependencies,
                                          StopPlaylistCursorWrites stopCursorWrites);

} // namespace AppStateShutdown
} // namespace vz
