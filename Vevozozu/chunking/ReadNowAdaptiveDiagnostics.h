#pragma once
// The records that carry the state of predictive buffering to the rest of the application.
// Plain values compared field by field (a snapshot holding NaN is not equal to itself).

#include "Vevozozu/chunking/AdaptivePlaybackProfile.h"
#include "engine-contracts/BackendChunkDiagnostics.h"

#include <QString>
#include <optional>

namespace vz {

struct ReadNowPredictiveStartupRecord {
    QString reason;
    double requiredReserveSeconds = 0;
    double availableReserveSeconds = 0;
    qint64 readyCount = 0;
    double waitSeconds = 0;
    bool predictionsTrusted = false;
    bool operator==(const ReadNowPredictiveStartupRecord&) const = default;
};

struct ReadNowAdaptivePlaybackSnapshot {
    // Filled by the predictive session.
    std::optional<QString> predictiveReason;
    std::optional<double> scheduledReserveSeconds;
    std::optional<double> requiredReserveSeconds;
    std::optional<double> availableReserveSeconds;
    std::optional<double> predictedNextDeliverySeconds;
    std::optional<double> predictionUncertaintySeconds;
    std::optional<qint64> predictiveObservationCount;
    std::optional<QString> workerReason;
    std::optional<bool> predictionsTrusted;
    std::optional<ReadNowPredictiveStartupRecord> startupRecord;
    std::optional<AdaptivePlaybackProfileSummary> profileSummary;
    qint64 starvationCount = 0;
    double starvationDurationSeconds = 0;
    qint64 recoveryCount = 0;
    // Filled by the coordinator.
    QString backendID;
    QString stage;
    std::optional<double> targetStartupBufferedSeconds;
    qint64 contiguousReadyCount = 0;
    double contiguousBufferedSeconds = 0;
    qint64 activeWorkerCount = 1;
    qint64 preferredWorkerCount = 1;
    qint64 totalChunks = 0;
    std::optional<double> workerPreparationSeconds;
    std::optional<double> firstChunkBuildSeconds;
    std::optional<double> firstChunkDurationSeconds;
    std::optional<double> firstChunkSynthesisSeconds;
    std::optional<double> startupGateWaitSeconds;
    std::optional<qint64> startupGateReadyCount;
    std::optional<double> startupGateBufferedSeconds;
    std::optional<double> audioEngineStartSeconds;
    std::optional<double> firstChunkDecodeSeconds;
    std::optional<double> firstChunkScheduleSeconds;
    std::optional<double> firstChunkScheduledSeconds;
    std::optional<double> firstAudibleOutputSeconds;
    std::optional<BackendChunkDiagnostics> firstChunkBackendDiagnostics; // the engine's, of chunk 0

    bool operator==(const ReadNowAdaptivePlaybackSnapshot&) const = default;
};

// One line of the developer view that explains these numbers.
struct PredictiveBufferingDiagnosticsRow {
    QString label;
    QString primaryValue;
    std::optional<QString> secondaryValue;
    bool isComparisonRow = false;
    bool isWarning = false;
    bool operator==(const PredictiveBufferingDiagnosticsRow&) const = default;
};

} // namespace vz
