#pragma once
// What the developer settings show of the flight recorder and the played-time statistics. The recorder's
// sessions and health and the statistics summary are their subsystems' records, held here as those hand
// them over; the summary of word-timing anomalies is the state's.

#include <QDateTime>
#include <QList>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

// How a read's playback attempt ended, as read start reports it and the recorder stores it.
enum class FlightRecorderAttemptOutcome {
    completed,
    stopped,
    interrupted,
    failed,
    admissionRejected,
    incomplete
};

// The recorder's own (diagnostics/FlightRecorderRecords.h): healthy (its first case) or degraded.
enum class FlightRecorderHealth;
struct FlightRecorderSessionSummary;
using FlightRecorderSessionSummaries = std::shared_ptr<const QList<FlightRecorderSessionSummary>>;

struct DeveloperPlaybackTimingAnomalySummary {
    qint64 anomalyCount = 0;
    qint64 recoveredCount = 0;
    std::optional<QDateTime> latestDetectedAt;
    bool operator==(const DeveloperPlaybackTimingAnomalySummary&) const = default;
};

// The summary of one statistics period.
struct PlaybackStatisticsSummary;

} // namespace vz
