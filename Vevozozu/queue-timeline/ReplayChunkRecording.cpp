/*
 * Turns a prepared chunk into a cache write: it picks the entry and chunk number the audio belongs
 * to, then spawns a coroutine that awaits the write and handles its outcome. The entry comes from
 * the planned write targets, or else from the History entry the item plays for. The write gate
 * taken at spawn time is compared with the item's gate after a failed write, which tells a current
 * failure from a stale one. For an item that writes replay audio, protected entries are
 * synchronized and maintenance is requested even when no write was spawned.
 */
#include "Vevozozu/queue-timeline/ReplayChunkRecording.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/history/PlaylistAudioCachePresentationStore.h"
#include "Vevozozu/queue-timeline/TimelineHistory.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "platform/async/Threads.h"

#include <algorithm>

namespace vz {

// m_tasks takes its executor from d because the parameter has been moved from by then; this relies
// on d being declared before m_tasks.
ReplayChunkRecording::ReplayChunkRecording(Dependencies dependencies)
    : d(std::move(dependencies)), m_tasks(d.state.executor())
{
}

void ReplayChunkRecording::synchronizeProtectedEntries()
{
    d.presentation->synchronizeProtectedEntryIDs(d.cache.protectedPlaylistAudioCacheEntryIDs());
}

void ReplayChunkRecording::recordPreparedChunk(const QUuid& itemID, const PreparedAudioChunk& chunk,
                                               const std::optional<QueueItem>& updated)
{
    const qint64 chunkIndex = chunk.chunkIndex;
    const auto& cacheItems = d.cache.items();
    const auto* targets = cacheItems.writeTargets(itemID);
    const bool hasTargets = targets != nullptr;
    const bool prepared = cacheItems.writesUnderOwnEntry(itemID);
    if (!hasTargets && !prepared)
        return;
    const bool allowed = d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
    std::shared_ptr<PlaylistAudioCaching> cache = d.store;
    std::optional<std::pair<QUuid, qint64>> entry; // the cache entry and its chunk
    if (allowed && cache) {
        // A planned target wins over the item's own entry and may renumber the chunk: chunk 5 of
        // the item can be chunk 2 of the entry it maps to. A chunk without a target falls back to
        // the own entry if the item writes under one, and otherwise is not recorded.
        if (hasTargets && targets->contains(chunkIndex)) {
            const auto& target = targets->value(chunkIndex);
            entry = {target.historyEntryID, target.chunkIndex};
        } else if (prepared) {
            entry = {d.history.historyEntryID(itemID), chunkIndex};
        }
    }
    if (entry) {
        // The entries whose saved audio is whole once this chunk is recorded.
        QSet<QUuid> completed;
        // Without an updated item nothing counts as completed, so a successful write then
        // invalidates no presentation.
        if (updated && std::ranges::all_of(updated->playbackChunks,
                                           [](const auto& c) { return c.retainedAudioURL.has_value(); })) {
            if (hasTargets)
                for (const auto& target : *targets)
                    completed.insert(target.historyEntryID);
            if (completed.isEmpty())
                completed.insert(itemID);
        }
        m_tasks.spawn(recordWrittenChunk(m_lifetime.weak(), std::move(cache), itemID,
                                         d.cache.playlistAudioCacheWriteGate(itemID), entry->first,
                                         entry->second, chunk, std::move(completed)));
    }
    synchronizeProtectedEntries();
    d.cache.requestMaintenance();
}

// The arguments are taken by value, since the coroutine can outlive the call that spawned it and
// the references that call was given.
Task<void> ReplayChunkRecording::recordWrittenChunk(WeakLifetime alive,
                                                    std::shared_ptr<PlaylistAudioCaching> cache, QUuid itemID,
                                                    std::shared_ptr<PlaylistAudioCacheWriteGate> gate,
                                                    QUuid entryID, qint64 entryChunkIndex,
                                                    PreparedAudioChunk chunk, QSet<QUuid> completed)
{
    // The record ends in a disk sync: it waits behind the other store writes, off the main thread.
    auto record = runInOrder(d.storeLane, [cache, entryID, entryChunkIndex, chunk] {
        return cache->recordWrittenChunk(entryID, entryChunkIndex, chunk);
    });
    const auto written = co_await std::move(record);
    // The await may end after this object is gone, so d must not be touched before this check.
    if (!alive)
        co_return;
    if (!written) {
        // An item discarded meanwhile no longer wants its audio saved, and one played again has a fresh
        // entry (and gate) that this older chunk was never part of.
        const auto& cacheItems = d.cache.items();
        const bool wanted = cacheItems.hasWriteTargets(itemID) || cacheItems.writesUnderOwnEntry(itemID);
        if (wanted && d.cache.playlistAudioCacheWriteGate(itemID) == gate)
            d.state.status().setInteractionStatus(QStringLiteral("Playlist audio cache update failed: ") +
                                                  written.error().description);
        co_return;
    }
    if (!completed.isEmpty())
        d.presentation->invalidate(completed);
}

} // namespace vz
