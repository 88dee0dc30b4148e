#pragma once
// The saved replay audio of Playlist items matched to their queue items: the manifests of replayed History
// reads, the item about to play, the look-ahead item (signed, cut and matched on the stores' lane) and the
// idle reading view's item (read off the loop, told only while it is still what the view shows), and the
// rows' durations it gives. Held by
// the Playlist operations; main thread only, the state and the cache coordinator outlive it.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryOriginalCacheValidation.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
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

class PlaylistSavedAudio : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        AppState& state;
        PlaylistAudioCacheCoordinator& cache;
        // Where the store calls run in order; none: on the loop's next turn.
        std::shared_ptr<SerialLane> storeLane;
        // None: nothing is cached.
        std::shared_ptr<PlaylistAudioCaching> audioCache;
    };
    explicit PlaylistSavedAudio(Dependencies dependencies);

    // What cached audio the item needs; its text is read back for it.
    Result<PlaylistQueueItemCacheHydrationRequest, PlaylistStoreError>
    hydrationRequest(const QueueItem& item) const;
    // The same for a queue item of that id, text, engine and voice.
    Result<PlaylistQueueItemCacheHydrationRequest, PlaylistStoreError>
    hydrationRequest(const QUuid& id, const PlaylistText& fullText, const QString& backendID,
                     const QString& voiceID) const;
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
    void cancelIdlePlaylistReaderHydration();
    bool isHydratingIdlePlaylistReader() const;

    // A row's duration: the saved audio's when every chunk of the item has it, else the estimate. The
    // saved audio's is read off the loop and kept until the row is cancelled.
    PlaylistDurationEstimate playlistVisibleDuration(const PlaylistItem& item) const;
    Task<void> hydratePlaylistVisibleDuration(QUuid itemID);
    void cancelPlaylistVisibleDurationHydration(const QUuid& itemID);
    bool hasPlaylistVisibleDurationHydrations() const { return !m_visibleDurationHydrationTasks.isEmpty(); }

signals:
    // A queue item was given its saved audio (the Playlist writes back what it measured).
    void queueItemHydrated(const QueueItem& item);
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
    // A request before its chunks are cut, with the text and engine they are cut for: equal requests mean
    // equal chunks. Unless `signsText`, the snapshot's text signature is left to whoever cuts: the hash of
    // a text of millions of characters takes tens of milliseconds.
    struct UncutHydrationRequest {
        PlaylistQueueItemCacheHydrationRequest request;
        QString text;
        QString backendID;
        bool operator==(const UncutHydrationRequest&) const = default;
    };
    Result<UncutHydrationRequest, PlaylistStoreError>
    uncutHydrationRequest(const QUuid& id, const PlaylistText& fullText, const QString& backendID,
                          const QString& voiceID, bool signsText) const;
    Task<void> runIdleReaderHydration(QUuid itemID, QList<QueueItem> queueItems,
                                      QList<UncutHydrationRequest> requests, quint64 generation);
    Task<void> runVisibleDurationHydration(QUuid itemID);
    QList<PlaylistQueueItemCacheHydrationRequest> visibleDurationRequests(const PlaylistItem& item) const;

    AppState& m_state;
    PlaylistAudioCacheCoordinator& m_cache;
    std::shared_ptr<SerialLane> m_storeLane;
    std::shared_ptr<PlaylistAudioCaching> m_audioCache;
    TaskHandle<> m_idleReaderHydrationTask;
    quint64 m_idleReaderHydrationGeneration = 0;
    QHash<QUuid, TaskHandle<>> m_visibleDurationHydrationTasks;
    QHash<QUuid, QUuid> m_visibleDurationHydrationTokenByItemID;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: the hydrations end before anything they use
};

} // namespace vz
