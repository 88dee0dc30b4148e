#pragma once
// A state on a hand-driven loop with a paused Playlist read of three sentences (its History record saved),
// one read already played and two up next; the real queue timeline and replay-audio cache over it (free
// space as the test says); a host whose History save and worker reset wait until the test answers them, a
// coordinator that logs what it was asked, a lookahead that counts its cancels, and spies on what the change
// tells.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/read-policies/tests/support/QuietReadActionTiming.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "Vevozozu/voices/paused-change/VoiceWorkerReset.h"
#include "platform/async/Awaitables.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

inline const QString kokoro(EngineIdentifier::tindrel);

// The clock as the change restarts it from play or ends it unstarted, each item recorded.
class RecordingReadActionTiming final : public QuietReadActionTiming {
public:
    // A call without an item is recorded too, as nullopt, so the list's length is the number of
    // calls.
    void restartReadActionTimingFromPlay(const std::optional<QUuid>& itemID) override { restarts << itemID; }
    void cancelUnstartedReadActionTiming(const std::optional<QUuid>& itemID) override { cancels << itemID; }
    QList<std::optional<QUuid>> restarts;
    QList<std::optional<QUuid>> cancels;
};

// Plays nothing: a plan is dropped together with its event handler, so no playback event ever
// comes back from an enqueue.
class LoggingCoordinator final : public ReadNowPlaybackCoordinating {
public:
    // One word for each logged call, in call order, so a test can compare the whole sequence. The
    // queries, the termination request and the suspension for an unload answer without leaving an
    // entry.
    QStringList calls;
    void enqueue(ReadNowPlaybackPlan, bool, ReadNowPlaybackEventHandler) override
    {
        calls << QStringLiteral("enqueue");
    }
    bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion) override { return false; }
    void interruptActiveSession() override { calls << QStringLiteral("interrupt"); }
    void discardQueuedRequests() override { calls << QStringLiteral("discardQueued"); }
    // The completion callback is dropped and never runs, so code that waits for it would not go
    // on.
    void pause(std::optional<std::uint64_t>, std::function<void()>) override
    {
        calls << QStringLiteral("pause");
    }
    void resume() override { calls << QStringLiteral("resume"); }
    void resumeSynthesisAfterSuspension() override { calls << QStringLiteral("resumeSynthesis"); }
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }
};

// Prepares nothing ahead; counts the cancels.
class CountingLookahead final : public QueueLookaheadScheduling {
public:
    int cancels = 0;
    void startQueueLookahead() override {}
    void cancelQueueLookahead() override { ++cancels; }
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>&) override {}
    void allowQueueLookaheadAfter(const QUuid&) override {}
    void withdrawQueueLookaheadAllowance() override {}
};

// Stands in for both neighbours the change awaits, the host that saves and the workers that are
// reset. Each call notes its arguments, leaves a completion behind and stays suspended until the
// matching answer function is called.
class ScriptedPausedReadHost final : public PausedReadConfigurationHost, public InteractiveWorkerResetting {
public:
    using SaveResult = Result<double, HistoryEntryStoreError>;

