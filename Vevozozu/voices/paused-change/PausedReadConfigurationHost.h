#pragma once
// What the paused read's change asks of the subsystems around the state: the queue timeline (the chunk
// being read, seeking, the items' replay-audio plans), the lookahead, the replay-audio cache's
// bookkeeping and the History store. The engine's workers are the speech service's; what the change tells
// read-action timing, Book reading and the player goes out as the change's signals. The coordinator, the
// epoch clock and the runtime-unload state are reached through the state itself.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryEntryStoring.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

namespace vz {

// Resets an engine's interactive workers; does nothing once a later runtime epoch has started.
class InteractiveWorkerResetting {
public:
    virtual ~InteractiveWorkerResetting() = default;
    virtual Task<void> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch) = 0;
};

class PausedReadConfigurationHost {
public:
    virtual ~PausedReadConfigurationHost() = default;

    // Timeline.
    virtual qint64 currentPlaybackChunkIndex(const QueueItem& item) const = 0;
    virtual void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) = 0;
    // Drops the items' replay-audio write plans and replay settings and re-synchronises the protected
    // cache entries.
    virtual void discardPlaylistAudioCachePlans(const QSet<QUuid>& itemIDs) = 0;
    virtual void cancelQueueLookahead() = 0;
    // The late events of every session are dropped; the items' measured durations are forgotten.
    virtual void dropPlaybackAttempts() = 0;
    virtual void forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs) = 0;
    // Items whose prepared audio no longer matches: each is checked against its voice before it plays.
    virtual void invalidateVoiceOf(const QSet<QUuid>& itemIDs) = 0;
    virtual void forgetVoiceInvalidation(const QUuid& itemID) = 0;

    // Replay-audio cache bookkeeping.
    virtual bool refreshPlaylistAudioCachePersistenceAllowance() = 0;
    virtual QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() = 0;
    // Asks the cache coordinator for a trim; one under way is followed by another.
    virtual void schedulePlaylistAudioCacheMaintenance() = 0;
    // The cache changes under a trim's scan under way: that scan counts for nothing and runs again.
    virtual void invalidatePlaylistAudioCacheMaintenanceScan() = 0;
    virtual void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) = 0;

    // History: the write is awaited, so that a failure can still be undone before anything else changes.
    virtual Task<Result<double, HistoryEntryStoreError>> saveHistoryEntry(HistoryEntry entry) = 0;
};

} // namespace vz
