#include "Vevozozu/history/PlaylistAudioCacheWriteGate.h"

namespace vz {

PlaylistAudioCacheWriteGate::PlaylistAudioCacheWriteGate(QHash<qint64, QUrl> outputURLsByChunkIndex,
                                                         bool persistentCachingAllowed)
    : m_outputURLsByChunkIndex(std::move(outputURLsByChunkIndex)),
      m_persistentCachingAllowed(persistentCachingAllowed)
{
}

std::optional<QUrl> PlaylistAudioCacheWriteGate::outputURL(qint64 chunkIndex) const
{
    std::lock_guard guard(m_lock);
    if (!m_persistentCachingAllowed)
        return std::nullopt;
    const auto it = m_outputURLsByChunkIndex.constFind(chunkIndex);
    if (it == m_outputURLsByChunkIndex.constEnd())
        return std::nullopt;
    return *it;
}

void PlaylistAudioCacheWriteGate::setPersistentCachingAllowed(bool allowed)
{
    std::lock_guard guard(m_lock);
    m_persistentCachingAllowed = allowed;
}

bool PlaylistAudioCacheWriteGate::persistentCachingAllowed() const
{
    std::lock_guard guard(m_lock);
    return m_persistentCachingAllowed;
}

} // namespace vz