    // Null until rebuild() sets it from the state's services; without it a successful save is
    // reported but written nowhere.
    std::shared_ptr<HistoryEntryStoring> store;
    QList<HistoryEntry> savedRecords;
    // Holds one waiting save. A second save before the first is answered takes its place, so
    // answer each before causing the next.
    std::optional<Completion<SaveResult>> pendingSave;
    std::optional<Completion<>> pendingReset;
    QList<std::pair<QString, InteractiveRuntimeEpoch>> resets;
    // A save that succeeds lands in the store, as the production host's does.
    Task<SaveResult> saveHistoryEntry(HistoryEntry entry) override
    {
        // Noted before the wait, so the record can be checked while the save is still open, and
        // also when it is answered with an error.
        savedRecords.append(entry);
        SaveResult result = co_await withCompletion<SaveResult>(
            [this](Completion<SaveResult> done) { pendingSave.emplace(done); });
        if (result && store)
            (void)store->upsertEntry(entry);
        // The caller gets the test's result, not the one the store returned for the write.
        co_return result;
    }
    Task<void> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch) override
    {
        // The epoch is kept with the backend, so a test can tell two resets of the same backend
        // apart.
        resets.append({backendID, epoch});
        co_await withCompletion<>([this](Completion<> done) { pendingReset.emplace(done); });
    }

    void answerSave(SaveResult result)
    {
        // On failure ASSERT_TRUE returns from this function, so an empty completion is never
        // resumed.
        ASSERT_TRUE(pendingSave);
        // The member is emptied before the resume. Emptied afterwards, it could wipe the
        // completion of a new save begun by the resumed code.
        std::exchange(pendingSave, std::nullopt)->resume(std::move(result));
    }
    void answerReset()
    {
        ASSERT_TRUE(pendingReset);
        std::exchange(pendingReset, std::nullopt)->resume();
    }
};

class PausedChangeTest : public ::testing::Test {
public:
    static inline const QString text =
        QStringLiteral("The first sentence sets the scene. The second sentence is where the reader paused. "
                       "The third one ends it.");

    // Each test starts from a built fixture without a worker reset; a test that wants one calls
    // rebuild() again.
    PausedChangeTest() { rebuild(); }

    enum class WorkerReset { none, made };

