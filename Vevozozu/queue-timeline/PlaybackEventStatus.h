#pragma once
// Turns every coordinator event of the current attempt into what the user reads: the status line, the
// session summary, the player's text and detail lines, the session flags and chunk counters, the
// read-action latencies and adaptive snapshots, one flight-recorder event per coordinator event and, at
// the end of a session, the closing texts and the previous-read diagnostics. Runs synchronously on the
// main thread inside the dispatcher, before the event's timeline effects. It drives the read-action clock
// and the timeline's parts it is handed (a session's measured audio, an interrupted read's History entry,
// the seek a session's end finishes); what it tells the player, statistics, the recorder and the timeline
// are its signals, emitted in the order the step takes them.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/read-policies/ReadStartRecords.h"
#include "word-timing/WordTimingTimeline.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class AppState;
struct AppStateServices;
class ReadActionTimingRecording;
class ReadNowPlaybackCoordinating;
class TimelineHistory;
class TimelinePositions;
class TimelineSeek;

// What the status step asks of text inspection: whether the idle player's reading request was rebuilt,
// which decides how the player settles after a read.
class PlaybackEventStatusHost {
public:
    virtual ~PlaybackEventStatusHost() = default;
    virtual bool refreshIdleHugeReadingRequest() = 0;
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
    // The timeline's seek in flight as the event arrives (none between seeks), and whether the read stays
    // paused when it lands.
    std::optional<QUuid> activeSeekHandoffID;
    bool activeSeekPreservesPause = false;
};

enum class ReadActionTimingDisposition { noOwner, matchesAttempt, otherAttemptAfterStart, otherAttempt };

class PlaybackEventStatus final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        AppState& state;
        PlaybackEventStatusHost& host;
        // Owned by the attempt whose session starts; started, confirmed and finished by its steps.
        ReadActionTimingRecording& readActionTiming;
        // Holds a seek's new session paused when the read was paused.
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;
        // The timeline's parts the step drives: a session's measured audio and an interrupted read's
        // History entry, and the seek a session's end finishes.
        const TimelinePositions& positions;
        TimelineHistory& history;
        TimelineSeek& seek;

        // The coordinator from the services the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         PlaybackEventStatusHost& host,
                                         ReadActionTimingRecording& readActionTiming,
                                         const TimelinePositions& positions, TimelineHistory& history,
                                         TimelineSeek& seek);
    };
    explicit PlaybackEventStatus(Dependencies dependencies);

    void applyPlaybackEventStatus(const ReadNowPlaybackEvent& event,
                                  const PlaybackEventStatusContext& context);

    ReadActionTimingDisposition readActionTimingDisposition(const std::optional<QUuid>& attemptID,
                                                            bool sessionStarted) const;

    static inline const QString pausedText = QStringLiteral("Playback paused while audio keeps preparing.");

Q_SIGNALS:
    // The player: its queue texts, then its progress line (which reads them), its chunk progress and view.
    void queueTextsOutdated();
    void progressLineOutdated();
    void playerProgressReset(bool keepsPausedAnchor);
    void chunkPlaybackBegan(const QString& text, qint64 chunkNumber, qint64 totalChunks,
                            const std::optional<WordTimingTimeline>& wordTiming, double durationSeconds);
    // A session is starting: the idle transport gives way to it; then its texts are set, and the player
    // comes up for it (continuing the timeline keeps its presentation).
    void sessionStarting();
    void sessionStartTextsSet(bool continuesTimeline);
    // The player's queue texts and labels changed where the player is not settled anew.
    void playerTextsChanged();
    // A session closed: the player settles as after a read.
    void sessionClosed(bool showsHugeReading, bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                       bool rewoundPlaylist);
    void stopConfirmationCleared();

    // Statistics and the flight recorder (which records only while it is on): a terminal event arrived.
    void sessionEnding();
    void playbackEventRecorded(const QString& kind, const std::optional<QUuid>& itemID);
    void playbackTraceRecorded(const ReadNowPlaybackDiagnosticTrace& trace,
                               const std::optional<QUuid>& itemID);
    void playbackAttemptEnded(const std::optional<QUuid>& itemID, FlightRecorderAttemptOutcome outcome);

    // A failed or stopped read ended with no seek to carry it on: nothing of it stays in the timeline.
    void readEnded();

private:
    struct Prepared;
    // What every step of one event sees: the session's context and what was worked out for the event.
    struct Step;
    // false: the step ends without the recorder and memory-pressure steps.
    bool applyRunning(const ReadNowPlaybackEvent& event, const PlaybackEventStatusContext& context,
                      const Prepared& prepared);
    bool applyTerminal(const ReadNowPlaybackEvent& event, const PlaybackEventStatusContext& context,
                       const Prepared& prepared);

    // The running events, one step per kind (a resolved playback location has none: the timeline applies
    // it).
    void applyStep(const ReadNowPlaybackEvents::Queued& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::SessionStarting& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::StartupBuffering& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::ChunkSynthesizing& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::ChunkReady& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::AllChunksPrepared& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::ChunkPlaying& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::FirstAudibleOutput& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::BufferingNextChunk& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::PlaybackLagging& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::PlaybackStarved& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated& event, const Step& step);
    void applyStep(const ReadNowPlaybackEvents::DetailedTraceUpdated& event, const Step& step);

    // The terminal events, one step per kind; false as for applyTerminal.
    bool closeStep(const ReadNowPlaybackEvents::SessionCompleted& event, const Step& step);
    bool closeStep(const ReadNowPlaybackEvents::SessionFailed& event, const Step& step);
    bool closeStep(const ReadNowPlaybackEvents::SessionInterrupted& event, const Step& step);
    bool closeStep(const ReadNowPlaybackEvents::SessionStopped& event, const Step& step);
    // A failed Book reading region suspends its reading; false for any other read.
    bool suspendsBookReading(const ReadNowPlaybackEvents::SessionFailed& event, const Step& step);
    void clearActiveEngine();
    // The player settles as after a read, and the stop confirmation goes.
    void settle(bool idleRebuilt);
    void recordEvent(const ReadNowPlaybackEvent& event, const PlaybackEventStatusContext& context);
    void refreshLabels();
    void adoptAdaptiveSnapshot(const ReadNowAdaptivePlaybackSnapshot& snapshot, bool updatesTimingSnapshot);
    void markAdaptiveSnapshotPreparingComplete(bool updatesTimingSnapshot);
    void recordDiagnostics(const Prepared& prepared, const QString& closingLabel,
                           const std::optional<QString>& reason);
    void closeSession(const Prepared& prepared, bool paused);

    Dependencies d;
    // The engine's name the running read's status lines give, until the read ends.
    std::optional<QString> m_activeBackendName;
};

} // namespace vz
