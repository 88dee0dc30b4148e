/*
 * Runs the decision side of chunked speech playback: it takes in synthesised chunks, sizes the
 * engine's worker pool and reports progress to the session's event handler. The public object
 * forwards to a shared private part that holds the active session, the queue and the suspension
 * state. Within a session, timer ticks and chunk results arrive as work events; a result is stored
 * by acceptChunkResult, and reevaluateWorkerBudget compares buffered audio with the controller's
 * decision before calling the engine. Sessions are told apart by a generation id, which must be
 * checked again after each suspension point because a stop or a newer session may have come in
 * between. Engine work is counted in ModelWorkUnit objects so that a runtime unload can learn when
 * a session has settled.
 */
#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackCoordinatorPrivate.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

std::optional<qint64> wide(const std::optional<int>& v)
{
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

// Chunk 0's engine diagnostics with the nine session-wide fields taken from the audio-start
// metrics (all absent before audio starts).
BackendChunkDiagnostics withSessionPeaks(const BackendChunkDiagnostics& diagnostics,
                                         const std::optional<StartupAudioMetrics>& metrics)
{
    // The engine only knows its own chunk; the session-wide peaks are the speech service's.
    if (!metrics)
        return diagnostics.updatingSessionMLXPeak(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt);
    const auto& m = *metrics;
    return diagnostics.updatingSessionMLXPeak(
        m.sessionMaxBackendMLXPeakMB, wide(m.sessionMaxBackendMLXPeakChunkIndex),
        m.sessionMaxBackendMLXPeakStage, m.sessionMaxCacheHitBackendMLXPeakMB,
        wide(m.sessionMaxCacheHitBackendMLXPeakChunkIndex), m.sessionMaxCacheMissBackendMLXPeakMB,
        wide(m.sessionMaxCacheMissBackendMLXPeakChunkIndex),
        wide(m.sessionFirstPreparedReferenceReuseChunkIndex), wide(m.sessionPreparedReferenceReuseHitCount));
}

} // namespace

// ---- The public object

std::shared_ptr<ReadNowPlaybackCoordinator> ReadNowPlaybackCoordinator::create(Dependencies dependencies)
{
    return std::shared_ptr<ReadNowPlaybackCoordinator>(
        new ReadNowPlaybackCoordinator(std::move(dependencies)));
}

// The private part must be owned by a shared_ptr: work units and the trace recorder take weak
// references to it, and reevaluateWorkerBudget takes a strong one.
ReadNowPlaybackCoordinator::ReadNowPlaybackCoordinator(Dependencies dependencies)
    : d(std::make_shared<ReadNowPlaybackCoordinatorPrivate>(std::move(dependencies)))
{
}

// A running session holds the private part until its run ends: cancelled here, it lets go of it (and of
// the speech service, whose drain it may wait for) on the loop's next turn.
ReadNowPlaybackCoordinator::~ReadNowPlaybackCoordinator()
{
    d->endWithOwner();
}

void ReadNowPlaybackCoordinator::enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue,
                                         ReadNowPlaybackEventHandler onEvent)
{
    d->enqueue(std::move(plan), appendsToQueue, std::move(onEvent));
}

bool ReadNowPlaybackCoordinator::requestNormalTermination(SessionTerminationReason reason,
                                                          ReadNowStopCompletion onCompletion)
{
    return d->requestNormalTermination(reason, std::move(onCompletion));
}

void ReadNowPlaybackCoordinator::interruptActiveSession()
{
    d->interruptActiveSession();
}

void ReadNowPlaybackCoordinator::discardQueuedRequests()
{
    d->queuedRequests.clear();
}

void ReadNowPlaybackCoordinator::pause(std::optional<std::uint64_t> fadeDurationNanoseconds,
                                       std::function<void()> completion)
{
    d->pause(fadeDurationNanoseconds, std::move(completion));
}

void ReadNowPlaybackCoordinator::resume()
{
    d->resume();
}

void ReadNowPlaybackCoordinator::resumeSynthesisAfterSuspension()
{
    d->resumeSynthesisAfterSuspension();
}

bool ReadNowPlaybackCoordinator::isSynthesisSuspended() const
{
    return d->isSynthesisSuspended();
}

