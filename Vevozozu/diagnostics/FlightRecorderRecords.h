#pragma once
// The flight recorder's records: a launch (session) with its health, its reads (attempts) with their
// outcomes, the summary handed to the state, the three word-timing anomaly records, the exported form of
// an anomaly detail, the manifest of an exported package, and the preference that remembers when the
// developer last acknowledged the anomalies. Plain values with their JSON forms.

#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"
#include "Vevozozu/diagnostics/FlightRecorderJson.h"
#include "word-timing/WordTimingAnomalyDiagnostic.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>

namespace vz {

class PreferenceStore;

enum class FlightRecorderHealth { healthy, degraded };
inline constexpr std::array<const char*, 2> flightRecorderHealthNames{"healthy", "degraded"};

inline constexpr std::array<const char*, 6> flightRecorderAttemptOutcomeNames{
    "completed", "stopped", "interrupted", "failed", "admissionRejected", "incomplete"};

struct FlightRecorderAttempt {
    using Outcome = FlightRecorderAttemptOutcome;

    QUuid id;
    QDateTime startedAt;
    QString entryPoint; // a request origin's raw text
    QString backendID;
    std::optional<QDateTime> endedAt;
    std::optional<Outcome> outcome;
    bool traceTruncated = false; // always written false; read either way

    bool operator==(const FlightRecorderAttempt&) const = default;
};

struct DeveloperPlaybackTimingAnomalyRecord {
    QUuid id; // the diagnostic's, and the name of its detail file
    QString kind;
    QDateTime detectedAt;
    std::optional<QUuid> attemptID;
    bool recovered = false;

    bool operator==(const DeveloperPlaybackTimingAnomalyRecord&) const = default;
};

struct FlightRecorderSession {
    QUuid id;
    QDateTime startedAt;
    QDateTime recordingEnabledAt;
    bool recordingBeganMidLaunch = false;
    std::optional<QDateTime> endedAt;
    FlightRecorderHealth health = FlightRecorderHealth::healthy;
    bool traceTruncated = false;
    QList<FlightRecorderAttempt> attempts;
    std::optional<QList<DeveloperPlaybackTimingAnomalyRecord>> timingAnomalies; // absent until the first

    bool operator==(const FlightRecorderSession&) const = default;
};

struct FlightRecorderSessionSummary {
    QUuid id;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    FlightRecorderHealth health = FlightRecorderHealth::healthy;
    bool traceTruncated = false;
    QList<FlightRecorderAttempt> attempts;
    QList<DeveloperPlaybackTimingAnomalyRecord> timingAnomalies;

    static FlightRecorderSessionSummary of(const FlightRecorderSession& session);
    bool operator==(const FlightRecorderSessionSummary&) const = default;
};

// The measurement of one anomaly, carried by the event that reports it; figures of the first attempt.
struct DeveloperPlaybackTimingAnomaly {
    QString kind;
    QDateTime detectedAt;
    qint64 attemptCount = 0;
    bool recovered = false;
    QString backendID;
    qint64 chunkIndex = 0;
    qint64 sampleCount = 0;
    qint64 timingChunkCount = 0;
    qint64 durationFrameCount = 0;
    qint64 durationFrameSum = 0;
    std::optional<qint64> durationFrameMinimum;
    std::optional<qint64> durationFrameMaximum;
    std::optional<qint64> cueCount;
    std::optional<qint64> lastCueEndFrame;

    // "unknown" without attempts.
    static QString kindOf(const WordTimingAnomalyDiagnostic& diagnostic);
    static DeveloperPlaybackTimingAnomaly of(const WordTimingAnomalyDiagnostic& diagnostic,
                                             const QString& backendID, qint64 chunkIndex);
    bool operator==(const DeveloperPlaybackTimingAnomaly&) const = default;
};

struct DeveloperPlaybackTimingAnomalyDetail {
    WordTimingAnomalyDiagnostic diagnostic;
    std::optional<QUuid> playlistEntryID;
    qint64 chunkIndex = 0;

    bool operator==(const DeveloperPlaybackTimingAnomalyDetail&) const = default;
};

// A detail as an exported package holds it.
struct ExportedTimingAnomalyDetail {
    DeveloperPlaybackTimingAnomalyDetail detail;
    std::optional<QString> affectedText;
};

struct FlightRecorderManifest {
    QString format;
    qint64 version = 1;
    QDateTime exportedAt;
    QString packageDescription;
    QMap<QString, QString> fieldGuide;
    qint64 selectedAttemptCount = 0;
};

// The JSON forms. Encoders keep field order (a sorted writer sorts them afterwards); decoders fail the
// whole record on the first fault.
namespace FlightRecorderCoding {
using FlightRecorderJson::DateCoding;
using FlightRecorderJson::Object;
using FlightRecorderJson::Value;

Object toJson(const FlightRecorderAttempt& attempt, DateCoding coding);
Object toJson(const DeveloperPlaybackTimingAnomalyRecord& record, DateCoding coding);
Object toJson(const FlightRecorderSession& session, DateCoding coding);
Object toJson(const DeveloperPlaybackTimingAnomaly& anomaly, DateCoding coding);
// Fails only on a diagnostic that cannot be written (a real that is not finite).
Result<Object, QString> toJson(const DeveloperPlaybackTimingAnomalyDetail& detail, DateCoding coding);
Result<Object, QString> toJson(const ExportedTimingAnomalyDetail& detail, DateCoding coding);
Object toJson(const FlightRecorderManifest& manifest, DateCoding coding);

Result<FlightRecorderAttempt, QString> attemptFromJson(const Value& json, DateCoding coding);
Result<DeveloperPlaybackTimingAnomalyRecord, QString> anomalyRecordFromJson(const Value& json,
                                                                            DateCoding coding);
Result<FlightRecorderSession, QString> sessionFromJson(const Value& json, DateCoding coding);
Result<DeveloperPlaybackTimingAnomaly, QString> anomalyFromJson(const Value& json, DateCoding coding);
Result<DeveloperPlaybackTimingAnomalyDetail, QString> anomalyDetailFromJson(const Value& json,
                                                                            DateCoding coding);

// session.json: ISO 8601, indented, sorted keys.
QByteArray encodeSessionFile(const FlightRecorderSession& session);
Result<FlightRecorderSession, QString> decodeSessionFile(const QByteArray& bytes);
} // namespace FlightRecorderCoding

// When the developer last acknowledged the word-timing anomalies (a date preference next to the
// recorder's switch).
namespace FlightRecorderAcknowledgement {
inline const QString key = QStringLiteral("developerPlaybackFlightRecorderTimingAnomalyAcknowledgedAt");
// Absent when nothing is stored or the value is not a date.
std::optional<QDateTime> loadTimingAnomalyAcknowledgedAt(const PreferenceStore& defaults);
// An absent date removes the key.
void storeTimingAnomalyAcknowledgedAt(const std::optional<QDateTime>& date, PreferenceStore& defaults);
} // namespace FlightRecorderAcknowledgement

} // namespace vz
