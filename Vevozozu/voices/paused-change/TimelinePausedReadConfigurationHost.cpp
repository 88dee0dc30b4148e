#include "Vevozozu/voices/paused-change/TimelinePausedReadConfigurationHost.h"

#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

Task<void> TTSServiceWorkerResetting::resetInteractiveWorkers(QString backendID,
                                                              InteractiveRuntimeEpoch epoch)
{
    if (m_service)
        (void)co_await m_service->resetInteractiveWorkers(std::move(backendID), epoch);
}

TimelinePausedReadConfigurationHost::Dependencies
TimelinePausedReadConfigurationHost::Dependencies::fromServices(const AppStateServices& services,
                                                                QueueTimeline& timeline,
                                                                QueueLookaheadScheduling& lookahead,
                                                                QueueTimelineHost& timelineHost)
{
    return {timeline, lookahead, timelineHost, services.historyStore};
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
    d.timeline.discardPlaylistAudioCacheState(itemIDs);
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
    return d.timelineHost.refreshPlaylistAudioCachePersistenceAllowance();
}

QSet<QUuid> TimelinePausedReadConfigurationHost::protectedPlaylistAudioCacheEntryIDs()
{
    return d.timelineHost.protectedPlaylistAudioCacheEntryIDs();
}

void TimelinePausedReadConfigurationHost::schedulePlaylistAudioCacheMaintenance()
{
    d.timelineHost.schedulePlaylistAudioCacheMaintenance();
}

void TimelinePausedReadConfigurationHost::invalidatePlaylistAudioCacheMaintenanceScan()
{
    d.timelineHost.invalidatePlaylistAudioCacheMaintenanceScan();
}

void TimelinePausedReadConfigurationHost::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs,
                                                                                const QDateTime& at)
{
    d.timelineHost.markPlaylistAudioCacheEntriesAccessed(entryIDs, at);
}

Task<Result<double, HistoryEntryStoreError>>
TimelinePausedReadConfigurationHost::saveHistoryEntry(HistoryEntry entry)
{
    co_await yieldNow();
    co_return d.historyStore->upsertEntry(entry);
}

} // namespace vz