Task<bool> ReadNowPlaybackCoordinator::suspendSynthesisForRuntimeUnload()
{
    return d->suspendSynthesisForRuntimeUnload();
}

// ---- Units of engine work

ModelWorkUnit::ModelWorkUnit(std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> owner, QUuid generation)
    : m_owner(std::move(owner)), m_generation(generation), m_open(true)
{
}

// Moving closes the source, so each begin is matched by at most one end however often the unit
// changes hands.
ModelWorkUnit::ModelWorkUnit(ModelWorkUnit&& other) noexcept
    : m_owner(std::move(other.m_owner)), m_generation(other.m_generation),
      m_open(std::exchange(other.m_open, false))
{
}

ModelWorkUnit& ModelWorkUnit::operator=(ModelWorkUnit&& other) noexcept
{
    // Without this test, assigning a unit to itself would end its own work.
    if (this != &other) {
        // The unit being replaced is ended first; otherwise its share of the work count would be
        // lost with its generation and never given back.
        end();
        m_owner = std::move(other.m_owner);
        m_generation = other.m_generation;
        m_open = std::exchange(other.m_open, false);
    }
    return *this;
}

void ModelWorkUnit::end()
{
    // Clearing the flag before the call makes a second end do nothing.
    if (!std::exchange(m_open, false))
        return;
    // The reference is weak, so an open unit does not keep the coordinator alive; once that is
    // gone there is no count to lower.
    if (auto owner = m_owner.lock())
        owner->endModelWork(m_generation);
}

// ---- The private part

ReadNowPlaybackCoordinatorPrivate::ReadNowPlaybackCoordinatorPrivate(Dependencies d)
    : logger(logCategory("tts.coordinator")), executor(*d.executor), ttsService(std::move(d.ttsService)),
      predictiveStore(std::move(d.predictiveStore)), performanceStore(std::move(d.performanceStore)),
      detailedDiagnosticsMemoryPressureProvider(std::move(d.detailedDiagnosticsMemoryPressureProvider)),
      pronunciationOverrideApplier(std::move(d.pronunciationOverrideApplier)),
      onFinalChunk(std::move(d.onFinalChunk)), predictiveEnvironment(std::move(d.predictiveEnvironment)),
      preparedAhead(d.preparedAheadBudgetSeconds, *ttsService)
{
    // Falls back to the executor's clock. The lambda holds a plain pointer to the executor, not to
    // this object, so the executor must outlive every copy of the environment.
    if (!predictiveEnvironment.uptime) {
        Executor* loop = &executor;
        predictiveEnvironment.uptime = [loop] { return loop->uptime(); };
    }
}

// Only asks the tasks to stop; it does not wait for them.
ReadNowPlaybackCoordinatorPrivate::~ReadNowPlaybackCoordinatorPrivate()
{
    if (activeSession.task)
        activeSession.task->cancel();
    if (normalTermination.backstopTask)
        normalTermination.backstopTask->cancel();
}

// Raises the active session's count whatever generation is passed, so callers must pass the active
// one. endModelWork would ignore any other, and the count would stay too high.
ModelWorkUnit ReadNowPlaybackCoordinatorPrivate::beginModelWork(const QUuid& generation)
{
    ++activeSession.modelWorkCount;
    return ModelWorkUnit(weak_from_this(), generation);
}

void ReadNowPlaybackCoordinatorPrivate::endModelWork(const QUuid& generation)
{
    // A unit may end after its session was replaced. Its count went with that session, and
    // lowering the new session's count would make it look settled too early.
    if (!activeSession.isGeneration(generation))
        return;
    activeSession.modelWorkCount = std::max<qint64>(activeSession.modelWorkCount - 1, 0);
    // The flag says whether this was the last open unit: with two open, the first end passes false
    // and the second true.
    synthesisSuspension.markSettled(generation, activeSession.modelWorkCount == 0);
}

