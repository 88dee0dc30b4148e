/*
 * Turns the paused change's requests into calls on the queue timeline, the lookahead and the
 * replay-audio cache, one call for each request and with no state of its own. Those three are held
 * by reference and have to outlive the host; the History store is shared. The worker reset and the
 * History save are coroutines, while the other requests are done when they return.
 */
#include "Vevozozu/voices/paused-change/TimelinePausedReadConfigurationHost.h"

#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

Task<void> TTSServiceWorkerResetting::resetInteractiveWorkers(QString backendID,
                                                              InteractiveRuntimeEpoch epoch)
{
    // A missing service ends the coroutine without an error, and the service's own result is
    // dropped, so the caller can't tell the two cases apart.
    if (m_service)
        (void)co_await m_service->resetInteractiveWorkers(std::move(backendID), epoch);
}

TimelinePausedReadConfigurationHost::Dependencies
TimelinePausedReadConfigurationHost::Dependencies::fromServices(const AppStateServices& services,
                                                                PlaylistAudioCacheCoordinator& cache,
                                                                QueueTimeline& timeline,
                                                                QueueLookaheadScheduling& lookahead,
                                                                QueueTimelineHost& timelineHost)
{
    // The values fill the struct by position, so their order has to follow the order in which its
    // members are declared.
    return {cache, timeline, lookahead, timelineHost, services.historyStore};
}

TimelinePausedReadConfigurationHost::TimelinePausedReadConfigurationHost(Dependencies dependencies)
    : d(std::move(dependencies))
{
}

qint64 TimelinePausedReadConfigurationHost::currentPlaybackChunkIndex(const QueueItem& item) const
{
    return d.timeline.currentPlaybackChunkIndex(item);
}

void TimelinePausedReadConfigurationHost::seekTimeline(const ReadNowPlaybackLocation& location,
                                                       bool preservesPause)
{
    d.timeline.seekTimeline(location, preservesPause);
}

void TimelinePausedReadConfigurationHost::discardPlaylistAudioCachePlans(const QSet<QUuid>& itemIDs)
{
    // Forgetting an item in the cache coordinator is what discards its plans here.
    d.cache.forgetItems(itemIDs);
}

void TimelinePausedReadConfigurationHost::cancelQueueLookahead()
{
    d.lookahead.cancelQueueLookahead();
}

void TimelinePausedReadConfigurationHost::dropPlaybackAttempts()
{
    d.timeline.dropPlaybackAttempts();
}

void TimelinePausedReadConfigurationHost::forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs)
{
    d.timeline.forgetMeasuredPlaybackDurations(itemIDs);
}

void TimelinePausedReadConfigurationHost::invalidateVoiceOf(const QSet<QUuid>& itemIDs)
{
    d.timeline.invalidateVoiceOf(itemIDs);
}

void TimelinePausedReadConfigurationHost::forgetVoiceInvalidation(const QUuid& itemID)
{
    d.timeline.forgetVoiceInvalidation(itemID);
}

bool TimelinePausedReadConfigurationHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    // The cache works out its allowance anew and only the yes or no about persistent caching is
    // passed on.
    return d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
}

QSet<QUuid> TimelinePausedReadConfigurationHost::protectedPlaylistAudioCacheEntryIDs()
{
    return d.cache.protectedPlaylistAudioCacheEntryIDs();
}

void TimelinePausedReadConfigurationHost::schedulePlaylistAudioCacheMaintenance()
{
    // This only puts in a request; the host does not wait for the maintenance.
    d.cache.requestMaintenance();
}

void TimelinePausedReadConfigurationHost::invalidatePlaylistAudioCacheMaintenanceScan()
{
    d.cache.invalidateMaintenanceScan();
}

void TimelinePausedReadConfigurationHost::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs,
                                                                                const QDateTime& at)
{
    d.cache.markPlaylistAudioCacheEntriesAccessed(entryIDs, at);
}

Task<Result<double, HistoryEntryStoreError>>
TimelinePausedReadConfigurationHost::saveHistoryEntry(HistoryEntry entry)
{
    // The entry is a by-value parameter and so lives in the coroutine across this suspension,
    // whatever the caller does with its own copy meanwhile.
    co_await yieldNow();
    // The store's result goes back as it is, errors included. The store is used unchecked, so it
    // has to be there.
    co_return d.historyStore->upsertEntry(entry);
}

} // namespace vz
