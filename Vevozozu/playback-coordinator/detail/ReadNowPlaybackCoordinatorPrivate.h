#pragma once
// The coordinator's inside: its state and the steps its session task is built from. The public
// object (ReadNowPlaybackCoordinator) owns one and forwards its operations; session tasks, fades,
// timers and completions hold it weakly. Main thread only.

#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/chunking/ReadNowSynthesisSuspension.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"
#include "Vevozozu/playback-coordinator/detail/ActiveSessionRecord.h"
#include "Vevozozu/playback-coordinator/detail/NormalTerminationRecord.h"
#include "Vevozozu/playback-coordinator/detail/PreparedAheadBudget.h"
#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackSession.h"
#include "Vevozozu/playback-coordinator/detail/SessionWorkers.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "platform/async/Async.h"

#include <QLoggingCategory>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

// Seconds in the trace's log lines.
inline QString twoDecimals(double v)
{
    return QString::asprintf("%.2f", v);
}

class ReadNowPlaybackCoordinatorPrivate
    : public std::enable_shared_from_this<ReadNowPlaybackCoordinatorPrivate> {
public:
    using FinalChunkHandler = ReadNowPlaybackCoordinator::FinalChunkHandler;
    using Dependencies = ReadNowPlaybackCoordinator::Dependencies;

    struct PendingRequest {
        ReadNowPlaybackPlan plan;
        ReadNowPlaybackEventHandler onEvent;
    };

    explicit ReadNowPlaybackCoordinatorPrivate(Dependencies dependencies);
    ReadNowPlaybackCoordinatorPrivate(const ReadNowPlaybackCoordinatorPrivate&) = delete;
    ReadNowPlaybackCoordinatorPrivate& operator=(const ReadNowPlaybackCoordinatorPrivate&) = delete;
    ~ReadNowPlaybackCoordinatorPrivate();

    // ---- Fields, in their order.
    const QLoggingCategory& logger;
    Executor& executor;
    std::shared_ptr<CoordinatorSpeechSynthesizing> ttsService;
    std::shared_ptr<AdaptivePlaybackProfileStoring> predictiveStore;
    std::shared_ptr<CoordinatorPerformanceStoring> performanceStore;
    DetailedDiagnosticsMemoryPressureProvider detailedDiagnosticsMemoryPressureProvider;
    std::shared_ptr<PronunciationOverrideApplier> pronunciationOverrideApplier;
    FinalChunkHandler onFinalChunk;
    ReadNowPredictiveEnvironment predictiveEnvironment;
    PreparedAheadBudget preparedAhead;
    ActiveSessionRecord activeSession;
    QList<PendingRequest> queuedRequests; // oldest first
    ReadNowSynthesisSuspension synthesisSuspension;
    NormalTerminationRecord normalTermination;
    std::optional<QDateTime> latestCancellationProgressAt;
    bool ownerGone = false; // set once by endWithOwner; nothing reaches a caller after it

    // ---- Session control: the public operations (ReadNowPlaybackCoordinating) and their steps.
    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent);
    bool requestNormalTermination(SessionTerminationReason reason, ReadNowStopCompletion onCompletion);
    void interruptActiveSession();
    // The public object is gone: its session, stop and timers end, and nothing more reaches a caller.
    void endWithOwner();
    void pause(std::optional<std::uint64_t> fadeDurationNanoseconds, std::function<void()> completion);
    void resume();
    void resumeSynthesisAfterSuspension();
    bool isSynthesisSuspended() const;
    Task<bool> suspendSynthesisForRuntimeUnload();

    void startSession(ReadNowPlaybackPlan plan, ReadNowPlaybackEventHandler onEvent);
    void startNextQueuedRequestIfIdle();
    void finishPendingNormalTermination();
    void armNormalTerminationBackstop();
    void tearDownActiveSession(const std::shared_ptr<DetailedPlaybackTraceRecorder>& recorder,
                               ReadNowPlaybackDiagnosticTrace::TerminalOutcome outcome,
                               const QUuid& generation, const QUuid& requestID, bool startNextQueued);

    // ---- Session run (the body of the session task), in its phases, and its worker loop.
    static Task<void> runSession(std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak,
                                 std::shared_ptr<ReadNowPlaybackSession> session);
    // How a session's run ended before its outcome is told.
    enum class SessionEnding {
        none,                // still running: the next phase follows
        withoutEvents,       // superseded, or stopped while waiting at a suspension
        stopBeforeSynthesis, // stopped after worker preparation
        afterGroup,          // the worker group ran; what follows depends on the session's state
    };
    // Start-up: the starting events, retained audio, the predictive session and the first budget.
    void beginSessionRun(const std::shared_ptr<ReadNowPlaybackSession>& session);
    // Worker preparation, after any suspension this session waits at.
    Task<SessionEnding> prepareSessionWorkers(std::shared_ptr<ReadNowPlaybackSession> session);
    // The worker group, then the wait for the last sample to play.
    Task<SessionEnding> playSession(std::shared_ptr<ReadNowPlaybackSession> session);
    // The outcome (completed, failed, stopped), the learning and the teardown.
    void endSessionRun(ReadNowPlaybackSession& session, SessionEnding ending, std::exception_ptr failure);
    Task<void> runWorkerGroup(std::shared_ptr<ReadNowPlaybackSession> session);
    void submitNextChunk(ReadNowPlaybackSession& session);
    void fillWorkerLanes(ReadNowPlaybackSession& session);
    // Fills free lanes without stepping over ready chunks between submissions.
    void fillLanesInPlace(ReadNowPlaybackSession& session);
    Task<void> completePreparationIfNeeded(std::shared_ptr<ReadNowPlaybackSession> session);
    Task<bool> openGateAndStartAudio(std::shared_ptr<ReadNowPlaybackSession> session);
    Task<bool> appendReadyChunks(std::shared_ptr<ReadNowPlaybackSession> session);
    Task<void> prepareEngineAfterSuspensionIfNeeded(std::shared_ptr<ReadNowPlaybackSession> session);
    void emitAdaptiveDiagnostics(ReadNowPlaybackSession& session, const QString& stage,
                                 const std::optional<AdaptivePlaybackController::Decision>& decision);
    void handlePlaybackBufferState(const std::shared_ptr<ReadNowPlaybackSession>& session,
                                   const QUuid& requestID, StreamingPlaybackTimelineState state);
    void handlePlaybackFailure(const std::shared_ptr<ReadNowPlaybackSession>& session, const QUuid& requestID,
                               const QString& message);

    // ---- Model work.
    // Opens one unit of engine work of the generation; a synthesis suspension waits until every
    // open unit has ended.
    ModelWorkUnit beginModelWork(const QUuid& generation);
    // Ends one unit of engine work of the generation; the suspension settles when none is left.
    void endModelWork(const QUuid& generation);

    // ---- Small helpers of the session code.
    // The session's trace recorder, absent unless the request captures detailed diagnostics: on the
    // loop's wall clock, with the coordinator's memory pressure, every update sent to the handler as
    // detailedTraceUpdated (the first one before this returns).
    std::shared_ptr<DetailedPlaybackTraceRecorder>
    makeTraceRecorder(const ReadNowPlaybackPlan& plan, ReadNowPlaybackEventHandler onEvent) const;

    // ---- Worker loop: children and their results.
    // The delay of the next re-evaluation tick; absent while paused (the tick waits for resume).
    std::optional<double> reevaluationTickDelay(const ReadNowPlaybackSession& session);
    // Restarts the session's timer with that delay and adds one tick child to the group.
    void armReevaluationTick(ReadNowPlaybackSession& session, WorkGroup<PlaybackWorkEvent>& group);

    enum class TickHandling { endLoop, paused, reevaluate };
    // The first steps of a tick: whether the loop ends, only re-arms (paused), or re-evaluates.
    TickHandling beginTickHandling(const ReadNowPlaybackSession& session) const;
    // A finished chunk: accounting (its submission's unit ends), then, for the live session, its
    // audio, learning, trace and chunkReady. Returns whether the chunk was taken into the session.
    bool acceptChunkResult(ReadNowPlaybackSession& session, PreparedChunkSynthesisResult& result);

    // ---- Adaptive worker budget and lag report.
    // The decision step: fresh inputs, the predictive session updated and its lastDecision replaced.
    AdaptivePlaybackController::Decision evaluatePredictiveDecision(ReadNowPlaybackSession& session);
    // Re-decides the budget and applies a change through the speech service. Fails with the
    // service's error, or with CancellationError when the session ended while the engine was told.
    Task<void> reevaluateWorkerBudget(std::shared_ptr<ReadNowPlaybackSession> session, qint64 readyChunkCount,
                                      double bufferedSeconds);
    // bufferingNextChunk or playbackLagging while playback waits for the next chunk.
    void reportNextChunkWait(ReadNowPlaybackSession& session,
                             const AdaptivePlaybackController::Decision& decision);
    // The session's diagnostics snapshot at its current stage.
    ReadNowAdaptivePlaybackSnapshot sessionDiagnosticsSnapshot(const ReadNowPlaybackSession& session) const;

private:
    enum class LoopStep { next, finish, leave };
    Task<void> workerLoop(std::shared_ptr<ReadNowPlaybackSession> session,
                          WorkGroup<PlaybackWorkEvent>& group);
    Task<LoopStep> handleChunkResult(std::shared_ptr<ReadNowPlaybackSession> session,
                                     PreparedChunkSynthesisResult result);
    // The handling's own unit of engine work ends when these return or fail.
    Task<void> startupGateStep(std::shared_ptr<ReadNowPlaybackSession> session, ModelWorkUnit handling);
    Task<void> steadyPass(std::shared_ptr<ReadNowPlaybackSession> session, ModelWorkUnit handling);
    Task<LoopStep> handleTick(std::shared_ptr<ReadNowPlaybackSession> session);
    // The shared steps of a stopping session that is still current.
    void endStoppedSession(ReadNowPlaybackSession& session, QStringView logLine);
    void markSessionStopping(SessionTerminationReason reason);
    void drainStoppedSession(ReadNowPlaybackSession& session, WorkGroup<PlaybackWorkEvent>& group);
    void failSession(ReadNowPlaybackSession& session, std::exception_ptr error);
    void learn(ReadNowPlaybackSession& session);
};

} // namespace vz
