#pragma once
// Plays one read at a time as a session: queues plans, runs each in a cancellable session task
// whose worker group synthesises chunks through the speech service, adapts the worker budget and
// reports progress as events. This file holds the coordinator's state and the worker-loop steps
// the session run is built from. Main thread only.

#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/chunking/ReadNowSynthesisSuspension.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackSession.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "platform/async/Async.h"

#include <QLoggingCategory>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class ReadNowPlaybackCoordinator : public std::enable_shared_from_this<ReadNowPlaybackCoordinator> {
public:
    // Awaited just before each chunk's synthesis: support-capture read, local index, final text.
    using FinalChunkHandler = std::function<Task<void>(std::optional<QUuid>, qint64, QString)>;

    struct PendingRequest {
        ReadNowPlaybackPlan plan;
        ReadNowPlaybackEventHandler onEvent;
    };
    struct PendingNormalTermination {
        SessionTerminationReason reason = SessionTerminationReason::stopped;
        ReadNowStopCompletion onCompletion;
        ReadNowPlaybackEventHandler sessionOnEvent;
        std::shared_ptr<ReadNowPredictiveSession> predictive;
    };

    struct Dependencies {
        Executor* executor = nullptr; // the main loop
        std::shared_ptr<CoordinatorSpeechSynthesizing> ttsService;
        std::shared_ptr<AdaptivePlaybackProfileStoring> predictiveStore;
        std::shared_ptr<CoordinatorPerformanceStoring> performanceStore;
        DetailedDiagnosticsMemoryPressureProvider detailedDiagnosticsMemoryPressureProvider;
        std::shared_ptr<PronunciationOverrideApplier> pronunciationOverrideApplier;
        FinalChunkHandler onFinalChunk;
        // The predictive sessions' machine key, engine revision and preferences; its clock is the loop's.
        ReadNowPredictiveEnvironment predictiveEnvironment;
    };

    static std::shared_ptr<ReadNowPlaybackCoordinator> create(Dependencies dependencies);
    ReadNowPlaybackCoordinator(const ReadNowPlaybackCoordinator&) = delete;
    ReadNowPlaybackCoordinator& operator=(const ReadNowPlaybackCoordinator&) = delete;
    ~ReadNowPlaybackCoordinator();

    // ---- Fields, in their order. Session fields are absent, false or 0 between sessions.
    const QLoggingCategory& logger;
    Executor& executor;
    std::shared_ptr<CoordinatorSpeechSynthesizing> ttsService;
    std::shared_ptr<AdaptivePlaybackProfileStoring> predictiveStore;
    std::shared_ptr<ReadNowPredictiveSession> activePredictiveSession;
    std::shared_ptr<ReadNowReevaluationTimer> activeReevaluationTimer;
    std::shared_ptr<CoordinatorPerformanceStoring> performanceStore;
    DetailedDiagnosticsMemoryPressureProvider detailedDiagnosticsMemoryPressureProvider;
    std::shared_ptr<PronunciationOverrideApplier> pronunciationOverrideApplier;
    FinalChunkHandler onFinalChunk;
    ReadNowPredictiveEnvironment predictiveEnvironment;
    std::optional<TaskHandle<>> activeSessionTask; // present while a session runs
    QList<PendingRequest> queuedRequests;          // oldest first
    std::optional<SessionTerminationReason> activeSessionTerminationReason;
    bool activeSessionStopRequested = false;
    bool activeSessionDidPause = false;
    bool activeSessionIsPaused = false;
    std::optional<QUuid> activeSessionPauseRequestID;
    qint64 activeSessionModelWorkCount = 0;
    bool activeSessionNeedsPreparationAfterSuspension = false;
    ReadNowSynthesisSuspension synthesisSuspension;
    std::optional<TaskHandle<>> normalTerminationBackstopTask;
    std::uint64_t normalTerminationBackstopNanoseconds = 4'000'000'000ull;
    std::optional<QUuid> activeSessionRequestID;
    std::optional<QString> activeSessionBackendID;
    std::optional<QUuid> activeSessionGeneration;
    ReadNowPlaybackEventHandler activeSessionOnEvent;
    std::optional<PendingNormalTermination> pendingNormalTermination;
    std::optional<QDateTime> latestCancellationProgressAt;
    std::shared_ptr<DetailedPlaybackTraceRecorder> activeSessionTraceRecorder;

    // ---- Session control.
    // Plays the plan now, queues it behind the session (appending), or replaces the queue and
    // interrupts the session so it plays next.
    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent);
    // Fades out and ends the session; false when a stop is already pending (its completion never runs).
    bool requestNormalTermination(SessionTerminationReason reason, ReadNowStopCompletion onCompletion);
    // Ends the session at once, keeping the engine's workers; the next queued read follows.
    void interruptActiveSession();
    void pause(std::optional<std::uint64_t> fadeDurationNanoseconds = std::nullopt,
               std::function<void()> completion = {});
    void resume();
    void resumeSynthesisAfterSuspension();
    bool isSynthesisSuspended() const;
    // Only a paused session is suspended; true once its engine work has settled.
    Task<bool> suspendSynthesisForRuntimeUnload();

    void startSession(ReadNowPlaybackPlan plan, ReadNowPlaybackEventHandler onEvent);
    void startNextQueuedRequestIfIdle();
    void finishPendingNormalTermination();
    void armNormalTerminationBackstop();
    void tearDownActiveSession(const std::shared_ptr<DetailedPlaybackTraceRecorder>& recorder,
                               ReadNowPlaybackDiagnosticTrace::TerminalOutcome outcome,
                               const QUuid& generation, const QUuid& requestID, bool startNextQueued);

    // ---- Session run (the body of the session task) and its worker loop.
    static Task<void> runSession(std::weak_ptr<ReadNowPlaybackCoordinator> weak,
                                 std::shared_ptr<ReadNowPlaybackSession> session);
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
    // What a session's chunks go through: for a read saved with its settings, the overrides saved then
    // (not today's), made ready once for the session; otherwise the live applier.
    static std::shared_ptr<PronunciationOverrideApplier>
    sessionOverrideApplier(const ReadNowPlaybackPlan& plan,
                           std::shared_ptr<PronunciationOverrideApplier> live);
    static Task<PlaybackWorkEvent> chunkWorker(std::shared_ptr<CoordinatorSpeechSynthesizing> tts,
                                               std::shared_ptr<PronunciationOverrideApplier> applier,
                                               FinalChunkHandler onFinalChunk, ReadNowPlaybackPlan plan,
                                               ReadNowChunk chunk, bool isLastChunk, qint64 workerIndex);

    // ---- Session currency and model work.
    bool isActiveGeneration(const QUuid& generation) const;
    // Ends one unit of engine work of the generation; the suspension settles when none is left.
    void endModelWork(const QUuid& generation);

    // ---- Small helpers of the session code.
    // One adaptiveDiagnosticsUpdated for a session's closing stage ("Completed and learned", ...).
    static void emitAdaptiveSnapshot(const QString& stage, const QString& backendID,
                                     const std::shared_ptr<ReadNowPredictiveSession>& predictive,
                                     const ReadNowPlaybackEventHandler& onEvent);
    // The first index in [start, end) without audio; end when all have it, start when start >= end.
    static qint64 contiguousReadyIndex(qint64 start, qint64 end, const ReadNowPreparedChunks& readyChunks);
    // The session's trace recorder, absent unless the request captures detailed diagnostics: on the
    // loop's wall clock, with the coordinator's memory pressure, every update sent to the handler as
    // detailedTraceUpdated (the first one before this returns).
    std::shared_ptr<DetailedPlaybackTraceRecorder>
    makeTraceRecorder(const ReadNowPlaybackPlan& plan, ReadNowPlaybackEventHandler onEvent) const;
    // The worker lane of a chunk: its position modulo the budget, 0 when the budget is below 2.
    static qint64 workerLane(qint64 position, qint64 workerBudget);

    // ---- Worker loop: children and their results.
    // The delay of the next re-evaluation tick; absent while paused (the tick waits for resume).
    std::optional<double> reevaluationTickDelay(const ReadNowPlaybackSession& session);
    // Restarts the session's timer with that delay and adds one tick child to the group.
    void armReevaluationTick(ReadNowPlaybackSession& session, WorkGroup<PlaybackWorkEvent>& group);
    // A child that waits for the timer task and then yields a tick.
    static Task<PlaybackWorkEvent> reevaluationTick(TaskHandle<> timer);
    // A child that times one chunk's synthesis in its lane.

    enum class TickHandling { endLoop, paused, reevaluate };
    // The first steps of a tick: whether the loop ends, only re-arms (paused), or re-evaluates.
    TickHandling beginTickHandling(const ReadNowPlaybackSession& session) const;
    // A finished chunk: accounting, then, for the live session, its audio, learning, trace and
    // chunkReady. Returns whether the chunk was taken into the session.
    bool acceptChunkResult(ReadNowPlaybackSession& session, const PreparedChunkSynthesisResult& result);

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
    // Chunk 0's engine diagnostics with the nine session-wide fields taken from the audio-start
    // metrics (all absent before audio starts).
    static BackendChunkDiagnostics withSessionPeaks(const BackendChunkDiagnostics& diagnostics,
                                                    const std::optional<StartupAudioMetrics>& metrics);
    // The session's diagnostics snapshot at its current stage.
    ReadNowAdaptivePlaybackSnapshot sessionDiagnosticsSnapshot(const ReadNowPlaybackSession& session) const;

private:
    explicit ReadNowPlaybackCoordinator(Dependencies dependencies);
    enum class LoopStep { next, finish, leave };
    Task<void> workerLoop(std::shared_ptr<ReadNowPlaybackSession> session,
                          WorkGroup<PlaybackWorkEvent>& group);
    Task<LoopStep> handleChunkResult(std::shared_ptr<ReadNowPlaybackSession> session,
                                     PreparedChunkSynthesisResult result);
    Task<void> startupGateStep(std::shared_ptr<ReadNowPlaybackSession> session);
    Task<void> steadyPass(std::shared_ptr<ReadNowPlaybackSession> session);
    Task<LoopStep> handleTick(std::shared_ptr<ReadNowPlaybackSession> session);
    // The shared steps of a stopping session that is still current.
    void endStoppedSession(ReadNowPlaybackSession& session, QStringView logLine);
    void markSessionStopping(SessionTerminationReason reason);
    void drainStoppedSession(ReadNowPlaybackSession& session, WorkGroup<PlaybackWorkEvent>& group);
    void failSession(ReadNowPlaybackSession& session, std::exception_ptr error);
    void learn(ReadNowPlaybackSession& session);
};

} // namespace vz
