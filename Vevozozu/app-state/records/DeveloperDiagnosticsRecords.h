#pragma once
// What the developer settings show of the flight recorder and the played-time statistics. The recorder,
// its attempts and anomaly records, and the statistics summary belong to their own subsystems; the state
// keeps the recorder's session list and its summary of anomalies.

#include <QDateTime>
#include <QUuid>
#include <optional>

namespace vz {

enum class DeveloperPlaybackFlightRecorderHealth { healthy, degraded };

struct DeveloperPlaybackFlightRecorderSessionSummary {
    QUuid id;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    DeveloperPlaybackFlightRecorderHealth health = DeveloperPlaybackFlightRecorderHealth::healthy;
    bool traceTruncated = false;
    bool operator==(const DeveloperPlaybackFlightRecorderSessionSummary&) const = default;
};

struct DeveloperPlaybackTimingAnomalySummary {
    qint64 anomalyCount = 0;
    qint64 recoveredCount = 0;
    std::optional<QDateTime> latestDetectionDate;
    bool operator==(const DeveloperPlaybackTimingAnomalySummary&) const = default;
};

// The summary of one statistics period; defined by the statistics, held by identity here.
struct PlaybackStatisticsSummary;

} // namespace vz
