#pragma once
// Test support: the smallest behaviour of read start's neighbours over the state itself, for the tests of
// read start and of the folders above it (the application's own neighbours are LiveReadStartHost and
// LiveTimelineHost): the text passes unprepared, the voice selection is left as it is, the Playlist saves
// the read as a one-segment item in its store, the replay-audio cache is the real one over the state's
// stores, a stop interrupts the coordinator, the voice selection reloads and reconciles, the recorder keeps
// only its attempt mapping and the admissions it was told of, the timeline appends and marks the started item
// as playing, and a session restore from one of its reads is refused. The read-action clock is the given one
// when there is one; otherwise only the pending stamp is kept.

#include "Vevozozu/read-start/PlaybackEventStatus.h"
#include "Vevozozu/read-start/ReadActionTimingRecording.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartHost.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"

#include <QList>
#include <memory>

namespace vz {

class AppState;

// Keeps only the pending stamp and ends the owner: the clock without the read actions' latencies.
class StandInReadActionTiming final : public ReadActionTimingRecording {
public:
    explicit StandInReadActionTiming(AppState& state) : m_state(state) {}
    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;
    void adoptReadActionTiming(const std::optional<QUuid>&, const std::optional<QUuid>&,
                               const std::optional<QDateTime>&, bool) override
    {
    }
    void startReadActionTimingFromPlay() override {}
    void beginFirstAudibleConfirmation() override {}
    void cancelFirstSoundConfirmation() override {}
    void finishReadActionTiming() override;
    void abandonReadActionTiming() override { finishReadActionTiming(); }
    void restartReadActionTimingFromPlay(const std::optional<QUuid>&) override {}
    void cancelUnstartedReadActionTiming(const std::optional<QUuid>&) override {}

private:
    AppState& m_state;
};

class StandInReadStartHost : public ReadStartHost, public PlaybackEventStatusHost {
public:
    explicit StandInReadStartHost(AppState& state)
        : cache(PlaylistAudioCacheCoordinator::Dependencies::fromServices(state.services(), state)),
          m_state(state), m_readActionTiming(std::make_shared<StandInReadActionTiming>(state))
    {
    }
    void setReadActionTiming(std::shared_ptr<ReadActionTimingRecording> timing)
    {
        m_readActionTiming = std::move(timing);
    }
    ReadActionTimingRecording& readActionTiming() const { return *m_readActionTiming; }

    QString prepareSpeechText(const QString& text, const QString& sourceDescription) override;
    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;
    void reloadImportedVoices(const QString& backendID) override;
    void reconcileSelectedVoice(const QString& backendID) override;
    Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) override;
    bool performExplicitReadNowStop(std::function<void()> completed) override;
    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID) override;
    void recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID,
                                                FlightRecorderAttemptOutcome outcome) override;
    void recordDeveloperPlaybackAdmission(const QString& kind, const QUuid& itemID,
                                          FlightRecorderAdmission admission) override;
    void removePerformanceProfile(const QString& backendID) override {}
    void removeAllPerformanceProfiles() override {}
    void clearTimelinePlaybackState() override;
    void insertQueueItem(const QueueItem& item, qsizetype position) override;
    void startQueueLookahead() override {}
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override {}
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
    Task<void> retireRuntimeOfOtherBackend(const QString& keepingBackendID) override;
    std::optional<double> validatedResumeElapsedSeconds(const HistoryEntry& entry) override;
    QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    void setInitialPlaybackLocation(const QUuid& itemID,
                                    const std::optional<ReadNowPlaybackLocation>& location) override;
    void invalidateVoiceOf(const QUuid& itemID) override { voiceInvalidatedItemIDs.insert(itemID); }
    int retiredRuntimes = 0;

    // The player keeps its detail line and shows the playing chunk's text; timing, statistics and the
    // player's settling wait for their subsystems.
    QString refreshReadNowOverlayProgressLabels() override;
    void refreshReadNowOverlayQueueState() override {}
    void resetOverlayPlaybackProgress(bool keepsPausedAnchor) override {}
    void beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber, qint64 totalChunks,
                                   const std::optional<WordTimingTimeline>& wordTiming,
                                   double durationSeconds) override;
    void clearIdleReadNowTransport() override;
    void presentOverlayForSessionStart(bool continuesTimeline) override {}
    void updateOverlay() override {}
    bool refreshIdleHugeReadingRequest() override { return false; }
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist) override
    {
    }
    void clearReadNowOverlayStopConfirmation() override {}
    void beginReadActionTimingForSession(const std::optional<QUuid>& itemID,
                                         const std::optional<QUuid>& attemptID,
                                         const std::optional<QDateTime>& requestedAt,
                                         bool isSeekHandoff) override;
    void recordFirstAudioScheduled() override;
    void beginFirstAudibleConfirmation() override;
    void cancelFirstSoundConfirmation() override;
    void finishReadActionTiming() override;
    void samplePlaybackStatistics() override {}
    void recordDeveloperPlaybackEvent(const QString& kind, const std::optional<QUuid>& itemID) override;
    void recordDeveloperPlaybackTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                      const std::optional<QUuid>& itemID) override
    {
    }
    void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                             FlightRecorderAttemptOutcome outcome) override;
    double retainedAudioDurationSeconds(const QUuid& itemID) override;
    void addMeasuredPlaybackDuration(double seconds, const QUuid& itemID) override;
    void setMeasuredPlaybackDuration(double seconds, const QUuid& itemID) override;
    void interruptHistoryEntry(const std::optional<QUuid>& itemID) override {}
    void finishTimelineSeek(const std::optional<QUuid>& handoffID) override;
    std::optional<QUuid> activeTimelineSeekHandoffID() override { return seekHandoffID; }
    bool activeTimelineSeekPreservesPause() override { return seekPreservesPause; }
    bool isBookReadingSessionPaused() override { return false; }

    // The stand-in's timeline: the seek in flight and the items whose voice is checked before they play.
    std::optional<QUuid> seekHandoffID;
    bool seekPreservesPause = false;
    QSet<QUuid> voiceInvalidatedItemIDs;
    // Where each item's session starts when not at its beginning, and the audio each played.
    QHash<QUuid, ReadNowPlaybackLocation> initialLocations;
    QHash<QUuid, double> measuredDurations;
    // The replay-audio cache read start (and the timeline over this) is given.
    PlaylistAudioCacheCoordinator cache;

    QList<QString> recordedEvents; // while the recorder is on

    struct RecordedAdmission {
        QString kind;
        QUuid itemID;
        FlightRecorderAdmission admission;
        bool operator==(const RecordedAdmission&) const = default;
    };
    QList<RecordedAdmission> recordedAdmissions;
    // The attempts opened while recording is on, as the flight recorder keeps them.
    QHash<QUuid, QUuid> flightAttemptIDs;

protected:
    AppState& m_state;

private:
    std::shared_ptr<ReadActionTimingRecording> m_readActionTiming;
};

// Read start over the host and its replay-audio cache, with the presenters the state's environment holds.
ReadStart::Dependencies readStartDependencies(AppState& state, std::shared_ptr<StandInReadStartHost> host,
                                              std::shared_ptr<SupportCaptureRegistering> supportCapture);

} // namespace vz
