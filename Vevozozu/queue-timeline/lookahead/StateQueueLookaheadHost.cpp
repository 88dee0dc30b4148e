/*
 * Answers the lookahead directly from AppState, with no timeline behind it. Changes to the queue
 * copy the list, edit the copy and set it back whole, so the state sees one new list and no
 * half-made one. The remaining methods read clocks, labels and cache permission from their groups
 * or pass the call on.
 */
#include "Vevozozu/queue-timeline/lookahead/StateQueueLookaheadHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/settings/ReplayCacheMaintenance.h"

#include <algorithm>

namespace vz {

void StateQueueLookaheadHost::applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                                 const PreparedAudioChunk& preparedChunk)
{
    auto items = m_state.queue().queueItems();
    for (QueueItem& item : items)
        if (item.id == itemID)
            item = item.updatingChunk(chunkIndex, preparedChunk);
    m_state.queue().setQueueItems(std::move(items));
}

// An item already queued is taken out first, so inserting it again replaces it and leaves no
// duplicate. The position counts in the list after that removal: with three items left, 9 is
// clamped to 3 and appends.
void StateQueueLookaheadHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    auto items = m_state.queue().queueItems();
    items.removeIf([&](const QueueItem& queued) { return queued.id == item.id; });
    items.insert(std::clamp<qsizetype>(position, 0, items.size()), item);
    m_state.queue().setQueueItems(std::move(items));
}

// A lock the item already has survives even when none is asked for.
QueueItem StateQueueLookaheadHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    QueueItem resolved = item;
    resolved.playbackSettingsLocked = locksSettings || item.playbackSettingsLocked;
    return resolved;
}

Task<bool> StateQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    m_state.timeline().voiceInvalidatedQueueItemIDs.remove(item.id);
    co_return true;
}

double StateQueueLookaheadHost::currentPlaybackBaseOffsetSeconds()
{
    return m_state.timeline().currentPlaybackBaseOffsetSeconds;
}

double StateQueueLookaheadHost::overlayClockElapsedSeconds()
{
    return PlayerClock::overlayClockElapsedSeconds(m_state);
}

bool StateQueueLookaheadHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    const bool allowed = m_state.services().playlistAudioCacheStore &&
                         m_state.replayCache().playlistAudioCacheStatus().persistentCachingAllowed;
    // The gates are told on every call, allowed or not, so that each agrees with the value
    // returned.
    for (const auto& gate : m_state.replayCache().playlistAudioCacheWriteGatesByItemID)
        gate->setPersistentCachingAllowed(allowed);
    return allowed;
}

void StateQueueLookaheadHost::schedulePlaylistAudioCacheMaintenance()
{
    ReplayCacheMaintenance::runPlaylistAudioCacheMaintenanceNow(m_state);
}

QString StateQueueLookaheadHost::refreshReadNowOverlayProgressLabels()
{
    return m_state.player().readNowOverlayDetail();
}

} // namespace vz
