#pragma once
// Turns every coordinator event of the current attempt into what the user reads: the status line, the
// session summary, the player's text and detail lines, the session flags and chunk counters, the
// read-action latencies and adaptive snapshots, one flight-recorder event per coordinator event and, at
// the end of a session, the closing texts and the previous-read diagnostics. Runs synchronously on the
// main thread inside the dispatcher, before the event's timeline effects.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/read-start/ReadStartRecords.h"
#include "word-timing/WordTimingTimeline.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class ReadNowPlaybackCoordinating;

// What the status step asks of the player, the read-action timing, the statistics, the recorder and
// the timeline, none of which the state does itself yet.
class PlaybackEventStatusHost {
public:
    virtual ~PlaybackEventStatusHost() = default;

    // Player: the chunk progress line to show as the detail.
    virtual QString refreshReadNowOverlayProgressLabels() = 0;
    virtual void refreshReadNowOverlayQueueState() = 0;
    virtual void resetOverlayPlaybackProgress(bool keepsPausedAnchor) = 0;
    virtual void beginOverlayChunkPlayback(const QString& text, qint64 chunkNumber, qint64 totalChunks,
                                           const std::optional<WordTimingTimeline>& wordTiming,
                                           double durationSeconds) = 0;
    virtual void clearIdleReadNowTransport() = 0;
    virtual void presentOverlayForSessionStart(bool continuesTimeline) = 0;
    virtual void updateOverlay() = 0;
    // Whether the idle player's reading request was rebuilt.
    virtual bool refreshIdleHugeReadingRequest() = 0;
    virtual void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                   bool keepsPlayerOpen, bool rewoundPlaylist) = 0;
    virtual void clearReadNowOverlayStopConfirmation() = 0;

    // Read-action timing.
    virtual void beginReadActionTimingForSession(const std::optional<QUuid>& itemID,
                                                 const std::optional<QUuid>& attemptID,
                                                 const std::optional<QDateTime>& requestedAt,
                                                 bool isSeekHandoff) = 0;
    virtual void recordFirstAudioScheduled() = 0;
    virtual void beginFirstAudibleConfirmation() = 0;
    virtual void cancelFirstSoundConfirmation() = 0;
    virtual void finishReadActionTiming() = 0;

    // Statistics and the flight recorder (which records only while it is on).
    virtual void samplePlaybackStatistics() = 0;
    virtual void recordDeveloperPlaybackEvent(const QString& kind, const std::optional<QUuid>& itemID) = 0;
    virtual void recordDeveloperPlaybackTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                              const std::optional<QUuid>& itemID) = 0;
    virtual void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                                     FlightRecorderAttemptOutcome outcome) = 0;

    // Queue timeline.
    virtual double retainedAudioDurationSeconds(const QUuid& itemID) = 0;
    virtual void addMeasuredPlaybackDuration(double seconds, const QUuid& itemID) = 0;
    // A session's measurement starts over from what the item already holds.
    virtual void setMeasuredPlaybackDuration(double seconds, const QUuid& itemID) = 0;
    virtual void interruptHistoryEntry(const std::optional<QUuid>& itemID) = 0;
    virtual void finishTimelineSeek(const std::optional<QUuid>& handoffID) = 0;
    // The hand-off of the seek in flight (none between seeks), and whether the read stays paused when it
    // lands.
    virtual std::optional<QUuid> activeTimelineSeekHandoffID() = 0;
    virtual bool activeTimelineSeekPreservesPause() = 0;
    virtual void clearTimelinePlaybackState() = 0;

    // Book reading: a running session whose phase is paused.
    virtual bool isBookReadingSessionPaused() = 0;
};

// The values the event handler of one enqueued plan carries for its session.
struct PlaybackEventStatusContext {
    std::optional<QUuid> itemID;
    std::optional<QString> backendID;
    std::optional<QString> backendDisplayName;
    std::optional<QString> voiceID;
    std::optional<QUuid> seekHandoffID;
    bool continuesAfterCompletion = false; // sessionCompleted only
    bool continuesTimeline = false;
    std::optional<QUuid> attemptID;
    std::optional<QDateTime> requestedAt;
    bool hasStarted = false;
};

enum class ReadActionTimingDisposition { noOwner, matchesAttempt, otherAttemptAfterStart, otherAttempt };

class PlaybackEventStatus {
public:
    struct Dependencies {
        AppState& state;
        PlaybackEventStatusHost& host;
        // Holds a seek's new session paused when the read was paused.
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;

        // The coordinator from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaybackEventStatusHost& host);
    };
    explicit PlaybackEventStatus(Dependencies dependencies);

    void applyPlaybackEventStatus(const ReadNowPlaybackEvent& event,
                                  const PlaybackEventStatusContext& context);

    ReadActionTimingDisposition readActionTimingDisposition(const std::optional<QUuid>& attemptID,
                                                            bool sessionStarted) const;

    static inline const QString pausedText = QStringLiteral("Playback paused while audio keeps preparing.");

private:
    struct Prepared;
    // false: the step ends without the recorder and memory-pressure steps.
    bool applyRunning(const ReadNowPlaybackEvent& event, const PlaybackEventStatusContext& context,
                      const Prepared& prepared);
    bool applyTerminal(const ReadNowPlaybackEvent& event, const PlaybackEventStatusContext& context,
                       const Prepared& prepared);
    void recordEvent(const ReadNowPlaybackEvent& event, const PlaybackEventStatusContext& context);
    void refreshLabels();
    void adoptAdaptiveSnapshot(const ReadNowAdaptivePlaybackSnapshot& snapshot, bool updatesTimingSnapshot);
    void markAdaptiveSnapshotPreparingComplete(bool updatesTimingSnapshot);
    void recordDiagnostics(const Prepared& prepared, const QString& closingLabel,
                           const std::optional<QString>& reason);
    void closeSession(const Prepared& prepared, bool paused);

    AppState& m_state;
    PlaybackEventStatusHost& m_host;
    std::shared_ptr<ReadNowPlaybackCoordinating> m_coordinator;
    // The engine's name the running read's status lines give, until the read ends.
    std::optional<QString> m_activeBackendName;
};

} // namespace vz
