/*
 * Test code drives the timeline directly, and what the timeline does in response ends up in plain
 * lists and counters: plans and stops in the coordinator, signals in the lookahead and the host,
 * outcomes in the support capture. Control goes back in by two routes. One is send, which calls
 * the event handler stored with a plan, and the other is run, which turns the executor until a
 * coroutine has ended. SetUp wires the shared recorders into the state and the host, so the
 * optional stores have to be filled before it runs, and the timeline can be used only after it.
 */
#pragma once
// A state on a hand-driven loop with the Kokoro engine selected, the real timeline behind read start's
// host, and a coordinator that only remembers what it was handed, so that tests play the coordinator's
// part by sending events through the handlers it kept.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/tests/TimelineItems.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"
#include "Vevozozu/read-policies/SupportCaptureRegistry.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

// Calls that are not recorded do nothing or answer false, so playback moves on only when a test
// sends an event.
class RecordingCoordinator final : public ReadNowPlaybackCoordinating {
public:
    struct Enqueued {
        ReadNowPlaybackPlan plan;
        bool appendsToQueue = false;
        ReadNowPlaybackEventHandler onEvent;
    };
    // In call order and not cleared here, so an index into it stays valid as the second argument
    // of send.
    QList<Enqueued> enqueued;
    int interrupts = 0;
    int queueDiscards = 0;
    // "discardQueued" and "interrupt", in the order they came.
    QStringList stops;

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override
    {
        enqueued.append({std::move(plan), appendsToQueue, std::move(onEvent)});
    }
    // Answers false and drops the completion without calling it.
    bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion) override { return false; }
    void interruptActiveSession() override
    {
        ++interrupts;
        stops << QStringLiteral("interrupt");
    }
    void discardQueuedRequests() override
    {
        // The counter gives the total and stops gives the order: a discard followed by an
        // interrupt leaves both counters at 1, but stops reads discardQueued, interrupt.
        ++queueDiscards;
        stops << QStringLiteral("discardQueued");
    }
    // The callback is not run, so nothing that waits for it goes on.
    void pause(std::optional<std::uint64_t>, std::function<void()>) override {}
    void resume() override {}
    void resumeSynthesisAfterSuspension() override {}
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override { co_return false; }
};

// What the timeline told the lookahead.
struct RecordingLookahead {
    int cancels = 0;
    // One element for each signal, with an empty optional kept as an element, so the size is the
    // number of signals.
    QList<std::optional<QUuid>> scheduled;
    // Holds just the latest allowance. Empty means either that none was given or that the last one
    // was withdrawn.
    std::optional<QUuid> allowedAfter;

    // The timeline is both sender and context, so the connections end with it. The lambdas hold a
    // bare this, so the recorder has to outlive the timeline. Following the same timeline twice
    // would record each signal twice.
    void follow(QueueTimeline& timeline)
    {
        QObject::connect(&timeline, &QueueTimeline::lookaheadCancelled, &timeline, [this] { ++cancels; });
        QObject::connect(&timeline, &QueueTimeline::playingItemPrepared, &timeline,
                         [this](const std::optional<QUuid>& itemID) { scheduled.append(itemID); });
        QObject::connect(&timeline, &QueueTimeline::lookaheadAllowedAfter, &timeline,
                         [this](const QUuid& itemID) { allowedAfter = itemID; });
        QObject::connect(&timeline, &QueueTimeline::lookaheadAllowanceWithdrawn, &timeline,
                         [this] { allowedAfter.reset(); });
    }
};

// Remembers the outcomes written for the support capture; registrations go to the in-memory registry.
class RecordingSupportCapture final : public SupportCaptureRegistering {
public:
    InMemorySupportCaptureRegistry registry;
    QList<SupportCaptureWrite::Outcome> outcomes;
    Task<bool> registerRead(bool enabled, SupportCaptureReadRegistration read) override
    {
        co_return co_await registry.registerRead(enabled, std::move(read));
    }
    Task<void> recordOutcome(SupportCaptureWrite::Outcome outcome) override
    {
        outcomes.append(outcome);
        // With no co_await in the body, this co_return is what makes the function a coroutine that
        // yields a Task.
        co_return;
    }
};

