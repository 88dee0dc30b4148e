#include "Vevozozu/app-state/groups/ReplayCache.h"

namespace vz {

PlaylistAudioCacheStatus ReplayCache::initialStatus()
{
    PlaylistAudioCacheStatus status;
    status.configuredLimitBytes = sizeLimitBytes(PlaylistAudioCachePolicies::defaultPolicy);
    status.persistentCachingAllowed = true;
    return status;
}

ReplayCache::ReplayCache(const PreferenceStore& defaults, QObject* parent) : QObject(parent)
{
    m_playlistAudioCachePolicy.initialize(loadPlaylistAudioCachePolicy(defaults));
    m_playlistAudioCacheStatus.initialize(initialStatus());
}

} // namespace vz
