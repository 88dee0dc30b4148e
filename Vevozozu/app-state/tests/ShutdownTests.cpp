// The shutdown's order with fakes, its overall deadline, and what it leaves behind.

#include "SettingsFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/lifecycle/Shutdown.h"
#include "Vevozozu/app-state/lifecycle/TemporaryReplayCache.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vz::test {
namespace {

// Runs the whole shutdown on the executor's virtual clock, with fakes that write each step they
// are asked for into one shared log. ShutdownTest installs the fakes through `customize`, and
// shutDown() spawns the task and advances the clock until it ends. Tests then check the order of
// the log lines, the virtual time taken, or what the stores and folders hold afterwards. Steps
// that take time log before and after their wait, so one that began but was cut off by the
// deadline can be told from one that finished. The temporary replay cache is tested here too, both
// its creation and its removal by the shutdown.
class FakeFlightRecorder final : public FlightRecorderSessionControlling {
public:
    explicit FakeFlightRecorder(CallLog& log) : m_log(log) {}
    Task<void> startAppSession(bool) override { co_return; }
    Task<void> finishAppSession() override
    {
        m_log.calls << QStringLiteral("finish recorder session");
        co_await sleepFor(finishSeconds);
        m_log.calls << QStringLiteral("recorder session written");
    }
    // Virtual seconds, so even an hour costs no real time.
    double finishSeconds = 0;

private:
    CallLog& m_log;
};

// Stands for recorder work already queued when the shutdown begins. It logs only after its wait,
// so its line can come before "finish recorder session" only if the shutdown really waited for it.
// `log` is a plain pointer and must outlive the task.
Task<void> recorderOperation(CallLog* log, double seconds)
{
    co_await sleepFor(seconds);
    log->calls << QStringLiteral("recorder operation done");
}

class CountdownOverlay final : public IdleRuntimeUnloadCountdownOverlayPresenting {
public:
    explicit CountdownOverlay(CallLog& log) : m_log(log) {}
    void show(InteractiveRuntimeUnloadState&) override {}
    void refresh(InteractiveRuntimeUnloadState&) override {}
    void hide() override { m_log.calls << QStringLiteral("hide countdown"); }

private:
    CallLog& m_log;
};

// A read that plays: what the shutdown asks of it.
class PlayingCoordinator final : public ReadNowPlaybackCoordinating {
public:
    explicit PlayingCoordinator(CallLog& log) : m_log(log) {}
    void enqueue(ReadNowPlaybackPlan, bool, ReadNowPlaybackEventHandler) override {}
    bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion) override { return false; }
    void interruptActiveSession() override { m_log.calls << QStringLiteral("interrupt read"); }
    void discardQueuedRequests() override { m_log.calls << QStringLiteral("discard queued reads"); }
    void pause(std::optional<std::uint64_t>, std::function<void()>) override {}
    void resume() override {}
    void resumeSynthesisAfterSuspension() override {}
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }

private:
    CallLog& m_log;
};

// The fakes share the fixture's log, which makes the order of calls across different services
// visible.
class ShutdownTest : public SettingsTest {
protected:
    ShutdownTest()
    {
        // Reads the members when the state is built. A test that needs one more service wraps this
        // function and calls it first, since replacing it would drop all of these fakes.
        customize = [this](AppStateEnvironment& env) {
            env.services.ttsService = speech;
            env.services.flightRecorderSession = recorder;
            env.services.idleRuntimeUnloadCountdownOverlayPresenter = overlay;
            env.services.playlistStore = playlistStore;
            env.services.readNowPlaybackCoordinator = coordinator;
        };
    }
    // Runs the shutdown to its end and returns the virtual seconds it took.
    double shutDown(AppState& s, AppStateShutdown::StopPlaylistCursorWrites stopCursorWrites = {},
                    TaskHandle<> recorderQueue = {})
    {
        const double start = executor.uptime();
        // What the queue timeline's end of the read asks of the coordinator.
        AppStateShutdown::EndActiveRead endActiveRead = [coordinator = coordinator] {
            coordinator->discardQueuedRequests();
            coordinator->interruptActiveSession();
        };
        // The shutdown gets the recorder queue through a function that returns its handle. The
        // default empty handle stands for a queue with nothing in it.
        auto handle = spawn(
            executor, AppStateShutdown::shutdown(s,
                                                 AppStateShutdown::Dependencies::fromServices(
                                                     s.services(), [recorderQueue] { return recorderQueue; }),
                                                 std::move(stopCursorWrites), std::move(endActiveRead)));
        // The clock moves in quarter seconds, so the returned time can be up to 0.25 above the
        // real end. The limit of 60 virtual seconds turns a shutdown that never ends into a failed
        // expectation instead of an endless loop.
        while (!handle.isDone() && executor.uptime() - start < 60)
            executor.advance(0.25);
        EXPECT_TRUE(handle.isDone());
        return executor.uptime() - start;
    }

