#pragma once
// What the replay-audio cache keeps of each queue item while it is in the queue: where its chunks are
// written (its write targets), whether it writes under its own History entry, the synthesis settings an
// original replay plays with, and the speed its audio is made at. The cache coordinator owns one; the
// timeline, the look-ahead, read start and a paused read's change write it through the coordinator.
// Main thread only.

#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <optional>

namespace vz {

class PlaylistAudioCacheItems {
public:
    // The item's write targets; none when it has none.
    const PlaylistAudioCacheChunkWriteTargets* writeTargets(const QUuid& itemID) const;
    bool hasWriteTargets(const QUuid& itemID) const { return m_writeTargets.contains(itemID); }
    // Whether any item has write targets.
    bool hasWriteTargets() const { return !m_writeTargets.isEmpty(); }
    // The items with a write target in one of `entryIDs`.
    QSet<QUuid> itemsWritingInto(const QSet<QUuid>& entryIDs) const;
    // The item's chunks go to its own History entry's cache where it has no target for them.
    bool writesUnderOwnEntry(const QUuid& itemID) const { return m_ownEntryWriters.contains(itemID); }
    std::optional<PlaylistSynthesisSettingsPayload> originalReplaySettings(const QUuid& itemID) const;
    // 1 for an item never started.
    double speedMultiplier(const QUuid& itemID) const { return m_speedMultipliers.value(itemID, 1.0); }

    // The item writes its chunks to `targets` and, for those without one, under its own entry.
    void planWrites(const QUuid& itemID, PlaylistAudioCacheChunkWriteTargets targets);
    // Empty targets remove the item's.
    void setWriteTargets(const QUuid& itemID, PlaylistAudioCacheChunkWriteTargets targets);
    void forgetWriteTargets(const QUuid& itemID) { m_writeTargets.remove(itemID); }
    void writeUnderOwnEntry(const QUuid& itemID) { m_ownEntryWriters.insert(itemID); }
    // The item writes nothing from now on.
    void forgetWrites(const QUuid& itemID);
    void forgetOwnEntryWriters(const QSet<QUuid>& ids) { m_ownEntryWriters.subtract(ids); }
    void setOriginalReplaySettings(const QUuid& itemID, PlaylistSynthesisSettingsPayload settings);
    void forgetOriginalReplaySettings(const QUuid& itemID) { m_originalReplaySettings.remove(itemID); }
    void setSpeedMultiplier(const QUuid& itemID, double multiplier);
    // The item's targets, original replay settings and speed go; whether it writes under its own entry
    // is left to the caller, which forgets that for a whole set at once.
    void forgetItem(const QUuid& itemID);
    // Every item's targets, own-entry writes and original replay settings go (the speeds stay: the
    // durations the Playlist shows are still measured at them).
    void forgetAllWrites();

private:
    QHash<QUuid, PlaylistAudioCacheChunkWriteTargets> m_writeTargets;
    QSet<QUuid> m_ownEntryWriters;
    QHash<QUuid, PlaylistSynthesisSettingsPayload> m_originalReplaySettings;
    QHash<QUuid, double> m_speedMultipliers;
};

} // namespace vz
