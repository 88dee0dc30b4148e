#pragma once
// The queue timeline's neighbours in the running application, and those of the status step inside its
// dispatcher: the player's transport (progress, labels, stop confirmation), the Playlist's operations
// (cursor, segment durations, the replay-audio cache coordinator), the read-action clock and the playback
// statistics, the flight recorder, text inspection (the word highlight, the idle reading of the Playlist
// and the player's settling after a read), and Book reading's control (pause, resume, stop and each
// region's playback). Main thread only; every collaborator outlives this.

#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"
#include "Vevozozu/read-start/PlaybackEventStatus.h"

namespace vz {

class AppState;
class AppStateFlightRecorder;
class AppStatePlaybackStatistics;
class BookReadingControl;
class PlaylistOperations;
class QueueTimeline;
class ReadActionTiming;
class ReadNowTransport;
class TextInspectionOperations;

class LiveTimelineHost final : public QueueTimelineHost, public PlaybackEventStatusHost {
public:
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline; // may be made after this host: nothing is called before it exists
        PlaylistOperations& playlist;
        ReadNowTransport& transport;
        ReadActionTiming& readActionTiming;
        AppStatePlaybackStatistics& statistics;
        AppStateFlightRecorder& flightRecorder;
        TextInspectionOperations& textInspection; // may be made after this host, likewise
        BookReadingControl& bookReading;
    };
    explicit LiveTimelineHost(Dependencies dependencies) : d(dependencies) {}

    // The player.
    void refreshReadNowOverlayQueueState() override;
    QString refreshReadNowOverlayProgressLabels() override;
    void resetOverlayPlaybackProgress(bool keepsPausedAnchor) override;
    void beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber, qint64 totalChunks,
                                   const std::optional<WordTimingTimeline>& wordTiming,
                                   double durationSeconds) override;
    void clearIdleReadNowTransport() override;
    void presentOverlayForSessionStart(bool continuesTimeline) override;
    void updateOverlay() override;
    void clearReadNowOverlayStopConfirmation() override;

    // Text inspection: the reading view and the player's settling after a read.
    void applyWordHighlight(const ReadNowPlaybackLocation& location) override;
    bool refreshIdleHugeReadingRequest() override;
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist) override;
    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID) override;

    // Read-action timing and sentence steps.
    void cancelPendingReadActionTiming() override;
    void beginReadActionTimingForSession(const std::optional<QUuid>& itemID,
                                         const std::optional<QUuid>& attemptID,
                                         const std::optional<QDateTime>& requestedAt,
                                         bool isSeekHandoff) override;
    void recordFirstAudioScheduled() override;
    void beginFirstAudibleConfirmation() override;
    void cancelFirstSoundConfirmation() override;
    void finishReadActionTiming() override;

    // The Playlist and its replay-audio cache.
    void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                std::optional<double> approximateElapsedSeconds,
                                bool terminalCompletion) override;
    void updatePlaylistSegmentDuration(const QueueItem& item) override;
    PlaylistAudioCacheItems& playlistAudioCacheItems() override;
    bool refreshPlaylistAudioCachePersistenceAllowance() override;
    QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() override;
    void schedulePlaylistAudioCacheMaintenance() override;
    void invalidatePlaylistAudioCacheMaintenanceScan() override;
    void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) override;
    void releasePlaylistAudioCacheWriteTargets(const QUuid& itemID) override;
    void planPlaylistAudioCacheWrite(const QUuid& itemID) override;
    void forgetPlannedPlaylistAudioCacheWrite(const QUuid& itemID) override;
    void clearPlannedPlaylistAudioCacheEntries() override;
    std::shared_ptr<PlaylistAudioCacheWriteGate> playlistAudioCacheWriteGate(const QUuid& itemID) override;
    void setPlaylistAudioCacheWriteGate(const QUuid& itemID,
                                        std::shared_ptr<PlaylistAudioCacheWriteGate> gate) override;
    void clearPlaylistAudioCacheWriteGates() override;
    void discardDisabledPlaylistAudioCache(const QUuid& itemID) override;

    // Statistics and the flight recorder.
    void samplePlaybackStatistics() override;
    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID) override;
    void recordWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic, const QUuid& itemID,
                                 qint64 chunkIndex, const QString& text) override;
    void recordDeveloperPlaybackEvent(const QString& kind, const std::optional<QUuid>& itemID) override;
    // A pause or resume of the player's transport, with the control it came from.
    void recordDeveloperPlaybackControl(const QString& kind,
                                        std::optional<FlightRecorderEvent::ControlOrigin> origin);
    void recordDeveloperPlaybackTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                      const std::optional<QUuid>& itemID) override;
    void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                             FlightRecorderAttemptOutcome outcome) override;

    // The timeline's own answers to the status step.
    double retainedAudioDurationSeconds(const QUuid& itemID) override;
    void addMeasuredPlaybackDuration(double seconds, const QUuid& itemID) override;
    void setMeasuredPlaybackDuration(double seconds, const QUuid& itemID) override;
    void interruptHistoryEntry(const std::optional<QUuid>& itemID) override;
    void finishTimelineSeek(const std::optional<QUuid>& handoffID) override;
    std::optional<QUuid> activeTimelineSeekHandoffID() override;
    bool activeTimelineSeekPreservesPause() override;
    void clearTimelinePlaybackState() override;

    // Book reading.
    void pauseBookReadingSession() override;
    void resumeBookReadingSession() override;
    void bookReadingRegionFinished(const QUuid& itemID, const QUuid& sessionID) override;
    void bookReadingPlaybackFailed(const QUuid& itemID, const QUuid& sessionID,
                                   const QString& message) override;
    bool isBookReadingSessionPaused() override;
    // The player's stop ends the reading; the transport's neighbours reach Book reading here too.
    void stopBookReadingSession();

private:
    void settleBookRegion(const QUuid& itemID);

    Dependencies d;
};

} // namespace vz
