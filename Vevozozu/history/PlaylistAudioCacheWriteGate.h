#pragma once
// The per-item switch between a chunk's cache file and temporary playback output. The application
// turns it on the main thread as the cache policy and free space change; the coordinator asks it once
// per chunk it submits, from wherever that runs. Every access takes the gate's lock.

#include <QHash>
#include <QUrl>
#include <mutex>
#include <optional>

namespace vz {

class PlaylistAudioCacheWriteGate {
public:
    PlaylistAudioCacheWriteGate(QHash<qint64, QUrl> outputURLsByChunkIndex, bool persistentCachingAllowed);

    // The chunk's cache file while caching is allowed; none otherwise, or when it has no target.
    std::optional<QUrl> outputURL(qint64 chunkIndex) const;
    void setPersistentCachingAllowed(bool allowed);
    bool persistentCachingAllowed() const;

private:
    mutable std::mutex m_lock;
    const QHash<qint64, QUrl> m_outputURLsByChunkIndex;
    bool m_persistentCachingAllowed;
};

} // namespace vz
