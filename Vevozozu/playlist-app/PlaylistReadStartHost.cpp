/*
 * Passes a read start's Playlist and replay-audio calls, and the timeline's progress, to one
 * shared PlaylistOperations, keeping no state of its own beside that pointer. Saves, replay
 * manifests, locations and durations go to the operations directly; allowance, protection,
 * maintenance and access stamps go through their cache. The pointer is used unchecked, so the host
 * must be built with a real one.
 */
#include "Vevozozu/playlist-app/PlaylistReadStartHost.h"

#include "Vevozozu/playlist-app/PlaylistOperations.h"

namespace vz {

PlaylistReadStartHost::PlaylistReadStartHost(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                                             std::shared_ptr<QueueLookaheadScheduling> lookahead,
                                             std::shared_ptr<SupportCaptureRegistering> supportCapture)
    : TimelineReadStartHost(state, std::move(lookahead), std::move(supportCapture)),
      m_playlist(std::move(playlist))
{
}

// Not a coroutine itself: it hands back the operations' own task and takes no extra hold on them,
// unlike the look-ahead call below.
Task<std::optional<PlaylistReadSave>>
PlaylistReadStartHost::addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                                         const std::optional<QString>& originalSourceText,
                                         const std::optional<QUuid>& playlistItemID)
{
    return m_playlist->addReadToPlaylist(request, text, originalSourceText, playlistItemID);
}

bool PlaylistReadStartHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    // The allowance is worked out anew on each call, and only its yes or no is passed on.
    return m_playlist->cache().refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
}

QSet<QUuid> PlaylistReadStartHost::protectedPlaylistAudioCacheEntryIDs()
{
    return m_playlist->cache().protectedPlaylistAudioCacheEntryIDs();
}

void PlaylistReadStartHost::schedulePlaylistAudioCacheMaintenance()
{
    m_playlist->cache().requestMaintenance();
}

void PlaylistReadStartHost::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs,
                                                                  const QDateTime& at)
{
    m_playlist->cache().markPlaylistAudioCacheEntriesAccessed(entryIDs, at);
}

// The returned text describes a failure; nothing returned means no error, including when there was
// nothing to prepare.
std::optional<QString> PlaylistReadStartHost::loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                                      bool persistentCachingAllowed)
{
    return m_playlist->prepareReplayAudioManifests(entries, persistentCachingAllowed);
}

void PlaylistReadStartHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                   qint64 chunkIndex,
                                                   std::optional<double> approximateElapsedSeconds,
                                                   bool terminalCompletion)
{
    m_playlist->recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                       terminalCompletion);
}

void PlaylistReadStartHost::updatePlaylistSegmentDuration(const QueueItem& item)
{
    m_playlist->publishTargetedPlaylistDuration(item);
}

// After the wait only the coroutine's own frame is used, so the call does not depend on this host
// still existing.
Task<QueueItem> PlaylistReadStartHost::hydratedLookaheadQueueItem(QueueItem item)
{
    const std::shared_ptr<PlaylistOperations> playlist = m_playlist; // kept alive across the lookup
    co_return co_await playlist->hydratedLookaheadQueueItem(std::move(item));
}

} // namespace vz
