#pragma once
// Read start's neighbours in the running application: the speech-text pipeline and the read-action
// clock of the read actions, the voice selection, the Playlist's operations (saving a read, its replay
// audio and the cache coordinator), the player's transport for the stop that makes way for a new read,
// the queue timeline and its lookahead, the speech service, and text inspection for a History session
// restored from one of its reads, and the flight recorder. Main thread only; every collaborator outlives
// this.

#include "Vevozozu/read-start/ReadStartHost.h"

#include <memory>

namespace vz {

class AppState;
class AppStateFlightRecorder;
class CoordinatorPerformanceStoring;
class PlaylistOperations;
class QueueLookaheadScheduling;
class QueueTimeline;
class ReadActionTiming;
class ReadNowTransport;
class SpeechTextPipeline;
class TTSService;
class TextInspectionOperations;

class LiveReadStartHost final : public ReadStartHost {
public:
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline;
        QueueLookaheadScheduling& lookahead;
        PlaylistOperations& playlist;
        ReadNowTransport& transport;
        ReadActionTiming& readActionTiming;
        std::shared_ptr<TTSService> speechService;
        TextInspectionOperations& textInspection; // may be made after this host: nothing is called before
        // The older per-engine start-up profiles that the buffering resets delete; none keeps nothing.
        std::shared_ptr<CoordinatorPerformanceStoring> performanceStore;
        AppStateFlightRecorder& flightRecorder;
        // What prepares the typed texts read start is handed; the read actions' come prepared.
        SpeechTextPipeline& speechText;
    };
    explicit LiveReadStartHost(Dependencies dependencies);

    QString prepareSpeechText(const QString& text, const QString& sourceDescription) override;
    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;

    void reloadImportedVoices(const QString& backendID) override;
    void reconcileSelectedVoice(const QString& backendID) override;

    Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) override;
    PlaylistAudioCacheItems& playlistAudioCacheItems() override;
    bool refreshPlaylistAudioCachePersistenceAllowance() override;
    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() override;
    void schedulePlaylistAudioCacheMaintenance() override;
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) override;

    // A read start waits for the read that plays to stop (not the user's stop: nothing rewinds).
    bool performExplicitReadNowStop(std::function<void()> completed) override;

    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID) override;
    void recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID,
                                                FlightRecorderAttemptOutcome outcome) override;
    void recordDeveloperPlaybackAdmission(const QString& kind, const QUuid& itemID,
                                          FlightRecorderAdmission admission) override;

    void removePerformanceProfile(const QString& backendID) override;
    void removeAllPerformanceProfiles() override;

    void clearTimelinePlaybackState() override;
    void insertQueueItem(const QueueItem& item, qsizetype position) override;
    void startQueueLookahead() override;
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override;
    void playQueueItem(const QueueItem& item, bool appendsToQueue,
                       const std::optional<ReadNowPlaybackLocation>& startingAt) override;

    Task<bool> restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                     ReadNowConflictMode conflictMode) override;
    Task<void> repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) override;
    std::optional<qint64> resumeChunkIndex(const QList<HistoryEntry>& group) override;
    std::optional<double> elapsedSeconds(const QList<HistoryEntry>& group) override;
    std::optional<qint64> playbackChunkID(double elapsedSeconds,
                                          const QList<QueueItemPlaybackChunk>& chunks) override;
    std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                   bool persistentCachingAllowed) override;

    std::optional<double> validatedResumeElapsedSeconds(const HistoryEntry& entry) override;
    QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    void invalidateVoiceOf(const QUuid& itemID) override;
    void setInitialPlaybackLocation(const QUuid& itemID,
                                    const std::optional<ReadNowPlaybackLocation>& location) override;

    Task<void> retireRuntimeOfOtherBackend(const QString& keepingBackendID) override;

private:
    Dependencies d;
};

} // namespace vz