// Reports progress from the predictive session alone, with no playback session needed. Without
// one, only the stage and backend are filled in.
void ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(
    const QString& stage, const QString& backendID,
    const std::shared_ptr<ReadNowPredictiveSession>& predictive, const ReadNowPlaybackEventHandler& onEvent)
{
    ReadNowAdaptivePlaybackSnapshot s;
    s.stage = stage;
    s.backendID = backendID;
    if (predictive) {
        if (predictive->lastDecision)
            s.targetStartupBufferedSeconds = predictive->lastDecision->requiredReserve;
        // evaluatePredictiveDecision records the worker count; until it has run, one worker is
        // reported.
        s.activeWorkerCount = predictive->lastActiveWorkers.value_or(1);
        s.preferredWorkerCount = predictive->maxWorkers();
        s.totalChunks = predictive->totalChunks();
        s = predictive->annotate(std::move(s));
    }
    if (onEvent)
        onEvent(ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated{std::move(s)});
}

// Finds the first index from start that is not ready, or end if there is none. With start 2, end 6
// and chunks 2, 3 and 5 ready, the result is 4: chunk 5 does not count while 4 is missing.
qint64
ReadNowPlaybackCoordinator::contiguousReadyIndex(qint64 start, qint64 end,
                                                 const std::map<qint64, PreparedAudioChunk>& readyChunks)
{
    qint64 i = start;
    while (i < end && readyChunks.count(i))
        ++i;
    return i;
}

std::shared_ptr<DetailedPlaybackTraceRecorder>
ReadNowPlaybackCoordinatorPrivate::makeTraceRecorder(const ReadNowPlaybackPlan& plan,
                                                     ReadNowPlaybackEventHandler onEvent) const
{
    Executor* loop = &executor;
    // The recorder's callback must not keep the private part alive, and it stays silent once the
    // public owner has gone, even if a running session still holds this object.
    std::weak_ptr<const ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    return DetailedPlaybackTraceRecorder::make(
        plan.request, plan.chunks.size(), detailedDiagnosticsMemoryPressureProvider,
        [weak, onEvent = std::move(onEvent)](const ReadNowPlaybackDiagnosticTrace& trace) {
            const auto self = weak.lock();
            if (self && !self->ownerGone && onEvent)
                onEvent(ReadNowPlaybackEvents::DetailedTraceUpdated{trace});
        },
        [loop] { return loop->wallClock(); });
}

// ---- Worker loop

std::optional<double>
ReadNowPlaybackCoordinatorPrivate::reevaluationTickDelay(const ReadNowPlaybackSession& session)
{
    // An empty delay means that no re-evaluation is due while playback is paused.
    if (activeSession.isPaused)
        return std::nullopt;
    const auto& predictive = session.predictive;
    // The conditional makes a copy that lives until the function returns, so a later change to
    // lastDecision is not seen here.
    const auto& decision = predictive ? predictive->lastDecision : std::nullopt;
    // The controller's own wish comes first, kept between 10 and 100 milliseconds so that it can
    // neither spin the loop nor stall it.
    if (decision && decision->reevaluateAfterSeconds)
        return std::clamp(*decision->reevaluateAfterSeconds, 0.01, 0.1);
    // Before the start gate opens, during recovery or without a decision there is no margin to
    // reason from, so the loop polls at a fixed pace.
    if (!session.startupGateOpened || (predictive && predictive->recoveryRequired()) || !decision)
        return 0.1;
    const auto snapshot = ttsService->interactivePlaybackBufferSnapshot();
    if (snapshot.playbackRequestID == session.request().id && snapshot.isClockAuthoritative) {
        // Audio already scheduled plus the unbroken run of prepared chunks, less the reserve the
        // controller asks for. With 2.0 s scheduled, 1.5 s prepared and a reserve of 3.0 s the
        // margin is 0.5 s.
        const double margin = snapshot.scheduledSeconds +
                              contiguousPreparedSeconds(session.nextScheduleIndex, session.preparedChunks) -
                              decision->requiredReserve;
        const bool synthesisPending =
            session.nextSubmitIndex < session.totalChunks || session.inFlightCount > 0;
        // Waits half the margin, so checks come closer together as the buffer drains: 0.5 s gives
        // a delay of 0.25 s. A negative margin gives the minimum of 0.1 s and anything above 2 s
        // the maximum of 1 s.
        if (margin < 0 || synthesisPending)
            return std::clamp(margin * 0.5, 0.1, 1.0);
        // Nothing is left to synthesise and the reserve is covered, so the slowest pace is enough.
        return 1.0;
    }
    return 0.1;
}

