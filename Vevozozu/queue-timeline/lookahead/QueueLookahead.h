#pragma once
// Background preparation of the items queued after the one that plays: while the current item's own
// chunks are all prepared, one task synthesises the next items' missing chunks, a small batch at a time,
// until a minute of audio lies ready ahead of the listener; it pauses there and resumes below 45 s. The
// chunks land in their items exactly as chunks made during playback, so a prepared item starts from its
// stored audio. The item allowed a lookahead and whether a pause waits for the buffer to drain are this
// object's; the task and the item being prepared are the state's (BackgroundPreparation), as is the replay
// cache's bookkeeping; the queue timeline takes the chunks and items, its questions are reached through
// QueueLookaheadHost, the Playlist's saved audio
// through `restoreSavedAudio`, and the
// player's queue texts are told of each queue change by `queueChanged`.
//
// Main thread only; the state outlives this object. The task holds this object weakly and re-reads the
// state after every await; a cancelled run never touches the fields of the run that replaced it, and a
// new run waits for the cancelled one to end, so no chunk is synthesised twice.

#include "Vevozozu/app-state/QueueLookaheadWork.h"
#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookaheadHost.h"
#include "Vevozozu/queue-timeline/lookahead/detail/LookaheadMeasures.h"
#include "Vevozozu/queue-timeline/lookahead/detail/QueueLookaheadSpeech.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class EngineSpeedSettings;
class PlaylistAudioCaching;
class PronunciationOverrideApplier;
class QueueTimeline;
class ReadNowOverlayPresenting;
class TTSService;

enum class QueueLookaheadRefreshResult { unchanged, replaced, stop };

class QueueLookahead final : public QObject, public QueueLookaheadScheduling, public QueueLookaheadWork {
    Q_OBJECT

public:
    struct Dependencies {
        AppState& state;
        // The Kokoro speed an item without saved settings is prepared at.
        const EngineSpeedSettings& speeds;
        // Where the prepared item's chunks are planned, with the speed they are made at.
        PlaylistAudioCacheCoordinator& cache;
        // Applies the prepared chunks to their items and places the re-resolved items in the queue.
        QueueTimeline& timeline;
        std::shared_ptr<QueueLookaheadSpeech> speech;
        std::shared_ptr<QueueLookaheadHost> host;
        // The item with the chunk audio the replay cache already holds for its Playlist read; throws
        // DomainError. The Playlist above answers it.
        std::function<Task<QueueItem>(QueueItem)> restoreSavedAudio;
        // The overrides in force, for an item without saved ones; none: chunks go to the engine as written.
        std::shared_ptr<PronunciationOverrideApplier> pronunciationOverrides;
        // Where a chunk prepared under its History entry is kept; none: nothing is.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
        // Shown again after every queue change.
        std::shared_ptr<ReadNowOverlayPresenting> player;

        // The services above from those the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaylistAudioCacheCoordinator& cache, QueueTimeline& timeline,
                                         std::shared_ptr<QueueLookaheadSpeech> speech,
                                         std::shared_ptr<QueueLookaheadHost> host,
                                         std::function<Task<QueueItem>(QueueItem)> restoreSavedAudio);
    };
    // Registers itself with the state's background preparation and leaves it again when destroyed, so it
    // must go before the state.
    explicit QueueLookahead(Dependencies dependencies);
    ~QueueLookahead() override;
    QueueLookahead(const QueueLookahead&) = delete;
    QueueLookahead& operator=(const QueueLookahead&) = delete;

    // ---- Scheduling.
    // Not under memory pressure, no stop pending, the current item's own chunks all prepared, and a next
    // queued item that is not the current one.
    bool isQueueLookaheadEligible() const;
    // From the current item's position (its base offset plus the player's clock).
    QueueLookaheadBufferedAhead queueLookaheadBufferedAhead() const;
    // Starts the task unless one runs, it may not run, or a pause waits for less than 45 s ahead. Given an
    // id, only while that item is the current one.
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override;
    // After the queue changed: the lookahead item's state refreshed (cancelled when it left the queue or no
    // longer waits), then a schedule.
    void startQueueLookahead() override;
    // Cancels the task; the lookahead item keeps the chunks prepared for it.
    void cancelQueueLookahead() override;
    void allowQueueLookaheadAfter(const QUuid& itemID) override;
    void withdrawQueueLookaheadAllowance() override;
    // The item whose own chunks are all prepared, while it is the one allowed a lookahead.
    const std::optional<QUuid>& queueLookaheadEligibleItemID() const { return m_eligibleItemID; }
    // The run under way and the item it prepares; the state reaches them while this lookahead exists.
    TaskHandle<> lookaheadTask() const override { return m_task; }
    std::optional<QUuid> lookaheadItemID() const override { return m_itemID; }
    void setQueueLookaheadItemID(const std::optional<QUuid>& itemID);
    // A run paused with a minute ready ahead: no run starts again until less than 45 s is left.
    void waitForBufferToDrain() { m_waitingForResume = true; }
    bool isWaitingForResume() const { return m_waitingForResume; }
    // The waiting item shows preparedAhead with a prepared chunk, else idle.
    void settleQueueLookaheadPreparationState(const QUuid& itemID);

    // ---- Batches.
    bool queueItemNeedsLookaheadAudio(const QueueItem& item) const;
    // The next item's first missing chunks (at most the preferred worker count), the item re-resolved and
    // made the lookahead item; none when nothing is left or the item cannot be prepared now.
    Task<std::optional<QueueLookaheadBatch>> makeQueueLookaheadBatch(int workerCount);
    // Applies the overrides saved with an item's replay audio instead of the current ones.
    static std::shared_ptr<PronunciationOverrideApplier>
    makeLookaheadPronunciationApplier(const PlaylistSynthesisSettingsPayload& payload);

    // ---- Synthesis.
    // Every chunk side by side; the prepared chunks in chunk order, or the first failure (the others
    // cancelled).
    Task<QList<PreparedAudioChunk>> runQueueLookaheadBatch(QueueLookaheadBatch batch);
    // Into the item while it still waits; otherwise the chunk's temporary file is deleted. The id is a copy:
    // applying the chunk replaces the queue it may have been read from.
    void applyQueueLookaheadPreparedChunk(const PreparedAudioChunk& prepared, QUuid itemID);

    // ---- The loop.
    bool queueItemNeedsLookaheadRefresh(const QueueItem& item) const;
    // Brings the first item needing audio up to date once (resolved, locked, its saved audio restored).
    Task<QueueLookaheadRefreshResult> refreshNextLookaheadItem();

