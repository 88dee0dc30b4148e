#pragma once
// The plan of replaying a History group in its original voice: whether the saved settings of every read
// agree with each other and with the engine catalogue, the group's chunks numbered across its reads, which
// of them play from saved audio, and where fresh chunks go so that the cache becomes complete. Built
// fresh for every request; nothing in the state changes. Main thread.

#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/PlaylistAudioCaching.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace vz {

// entries newest first, as a History group lists them; no cache: nothing is saved. None: the group cannot be
// replayed from original audio; a failure is the cache's own.
PlaylistAudioCacheResult<std::optional<OriginalReplayCachePlan>>
originalReplayCachePlan(PlaylistAudioCaching* cache, const QList<HistoryEntry>& entries,
                        const QUuid& requestID, bool persistentCachingAllowed);

// True only when the cache reports that the entry never had a manifest (no cache counts as none).
bool isOriginalReplayManifestMissing(PlaylistAudioCaching* cache, const QUuid& historyEntryID,
                                     qint64 chunkIndex);

// A queue item's length from its chunks (measured where known, else estimated), in whole seconds, at least 1.
qint64 wholeSecondsOf(const QList<QueueItemPlaybackChunk>& chunks);

} // namespace vz