void ReadNowPlaybackCoordinatorPrivate::armReevaluationTick(ReadNowPlaybackSession& session,
                                                            WorkGroup<PlaybackWorkEvent>& group)
{
    // The timer is made on first use and then kept for the session, and each arming schedules on
    // that same one. Its wait joins the group as one more event.
    if (!session.timer)
        session.timer = std::make_shared<ReadNowReevaluationTimer>(executor);
    group.add(reevaluationTick(session.timer->schedule(reevaluationTickDelay(session))));
}

ReadNowPlaybackCoordinatorPrivate::TickHandling
ReadNowPlaybackCoordinatorPrivate::beginTickHandling(const ReadNowPlaybackSession& session) const
{
    // The end is tested before the pause, so a stop requested during a pause still ends the loop.
    if (!activeSession.isGeneration(session.generation) || activeSession.stopRequested)
        return TickHandling::endLoop;
    if (activeSession.isPaused)
        return TickHandling::paused;
    return TickHandling::reevaluate;
}

// Returns true only when the chunk was stored and announced. The session's counters are brought up
// to date before the later refusals, so a chunk that arrives after a stop still leaves them right.
bool ReadNowPlaybackCoordinatorPrivate::acceptChunkResult(ReadNowPlaybackSession& session,
                                                          PreparedChunkSynthesisResult& result)
{
    const qint64 index = result.chunk.chunkIndex;
    // A result from an older generation must leave the counters and the predictive model alone, so
    // this comes before anything is changed.
    if (!activeSession.isGeneration(session.generation)) {
        logInfo(logger, u"chunk result dropped", {{"reason", "superseded_generation"}, {"chunk", index + 1}});
        return false;
    }
    // Ended before the stop and range checks, since the engine has finished with this chunk
    // whether or not it is kept. A pending suspension may be waiting for that count.
    result.submission.end();
    session.inFlightCount = std::max<qint64>(session.inFlightCount - 1, 0);
    session.inFlightChunkIndices.erase(index);
    // Learned from even when the read has just stopped: the synthesis ran to its end.
    if (session.predictive)
        session.predictive->chunkCompleted(index, result.chunk.durationSeconds,
                                           std::min(executor.uptime(), result.completedAt));
    // From here on the chunk would become visible to the listener, which must not happen after a
    // stop.
    if (!activeSession.isGeneration(session.generation) || activeSession.stopRequested)
        return false;
    // The index is used as a key and for display below, so one outside 0 to totalChunks - 1 is
    // dropped.
    if (index < 0 || index >= session.totalChunks) {
        logWarning(logger, u"chunk result dropped", {{"reason", "index_outside_plan"}, {"chunk", index + 1}});
        return false;
    }
    // Stored before nextSubmitIndex is advanced below, because that scan looks for this entry. A
    // second result for the same index replaces the first.
    session.preparedChunks[index] = result.chunk;
    if (session.traceRecorder)
        session.traceRecorder->recordChunkReady(index, result.workerIndex, result.chunk.backendDiagnostics,
                                                result.synthesisDurationSeconds,
                                                result.chunk.durationSeconds);
    // The text is left empty when the plan holds fewer chunks than the session's total.
    const auto text = index < session.plan.chunks.size() ? session.plan.chunks[index].text : QString();
    session.send(ReadNowPlaybackEvents::ChunkReady{session.plan.displayNumber(index),
                                                   session.plan.displayTotalChunks, text, result.chunk,
                                                   result.synthesisDurationSeconds});
    // Results may arrive out of order. If the next index is 3 and chunk 4 arrives first, it stays
    // at 3; when chunk 3 follows, it jumps to 5.
    session.nextSubmitIndex = ReadNowPlaybackCoordinator::contiguousReadyIndex(
        session.nextSubmitIndex, session.totalChunks, session.preparedChunks);
    return true;
}

// ---- Adaptive worker budget

