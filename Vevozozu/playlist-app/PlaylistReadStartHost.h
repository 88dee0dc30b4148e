#pragma once
// Read start's neighbours with the Playlist's own operations in place of the stand-ins: saving a read,
// the persistence allowance, protection, maintenance and access stamps of the replay-audio cache, and the
// manifests of replayed History reads; the queue timeline answers the timeline's questions, and the rest
// stays with the stand-in until its subsystems arrive.

#include "Vevozozu/queue-timeline/TimelineReadStartHost.h"

#include <memory>

namespace vz {

class PlaylistOperations;

class PlaylistReadStartHost : public TimelineReadStartHost {
public:
    PlaylistReadStartHost(
        AppState& state, std::shared_ptr<PlaylistOperations> playlist,
        std::shared_ptr<QueueLookaheadScheduling> lookahead = std::make_shared<NoQueueLookahead>(),
        std::shared_ptr<SupportCaptureRegistering> supportCapture = nullptr);

    Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) override;
    bool refreshPlaylistAudioCachePersistenceAllowance() override;
    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() override;
    void schedulePlaylistAudioCacheMaintenance() override;
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) override;
    std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                   bool persistentCachingAllowed) override;

    // The timeline's progress moves the Playlist's cursor and its measured chunks the segment's duration.
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds,
                                bool terminalCompletion) override;
    void updatePlaylistSegmentDuration(const QueueItem& item) override;
    Task<QueueItem> hydratedLookaheadQueueItem(QueueItem item) override;

private:
    std::shared_ptr<PlaylistOperations> m_playlist;
};

} // namespace vz
