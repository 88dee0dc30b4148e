#include "Vevozozu/history/PlaylistAudioCacheStoreError.h"

namespace vz {

QString description(PlaylistAudioCacheStoreError error)
{
    switch (error) {
    case PlaylistAudioCacheStoreError::outputPathOutsideHistoryLibrary:
        return QStringLiteral("Playlist audio cache paths must stay inside the active Playlist Library.");
    case PlaylistAudioCacheStoreError::manifestNotFound:
        return QStringLiteral("This Playlist item does not have cached original audio yet.");
    case PlaylistAudioCacheStoreError::cacheIncomplete:
        return QStringLiteral("This Playlist item's original audio cache is incomplete.");
    }
    return {};
}

} // namespace vz
