#pragma once
// The state one session's worker loop shares between its steps, and the results its child tasks
// hand back. Owned by the session task; changed on the main thread only.

#include "Vevozozu/chunking/ReadNowPredictiveSession.h"
#include "Vevozozu/playback-coordinator/DetailedPlaybackTraceRecorder.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playback-coordinator/detail/CoordinatorSpeechSynthesizing.h"
#include "Vevozozu/playback-coordinator/detail/ModelWorkUnit.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "platform/async/WorkGroup.h"

#include <map>
#include <memory>
#include <set>
#include <variant>

namespace vz {

// What a synthesis worker returns: its chunk, the lane it ran in and its uptime readings, and the
// unit of engine work its submission opened (the result's handling ends it).
struct PreparedChunkSynthesisResult {
    PreparedAudioChunk chunk;
    qint64 workerIndex = 0;
    double completedAt = 0; // uptime when the synthesis call returned
    double synthesisDurationSeconds = 0;
    ModelWorkUnit submission;
};

// The result of every child of the session's group: a synthesised chunk, or a re-evaluation tick.
namespace PlaybackWorkEvents {
struct Reevaluate {};
} // namespace PlaybackWorkEvents
using PlaybackWorkEvent = std::variant<PreparedChunkSynthesisResult, PlaybackWorkEvents::Reevaluate>;

using ReadNowPreparedChunks = std::map<qint64, PreparedAudioChunk>;

// The start-up figures a session collects for its diagnostics snapshots.
struct ReadNowSessionStartupFigures {
    std::optional<double> workerPreparationSeconds;
    std::optional<double> firstChunkBuildSeconds;
    std::optional<double> firstChunkDurationSeconds;
    std::optional<double> firstChunkSynthesisSeconds;
    std::optional<double> startupGateWaitSeconds;
    std::optional<qint64> startupGateReadyCount;
    std::optional<double> startupGateBufferedSeconds;
    std::optional<BackendChunkDiagnostics> firstChunkBackendDiagnostics; // chunk 0's, as the engine sent them
};

struct ReadNowPlaybackSession {
    ReadNowPlaybackPlan plan;
    std::shared_ptr<const ReadNowPlaybackPlan> workerPlan; // the plan's copy its chunk workers share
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

    // Session run and worker loop.
    std::set<qint64> retainedChunkIndices;
    bool bufferRiskActive = false;
    QDateTime sessionStartedAt;
    std::optional<QDateTime> firstReadyChunkAt;
    std::optional<QString> lastLoggedGateReason;
    std::optional<StartupAudioMetrics> audioStartMetrics; // copied from the speech service after audio starts
    WorkGroup<PlaybackWorkEvent>* group = nullptr;        // while the worker group is open
    std::shared_ptr<PronunciationOverrideApplier> overrideApplier; // what every chunk of the session uses
    bool startNextQueuedAfterTeardown = false;
    bool drainedAfterStop = false;
    std::optional<QString> playbackFailure; // the device failed: the session ends with this message
    ReadNowPlaybackDiagnosticTrace::TerminalOutcome traceOutcome =
        ReadNowPlaybackDiagnosticTrace::TerminalOutcome::failed;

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
