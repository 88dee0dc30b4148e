#include "Vevozozu/app-state/lifecycle/Shutdown.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecorder.h"
#include "platform/async/Async.h"
#include "platform/log/Log.h"

#include <memory>

namespace vz::AppStateShutdown {

namespace {

// Runs one step and ends the shared wait when it is done, whatever its outcome.
Task<void> runStep(Task<void> step, std::shared_ptr<WakeableDelay> finished)
{
    try {
        co_await std::move(step);
    } catch (...) {
        // The step reports its own failures; shutting down goes on.
    }
    finished->fire();
}

class Deadline {
public:
    // A step past the deadline runs on as a task of the state's, so it still ends with the state.
    Deadline(OwnedTasks& steps, double seconds)
        : m_executor(steps.executor()), m_steps(steps), m_end(m_executor.uptime() + seconds)
    {
    }

    // Waits for the step or for the deadline, whichever comes first.
    Task<void> await(Task<void> step)
    {
        auto finished = std::make_shared<WakeableDelay>(m_executor);
        finished->arm(std::max(0.0, m_end - m_executor.uptime()));
        m_steps.spawn(runStep(std::move(step), finished));
        co_await finished->wait();
    }

private:
    Executor& m_executor;
    OwnedTasks& m_steps;
    double m_end;
};

Task<void> awaitTail(TaskHandle<> tail)
{
    co_await tail;
}

Task<void> flushStatistics(std::shared_ptr<PlaybackStatisticsRecorder> recorder, QDateTime now)
{
    co_await recorder->flush(std::move(now));
}

Task<void> finishFlightRecorder(std::shared_ptr<FlightRecorderSessionControlling> recorder)
{
    co_await recorder->finishAppSession();
}

Task<void> retireRuntimes(std::shared_ptr<SpeechSynthesizing> speech)
{
    co_await speech->shutdownInteractiveRuntime();
}

} // namespace

Dependencies Dependencies::fromServices(const AppStateServices& services,
                                        std::function<TaskHandle<>()> flightRecorderQueue)
{
    return {services.flightRecorderSession,
            services.playbackStatisticsRecorder,
            services.ttsService,
            services.temporaryPlaylistAudioCacheFolder,
            services.playlistStore,
            services.storeLane,
            std::move(flightRecorderQueue)};
}

Task<void> flushPlaylistCursorPersistence(AppState& state, Dependencies dependencies,
                                          StopPlaylistCursorWrites stopCursorWrites)
{
    if (stopCursorWrites)
        co_await stopCursorWrites();
    // Behind the store calls still queued, and whatever the deadline: the last cursor is what counts.
    const std::shared_ptr<PlaylistStoring> store = dependencies.playlistStore;
    const auto location = state.playlist().currentPlaylistLocation();
    auto write =
        runInOrder(dependencies.storeLane, [store, location] { return store->saveLocation(location); });
    const auto saved = co_await withoutCancellation(std::move(write));
    if (!saved)
        logWarning(logCategory("app.shutdown"), u"playlist cursor write failed",
                   {{"error", saved.error().description()}});
}

Task<void> shutdown(AppState& state, Dependencies dependencies, StopPlaylistCursorWrites stopCursorWrites,
                    EndActiveRead endActiveRead, double deadlineSeconds)
{
    // Nothing may start new work once the shutdown suspends.
    state.runtimeUnload().memoryPressure().removeMemoryPressureWakeObserver();

    Deadline deadline(state.tasks(), deadlineSeconds);
    co_await deadline.await(flushPlaylistCursorPersistence(state, dependencies, std::move(stopCursorWrites)));
    if (const TaskHandle<> tail =
            dependencies.flightRecorderQueue ? dependencies.flightRecorderQueue() : TaskHandle<>{};
        tail.isValid())
        co_await deadline.await(awaitTail(tail));
    if (dependencies.flightRecorderSession)
        co_await deadline.await(finishFlightRecorder(dependencies.flightRecorderSession));
    if (dependencies.statisticsRecorder)
        co_await deadline.await(
            flushStatistics(dependencies.statisticsRecorder, state.executor().wallClock()));

    state.cancelWarmIdleWorker();
    // The idle-unload tasks, the memory-pressure monitor with its pending retirement, and the countdown
    // overlay, whatever the debug setting.
    state.runtimeUnload().shutdown();

    // A read still playing ends before its engine goes. Left running, its session goes on handing audio
    // to the stopped engine and then waits for it to play out, which never comes: the session, and all
    // it holds, outlives the application.
    if (endActiveRead)
        endActiveRead();

    co_await deadline.await(retireRuntimes(dependencies.speech));
    if (dependencies.temporaryReplayCacheFolder)
        dependencies.temporaryReplayCacheFolder->remove();
}

} // namespace vz::AppStateShutdown
