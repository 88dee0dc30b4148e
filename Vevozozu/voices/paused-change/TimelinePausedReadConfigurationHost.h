#pragma once
// The paused change's neighbours as the application has them: the queue timeline and its lookahead, the
// replay-audio cache, and the History store written after a turn of the
// loop (the store is synchronous; the turn lets the change be stopped before the write). The speech
// service's worker reset is TTSServiceWorkerResetting.

#include "Vevozozu/voices/paused-change/PausedReadConfigurationHost.h"

#include <memory>

namespace vz {

struct AppStateServices;
class HistoryEntryStoring;
class PlaylistAudioCacheCoordinator;
class QueueLookaheadScheduling;
class QueueTimeline;
class QueueTimelineHost;
class TTSService;

// The speech service's reset; none without a service resets nothing.
class TTSServiceWorkerResetting final : public InteractiveWorkerResetting {
public:
    explicit TTSServiceWorkerResetting(std::shared_ptr<TTSService> service) : m_service(std::move(service)) {}
    Task<void> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch) override;

private:
    std::shared_ptr<TTSService> m_service;
};

class TimelinePausedReadConfigurationHost final : public PausedReadConfigurationHost {
public:
    // Everything outlives this.
    struct Dependencies {
        PlaylistAudioCacheCoordinator& cache;
        QueueTimeline& timeline;
        QueueLookaheadScheduling& lookahead;
        QueueTimelineHost& timelineHost;
        std::shared_ptr<HistoryEntryStoring> historyStore;

        // The History store from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services,
                                         PlaylistAudioCacheCoordinator& cache, QueueTimeline& timeline,
                                         QueueLookaheadScheduling& lookahead,
                                         QueueTimelineHost& timelineHost);
    };
    explicit TimelinePausedReadConfigurationHost(Dependencies dependencies);

    qint64 currentPlaybackChunkIndex(const QueueItem& item) const override;
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void discardPlaylistAudioCachePlans(const QSet<QUuid>& itemIDs) override;
    void cancelQueueLookahead() override;
    void dropPlaybackAttempts() override;
    void forgetMeasuredPlaybackDurations(const QSet<QUuid>& itemIDs) override;
    void invalidateVoiceOf(const QSet<QUuid>& itemIDs) override;
    void forgetVoiceInvalidation(const QUuid& itemID) override;
    bool refreshPlaylistAudioCachePersistenceAllowance() override;
    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() override;
    void schedulePlaylistAudioCacheMaintenance() override;
    void invalidatePlaylistAudioCacheMaintenanceScan() override;
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) override;
    Task<Result<double, HistoryEntryStoreError>> saveHistoryEntry(HistoryEntry entry) override;

private:
    Dependencies d;
};

} // namespace vz
