#pragma once
// A state on a hand-driven loop with the Kokoro engine ready, read start over the real parts of a headless
// playback core (the timeline, its lookahead, the Playlist's operations over a store that can refuse, the
// transport) with a coordinator that remembers the items started and the stops asked for, a spy on the
// admissions read start reports, a chooser and a notice presenter that remember what they were asked, and
// a way to run a read start's task to its end.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/playback-core/tests/support/HeadlessPlaybackCore.h"
#include "Vevozozu/playlist-app/tests/PlaylistAppFixture.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/SupportCaptureRegistry.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/Threads.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

inline const QString kokoro(EngineIdentifier::tindrel);

class RecordingConflictPresenter final : public vz::test::ShowsNoChooser {
public:
    bool available = true;
    int presented = 0;
    int dismissed = 0;
    bool isAvailable() const override { return available; }
    void presentConflict(AppState&) override { ++presented; }
    void dismissConflict() override { ++dismissed; }
};

class RecordingFeedbackPresenter final : public vz::test::ShowsNoNotice {
public:
    QList<MenuBarActionFeedback> notices;
    void present(const MenuBarActionFeedback& feedback) override { notices.append(feedback); }
};

// What the playback coordinator is asked: every plan the timeline enqueues (one per item it starts), with
// the handler of its events, and every stop, which ends on the loop's next turn or, held, when the test
// lets it. A plan's session starts on the loop's next turn unless the test plays the coordinator's part.
class ReadStartCoordinator final : public ReadNowPlaybackCoordinating {
public:
    explicit ReadStartCoordinator(Executor& executor) : m_executor(executor) {}
    struct Enqueued {
        ReadNowPlaybackPlan plan;
        bool appendsToQueue = false;
        ReadNowPlaybackEventHandler onEvent;
    };
    QList<Enqueued> enqueued;
    bool holdStops = false;
    std::function<void()> heldStop;
    int stops = 0;
    bool startsSessions = true;

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override
    {
        if (startsSessions)
            m_executor.post([onEvent, total = plan.displayTotalChunks] {
                onEvent(ReadNowPlaybackEvents::SessionStarting{total});
            });
        enqueued.append({std::move(plan), appendsToQueue, std::move(onEvent)});
    }
    bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion completion) override
    {
        ++stops;
        std::function<void()> done = [completion = std::move(completion)] {
            completion(ReadNowStopResult{});
        };
        if (holdStops)
            heldStop = std::move(done);
        else
            m_executor.post(std::move(done));
        return true;
    }
    void interruptActiveSession() override {}
    void discardQueuedRequests() override {}
    void pause(std::optional<std::uint64_t>, std::function<void()>) override {}
    void resume() override {}
    void resumeSynthesisAfterSuspension() override {}
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }

private:
    Executor& m_executor;
};

class ReadStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The core's transport lays out the player's strip in the application's font. Never destroyed:
        // one application serves the whole program.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "read-start-tests";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        build();
    }
    // A fresh state, playback core and read start, over replayCacheStore and playlistFile.
    void build()
    {
        admissions.reset();
        starts.reset();
        readStart.reset();
        core.reset();
        state.reset();
        coordinator = std::make_shared<ReadStartCoordinator>(executor);
        playlistStore = std::make_shared<ScriptedPlaylistStore>(
            playlistFile ? playlistFile : std::make_shared<InMemoryPlaylistStore>());
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = kokoroVoices;
        env.services.readNowPlaybackConflictPresenter = chooser;
        env.services.menuBarActionFeedbackPresenter = notices;
        env.services.readNowPlaybackCoordinator = coordinator;
        env.services.playlistStore = playlistStore;
        env.services.storeLane = storeLane;
        if (replayCacheStore) {
            env.services.playlistAudioCacheStore = replayCacheStore;
            env.services.playlistAudioCacheMaintenance =
                std::make_shared<PlaylistAudioCacheMaintenance>(replayCacheStore, diskSpace);
        }
        state = std::make_unique<AppState>(std::move(env));
        state->engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        state->services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                        state->voices().selectedVoiceID());
        state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                        QStringLiteral("af_sarah"));
        core = std::make_unique<HeadlessPlaybackCore>(*state, executor, supportCapture, workerReset);
        readStart = core->core().readStart();
        starts = std::make_unique<QSignalSpy>(&timeline(), &QueueTimeline::playbackAttemptStarted);
        admissions = std::make_unique<QSignalSpy>(readStart.get(), &ReadStart::playbackAdmissionDecided);
    }

    // The items the timeline started (each under an attempt of its own, the plan's request), and whether
    // each joined the items that play.
    QList<QUuid> played() const
    {
        QList<QUuid> ids;
        for (const QList<QVariant>& start : *starts)
            ids.append(start.at(0).value<QUuid>());
        return ids;
    }
    QList<bool> playedAppending() const
    {
        QList<bool> appending;
        for (const auto& play : coordinator->enqueued)
            appending.append(play.appendsToQueue);
        return appending;
    }
    // The Playlist's store refuses new reads, or takes them again.
    void refuseSaves(bool refuses)
    {
        using Op = ScriptedPlaylistStore::Op;
        if (refuses)
            playlistStore->failing = {Op::appendItem, Op::appendSegment};
        else
            playlistStore->failing.clear();
    }
    // Plays the coordinator's part for the latest enqueued plan.
    void send(const ReadNowPlaybackEvent& event) { coordinator->enqueued.back().onEvent(event); }

    PlaylistAudioCacheCoordinator& replayCache() { return core->core().replayCache(); }
    QueueTimeline& timeline() { return core->core().timeline(); }
    // The speech service's runtime epoch, which each retirement of another engine's runtime advances.
    InteractiveRuntimeEpoch runtimeEpoch() const
    {
        return core->speech()->interactiveRuntimeEpochClock().currentEpoch();
    }
    struct RecordedAdmission {
        QString kind;
        FlightRecorderAdmission admission;
    };
    // What the flight recorder was told of each admission.
    QList<RecordedAdmission> recordedAdmissions() const
    {
        QList<RecordedAdmission> recorded;
        for (const QList<QVariant>& admission : *admissions)
            recorded.append({admission.at(0).toString(), admission.at(2).value<FlightRecorderAdmission>()});
        return recorded;
    }

    // Runs a task to its end on the loop.
    template <class T> T run(Task<T> task)
    {
        std::optional<T> result;
        auto handle = spawn(executor, store(std::move(task), &result));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
        return result.value_or(T{});
    }
    void runVoid(Task<void> task)
    {
        auto handle = spawn(executor, std::move(task));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
    }
    template <class T> static Task<void> store(Task<T> task, std::optional<T>* out)
    {
        *out = co_await std::move(task);
    }

    ReadNowPlaybackAdmission read(const QString& text,
                                  ReadActionOrigin origin = ReadActionOrigin::currentWindow,
                                  ContentSource source = ContentSource::clipboard,
                                  std::optional<ReadAdmissionGate> gate = std::nullopt,
                                  std::optional<QString> title = std::nullopt)
    {
        return run(readStart->startReadNow(text, source, std::nullopt, std::nullopt, title, origin, gate));
    }
    // Something plays, so a new read meets active read work.
    void playSomething()
    {
        ASSERT_EQ(read(QStringLiteral("The read that plays.")), ReadNowPlaybackAdmission::admitted);
        state->playback().setIsPlayingAudio(true);
    }

    ManualExecutor executor;
    // The voices the Kokoro engine lists; none when cleared before SetUp.
    std::shared_ptr<const KokoroVoiceCatalog> kokoroVoices =
        kokoroCatalog({{"af_bella", "Bella", "en-US"}, {"af_sarah", "Sarah", "en-US"}});
    std::shared_ptr<RecordingConflictPresenter> chooser = std::make_shared<RecordingConflictPresenter>();
    std::shared_ptr<RecordingFeedbackPresenter> notices = std::make_shared<RecordingFeedbackPresenter>();
    std::shared_ptr<InMemorySupportCaptureRegistry> supportCapture =
        std::make_shared<InMemorySupportCaptureRegistry>();
    // None: the state's own.
    std::shared_ptr<PlaylistAudioCaching> replayCacheStore;
    std::shared_ptr<PlaylistStoring> playlistFile; // under the scripted store; in memory when unset
    // None: the stores' work runs on the loop's next turn.
    std::shared_ptr<SerialLane> storeLane;
    // The voice worker reset read start waits for; none: there is none. It outlives the core.
    VoiceWorkerResetting* workerReset = nullptr;
    // What the cache's allowance sees of the disk.
    std::shared_ptr<FixedDiskSpace> diskSpace = std::make_shared<FixedDiskSpace>();
    std::unique_ptr<AppState> state;
    std::shared_ptr<ReadStartCoordinator> coordinator;
    std::shared_ptr<ScriptedPlaylistStore> playlistStore;
    std::unique_ptr<HeadlessPlaybackCore> core;
    std::shared_ptr<ReadStart> readStart;
    std::unique_ptr<QSignalSpy> starts;
    std::unique_ptr<QSignalSpy> admissions;
};

} // namespace vz::test
