#pragma once
// The application state's Playlist operations: loading the saved Playlist and keeping its cursor (in
// memory at once, in the store 0.5 s after the last change, in order), adding reads before they play,
// stepping, removing, clearing and reordering with undo and redo (at most 20 steps, the store always
// written before memory), keeping the live queue and the saved replay audio in step with those edits,
// playing an item from a chosen position, the queue items of segments, and the durations the rows and
// the player show. Main thread only; the state and the host outlive it. What the parts above must do
// after an operation (the player's refresh, the idle reading view, Book reading's stop, the read-action
// clock) they are told by the signals below, in the order the operation needs it.
//
// Every edit is refused, not queued, while another one is applied (Playlist::isApplyingPlaylistEdit).

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryOriginalCacheValidation.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playlist-app/PlaylistAppHost.h"
#include "Vevozozu/playlist/PlaylistEditHistoryEntry.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartRecords.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vz {

// What saved replay audio a queue item needs: the cache entry (the item's id), the settings the audio
// must have been made with, and the chunks a read of the same text makes.
struct PlaylistQueueItemCacheHydrationRequest {
    QUuid queueItemID;
    PlaylistSynthesisSnapshot snapshot;
    QList<ReadNowChunk> expectedChunks;
    bool operator==(const PlaylistQueueItemCacheHydrationRequest&) const = default;
};

// max(words / 170 × 60, 1): a new segment's estimate at normal speed.
double playlistSegmentEstimatedSeconds(const QString& text);
// What the views say for the run when the saved Playlist did not open: new reads are not being saved,
// and why.
QString playlistNotOpenedNotice(const PlaylistStoreError& error);
// What they say once the file that opened refused a write as read-only.
QString playlistReadOnlyNotice();
// The playback status of a read the store refused, with the store's cause.
QString playlistRefusalText(const PlaylistStoreError& error);

