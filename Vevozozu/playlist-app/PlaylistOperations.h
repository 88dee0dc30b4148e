#pragma once
// The application state's Playlist operations: loading the saved Playlist and keeping its cursor (in
// memory at once, in the store 0.5 s after the last change, in order), adding reads before they play,
// stepping, removing, clearing and reordering with undo and redo (at most 20 steps, the store always
// written before memory), keeping the live queue and the saved replay audio in step with those edits,
// playing an item from a chosen position, the queue items of segments, and the measured durations written
// back (the saved audio and the rows' durations from it are its part `PlaylistSavedAudio`). Main thread only;
// the state and the host outlive it. What the parts above must do after an operation (the player's refresh,
// the idle reading view, Book reading's stop, the read-action clock) they are told by the signals below, in
// the order the operation needs it.
//
// Every edit is refused, not queued, while another one is applied (Playlist::isApplyingPlaylistEdit).

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playlist-app/PlaylistAppHost.h"
#include "Vevozozu/playlist-app/PlaylistSavedAudio.h"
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
    // The saved replay audio matched to the items' queue items, the idle reading view's lookup of it and
    // the rows' durations it gives.
    PlaylistSavedAudio& savedAudio() { return m_savedAudio; }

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

    // A segment's measured duration written back to the Playlist and its store.
    void publishTargetedPlaylistDuration(const QueueItem& item);

signals:
    // The live queue changed: the player's queue state, progress labels and panel follow it.
    void playerQueueStateChanged();
    // The idle reading view of the Playlist around the cursor is out of date.
    void idleReadingChanged(const std::optional<QUuid>& presentationID);
    // A clear (or a redone one) begins: the active Book reading session, if any, stops.
    void clearStarted();
    // A row's play control was pressed while its item is the live read.
    void liveItemPlayControlPressed();

private:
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
    PlaylistSavedAudio m_savedAudio;
    bool m_isClearingPlaylist = false;
    qint64 m_submissionsInFlight = 0;
    WaiterList<> m_submissionWaiters;
    TaskHandle<> m_cursorPersistenceTask;
    TaskHandle<> m_cursorWriteTask;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: the writes and hydrations end before anything they use
};

} // namespace vz