AdaptivePlaybackController::Decision
ReadNowPlaybackCoordinatorPrivate::evaluatePredictiveDecision(ReadNowPlaybackSession& session)
{
    auto& predictive = session.predictive;
    // Without a predictive session the answer is the current budget, which makes
    // reevaluateWorkerBudget return before it reaches the engine.
    if (!predictive) {
        AdaptivePlaybackController::Decision keep;
        keep.desiredWorkers = session.workerBudget;
        return keep;
    }
    const qint64 readyCount = contiguousPreparedCount(session.nextScheduleIndex, session.preparedChunks);
    const double preparedSeconds = contiguousPreparedSeconds(
        session.nextScheduleIndex, session.preparedChunks, session.plan.initialChunkSourceUTF16Index);
    // With chunk 7 next, three ready in a row and a total of 10, 7 + 3 reaches the end and nothing
    // is missing.
    const bool allRemainingReady = session.nextScheduleIndex + readyCount == session.totalChunks;
    // With a chunk still missing, the last hundredth is held back so the controller never sees a
    // buffer that looks exactly complete.
    const double bufferedSeconds =
        std::max(allRemainingReady ? preparedSeconds : preparedSeconds - 0.01, 0.0);
    const auto snapshot = ttsService->interactivePlaybackBufferSnapshot();
    bool clockAuthoritative = false;
    double scheduledSeconds = 0;
    // The speech service may still be playing another request; its clock says nothing about this
    // one, so the input stays at zero seconds and not authoritative.
    if (snapshot.playbackRequestID == session.request().id) {
        clockAuthoritative = snapshot.isClockAuthoritative;
        scheduledSeconds = clockAuthoritative ? std::max(snapshot.scheduledSeconds, 0.0) : 0.0;
    }
    // Kept on the predictive session because others read it later: the budget log and
    // reportNextChunkWait use the scheduled seconds, and emitAdaptiveSnapshot uses the worker
    // count.
    predictive->scheduledSeconds = scheduledSeconds;
    predictive->nextAppendIndex = session.nextScheduleIndex;
    predictive->lastActiveWorkers = session.workerBudget;

    AdaptivePlaybackController::DecisionInput input;
    input.nextIndex = session.nextScheduleIndex;
    input.readyCount = std::max<qint64>(readyCount, 0);
    input.bufferedSeconds = bufferedSeconds;
    input.scheduledSeconds = scheduledSeconds;
    input.clockAuthoritative = clockAuthoritative;
    input.activeWorkers = std::max<qint64>(session.workerBudget, 1);
    // A session in recovery is not counted as playing, even though its start gate has opened.
    input.playing = session.startupGateOpened && !predictive->recoveryRequired();
    input.paused = activeSession.isPaused;
    input.allReady = allRemainingReady;
    input.now = executor.uptime();
    const auto decision = predictive->controller().decide(input);
    // Remembered so that reevaluationTickDelay can time the next check and the snapshots can show
    // the reserve.
    predictive->lastDecision = decision;
    return decision;
}