class PlaylistOperations : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        AppState& state;
        PlaylistAudioCacheCoordinator& cache;
        // Below the Playlist: the live queue's timeline and the background preparation of its next items.
        QueueTimeline& timeline;
        QueueLookaheadScheduling& lookahead;
        // An item that starts playing from the Playlist starts the clock; it is cancelled when the start
        // is refused or becomes a seek, and otherwise taken by the timeline's start.
        ReadActionTimingRecording& readActionTiming;
        // Of the timeline and the lookahead: views may keep these operations after both went, and then an
        // edit that ends late reaches neither.
        WeakLifetime partsBelow;
        std::shared_ptr<PlaylistAppHost> host;
        std::shared_ptr<PlaylistStoring> store;
        // Where the store calls run in order; none: on the loop's next turn.
        std::shared_ptr<SerialLane> storeLane;
        // None: nothing is cached.
        std::shared_ptr<PlaylistAudioCaching> audioCache;
        std::shared_ptr<PlaylistAudioCachePresentationStore> audioCachePresentation;

        // The store, the lane and the cache from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaylistAudioCacheCoordinator& cache, QueueTimeline& timeline,
                                         QueueLookaheadScheduling& lookahead,
                                         ReadActionTimingRecording& readActionTiming, WeakLifetime partsBelow,
                                         std::shared_ptr<PlaylistAppHost> host);
    };
    explicit PlaylistOperations(Dependencies dependencies);

    AppState& state() const { return m_state; }
    // The state's store, or the in-memory one that replaced it when the saved Playlist could not be opened.
    const std::shared_ptr<PlaylistStoring>& store() const { return m_store; }
    PlaylistAppHost& host() const { return *m_host; }

    // Runs an operation below as a task of these operations' own, which ends when they go: for callers
    // that do not wait (a window's buttons), so an edit is never cut short by its window closing.
    void start(Task<void> operation) { m_tasks.spawn(std::move(operation)); }

    // Loading and the cursor.
    Task<void> loadSavedPlaylist();
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds, bool terminalCompletion);
    Task<void> flushPlaylistCursorPersistence();
    // The debounced cursor write cancelled and the write under way awaited, for whoever writes the cursor
    // last (the shutdown).
    Task<void> stopPlaylistCursorWrites();
    bool hasScheduledPlaylistCursorWrite() const;
    void cancelIdlePlaylistReaderHydration();
    bool isHydratingIdlePlaylistReader() const;

    // Adding a read; none when it was refused or not saved (the status texts say why), CancellationError
    // when these operations went while it was saved.
    Task<std::optional<PlaylistReadSave>> addReadToPlaylist(ReadNowPlaybackRequest request, QString text,
                                                            std::optional<QString> originalSourceText,
                                                            std::optional<QUuid> playlistItemIDOverride);
    Task<void> waitForPlaylistSubmissions();
    void finishPlaylistSubmission();
    qint64 playlistSubmissionsInFlight() const { return m_submissionsInFlight; }
    // Set from a clear's start (or a redone clear's) until it has removed everything.
    bool isClearingPlaylist() const { return m_isClearingPlaylist; }

    // Stepping.
    bool canStepPlaylistItem(qint64 offset) const;
    void stepPlaylistItem(qint64 offset);
    void jumpToPlaylistItem(qint64 index);

    // Removing, clearing, reordering, undo and redo.
    Task<bool> removePlaylistItems(QSet<QUuid> itemIDs);
    Task<bool> clearPlaylist();
    Task<std::optional<PlaylistRemovalHistoryEntry>> performPlaylistRemoval(QSet<QUuid> itemIDs,
                                                                            bool clearsAll);
    void pushPlaylistEditUndoEntry(PlaylistEditHistoryEntry entry);
    static std::optional<PlaylistItem> nearestSurvivingPlaylistItem(const std::optional<QUuid>& anchorID,
                                                                    const QSet<QUuid>& removing,
                                                                    const QList<PlaylistItem>& items);
    Task<bool> reorderPlaylist(QList<QUuid> orderedItemIDs);
    bool canUndoPlaylistEdit() const;
    QString playlistUndoActionTitle() const;
    QString playlistRedoActionTitle() const;
    Task<bool> undoPlaylistEdit();
    Task<bool> redoPlaylistEdit();
    std::optional<QList<QUuid>> resolvedPlaylistOrder(const QList<QUuid>& recorded) const;

    // The live queue after edits.
    void forgetRemovedQueueItems(const QSet<QUuid>& removedSegmentIDs);
    void rebuildQueueFromCurrentPlaylistItem();

    // Saved replay audio after removals.
    void finishPlaylistRemoval(const QSet<QUuid>& removedSegmentIDs, qint64 removedItemCount);
    bool clearPlaylistAudioCache();

    // Playing an item.
    bool playPlaylistItem(const QUuid& itemID, bool resumesSavedLocation, bool startsWhenPaused,
                          const std::optional<ReadNowPlaybackLocation>& location,
                          bool keepsPlayerPresentation);
    // A row's play control on the live read: its play/pause belongs to whoever holds the read.
    void pressLiveItemPlayControl() { emit liveItemPlayControlPressed(); }
    // The queue item that plays the segment, with its text read back from the store; textUnavailable when
    // it cannot be.
    Result<QueueItem, PlaylistStoreError> makePlaylistQueueItem(const PlaylistItem& item,
                                                                const PlaylistSegment& segment) const;
    // The same, its text cut on the stores' lane (on the loop's next turn without one); the rest is read
    // now. Throws CancellationError when the operations went meanwhile.
    Task<Result<QueueItem, PlaylistStoreError>> makePlaylistQueueItemOffTheLoop(PlaylistItem item,
                                                                                PlaylistSegment segment);
    // One waiting its turn: it refers to the segment's texts and reads none (its title from the item's).
    Result<QueueItem, PlaylistStoreError>
    makeUnchunkedPlaylistQueueItem(const PlaylistItem& item, const PlaylistSegment& segment) const;
    // What cached audio the item needs; its text is read back for it.
    Result<PlaylistQueueItemCacheHydrationRequest, PlaylistStoreError>
    hydrationRequest(const QueueItem& item) const;
    // Saved chunks copied into the item's playback chunks; the excluded ones are left to synthesis.
    static QueueItem hydratedQueueItem(const QueueItem& item,
                                       const std::optional<HistoryOriginalCacheValidation>& cached,
                                       bool playbackSettingsLocked);
    // Throws DomainError when the cache cannot take the item's manifest or write targets.
    QueueItem applyPlaylistAudioCache(const QueueItem& item,
                                      const PlaylistQueueItemCacheHydrationRequest& request,
                                      const std::optional<HistoryOriginalCacheValidation>& cached);

    // Saved audio of replayed History reads and of the look-ahead item. The manifests: the first failure's
    // text other than a missing manifest, or none. The look-ahead item: throws the cache's failure or
    // CancellationError, leaving the item as it was.
    std::optional<QString> prepareReplayAudioManifests(const QList<HistoryEntry>& entries,
                                                       bool persistentCachingAllowed);
    Task<QueueItem> hydratedLookaheadQueueItem(QueueItem item);
    // While nothing plays and the idle reading view shows the item, its saved audio is read off the loop;
    // idleReaderHydrated tells the hydrated queue items when some chunk has saved audio, and an item
    // measured whole keeps that length as its row's duration.
    void startIdlePlaylistReaderHydration(const PlaylistItem& item, QList<QueueItem> queueItems);

    // Durations.
    void publishTargetedPlaylistDuration(const QueueItem& item);
    PlaylistDurationEstimate playlistVisibleDuration(const PlaylistItem& item) const;
    Task<void> hydratePlaylistVisibleDuration(QUuid itemID);
    void cancelPlaylistVisibleDurationHydration(const QUuid& itemID);
    bool hasPlaylistVisibleDurationHydrations() const { return !m_visibleDurationHydrationTasks.isEmpty(); }

