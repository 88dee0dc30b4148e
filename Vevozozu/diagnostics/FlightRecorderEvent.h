#pragma once
// One line of the flight recorder's interaction log: what happened to a read, the transport or the
// player, with the read's attempt and a snapshot of the playback state at that moment.

#include "Vevozozu/diagnostics/FlightRecorderRecords.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"

#include <QString>
#include <QUuid>
#include <array>
#include <optional>

namespace vz {

struct FlightRecorderPlayerSnapshot {
    enum class Visibility { notPresented, visible, occluded, hidden };
    static constexpr std::array<const char*, 4> visibilityNames{"notPresented", "visible", "occluded",
                                                                "hidden"};

    std::optional<QString> presentation; // "hugeReading", "miniStrip" or "iconPill"; absent without a panel
    Visibility visibility = Visibility::notPresented;
    bool isKeyWindow = false;
    bool isWithinUsableDisplay = false;

    bool operator==(const FlightRecorderPlayerSnapshot&) const = default;
};

struct FlightRecorderStateSnapshot {
    bool isSynthesizing = false;
    bool isPlayingAudio = false;
    bool isPlaybackPaused = false;
    bool hasActiveTimelinePlayback = false;
    FlightRecorderPlayerSnapshot player;
    bool canTogglePause = false;
    bool canStop = false;

    // Every flag false, no player panel.
    static FlightRecorderStateSnapshot empty() { return {}; }
    bool operator==(const FlightRecorderStateSnapshot&) const = default;
};

struct FlightRecorderEvent {
    // Case for case the application's content sources.
    enum class RequestOrigin {
        typedText,
        clipboard,
        selectedText,
        browserArticle,
        webArticle,
        pdf,
        epub,
        ocr,
        bookDocument
    };
    static constexpr std::array<const char*, 9> requestOriginNames{
        "typedText", "clipboard", "selectedText", "browserArticle", "webArticle",
        "pdf",       "epub",      "ocr",          "bookDocument"};
    // No "rejected" value is written any more (a cache that cannot be prepared now plays unkept); stored
    // recordings still hold them.
    enum class Admission {
        started,
        queued,
        rejectedMissingSnapshot,
        rejectedCachePreparation,
        rejectedHistoryPersistence
    };
    static constexpr std::array<const char*, 5> admissionNames{"started", "queued", "rejectedMissingSnapshot",
                                                               "rejectedCachePreparation",
                                                               "rejectedHistoryPersistence"};
    enum class ControlOrigin { player, menuBar, readerWorkspace, scrubber, unspecified };
    static constexpr std::array<const char*, 5> controlOriginNames{"player", "menuBar", "readerWorkspace",
                                                                   "scrubber", "unspecified"};
    enum class PlayerLifecycle {
        created,
        represented,
        presentationRequested,
        presentationApplied,
        dismissed
    };
    static constexpr std::array<const char*, 5> playerLifecycleNames{
        "created", "represented", "presentationRequested", "presentationApplied", "dismissed"};

    QUuid id;
    QDateTime occurredAt;
    std::optional<QUuid> attemptID;
    QString kind;
    std::optional<RequestOrigin> requestOrigin;
    std::optional<Admission> admission;
    std::optional<ControlOrigin> controlOrigin;
    std::optional<PlayerLifecycle> playerLifecycle;
    std::optional<QString> requestedPresentation;
    std::optional<FlightRecorderAttemptOutcome> terminalOutcome;
    std::optional<DeveloperPlaybackTimingAnomaly> timingAnomaly;
    std::optional<QUuid> timingAnomalyDetailID;
    FlightRecorderStateSnapshot state;

    // A new event of a kind with only its attempt and state; the rest is filled by the caller.
    static FlightRecorderEvent make(const QString& kind, std::optional<QUuid> attemptID,
                                    FlightRecorderStateSnapshot state, QDateTime occurredAt);
    static QString requestOriginText(RequestOrigin origin);

    bool operator==(const FlightRecorderEvent&) const = default;
};

namespace FlightRecorderEventKind {
inline const QString appSessionStarted = QStringLiteral("app_session_started");
inline const QString appSessionFinished = QStringLiteral("app_session_finished");
inline const QString flightRecorderEnabledMidLaunch = QStringLiteral("flight_recorder_enabled_mid_launch");
inline const QString readRequestReceived = QStringLiteral("read_request_received");
inline const QString attemptTerminal = QStringLiteral("attempt_terminal");
inline const QString wordTimingAnomaly = QStringLiteral("kokoro_word_timing_anomaly");
// The log kind of a coordinator progress report; none for the adaptive and trace updates.
std::optional<QString> forPlaybackEvent(const ReadNowPlaybackEvent& event);
} // namespace FlightRecorderEventKind

namespace FlightRecorderCoding {
Object toJson(const FlightRecorderPlayerSnapshot& player);
Object toJson(const FlightRecorderStateSnapshot& state);
Object toJson(const FlightRecorderEvent& event, DateCoding coding);
Result<FlightRecorderPlayerSnapshot, QString> playerSnapshotFromJson(const Value& json);
Result<FlightRecorderStateSnapshot, QString> stateSnapshotFromJson(const Value& json);
Result<FlightRecorderEvent, QString> eventFromJson(const Value& json, DateCoding coding);
// One interaction-log line: compact, field order, ISO 8601 dates, a line feed at the end.
QByteArray encodeEventLine(const FlightRecorderEvent& event);
Result<FlightRecorderEvent, QString> decodeEventLine(QByteArrayView line);
} // namespace FlightRecorderCoding

} // namespace vz