// The real timeline host, remembering what its timeline told Book reading and the Playlist's cursor.
class RecordingTimelineHost final : public StandInTimelineHost {
public:
    RecordingTimelineHost(AppState& state, std::shared_ptr<SupportCaptureRegistering> supportCapture)
        : StandInTimelineHost(state, std::make_shared<NoQueueLookahead>(), std::move(supportCapture))
    {
        // The base class is constructed first, so its timeline exists by the time the signals are
        // connected here.
        QueueTimeline* t = &timeline();
        QObject::connect(t, &QueueTimeline::cleanedUpForIdleReading, t,
                         [this] { ++idlePlaylistPlayerShows; });
        // The four Book signals share one list, so their relative order can be checked: a seek
        // back followed by a finished region reads pause, finished.
        QObject::connect(t, &QueueTimeline::seekWentBackInBookReading, t, [this] {
            bookCalls.append({QStringLiteral("pause"), {}, {}});
        });
        QObject::connect(t, &QueueTimeline::seekReachedLatestBookRegion, t, [this] {
            bookCalls.append({QStringLiteral("resume"), {}, {}});
        });
        QObject::connect(t, &QueueTimeline::bookRegionFinished, t, [this](const QUuid& itemID) {
            bookCalls.append({QStringLiteral("finished"), itemID, {}});
        });
        QObject::connect(t, &QueueTimeline::bookRegionFailed, t,
                         [this](const QUuid& itemID, const QUuid&, const QString& message) {
                             bookCalls.append({QStringLiteral("failed"), itemID, message});
                         });
        QObject::connect(t, &QueueTimeline::playlistLocationReached, t,
                         [this](const QUuid& segmentID, qint64, qint64 chunkIndex, std::optional<double>,
                                bool terminalCompletion) {
                             playlistLocations.append({segmentID, chunkIndex, terminalCompletion});
                         });
    }
    // Equality covers all three fields, so an expected pause or resume needs a null itemID and an
    // empty message, and an expected finished needs an empty message.
    struct BookCall {
        QString kind;
        QUuid itemID;
        QString message;
        bool operator==(const BookCall&) const = default;
    };
    QList<BookCall> bookCalls;
    struct PlaylistLocation {
        QUuid segmentID;
        qint64 chunkIndex = 0;
        bool terminal = false;
        bool operator==(const PlaylistLocation&) const = default;
    };
    QList<PlaylistLocation> playlistLocations;
    int idlePlaylistPlayerShows = 0;
};

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        // Two voices, so that the selection below can name one explicitly.
        env.kokoroVoices = kokoroCatalog({{"af_bella", "Bella", "en-US"}, {"af_sarah", "Sarah", "en-US"}});
        env.services.readNowPlaybackCoordinator = coordinator;
        if (historyStore)
            env.services.historyStore = historyStore;
        // Assigned even when null, unlike the History store above, which replaces the in-memory
        // one only when it is set.
        env.services.playlistAudioCacheStore = replayCacheStore;
        if (replayCacheStore)
            env.services.playlistAudioCacheMaintenance =
                std::make_shared<PlaylistAudioCacheMaintenance>(replayCacheStore, diskSpace);
        // The environment is moved away here, so every override has to come before this line.
        state = std::make_unique<AppState>(std::move(env));
        state->engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        state->services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                        state->voices().selectedVoiceID());
        // The first call picks the engine with the current voice. This one reads the engine back
        // from the state and changes only the voice.
        state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                        QStringLiteral("af_sarah"));
        host = std::make_shared<RecordingTimelineHost>(*state, supportCapture);
        // Needs the host, and records only what the timeline emits from here on.
        lookahead->follow(timeline());
    }

    QueueTimeline& timeline() { return host->timeline(); }

    // A locked read of the Kokoro engine with chunks of the given estimated seconds, texts "c0", "c1", ...
    static QueueItem item(const QString& title, const QList<double>& chunkSeconds,
                          PlaybackTimelineState state = PlaybackTimelineState::upNext)
    {
        // For title "A" and seconds {1.5, 2}, the chunks are 0 "A part 0." and 1 "A part 1.", and
        // the full text is "A part 0. A part 1.".
        QueueItem item = lockedKokoroItem(title, state);
        QStringList texts;
        for (qsizetype i = 0; i < chunkSeconds.size(); ++i) {
            const QString text = title + QStringLiteral(" part %1.").arg(i);
            texts.append(text);
            item.playbackChunks.append({i, text, chunkSeconds[i]});
        }
        item.fullText = texts.join(QLatin1Char(' '));
        // Fixed, whatever the chunks add up to: {1.5, 2} makes 3.5 seconds of chunks and still 20
        // here, the same as the default in entryFor.
        item.estimatedDurationSeconds = 20;
        return item;
    }

    // A History entry for the item, not started yet.
    static HistoryEntry entryFor(const QueueItem& item, std::optional<QUuid> sessionID = std::nullopt,
                                 qint64 estimatedSeconds = 20)
    {
        HistoryEntry entry;
        // An item with a History source takes that id, so entry must then be asked for the
        // source's id and not the item's.
        entry.id = item.historySourceID.value_or(item.id);
        entry.title = item.title;
        entry.backendID = item.backendID;
        entry.fullText = item.fullText.load().value();
        entry.estimatedDurationSeconds = estimatedSeconds;
        entry.sessionID = sessionID;
        return entry;
    }

    // Puts the items on the timeline with a History entry each.
    void queue(const QList<QueueItem>& items)
    {
        QList<HistoryEntry> entries = state->history().historyEntries();
        for (const QueueItem& queued : items) {
            // The size is read again for each item, so the items land at the end in the order
            // given.
            timeline().insertQueueItem(queued, state->queue().queueItems().size());
            entries.append(entryFor(queued));
        }
        state->history().setHistoryEntries(entries);
    }

    const HistoryEntry& entry(const QUuid& id) const
    {
        for (const HistoryEntry& e : state->history().historyEntries())
            if (e.id == id)
                return e;
        throw std::runtime_error("no History entry");
    }
    // Only for ids that are in the queue, since the lookup result is dereferenced at once.
    const QueueItem& live(const QUuid& id) const { return *state->queue().queueItem(id); }

    // Runs a task to its end on the loop.
    template <class T> T run(Task<T> task)
    {
        // Shared with the store coroutine, so a task that is still suspended when run returns can
        // write its result later without reaching into a stack frame that is gone.
        auto result = std::make_shared<std::optional<T>>();
        auto handle = spawn(executor, store(std::move(task), result));
        executor.runUntilIdle();
        EXPECT_TRUE(handle.isDone());
        // The expectation above does not stop the test, so an unfinished Task<bool> fails it and
        // returns false. T has to be default constructible.
        return result->value_or(T{});
    }
    // Static and with parameters by value, so the coroutine frame owns both the task and its share
    // of the result.
    template <class T> static Task<void> store(Task<T> task, std::shared_ptr<std::optional<T>> out)
    {
        *out = co_await std::move(task);
    }

    // Plays the coordinator's part for the latest enqueued plan.
    void send(const ReadNowPlaybackEvent& event, qsizetype enqueued = -1)
    {
        // A negative index means the latest plan, and 0 the first, which lets a test deliver a
        // late event for an older plan. At least one plan must have been enqueued. The handler is
        // called directly, not through the executor.
        const auto& entry = enqueued < 0 ? coordinator->enqueued.back() : coordinator->enqueued[enqueued];
        entry.onEvent(event);
    }

    // Members are destroyed in reverse order, so the executor, declared first, outlasts the state
    // and host built on it.
    ManualExecutor executor;
    std::shared_ptr<RecordingCoordinator> coordinator = std::make_shared<RecordingCoordinator>();
    std::shared_ptr<RecordingLookahead> lookahead = std::make_shared<RecordingLookahead>();
    // Set before SetUp: a History store in place of the in-memory one, a replay-audio cache.
    std::shared_ptr<HistoryEntryStoring> historyStore;
    // A derived fixture can fill it in its constructor, or in its own SetUp before calling this
    // one.
    std::shared_ptr<PlaylistAudioCaching> replayCacheStore;
    // What the cache's allowance sees of the disk.
    std::shared_ptr<FixedDiskSpace> diskSpace = std::make_shared<FixedDiskSpace>();
    std::shared_ptr<RecordingSupportCapture> supportCapture = std::make_shared<RecordingSupportCapture>();
    std::unique_ptr<AppState> state;
    // Built from a reference to the state, so it is declared after it and released first.
    std::shared_ptr<RecordingTimelineHost> host;
};

} // namespace vz::test