    std::shared_ptr<FakeSpeechService> speech = std::make_shared<FakeSpeechService>(log);
    std::shared_ptr<FakeFlightRecorder> recorder = std::make_shared<FakeFlightRecorder>(log);
    std::shared_ptr<CountdownOverlay> overlay = std::make_shared<CountdownOverlay>(log);
    std::shared_ptr<PlayingCoordinator> coordinator = std::make_shared<PlayingCoordinator>(log);
    // One item that holds both uuid(11) and uuid(12), so the location in the cursor test points at
    // something the store has.
    std::shared_ptr<InMemoryPlaylistStore> playlistStore =
        std::make_shared<InMemoryPlaylistStore>(QList{playlistItem(uuid(1), {uuid(11), uuid(12)})});
};

TEST_F(ShutdownTest, stepsRunInOrderAndTheRecorderSessionWaitsForQueuedOperations)
{
    AppState& s = settingsState();
    shutDown(s, {}, spawn(executor, recorderOperation(&log, 1.0)));
    // The unload state hides its countdown once per task it stops; the order is what counts.
    QStringList steps = log.calls;
    // std::unique drops only neighbouring repeats. Two "hide countdown" lines in a row become one,
    // but a second one after "interrupt read" would stay and fail the comparison.
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    // The read ends before the runtimes go, which it would otherwise wait for to play its audio.
    EXPECT_EQ(steps, (QStringList{"recorder operation done", "finish recorder session",
                                  "recorder session written", "hide countdown", "discard queued reads",
                                  "interrupt read", "retire runtimes", "runtimes retired"}));
}

TEST_F(ShutdownTest, withoutQueuedRecorderWorkTheSessionIsStillFinished)
{
    AppState& s = settingsState();
    shutDown(s);
    EXPECT_EQ(log.count(QStringLiteral("finish recorder session")), 1);
    EXPECT_EQ(log.count(QStringLiteral("runtimes retired")), 1);
}

TEST_F(ShutdownTest, aHungStepDoesNotKeepTheApplicationFromQuitting)
{
    // Far beyond both the deadline and the 60 second limit of shutDown(), so the session cannot
    // finish by itself within the test.
    recorder->finishSeconds = 3600;
    AppState& s = settingsState();
    const double took = shutDown(s);
    // The extra half second allows for the quarter-second steps in which shutDown() measures.
    EXPECT_LE(took, AppStateShutdown::deadlineSeconds + 0.5);
    // The recorder is still in its wait at this point, so its second line must be missing.
    EXPECT_EQ(log.count(QStringLiteral("recorder session written")), 0);
    // The runtimes are still retired once the deadline passed.
    EXPECT_EQ(log.count(QStringLiteral("retire runtimes")), 1);
}

// The Playlist's own writes, stopped after a second; what the store holds by then is logged.
Task<void> stopCursorWrites(CallLog* log, std::shared_ptr<InMemoryPlaylistStore> store,
                            PlaylistPlaybackLocation location)
{
    co_await sleepFor(1.0);
    log->calls << (store->loadSnapshot()->currentLocation == location
                       ? QStringLiteral("cursor was written")
                       : QStringLiteral("cursor writes stopped"));
}

TEST_F(ShutdownTest, thePlaylistCursorIsWrittenOnceItsOwnWritesStoppedAndPendingWorkStopped)
{
    AppState& s = settingsState();
    const PlaylistPlaybackLocation location{uuid(1), uuid(12), 4, 2, 7.5, std::nullopt};
    s.playlist().setCurrentPlaylistLocation(location);
    // The callback looks at the store one virtual second into its own wait. Had the shutdown
    // written the cursor without waiting for it, the log would say "cursor was written".
    shutDown(s, [this, location] { return stopCursorWrites(&log, playlistStore, location); });
    // Together with the log this fixes the order: not yet stored while the Playlist's own writes
    // were stopping, stored by the end of the shutdown.
    EXPECT_EQ(playlistStore->loadSnapshot()->currentLocation, location);
    EXPECT_EQ(log.count(QStringLiteral("cursor writes stopped")), 1);
    EXPECT_EQ(log.count(QStringLiteral("cursor was written")), 0);
    // Neither the memory pressure monitor nor an idle unload task may be left to act after the
    // shutdown.
    EXPECT_FALSE(s.runtimeUnload().memoryPressure().hasMemoryPressureMonitor());
    EXPECT_FALSE(s.runtimeUnload().hasIdleRuntimeUnloadTask());
}