signals:
    // The queue took a change of the lookahead's: the player's queue texts and its detail line follow it,
    // before the player is shown again.
    void queueChanged();

private:
    struct Run {
        quint64 generation = 0;
        LookaheadWorkerState workers;
        std::optional<QString> activeBackendID;
        std::optional<QString> activeVoiceID;
    };
    enum class RunEnding { end, pause, nothingLeft };

    // The next item could not be prepared ahead (its text unreadable, its saved audio not restored).
    void reportUnpreparedNextItem(const QString& reason);

    static Task<void> runQueueLookahead(QueueLookahead* self, WeakLifetime alive, quint64 generation,
                                        TaskHandle<> previousRun);
    static Task<PreparedAudioChunk>
    synthesizeQueueLookaheadChunk(std::shared_ptr<QueueLookaheadSpeech> speech, QueueLookaheadChunkWork work,
                                  QueueLookaheadBatch batch, std::function<void(const QUrl&)> discard);
    Task<RunEnding> runPasses(Run& run, WeakLifetime alive);
    Task<void> finishRun(Run& run, RunEnding ending, WeakLifetime alive);
    bool isCurrentRun(quint64 generation) const { return generation == m_generation; }

    // Maps the queue item by item (order and length kept), then publishes.
    void rewriteQueueItems(const std::function<QueueItem(const QueueItem&)>& rewrite);
    void publishQueueChange(QList<QueueItem> items);
    void synchronizeProtectedCacheEntries();
    void discardPreparedChunks(const QList<PreparedAudioChunk>& chunks) const;

    AppState& m_state;
    const EngineSpeedSettings& m_speeds;
    PlaylistAudioCacheCoordinator& m_cache;
    QueueTimeline& m_timeline;
    std::shared_ptr<QueueLookaheadSpeech> m_speech;
    std::shared_ptr<QueueLookaheadHost> m_host;
    std::function<Task<QueueItem>(QueueItem)> m_restoreSavedAudio;
    std::shared_ptr<PronunciationOverrideApplier> m_pronunciationOverrides;
    std::shared_ptr<PlaylistAudioCaching> m_cacheStore;
    std::shared_ptr<ReadNowOverlayPresenting> m_player;
    // Advanced by every start and every cancel: a run whose generation is behind has been replaced.
    quint64 m_generation = 0;
    std::optional<QUuid> m_eligibleItemID;
    bool m_waitingForResume = false;
    TaskHandle<> m_newestRun;
    // The run under way (m_newestRun until it ends) and the item it prepares.
    TaskHandle<> m_task;
    std::optional<QUuid> m_itemID;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: the runs end with the lookahead
};

// The application's lookahead over its speech service, whose chunk files without a place of their own
// go to `generatedAudioFolder` (absent: the service's own folder for them).
std::unique_ptr<QueueLookahead>
makeQueueLookahead(const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
                   QueueTimeline& timeline, std::shared_ptr<TTSService> service,
                   std::shared_ptr<QueueLookaheadHost> host,
                   std::function<Task<QueueItem>(QueueItem)> restoreSavedAudio,
                   std::optional<QString> generatedAudioFolder = std::nullopt);

} // namespace vz
