#include "Vevozozu/voices/paused-change/TimelinePausedReadConfigurationHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/queue-timeline/TimelineReadStartHost.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

Task<void> TTSServiceWorkerResetting::resetInteractiveWorkers(QString backendID,
                                                              InteractiveRuntimeEpoch epoch)
{
    if (m_service)
        (void)co_await m_service->resetInteractiveWorkers(std::move(backendID), epoch);
}

TimelinePausedReadConfigurationHost::TimelinePausedReadConfigurationHost(AppState& state,
                                                                         TimelineReadStartHost& host,
                                                                         std::shared_ptr<TTSService> service)
    : m_state(state), m_host(host), m_workers(std::move(service))
{
}

qint64 TimelinePausedReadConfigurationHost::currentPlaybackChunkIndex(const QueueItem& item) const
{
    return m_host.timeline().currentPlaybackChunkIndex(item);
}

void TimelinePausedReadConfigurationHost::seekTimeline(const ReadNowPlaybackLocation& location,
                                                       bool preservesPause)
{
    m_host.timeline().seekTimeline(location, preservesPause);
}

void TimelinePausedReadConfigurationHost::discardPlaylistAudioCachePlans(const QSet<QUuid>& itemIDs)
{
    m_host.timeline().discardPlaylistAudioCacheState(itemIDs);
}

void TimelinePausedReadConfigurationHost::cancelQueueLookahead()
{
    m_host.lookahead().cancelQueueLookahead();
}

bool TimelinePausedReadConfigurationHost::refreshPlaylistAudioCachePersistenceAllowance()
{
    return m_host.refreshPlaylistAudioCachePersistenceAllowance();
}

QSet<QUuid> TimelinePausedReadConfigurationHost::protectedPlaylistAudioCacheEntryIDs()
{
    return m_host.protectedPlaylistAudioCacheEntryIDs();
}

void TimelinePausedReadConfigurationHost::schedulePlaylistAudioCacheMaintenance()
{
    m_host.schedulePlaylistAudioCacheMaintenance();
}

void TimelinePausedReadConfigurationHost::markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs,
                                                                                const QDateTime& at)
{
    m_host.markPlaylistAudioCacheEntriesAccessed(entryIDs, at);
}

Task<Result<double, HistoryEntryStoreError>>
TimelinePausedReadConfigurationHost::saveHistoryEntry(HistoryEntry entry)
{
    co_await yieldNow();
    co_return m_state.services().historyStore->upsertEntry(entry);
}

Task<void> TimelinePausedReadConfigurationHost::resetInteractiveWorkers(QString backendID,
                                                                        InteractiveRuntimeEpoch epoch)
{
    co_await m_workers.resetInteractiveWorkers(std::move(backendID), epoch);
}

void TimelinePausedReadConfigurationHost::beginReadActionTiming(const QUuid&)
{
    m_host.beginReadActionTiming();
}

void TimelinePausedReadConfigurationHost::endReadActionTiming(const QUuid&)
{
    m_host.cancelPendingReadActionTiming();
}

void TimelinePausedReadConfigurationHost::pauseBookReadingSession()
{
    m_host.pauseBookReadingSession();
}

void TimelinePausedReadConfigurationHost::refreshPlayer()
{
    m_host.refreshReadNowOverlayQueueState();
    m_state.player().setReadNowOverlayDetail(m_host.refreshReadNowOverlayProgressLabels());
    m_state.services().readNowOverlayPresenter->update(m_state);
}

} // namespace vz