// Asks for a decision and, if it differs from the current budget, has the engine apply it. The
// session is held by value in the coroutine so that it outlives the suspensions below. State may
// change at each co_await, which is why the checks are repeated after them.
Task<void>
ReadNowPlaybackCoordinatorPrivate::reevaluateWorkerBudget(std::shared_ptr<ReadNowPlaybackSession> session,
                                                          qint64 readyChunkCount, double bufferedSeconds)
{
    auto self = shared_from_this(); // alive across the engine call
    ReadNowPlaybackSession& s = *session;
    // There is nothing to size the pool for while stopped or paused, or once every chunk is
    // submitted and none is in flight.
    if (activeSession.stopRequested || activeSession.isPaused ||
        (s.nextSubmitIndex >= s.totalChunks && s.inFlightCount < 1))
        co_return;
    if (s.startupGateOpened && !(s.predictive && s.predictive->recoveryRequired())) {
        // Playing: a decision needs this request's own, authoritative clock.
        const auto snapshot = ttsService->interactivePlaybackBufferSnapshot();
        if (snapshot.playbackRequestID != s.request().id || !snapshot.isClockAuthoritative)
            co_return;
    }
    const auto decision = evaluatePredictiveDecision(s);
    const qint64 desired = decision.desiredWorkers;
    if (desired == s.workerBudget)
        co_return;
    // Taken before the yield and used only to name the reason; the budget is read again afterwards
    // for the figures that are reported.
    const qint64 decided = s.workerBudget;
    const double scheduledSeconds = s.predictive ? s.predictive->scheduledSeconds : 0.0;

    // Lets other work on the loop run before the engine is called; that work may already have set
    // the wanted count, hence the test that follows.
    co_await yieldNow();
    if (s.workerBudget == desired)
        co_return;
    if (synthesisSuspension.phase.holds(s.generation))
        co_return; // an unload is suspending this session: the next tick decides again
    const double start = executor.uptime();
    const qint64 previous = s.workerBudget;
    {
        // While this unit is open, the end of another unit cannot bring the count to zero, so the
        // suspension is not told that the session has settled during the call.
        ModelWorkUnit work = beginModelWork(s.generation);
        // The engine is always allowed to finish hearing the new count; a stop shows afterwards.
        co_await withoutCancellation(
            ttsService->applyNativeWorkerBudget(s.request().backendID, int(desired)));
    }
    // A stop or a newer session may have arrived during the call. Throwing here leaves the
    // recorded budget unchanged and sends no event for a read that is over.
    if (!activeSession.isGeneration(s.generation) || activeSession.stopRequested)
        throw CancellationError();

    if (desired > previous && s.predictive) {
        // New workers are expected to start cold: growing from 2 to 4 adds two such submissions.
        // Shrinking adds none.
        s.predictive->coldSubmissionsRemaining += desired - previous;
        const double took = executor.uptime() - start;
        // Only calls of at least 50 milliseconds are taught to the controller as the cost of
        // gaining a worker; a shorter one is not recorded.
        if (took >= 0.05)
            s.predictive->controller().recordSlotAcquisition(took);
    }
    // Set only after the engine has returned and the session is known to be current, and before
    // the snapshot below, which reports this value.
    s.workerBudget = desired;
    const QString reason = desired > decided ? QStringLiteral("low_buffer") : QStringLiteral("ahead");
    if (s.traceRecorder)
        s.traceRecorder->recordMilestone(
            QStringLiteral("worker_budget_change"),
            QStringLiteral("previous=%1,current=%2,reason=%3,ready_chunks=%4,buffered_s=%5")
                .arg(previous)
                .arg(desired)
                .arg(reason)
                .arg(readyChunkCount)
                .arg(traceDecimal(scheduledSeconds + bufferedSeconds)),
            false);
    logInfo(logger, u"adaptive worker budget changed",
            {{"backend", s.request().backendID},
             {"previous", previous},
             {"current", desired},
             {"preparedReadyChunks", readyChunkCount},
             {"preparedBufferedSeconds", twoDecimals(bufferedSeconds)},
             {"scheduledAheadChunks", 0},
             {"scheduledAheadSeconds", twoDecimals(scheduledSeconds)},
             {"effectiveReadyChunks", readyChunkCount},
             {"effectiveBufferedSeconds", twoDecimals(scheduledSeconds + bufferedSeconds)},
             {"reason", reason}});
    s.send(ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated{sessionDiagnosticsSnapshot(s)});
}

