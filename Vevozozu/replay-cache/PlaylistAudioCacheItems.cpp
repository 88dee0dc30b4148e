/*
 * Four containers keyed by queue item ID hold independent records, so an item may be in one and
 * missing from the others. planWrites fills the targets and the own-entry mark together,
 * setWriteTargets changes the targets alone, and each forgetting method clears its own
 * combination. Reads of an unknown item give null or nullopt and add no record.
 */
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"

namespace vz {

const PlaylistAudioCacheChunkWriteTargets* PlaylistAudioCacheItems::writeTargets(const QUuid& itemID) const
{
    const auto it = m_writeTargets.constFind(itemID);
    // The pointer leads into the hash itself, so it must not be kept across a call that changes
    // the write targets.
    return it == m_writeTargets.cend() ? nullptr : &*it;
}

QSet<QUuid> PlaylistAudioCacheItems::itemsWritingInto(const QSet<QUuid>& entryIDs) const
{
    QSet<QUuid> writers;
    // Only explicit targets count; an own-entry mark does not. An item with several matching
    // targets still appears once, because the result is a set.
    for (auto it = m_writeTargets.cbegin(); it != m_writeTargets.cend(); ++it)
        for (const auto& target : *it)
            if (entryIDs.contains(target.historyEntryID))
                writers.insert(it.key());
    return writers;
}

std::optional<PlaylistSynthesisSettingsPayload>
PlaylistAudioCacheItems::originalReplaySettings(const QUuid& itemID) const
{
    const auto it = m_originalReplaySettings.constFind(itemID);
    if (it == m_originalReplaySettings.cend())
        return std::nullopt;
    return *it;
}

void PlaylistAudioCacheItems::planWrites(const QUuid& itemID, PlaylistAudioCacheChunkWriteTargets targets)
{
    m_writeTargets.insert(itemID, std::move(targets));
    m_ownEntryWriters.insert(itemID);
}

void PlaylistAudioCacheItems::setWriteTargets(const QUuid& itemID,
                                              PlaylistAudioCacheChunkWriteTargets targets)
{
    // An empty list is removed instead of stored because hasWriteTargets looks only at whether the
    // key exists.
    if (targets.isEmpty())
        m_writeTargets.remove(itemID);
    else
        m_writeTargets.insert(itemID, std::move(targets));
}

void PlaylistAudioCacheItems::forgetWrites(const QUuid& itemID)
{
    m_writeTargets.remove(itemID);
    m_ownEntryWriters.remove(itemID);
}

void PlaylistAudioCacheItems::setOriginalReplaySettings(const QUuid& itemID,
                                                        PlaylistSynthesisSettingsPayload settings)
{
    m_originalReplaySettings.insert(itemID, std::move(settings));
}

void PlaylistAudioCacheItems::setSpeedMultiplier(const QUuid& itemID, double multiplier)
{
    m_speedMultipliers.insert(itemID, multiplier);
}

void PlaylistAudioCacheItems::forgetItem(const QUuid& itemID)
{
    m_writeTargets.remove(itemID);
    m_originalReplaySettings.remove(itemID);
    m_speedMultipliers.remove(itemID);
}

void PlaylistAudioCacheItems::forgetAllWrites()
{
    m_writeTargets.clear();
    m_ownEntryWriters.clear();
    m_originalReplaySettings.clear();
}

} // namespace vz
