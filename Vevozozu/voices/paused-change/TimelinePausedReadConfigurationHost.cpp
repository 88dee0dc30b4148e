#include "Vevozozu/voices/paused-change/TimelinePausedReadConfigurationHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-start/ReadActionTimingRecording.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

Task<void> TTSServiceWorkerResetting::resetInteractiveWorkers(QString backendID,
                                                              InteractiveRuntimeEpoch epoch)
{
    if (m_service)
        (void)co_await m_service->resetInteractiveWorkers(std::move(backendID), epoch);
}

TimelinePausedReadConfigurationHost::Dependencies
TimelinePausedReadConfigurationHost::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
    QueueTimeline& timeline, QueueLookaheadScheduling& lookahead, QueueTimelineHost& timelineHost,
    ReadActionTimingRecording& readActionTiming, std::shared_ptr<TTSService> service)
{
    return {state,
            cache,
            timeline,
            lookahead,
            timelineHost,
            readActionTiming,
            std::move(service),
            services.historyStore,
            services.readNowOverlayPresenter};
}

TimelinePausedReadConfigurationHost::TimelinePausedReadConfigurationHost(Dependencies dependencies)
    : d(dependencies), m_workers(d.service)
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

PlaylistAudioCacheItems& TimelinePausedReadConfigurationHost::playlistAudioCacheItems()
{
    return d.cache.items();
}

bool TimelinePausedReadConfigurationHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    return d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed;
}

QSet<QUuid> TimelinePausedReadConfigurationHost::protectedPlaylistAudioCacheEntryIDs()
{
    return d.cache.protectedPlaylistAudioCacheEntryIDs();
}

void TimelinePausedReadConfigurationHost::schedulePlaylistAudioCacheMaintenance()
{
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
    co_await yieldNow();
    co_return d.historyStore->upsertEntry(entry);
}

Task<void> TimelinePausedReadConfigurationHost::resetInteractiveWorkers(QString backendID,
                                                                        InteractiveRuntimeEpoch epoch)
{
    co_await m_workers.resetInteractiveWorkers(std::move(backendID), epoch);
}

void TimelinePausedReadConfigurationHost::beginReadActionTiming(const QUuid& itemID)
{
    d.readActionTiming.restartReadActionTimingFromPlay(itemID);
}

void TimelinePausedReadConfigurationHost::endReadActionTiming(const QUuid& itemID)
{
    d.readActionTiming.cancelUnstartedReadActionTiming(itemID);
}

void TimelinePausedReadConfigurationHost::pauseBookReadingSession()
{
    // Book reading sits above the change: it hears the pause as it hears the timeline's own.
    Q_EMIT d.timeline.bookReadingPauseDue();
}

void TimelinePausedReadConfigurationHost::refreshPlayer()
{
    d.timeline.refreshPlayer();
}

} // namespace vz