// Gathers what the session knows at this moment without changing it. Fields whose source has not
// been measured yet stay at their defaults.
ReadNowAdaptivePlaybackSnapshot
ReadNowPlaybackCoordinatorPrivate::sessionDiagnosticsSnapshot(const ReadNowPlaybackSession& s) const
{
    ReadNowAdaptivePlaybackSnapshot snapshot;
    snapshot.stage = s.stage;
    snapshot.backendID = s.request().backendID;
    snapshot.totalChunks = s.totalChunks;
    // The active session's predictive part is preferred; the decision stored on the session serves
    // when there is none.
    const auto& decision = activeSession.predictive ? activeSession.predictive->lastDecision : s.lastDecision;
    if (decision)
        snapshot.targetStartupBufferedSeconds = decision->requiredReserve;
    snapshot.contiguousReadyCount = contiguousPreparedCount(s.nextScheduleIndex, s.preparedChunks);
    snapshot.contiguousBufferedSeconds = contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks);
    snapshot.activeWorkerCount = s.workerBudget;
    snapshot.preferredWorkerCount = s.preferredWorkerCount;
    const auto& f = s.startup;
    snapshot.workerPreparationSeconds = f.workerPreparationSeconds;
    snapshot.firstChunkBuildSeconds = f.firstChunkBuildSeconds;
    snapshot.firstChunkDurationSeconds = f.firstChunkDurationSeconds;
    snapshot.firstChunkSynthesisSeconds = f.firstChunkSynthesisSeconds;
    snapshot.startupGateWaitSeconds = f.startupGateWaitSeconds;
    snapshot.startupGateReadyCount = f.startupGateReadyCount;
    snapshot.startupGateBufferedSeconds = f.startupGateBufferedSeconds;
    // These timings exist only once audio has started, so earlier snapshots go out without them.
    if (const auto& m = s.audioStartMetrics) {
        snapshot.audioEngineStartSeconds = m->audioEngineStartSeconds;
        snapshot.firstChunkDecodeSeconds = m->firstChunkDecodeSeconds;
        snapshot.firstChunkScheduleSeconds = m->firstChunkScheduleSeconds;
        snapshot.firstChunkScheduledSeconds = m->firstChunkScheduledSeconds;
        snapshot.firstAudibleOutputSeconds = m->firstAudibleOutputSeconds;
    }
    if (f.firstChunkBackendDiagnostics)
        snapshot.firstChunkBackendDiagnostics =
            withSessionPeaks(*f.firstChunkBackendDiagnostics, s.audioStartMetrics);
    // Comes last because annotate takes the filled snapshot and returns the one to send.
    if (activeSession.predictive)
        snapshot = activeSession.predictive->annotate(std::move(snapshot));
    return snapshot;
}

// ---- Lag report

void ReadNowPlaybackCoordinatorPrivate::reportNextChunkWait(
    ReadNowPlaybackSession& s, const AdaptivePlaybackController::Decision& decision)
{
    // Stays silent when a wait for the next chunk would mean nothing: before the start gate opens,
    // after the last chunk is scheduled or announced as prepared, during recovery and while
    // paused.
    if (!s.startupGateOpened || s.nextScheduleIndex >= s.totalChunks ||
        (s.predictive && s.predictive->recoveryRequired()) || s.allChunksPreparedSent ||
        activeSession.isPaused)
        return;
    // Listeners get the plan's display numbering, while the log below uses the session's own index
    // plus one.
    const qint64 nextIndex = s.plan.displayNumber(s.nextScheduleIndex);
    const qint64 totalChunks = s.plan.displayTotalChunks;
    const auto snapshot = ttsService->interactivePlaybackBufferSnapshot();
    double playable = s.predictive ? s.predictive->scheduledSeconds : 0.0;
    // The loop needs no upper bound: it ends at the first index missing from the map, since audio
    // beyond a gap cannot be played yet.
    for (qint64 i = s.nextScheduleIndex;; ++i) {
        const auto it = s.preparedChunks.find(i);
        if (it == s.preparedChunks.end())
            break;
        // A duration that is not finite would spoil the whole sum, so it is skipped, and a
        // negative one counts as zero.
        if (std::isfinite(it->second.durationSeconds))
            playable += std::max(it->second.durationSeconds, 0.0);
    }
    if (decision.nextDeliverySeconds) {
        // How long the listener would wait in silence. With delivery expected in 5.0 s and 4.5 s
        // playable the gap is 0.5 s, which is reported as lagging; with 4.9 s playable it is 0.1 s
        // and counts as ordinary buffering.
        const double gap = *decision.nextDeliverySeconds - playable;
        // The gap is trusted only when the clock is authoritative and belongs to this request;
        // otherwise the milder event below is sent.
        if (gap > 0.25 && snapshot.playbackRequestID == s.request().id && snapshot.isClockAuthoritative) {
            logInfo(logger, u"playback lagging",
                    {{"backend", s.request().backendID},
                     {"nextChunk", QStringLiteral("%1/%2").arg(s.nextScheduleIndex + 1).arg(s.totalChunks)},
                     {"playableSeconds", twoDecimals(playable)},
                     {"predictedGapSeconds", twoDecimals(gap)}});
            s.send(ReadNowPlaybackEvents::PlaybackLagging{nextIndex, totalChunks});
            return;
        }
    }
    s.send(ReadNowPlaybackEvents::BufferingNextChunk{nextIndex, totalChunks});
}

} // namespace vz