    // A fresh state, host, coordinator, cache and preferences, for each case of a table; with a worker
    // reset for voices chosen while nothing plays, made before the change and handed to it, when asked.
    void rebuild(WorkerReset withReset = WorkerReset::none)
    {
        // What was built before is taken down from the outside in: the spies watch the change, the
        // change was handed the worker reset and the timeline, and both of those were made over
        // the state.
        bookPauses.reset();
        playerRefreshes.reset();
        resumeSeeks.reset();
        change.reset();
        workerReset.reset();
        clock = {};
        timeline.reset();
        m_state.reset();
        defaults = std::make_shared<InMemoryPreferenceStore>();
        coordinator = std::make_shared<LoggingCoordinator>();
        // The same cache goes to the state as its store and to the maintenance below, so both see
        // the same entries.
        cache = std::make_shared<FakePlaylistAudioCache>();
        host = std::make_shared<ScriptedPausedReadHost>();
        lookahead = std::make_shared<CountingLookahead>();
        disk = std::make_shared<FixedDiskSpace>();
        disk->bytes = 0; // nothing is kept for replay unless a test frees some space
        // The environment is moved into the state further down, so every replacement of a
        // preference store, voice list or service has to be made before that.
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.preferences = AppStatePreferenceStores::sharing(defaults);
        env.kokoroVoices = kokoroCatalog({{"af_sarah", "Sarah", "en-US"},
                                          {"am_adam", "Adam", "en-US", "male"},
                                          {"bf_emma", "Emma", "en-GB"}});
        env.services.readNowPlaybackCoordinator = coordinator;
        env.services.playlistAudioCacheStore = cache;
        env.services.playlistAudioCacheMaintenance =
            std::make_shared<PlaylistAudioCacheMaintenance>(cache, disk);
        m_state = std::make_unique<AppState>(std::move(env));
        AppState& s = *m_state;
        s.engines().setReadyBackendIDs({kokoro});
        // Selects the engine with whatever voice the state has, then the starting voice on it.
        // Both come before the worker reset is made, which reads the current voice and connects in
        // its constructor, so it starts at af_sarah and counts neither step.
        s.services().voiceSelection->selectBackend(kokoro, s.voices().selectedVoiceID());
        s.services().voiceSelection->selectBackend(s.voices().selectedBackendID(),
                                                   QStringLiteral("af_sarah"));
        // Taken from the state's own services, so a save the test lets succeed shows up where the
        // state keeps its History.
        host->store = s.services().historyStore;
        timeline = std::make_unique<StandInTimelineHost>(s, lookahead);
        // The null is the warm-up, so with a worker reset made here no idle worker is warmed after
        // it.
        if (withReset == WorkerReset::made)
            workerReset = std::make_unique<VoiceWorkerReset>(
                VoiceWorkerReset::Dependencies::fromServices(s.services(), s, nullptr, host));
        // The scripted host is passed twice, once for each of its two interfaces. The worker reset
        // is a plain pointer and is null unless it was asked for, so the change has to be gone
        // before it is.
        change = std::make_unique<PausedReadConfigurationChange>(
            PausedReadConfigurationChange::Dependencies::fromServices(s.services(), s, timeline->timeline(),
                                                                      *lookahead, timeline->cache, clock,
                                                                      host, host, workerReset.get()));
        using Change = PausedReadConfigurationChange;
        // Connected before the queue is filled and before a test acts, so no signal of the change
        // is missed.
        bookPauses = std::make_unique<QSignalSpy>(change.get(), &Change::readKeptPaused);
        playerRefreshes = std::make_unique<QSignalSpy>(change.get(), &Change::rolledBack);
        resumeSeeks = std::make_unique<QSignalSpy>(change.get(), &Change::readRewritten);

        played = read(QStringLiteral("Played"), PlaybackTimelineState::past);
        paused = read(QStringLiteral("Paused"), PlaybackTimelineState::playing);
        paused.source = ContentSource::clipboard;
        paused.detail = QStringLiteral("stale detail");
        // Differs from the read's own id: the History record below is stored under this one, and
        // code that looked it up by the queue item's id would not find it.
        paused.historySourceID = QUuid::createUuid();
        // Counted from zero, so the read is paused in its second chunk.
        paused.activeChunkIndex = 1;
        nextOne = read(QStringLiteral("Next"), PlaybackTimelineState::upNext);
        // Only the first of the two reads up next counts as prepared, so a test can tell a change
        // to that state from a read that never had it.
        nextOne.preparationState = QueueItemPreparationState::preparedAhead;
        nextTwo = read(QStringLiteral("After"), PlaybackTimelineState::upNext);
        s.queue().setQueueItems({played, paused, nextOne, nextTwo});
        s.timeline().setCurrentPlaybackItemID(paused.id);
        s.timeline().startPlaybackAttempt(paused.id, QUuid::createUuid());
        // Read, altered in one field and written back, so the other metrics keep their values.
        auto metrics = s.queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = true;
        s.queue().setQueueTransportMetrics(metrics);
        s.playback().setIsPlaybackPaused(true);

        HistoryEntry entry;
        entry.id = *paused.historySourceID;
        entry.fullText = text;
        entry.backendID = kokoro;
        entry.voiceID = QStringLiteral("af_sarah");
        entry.voiceName = QStringLiteral("Sarah");
        entry.actualDurationSeconds = 9.5;
        s.history().setHistoryEntries({entry});
        // The record as it was before a change, for tests that compare the History after a failed
        // save.
        earlierRecord = entry;
        // All four reads get a measured duration, so a test can see which of them the change
        // forgets and which it leaves alone.
        for (const QueueItem& queued : s.queue().queueItems())
            timeline->timeline().history().setMeasuredPlaybackDuration(4.0, queued.id);
    }
    // Members are destroyed in reverse order of declaration, and the state is declared last. Left
    // to that, it would go first, under the change, worker reset and timeline made over it; the
    // explicit resets take it down after them.
    ~PausedChangeTest() override
    {
        bookPauses.reset();
        playerRefreshes.reset();
        resumeSeeks.reset();
        change.reset();
        workerReset.reset();
        timeline.reset();
        m_state.reset();
    }

