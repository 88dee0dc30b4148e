#pragma once
// The paused change's neighbours as the application has them: the queue timeline and its lookahead, the
// replay-audio cache, the timeline's own neighbours for Book reading and the player's labels, the
// read-action clock, the speech service's worker reset, and the History store written after a turn of the
// loop (the store is synchronous; the turn lets the change be stopped before the write).

#include "Vevozozu/voices/paused-change/PausedReadConfigurationHost.h"

#include <memory>

namespace vz {

class AppState;
struct AppStateServices;
class HistoryEntryStoring;
class PlaylistAudioCacheCoordinator;
class QueueLookaheadScheduling;
class QueueTimeline;
class QueueTimelineHost;
class ReadActionTimingRecording;
class ReadNowOverlayPresenting;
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
    // Everything but the service outlives this.
    struct Dependencies {
        AppState& state;
        PlaylistAudioCacheCoordinator& cache;
        QueueTimeline& timeline;
        QueueLookaheadScheduling& lookahead;
        QueueTimelineHost& timelineHost;
        ReadActionTimingRecording& readActionTiming;
        std::shared_ptr<TTSService> service;
        std::shared_ptr<HistoryEntryStoring> historyStore;
        std::shared_ptr<ReadNowOverlayPresenting> player;

        // The History store and the player from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaylistAudioCacheCoordinator& cache, QueueTimeline& timeline,
                                         QueueLookaheadScheduling& lookahead, QueueTimelineHost& timelineHost,
                                         ReadActionTimingRecording& readActionTiming,
                                         std::shared_ptr<TTSService> service);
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
    PlaylistAudioCacheItems& playlistAudioCacheItems() override;
    bool refreshPlaylistAudioCachePersistenceAllowance() override;
    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() override;
    void schedulePlaylistAudioCacheMaintenance() override;
    void invalidatePlaylistAudioCacheMaintenanceScan() override;
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) override;
    Task<Result<double, HistoryEntryStoreError>> saveHistoryEntry(HistoryEntry entry) override;
    Task<void> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch) override;
    void beginReadActionTiming(const QUuid& itemID) override;
    void endReadActionTiming(const QUuid& itemID) override;
    void pauseBookReadingSession() override;
    void refreshPlayer() override;

private:
    Dependencies d;
    TTSServiceWorkerResetting m_workers;
};

} // namespace vz