TEST_F(ShutdownTest, thePlayingSegmentsStatisticsAreFlushed)
{
    auto store = std::make_shared<InMemoryPlaybackStatisticsStore>();
    auto statistics = PlaybackStatisticsRecorder::create(store);
    // Taken by value and called first, so the fixture's own fakes stay installed next to the
    // statistics recorder.
    auto previous = customize;
    customize = [previous, statistics](AppStateEnvironment& env) {
        previous(env);
        env.services.playbackStatisticsRecorder = statistics;
    };
    AppState& s = settingsState();
    StreamingPlaybackTimelineSnapshot snapshot;
    snapshot.isClockAuthoritative = true;
    const PlaybackStatisticsRecorder::PlaybackIdentity identity{
        QString(EngineIdentifier::tindrel), QStringLiteral("af_sarah"), QStringLiteral("Kokoro"),
        QStringLiteral("Sarah")};
    const QDateTime now = executor.wallClock();
    // Two observations of the same voice, with the last argument moving from 100 to 102 as the
    // elapsed time moves from 0 to 2. Both measures agree on 2 seconds played, which is the
    // duration expected in the store.
    for (double elapsed : {0.0, 2.0}) {
        snapshot.elapsedSeconds = elapsed;
        spawn(executor, statistics->observe(snapshot, identity, true, now, 100 + elapsed));
        // Finishes each observation before the next is spawned, so the recorder sees them in
        // order.
        executor.runUntilIdle();
    }
    // The test never asks the recorder to flush; the record has to reach the store through the
    // shutdown.
    shutDown(s);
    ASSERT_EQ(store->records().size(), 1);
    EXPECT_EQ(store->records().begin()->playedDurationSeconds, 2.0);
}

} // namespace
} // namespace vz::test

namespace vz::test {
namespace {

TEST(TemporaryReplayCache, twoCallsGiveTwoPrivateFoldersUnderTheTemporaryDirectory)
{
    const auto first = makeTemporaryPlaylistAudioCacheStore();
    const auto second = makeTemporaryPlaylistAudioCacheStore();
    // An ASSERT, because the lines below dereference `folder` and `store`.
    ASSERT_TRUE(first.isValid() && second.isValid());
    EXPECT_NE(first.folder->path(), second.folder->path());
    // Pointers, so the loop looks at the two caches themselves and not at copies.
    for (const auto* cache : {&first, &second}) {
        const QFileInfo info(cache->folder->path());
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("vevozozu-history-cache-")));
        const auto othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                               QFile::WriteOther | QFile::ExeOther;
        // No permission bit for group or others may be set: owner-only 0700 gives 0 here, while
        // 0755 would not.
        EXPECT_EQ(int(info.permissions() & othersMay), 0);
        // The store must write straight into the private folder. Both paths are cleaned first so
        // that a trailing slash makes no difference.
        EXPECT_EQ(QDir::cleanPath(cache->store->libraryURL().toLocalFile()),
                  QDir::cleanPath(cache->folder->path()));
    }
}

TEST_F(ShutdownTest, theTemporaryCacheFolderIsRemoved)
{
    const auto cache = makeTemporaryPlaylistAudioCacheStore();
    ASSERT_TRUE(cache.isValid());
    // Puts a file inside, so the shutdown has to remove a folder that is not empty. The temporary
    // QFile closes the file at the end of this statement.
    QFile(cache.folder->filePath(QStringLiteral("chunk.wav"))).open(QIODevice::WriteOnly);
    auto previous = customize;
    customize = [previous, cache](AppStateEnvironment& env) {
        previous(env);
        env.services.temporaryPlaylistAudioCacheFolder = cache.folder;
    };
    shutDown(settingsState());
    // `cache` still holds the folder object here, so the folder cannot have gone merely because
    // its last owner was dropped; the shutdown itself removed it.
    EXPECT_FALSE(QFileInfo::exists(cache.folder->path()));
}

} // namespace
} // namespace vz::test
