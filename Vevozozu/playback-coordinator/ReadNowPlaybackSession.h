#pragma once
// The state one session's worker loop shares between its steps, and the results its child tasks
// hand back. Owned by the session task; changed on the main thread only.

#include "Vevozozu/chunking/ReadNowPredictiveSession.h"
#include "Vevozozu/playback-coordinator/DetailedPlaybackTraceRecorder.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"

#include <map>
#include <memory>
#include <set>
#include <variant>

namespace vz {

// What a synthesis worker returns: its chunk, the lane it ran in and its uptime readings.
struct PreparedChunkSynthesisResult {
    CoordinatorPreparedAudioChunk chunk;
    qint64 workerIndex = 0;
    double completedAt = 0; // uptime when the synthesis call returned
    double synthesisDurationSeconds = 0;
};

// The result of every child of the session's group: a synthesised chunk, or a re-evaluation tick.
namespace PlaybackWorkEvents {
struct Reevaluate {};
} // namespace PlaybackWorkEvents
using PlaybackWorkEvent = std::variant<PreparedChunkSynthesisResult, PlaybackWorkEvents::Reevaluate>;

using ReadNowPreparedChunks = std::map<qint64, CoordinatorPreparedAudioChunk>;

// The start-up figures a session collects for its diagnostics snapshots.
struct ReadNowSessionStartupFigures {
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
    std::optional<AdaptiveBackendChunkDiagnostics> firstChunkBackendDiagnostics;
};

struct ReadNowPlaybackSession {
    ReadNowPlaybackPlan plan;
    QUuid generation;
    ReadNowPlaybackEventHandler onEvent;

    qint64 totalChunks = 0;
    qint64 nextSubmitIndex = 0;
    qint64 nextScheduleIndex = 0;
    qint64 inFlightCount = 0;
    qint64 workerBudget = 1;
    qint64 preferredWorkerCount = 1;
    ReadNowPreparedChunks preparedChunks; // ready, not yet appended
    std::set<qint64> inFlightChunkIndices;
    bool startupGateOpened = false;
    bool allChunksPreparedSent = false;

    std::shared_ptr<ReadNowPredictiveSession> predictive;
    std::shared_ptr<ReadNowReevaluationTimer> timer;
    std::shared_ptr<DetailedPlaybackTraceRecorder> traceRecorder; // only with detailed diagnostics
    QString stage;
    std::optional<AdaptivePlaybackController::Decision> lastDecision; // recorded by the work loop

    ReadNowSessionStartupFigures startup;

    const ReadNowPlaybackRequest& request() const { return plan.request; }
    void send(const ReadNowPlaybackEvent& event) const
    {
        if (onEvent)
            onEvent(event);
    }
};

// How many consecutive indices from start have prepared audio.
qint64 contiguousPreparedCount(qint64 start, const ReadNowPreparedChunks& chunks);
// The playable seconds of that run; with a source index, chunk 0 counts only from the cue at it.
double contiguousPreparedSeconds(qint64 start, const ReadNowPreparedChunks& chunks,
                                 std::optional<qint64> initialChunkSourceUTF16Index = std::nullopt);

} // namespace vz