    // A read in af_sarah with the shared three-sentence text and a fresh id, so two reads differ
    // in id and title even when their text is the same.
    static QueueItem read(const QString& title, PlaybackTimelineState playbackState)
    {
        QueueItem item;
        item.id = QUuid::createUuid();
        item.title = title;
        item.backendID = kokoro;
        item.voiceID = QStringLiteral("af_sarah");
        item.playbackSettingsLocked = true;
        item.playbackState = playbackState;
        item.fullText = text;
        item.estimatedDurationSeconds = estimatedSpeechDurationSeconds(text);
        item.playbackChunks = makePlaybackChunks(text, kokoro, double(item.estimatedDurationSeconds));
        // Each chunk points to a file named after its own id, as if audio in the old voice had
        // been kept, so a test can see whether those links survive.
        for (auto& chunk : item.playbackChunks)
            chunk.retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/old/%1.wav").arg(chunk.id));
        return item;
    }

    AppState& state() const { return *m_state; }
    QString status() const { return m_state->status().interactionStatus(); }
    QString playbackStatus() const { return m_state->status().playbackStatus(); }
    bool inProgress() const { return m_state->playback().isPausedVoiceSwitchInProgress(); }
    BackendVoiceOption voice(const QString& id) const
    {
        for (const auto& o : m_state->voices().voiceOptions(kokoro))
            if (o.id == id)
                return o;
        // Records a failure but does not stop the test, which goes on with an empty option.
        ADD_FAILURE() << "no voice " << id.toStdString();
        return {};
    }
    // A copy of the queue's present item, not a live view: fetch it again after a change. An id
    // that is not queued gives a default item.
    QueueItem item(const QUuid& id) const { return m_state->queue().queueItemsByID().value(id); }
    // The pick of another voice, run until the task waits for its History save.
    void pickAdam()
    {
        change->changePausedReadConfiguration(voice(QStringLiteral("am_adam")));
        // Comes back with the task still suspended, since the save's completion waits for
        // answerSave and the loop has nothing else to run.
        executor.runUntilIdle();
    }
    void settle() { executor.runUntilIdle(); }
    // Whether replay audio may be kept: enough free space, or too little.
    void keepReplayAudio(bool keeps) { disk->bytes = keeps ? 50'000'000'000 : 0; }
    QueueTimeline& queueTimeline() const { return timeline->timeline(); }
    PlaylistAudioCacheCoordinator& cacheCoordinator() const { return timeline->cache; }
    // The seeks the change asked of the timeline: where, and whether the pause is kept.
    QList<std::pair<ReadNowPlaybackLocation, bool>> seeks() const
    {
        // Read from the arguments of the change's readRewritten signal, in the order they were
        // emitted: the location first, then the pause flag.
        QList<std::pair<ReadNowPlaybackLocation, bool>> list;
        for (const QList<QVariant>& args : *resumeSeeks)
            list.append({args.at(0).value<ReadNowPlaybackLocation>(), args.at(1).toBool()});
        return list;
    }

    // Declared first, so it is destroyed last, after the state and everything else that was built
    // on it.
    ManualExecutor executor;
    std::shared_ptr<InMemoryPreferenceStore> defaults;
    std::shared_ptr<LoggingCoordinator> coordinator;
    std::shared_ptr<FakePlaylistAudioCache> cache;
    std::shared_ptr<ScriptedPausedReadHost> host;
    std::shared_ptr<CountingLookahead> lookahead;
    std::shared_ptr<FixedDiskSpace> disk;
    std::unique_ptr<StandInTimelineHost> timeline;
    RecordingReadActionTiming clock;
    std::unique_ptr<VoiceWorkerReset> workerReset;
    std::unique_ptr<PausedReadConfigurationChange> change;
    std::unique_ptr<QSignalSpy> bookPauses, playerRefreshes, resumeSeeks;
    QueueItem played, paused, nextOne, nextTwo;
    HistoryEntry earlierRecord;

private:
    std::unique_ptr<AppState> m_state;
};

} // namespace vz::test
