#pragma once
// Read start's neighbours with the Playlist's own operations in place of the stand-ins: saving a read,
// the persistence allowance, protection, maintenance and access stamps of the replay-audio cache, and the
// manifests of replayed History reads. The
// rest stays with StandInReadStartHost until its subsystems arrive.

#include "Vevozozu/read-start/StandInReadStartHost.h"

#include <memory>

namespace vz {

class PlaylistOperations;

class PlaylistReadStartHost : public StandInReadStartHost {
public:
    PlaylistReadStartHost(AppState& state, std::shared_ptr<PlaylistOperations> playlist);

    Task<std::optional<PlaylistReadSave>> addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                                                            const std::optional<QString>& originalSourceText,
                                                            const std::optional<QUuid>& playlistItemID) override;
    bool refreshPlaylistAudioCachePersistenceAllowance() override;
    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() override;
    void schedulePlaylistAudioCacheMaintenance() override;
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) override;
    std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                   bool persistentCachingAllowed) override;

private:
    std::shared_ptr<PlaylistOperations> m_playlist;
};

} // namespace vz
