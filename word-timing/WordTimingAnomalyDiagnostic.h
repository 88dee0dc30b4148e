#pragma once
// The record of a chunk whose word-timing mapping was rejected at least once: every rejected
// attempt with what the model produced, and whether a later attempt recovered. Holds no text of
// the chunk, only lengths, counts, a fingerprint and model numbers. Exchanged as JSON.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace vz {

// One model run of an attempt.
struct WordTimingTimingChunkDiagnostic {
    std::vector<qint64> tokenIDs;
    std::vector<qint64> tokenDurations;
    qint64 outputStartSample = 0;
    qint64 outputEndSample = 0;
    qint64 leadingTrimSamples = 0;
    qint64 trailingTrimSamples = 0;

    qint64 durationFrameSum() const;
    std::optional<qint64> durationFrameMinimum() const;
    std::optional<qint64> durationFrameMaximum() const;

    bool operator==(const WordTimingTimingChunkDiagnostic&) const = default;
};

// One rejected mapping attempt.
struct WordTimingAttemptDiagnostic {
    enum class Reason { implausibleCoverage, implausibleDurationCoverage, mapperRejected };

    Reason reason = Reason::mapperRejected;
    std::optional<QString> mapperError; // only for mapperRejected
    std::vector<WordTimingTimingChunkDiagnostic> timingChunks;
    qint64 sampleCount = 0;
    std::optional<qint64> cueCount;        // only for implausibleCoverage
    std::optional<qint64> lastCueEndFrame; // only for implausibleCoverage

    static QString reasonText(Reason reason);
    static std::optional<Reason> reasonFromText(const QString& text);

    qint64 durationFrameSum() const;
    qint64 durationFrameCount() const;
    std::optional<qint64> durationFrameMinimum() const;
    std::optional<qint64> durationFrameMaximum() const;

    bool operator==(const WordTimingAttemptDiagnostic&) const = default;
};

struct WordTimingAnomalyDiagnostic {
    QUuid id;
    QDateTime detectedAt;
    QString voiceID;
    float speed = 1;
    double sampleRate = 24000;
    qint64 sourceUTF16Length = 0;
    QString textFingerprint; // lower-case hex SHA-256 of the chunk text's UTF-8
    std::vector<WordTimingAttemptDiagnostic> attempts;
    bool recovered = false;

    // Compact JSON; fails when speed or sampleRate is not finite.
    Result<QByteArray, QString> encodedJSON() const;
    static Result<WordTimingAnomalyDiagnostic, QString> decodeJSON(const QByteArray& json);

    bool operator==(const WordTimingAnomalyDiagnostic&) const = default;
};

// The nested objects, for callers that embed them in records of their own. from* give a message
// naming the first key that is missing or of the wrong type.
nlohmann::json toJson(const WordTimingTimingChunkDiagnostic& chunk);
nlohmann::json toJson(const WordTimingAttemptDiagnostic& attempt);
Result<nlohmann::json, QString> toJson(const WordTimingAnomalyDiagnostic& anomaly);
Result<WordTimingTimingChunkDiagnostic, QString> timingChunkDiagnosticFromJson(const nlohmann::json& json);
Result<WordTimingAttemptDiagnostic, QString> attemptDiagnosticFromJson(const nlohmann::json& json);
Result<WordTimingAnomalyDiagnostic, QString> anomalyDiagnosticFromJson(const nlohmann::json& json);

} // namespace vz