signals:
    // The live queue changed: the player's queue state, progress labels and panel follow it.
    void playerQueueStateChanged();
    // The idle reading view of the Playlist around the cursor is out of date.
    void idleReadingChanged(const std::optional<QUuid>& presentationID);
    // A clear (or a redone one) begins: the active Book reading session, if any, stops.
    void clearStarted();
    // A row's play control was pressed while its item is the live read.
    void liveItemPlayControlPressed();
    // The saved audio of the idle reading's item was found (the lookup still the current one, nothing
    // playing, the view still on the item): its queue items with that audio.
    void idleReaderHydrated(const QUuid& itemID, const QList<QueueItem>& hydrated);

private:
    // The item's manifest written for its chunks and their files named, in one reading of the manifest;
    // safe on any thread. The failure's description, or the targets.
    static Result<PlaylistAudioCacheChunkWriteTargets, QString>
    plannedWriteTargets(PlaylistAudioCaching& store, const QUuid& itemID,
                        const PlaylistSynthesisSnapshot& snapshot,
                        const QList<QueueItemPlaybackChunk>& chunks);
    // What the look-ahead item's saved audio came to, on the stores' lane.
    struct LookaheadHydration {
        QueueItem item;
        bool cached = false;
        std::optional<PlaylistAudioCacheChunkWriteTargets> targets; // when it persists
        std::optional<QString> failure;
        int failureCode = 0;
    };
    static LookaheadHydration lookaheadHydration(PlaylistAudioCaching* store, bool persists, QueueItem item,
                                                 const QString& text,
                                                 const PlaylistSynthesisSettingsPayload& settings);
    // The loop's part of a hydration: the item's speed, duration and cache bookkeeping.
    QueueItem recordHydration(QueueItem item, std::optional<PlaylistAudioCacheChunkWriteTargets> targets,
                              bool cached);
    struct RemovalPlan;
    Task<void> debouncedCursorWrite(PlaylistPlaybackLocation location);
    Task<void> enqueuePlaylistCursorWrite(std::optional<PlaylistPlaybackLocation> location);
    Task<void> cursorWrite(TaskHandle<> previous, std::optional<PlaylistPlaybackLocation> location);
    std::optional<PlaylistPlaybackLocation>
    normalizedPlaylistLocation(const std::optional<PlaylistPlaybackLocation>& location) const;
    Task<bool> waitForExplicitStop();
    std::optional<QUuid> currentPlaylistItemID() const;
    void beginEdit();
    void endEdit();
    Task<std::optional<PlaylistSnapshot>> storePlaylistOrder(QList<QUuid> ids, QString failureMessagePrefix);
    void applyReorderedPlaylistSnapshot(const PlaylistSnapshot& snapshot);
    // An undo or redo of a reorder: the recorded order stored again and applied, with its status. False, with
    // the edit ended (unless these operations are gone), when the order no longer resolves or the store
    // fails.
    Task<bool> applyRecordedPlaylistOrder(QList<QUuid> recorded, QString failureMessagePrefix,
                                          QString appliedStatus);
    void applyRestoredPlaylistSnapshot(const PlaylistSnapshot& snapshot,
                                       const QList<PlaylistItem>& restoredItems);
    Task<void> runVisibleDurationHydration(QUuid itemID);
    // A request before its chunks are cut, with the text and engine they are cut for: equal requests mean
    // equal chunks. Unless `signsText`, the snapshot's text signature is left to whoever cuts: the hash of
    // a text of millions of characters takes tens of milliseconds.
    struct UncutHydrationRequest {
        PlaylistQueueItemCacheHydrationRequest request;
        QString text;
        QString backendID;
        bool operator==(const UncutHydrationRequest&) const = default;
    };
    Result<UncutHydrationRequest, PlaylistStoreError> uncutHydrationRequest(const QueueItem& item,
                                                                            bool signsText) const;
    Task<void> runIdleReaderHydration(QUuid itemID, QList<QueueItem> queueItems,
                                      QList<UncutHydrationRequest> requests, quint64 generation);
    QList<PlaylistQueueItemCacheHydrationRequest> visibleDurationRequests(const PlaylistItem& item) const;
    Result<QueueItem, PlaylistStoreError> makeQueueItem(const PlaylistItem& item,
                                                        const PlaylistSegment& segment, bool chunked) const;
    // A queue item but its chunks, with the text (for a chunked one) and the seconds they are cut for.
    struct QueueItemBeforeItsCut {
        QueueItem item;
        std::optional<QString> text;
        double chunkSeconds = 0;
    };
    Result<QueueItemBeforeItsCut, PlaylistStoreError>
    queueItemBeforeItsCut(const PlaylistItem& item, const PlaylistSegment& segment, bool chunked) const;

    AppState& m_state;
    QueueTimeline& m_timeline;
    QueueLookaheadScheduling& m_lookahead;
    ReadActionTimingRecording& m_readActionTiming;
    WeakLifetime m_partsBelow;
    std::shared_ptr<PlaylistAppHost> m_host;
    std::shared_ptr<PlaylistStoring> m_store;
    std::shared_ptr<SerialLane> m_storeLane;
    std::shared_ptr<PlaylistAudioCaching> m_audioCache;
    std::shared_ptr<PlaylistAudioCachePresentationStore> m_audioCachePresentation;
    PlaylistAudioCacheCoordinator& m_cache;
    QHash<QUuid, TaskHandle<>> m_visibleDurationHydrationTasks;
    QHash<QUuid, QUuid> m_visibleDurationHydrationTokenByItemID;
    bool m_isClearingPlaylist = false;
    qint64 m_submissionsInFlight = 0;
    WaiterList<> m_submissionWaiters;
    TaskHandle<> m_cursorPersistenceTask;
    TaskHandle<> m_cursorWriteTask;
    TaskHandle<> m_idleReaderHydrationTask;
    quint64 m_idleReaderHydrationGeneration = 0;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: the writes and hydrations end before anything they use
};

} // namespace vz
