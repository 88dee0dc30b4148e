// The session task: start-up, worker preparation, the worker group with its start gate, appends,
// steady passes and ticks, and the session's end (completed, failed, stopped or interrupted).

#include "Vevozozu/playback-coordinator/ChunkEndPunctuation.h"
#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackCoordinatorPrivate.h"

#include "engine-contracts/TTSEngineAdapter.h"
#include "platform/log/Log.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QStringList>
#include <algorithm>

namespace vz {

using TerminalOutcome = ReadNowPlaybackDiagnosticTrace::TerminalOutcome;
using SessionPtr = std::shared_ptr<ReadNowPlaybackSession>;

namespace {

const QString stoppedStage = QStringLiteral("Stopped or interrupted");

// Turns a zero-based index into the form used in the log: index 0 of 12 gives "1/12". It counts
// within this plan and does not add the display offset.
QString chunkNumber(qint64 index, qint64 total)
{
    return QStringLiteral("%1/%2").arg(index + 1).arg(total);
}

// Reduces the plan to what the predictor works with. Retained chunks are passed as index and
// duration, without their audio.
ReadNowPredictivePlan predictivePlanOf(const ReadNowPlaybackPlan& plan)
{
    ReadNowPredictivePlan p;
    p.backendID = plan.request.backendID;
    p.voiceID = plan.request.voiceID;
    if (plan.synthesisSettingsOverride)
        p.synthesisSettingsOverride = ReadNowPredictivePlan::SettingsOverride{
            plan.synthesisSettingsOverride->voiceID(),
            plan.synthesisSettingsOverride->synthesisSettingsSnapshot().kokoroSpeedMultiplier};
    p.chunks = plan.chunks;
    for (const auto& c : plan.retainedChunks)
        p.retainedChunks.push_back({c.chunkIndex, c.durationSeconds});
    return p;
}

// The upper bound for the worker budget. Plans of fewer than three chunks get one worker;
// otherwise the base is 3 for Pocket TTS and 1 for other backends. A limit in the request can
// lower the base but not raise it: with a base of 3, limits of 0, 2 and 8 give 1, 2 and 3.
qint64 preferredWorkersOf(const ReadNowPlaybackPlan& plan)
{
    if (plan.chunks.size() < 3)
        return 1;
    const qint64 base = plan.request.backendID == EngineIdentifier::pocketTTS ? 3 : 1;
    if (plan.request.maxLiveWorkerCount)
        return std::min(std::max<qint64>(*plan.request.maxLiveWorkerCount, 1), base);
    return base;
}

// The failure handler runs outside the worker loop and can only store a message. Throwing it from
// inside the loop sends it through the same path as a synthesis error, ending in failSession.
void throwIfPlaybackFailed(const ReadNowPlaybackSession& session)
{
    if (session.playbackFailure)
        throw DomainError(QStringLiteral("Vevozozu.AudioEngine"), 2, *session.playbackFailure);
}

} // namespace

// ---- Session run

Task<void>
ReadNowPlaybackCoordinatorPrivate::runSession(std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak,
                                              SessionPtr session)
{
    // The lock is held for the whole run, so the coordinator stays alive until the teardown is
    // done, even if its owner lets go in the meantime.
    auto self = weak.lock();
    if (!self)
        co_return;
    auto& c = *self;
    c.beginSessionRun(session);
    SessionEnding ending = SessionEnding::none;
    std::exception_ptr failure;
    try {
        // Any ending other than none means that the session was stopped or replaced while it was
        // preparing, and playing is skipped.
        ending = co_await c.prepareSessionWorkers(session);
        if (ending == SessionEnding::none)
            ending = co_await c.playSession(session);
    } catch (...) {
        // The exception is kept and not handled here, so that success, stop and failure all pass
        // through the one endSessionRun call, which does the learning and the teardown.
        failure = std::current_exception();
    }
    c.endSessionRun(*session, ending, failure);
}

// This is a plain function with no wait in it, so the set-up is complete before other main-thread
// work can see the session half built.
void ReadNowPlaybackCoordinatorPrivate::beginSessionRun(const SessionPtr& session)
{
    auto& s = *session;
    const auto& plan = s.plan;
    const auto& request = plan.request;
    const qint64 total = s.totalChunks;

    s.send(ReadNowPlaybackEvents::SessionStarting{plan.displayTotalChunks});
    s.sessionStartedAt = executor.wallClock();
    logInfo(logger, u"Starting session", {{"backend", request.backendID}, {"chunks", total}});
    bool recentStarvation = false;
    // One starved sample among the recent ones is enough to set the flag the predictor is built
    // with.
    if (performanceStore)
        for (bool starved : performanceStore->recentStarvationSamples(request.backendID))
            recentStarvation = recentStarvation || starved;
    // Retained audio enters the same map as fresh audio. From here on the gate, the appends and
    // the counts treat both alike, and submission skips the indices already present.
    for (const auto& chunk : plan.retainedChunks) {
        s.preparedChunks[chunk.chunkIndex] = chunk;
        s.retainedChunkIndices.insert(chunk.chunkIndex);
    }
    if (s.traceRecorder)
        s.traceRecorder->recordRetainedChunks(plan.retainedChunks);
    s.nextSubmitIndex = ReadNowPlaybackCoordinator::contiguousReadyIndex(0, total, s.preparedChunks);
    // Settled before the predictor is built and before the budget is chosen, since both take it as
    // their ceiling.
    s.preferredWorkerCount = preferredWorkersOf(plan);
    s.overrideApplier = sessionOverrideApplier(plan, pronunciationOverrideApplier);
    s.predictive =
        std::make_shared<ReadNowPredictiveSession>(predictivePlanOf(plan), s.preferredWorkerCount,
                                                   predictiveStore, recentStarvation, predictiveEnvironment);
    activeSession.predictive = s.predictive;
    // The predictor suggests the first budget, and the clamp keeps it between one and the
    // preferred count. With nothing left to synthesise the budget is simply one.
    s.workerBudget =
        s.nextSubmitIndex < total
            ? std::clamp<qint64>(s.predictive->controller().initialWorkerCount(s.preferredWorkerCount), 1,
                                 s.preferredWorkerCount)
            : 1;
    s.timer = std::make_shared<ReadNowReevaluationTimer>(executor);
    activeSession.reevaluationTimer = s.timer;
    {
        // The service keeps these handlers, so they hold weak pointers; a strong one would keep
        // the coordinator and a finished session alive until the handler was replaced.
        std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> handlerOwner = weak_from_this();
        std::weak_ptr<ReadNowPlaybackSession> handlerSession = session;
        ttsService->setPlaybackBufferStateHandler(
            [handlerOwner, handlerSession](const QUuid& requestID, StreamingPlaybackTimelineState state) {
                auto owner = handlerOwner.lock();
                auto live = handlerSession.lock();
                if (owner && live)
                    owner->handlePlaybackBufferState(live, requestID, state);
            });
        ttsService->setPlaybackFailureHandler(
            [handlerOwner, handlerSession](const QUuid& requestID, const QString& message) {
                auto owner = handlerOwner.lock();
                auto live = handlerSession.lock();
                if (owner && live)
                    owner->handlePlaybackFailure(live, requestID, message);
            });
    }
    s.stage = QStringLiteral("Preparing workers");
    ReadNowAdaptivePlaybackSnapshot snapshot;
    snapshot.backendID = request.backendID;
    snapshot.stage = QStringLiteral("Session starting");
    snapshot.activeWorkerCount = s.workerBudget;
    snapshot.preferredWorkerCount = s.preferredWorkerCount;
    snapshot.totalChunks = total;
    s.send(ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated{s.predictive->annotate(std::move(snapshot))});
}

// Brings the backend up before the first submission and estimates how many of the first
// submissions will meet a cold worker. It returns none when the run may go on, also if the session
// was replaced meanwhile: playSession checks that first.
Task<ReadNowPlaybackCoordinatorPrivate::SessionEnding>
ReadNowPlaybackCoordinatorPrivate::prepareSessionWorkers(SessionPtr session)
{
    auto& s = *session;
    const auto& request = s.request();
    const QUuid generation = s.generation;
    // When every chunk was retained no model is needed, so the session can play without loading
    // one. The preparation time is set to zero and not left empty.
    if (s.nextSubmitIndex >= s.totalChunks) {
        logInfo(logger, u"all chunks retained; skipping worker preparation",
                {{"backend", request.backendID}});
        s.startup.workerPreparationSeconds = 0;
        co_return SessionEnding::none;
    }
    // A loop and not a single wait, because a new suspension may begin between the release of the
    // wait and this check.
    while (synthesisSuspension.phase.holds(generation)) {
        co_await synthesisSuspension.waitUntilSubmissionAllowed(generation);
        if (!activeSession.isGeneration(generation) || activeSession.stopRequested)
            co_return SessionEnding::withoutEvents;
    }
    synthesisSuspension.finishResume(generation);
    const double t0 = executor.uptime();
    std::optional<int> warm;
    {
        // The open unit keeps the model work count above zero during both calls, so a suspension
        // asked for meanwhile does not find the work at rest while the backend is loading.
        ModelWorkUnit work = beginModelWork(generation);
        // Read before prepareBackend, which would otherwise hide how many workers had been
        // resident beforehand.
        warm = co_await ttsService->residentWorkerCount(request.backendID);
        co_await ttsService->prepareBackend(request.backendID, request.voiceID, int(s.workerBudget));
    }
    if (activeSession.isGeneration(generation)) {
        // With a known count, the cold workers are the ones missing from the budget: a budget of 3
        // with 1 resident gives 2. Without a count the time decides: half a second or more means
        // all lanes were cold, anything shorter means none.
        const qint64 cold = warm ? std::max<qint64>(s.workerBudget - *warm, 0)
                                 : (executor.uptime() - t0 >= 0.5 ? s.workerBudget : 0);
        if (!s.predictive->hasSubmitted())
            s.predictive->coldSubmissionsRemaining = cold;
        activeSession.needsPreparationAfterSuspension = false;
        // Measured from the start of the session, so time spent waiting for a suspension to end is
        // included.
        s.startup.workerPreparationSeconds =
            double(s.sessionStartedAt.msecsTo(executor.wallClock())) / 1000.0;
        if (s.traceRecorder)
            s.traceRecorder->recordMilestone(
                QStringLiteral("worker_budget_change"),
                QStringLiteral("previous=0,current=%1,reason=initial").arg(s.workerBudget), true,
                QStringLiteral("initial"));
    }
    co_return SessionEnding::none;
}

// Runs the worker group and then waits for the audio to play out. The generation and the stop flag
// are checked at the start, because preparation may have taken long enough for either to change.
Task<ReadNowPlaybackCoordinatorPrivate::SessionEnding>
ReadNowPlaybackCoordinatorPrivate::playSession(SessionPtr session)
{
    auto& s = *session;
    const auto& plan = s.plan;
    const QUuid generation = s.generation;
    if (!activeSession.isGeneration(generation))
        co_return SessionEnding::withoutEvents;
    if (activeSession.stopRequested)
        co_return SessionEnding::stopBeforeSynthesis;
    if (!plan.retainedChunks.isEmpty()) {
        QStringList indexes;
        for (qint64 i : s.retainedChunkIndices)
            indexes << QString::number(i);
        logInfo(logger, u"resuming with retained chunks",
                {{"backend", plan.request.backendID},
                 {"retainedCount", qint64(s.retainedChunkIndices.size())},
                 {"retainedIndexes", indexes.join(QLatin1Char(','))},
                 {"displayOffset", plan.displayChunkOffset}});
    }
    co_await runWorkerGroup(session);
    // A session that was replaced, or drained after a stop, must not wait for the player to
    // finish: its audio is being stopped or belongs to someone else.
    if (activeSession.isGeneration(generation) && !s.drainedAfterStop) {
        if (s.traceRecorder)
            s.traceRecorder->recordMilestone(QStringLiteral("drain_start"),
                                             QStringLiteral("scheduled_chunks=%1").arg(s.totalChunks), true);
        // The held tail is scheduled and the read ends once its last sample has played.
        co_await ttsService->finishStreamingPlayback();
        // A stop during this last wait changes the trace outcome. endSessionRun sees the same flag
        // and then does not report the session as completed.
        if (!activeSession.isGeneration(generation) || activeSession.stopRequested)
            s.traceOutcome = activeSession.terminationReason == SessionTerminationReason::interrupted
                                 ? TerminalOutcome::interrupted
                                 : TerminalOutcome::stopped;
    }
    co_return SessionEnding::afterGroup;
}

// Decides how the session is reported, then learns and tears down. This is not a coroutine, so no
// other main-thread task can slip in between the final event and the teardown.
void ReadNowPlaybackCoordinatorPrivate::endSessionRun(ReadNowPlaybackSession& s, SessionEnding ending,
                                                      std::exception_ptr failure)
{
    const auto& request = s.request();
    if (failure) {
        learn(s);
        failSession(s, failure);
    } else {
        switch (ending) {
        case SessionEnding::stopBeforeSynthesis:
            endStoppedSession(s, u"Stopped session before chunk synthesis");
            break;
        case SessionEnding::afterGroup:
            // Completion is reported when all three hold: the session is still current, it was not
            // drained, and no stop came in while the tail was playing.
            if (activeSession.isGeneration(s.generation) && !s.drainedAfterStop &&
                !activeSession.stopRequested) {
                ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(QStringLiteral("Completed and learned"),
                                                                 request.backendID, s.predictive, s.onEvent);
                logInfo(logger, u"playback trace",
                        {{"event", "session_completed"},
                         {"attempt", request.id.toString(QUuid::WithoutBraces).toUpper()},
                         {"backend", request.backendID}});
                s.traceOutcome = TerminalOutcome::completed;
                if (s.traceRecorder)
                    s.traceRecorder->finish(TerminalOutcome::completed);
                s.send(ReadNowPlaybackEvents::SessionCompleted{s.plan.displayTotalChunks});
                s.startNextQueuedAfterTeardown = true;
            }
            break;
        // The session was replaced or stopped earlier, so there is nothing to tell the caller;
        // learning and teardown still take place.
        case SessionEnding::withoutEvents:
        case SessionEnding::none:
            break;
        }
        learn(s);
    }
    // This comes last because it may start the next queued read, which takes over the shared
    // active-session state.
    tearDownActiveSession(s.traceRecorder, s.traceOutcome, s.generation, request.id,
                          s.startNextQueuedAfterTeardown);
}

void ReadNowPlaybackCoordinatorPrivate::learn(ReadNowPlaybackSession& s)
{
    if (!s.predictive)
        return;
    // The stopped event is recorded before the flush so that it is part of the state the predictor
    // holds when its profile events are written out.
    s.predictive->record(ReadNowPredictiveSession::PlaybackEvent::stopped);
    s.predictive->flushProfileEvents();
}

// Reports a session that ended by a stop without an exception. With a normal termination pending,
// the snapshot is left to finishPendingNormalTermination, which has its own copies of the handler
// and the predictor.
void ReadNowPlaybackCoordinatorPrivate::endStoppedSession(ReadNowPlaybackSession& s, QStringView logLine)
{
    const auto& backendID = s.request().backendID;
    if (!normalTermination.pending)
        ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(stoppedStage, backendID, s.predictive, s.onEvent);
    logInfo(logger, logLine, {{"backend", backendID}, {"workersPreserved", true}});
    s.traceOutcome = activeSession.terminationReason == SessionTerminationReason::interrupted
                         ? TerminalOutcome::interrupted
                         : TerminalOutcome::stopped;
    // While a stop is pending the next read must wait for the end of the fade. If it started now,
    // finishPendingNormalTermination would cancel it, since that method clears whichever session
    // is active.
    s.startNextQueuedAfterTeardown = !normalTermination.pending &&
                                     activeSession.terminationReason == SessionTerminationReason::interrupted;
}

// Separates three kinds of failure: a cancellation nobody asked for, which counts as a failed
// session; a cancellation with a termination reason, which is an ordinary stop; and any other
// error.
void ReadNowPlaybackCoordinatorPrivate::failSession(ReadNowPlaybackSession& s, std::exception_ptr error)
{
    // A replaced session reports nothing, as both the event sink and the player now belong to its
    // successor.
    if (!activeSession.isGeneration(s.generation))
        return;
    const auto& request = s.request();
    const auto fail = [&](const QString& message) {
        ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(QStringLiteral("Failed and backed off"),
                                                         request.backendID, s.predictive, s.onEvent);
        return message;
    };
    if (isCancellation(error)) {
        // markSessionStopping stores the reason before the task is cancelled. A cancellation
        // without a reason therefore did not come from a stop or an interruption, and the caller
        // is told that the session failed.
        if (!activeSession.terminationReason) {
            fail({});
            logError(logger, u"Session canceled unexpectedly", {{"backend", request.backendID}});
            ttsService->stopInteractivePlayback(false);
            s.traceOutcome = TerminalOutcome::failed;
            if (s.traceRecorder)
                s.traceRecorder->finish(TerminalOutcome::failed);
            s.send(ReadNowPlaybackEvents::SessionFailed{ReadNowPlaybackMessages::cancelledUnexpectedly});
            s.startNextQueuedAfterTeardown = true;
            return;
        }
        const bool pending = normalTermination.pending.has_value();
        if (!pending)
            ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(stoppedStage, request.backendID, s.predictive,
                                                             s.onEvent);
        logInfo(logger, u"Cancelled session", {{"backend", request.backendID}});
        // During a pending stop the service is still fading this audio, and stopping playback here
        // would cut the fade short.
        if (!pending)
            ttsService->stopInteractivePlayback(true);
        s.traceOutcome = *activeSession.terminationReason == SessionTerminationReason::interrupted
                             ? TerminalOutcome::interrupted
                             : TerminalOutcome::stopped;
        s.startNextQueuedAfterTeardown =
            !pending && *activeSession.terminationReason == SessionTerminationReason::interrupted;
        return;
    }
    const QString message = errorDescription(error, QStringLiteral("Unknown error"));
    fail(message);
    logError(logger, u"playback trace",
             {{"event", "session_failed"},
              {"attempt", request.id.toString(QUuid::WithoutBraces).toUpper()},
              {"backend", request.backendID},
              {"error", message}});
    ttsService->stopInteractivePlayback(false);
    s.traceOutcome = TerminalOutcome::failed;
    if (s.traceRecorder)
        s.traceRecorder->finish(TerminalOutcome::failed);
    s.send(ReadNowPlaybackEvents::SessionFailed{message});
    // A failed read does not hold up the queue: the next one starts after the teardown.
    s.startNextQueuedAfterTeardown = true;
}

// ---- Worker group

Task<void> ReadNowPlaybackCoordinatorPrivate::runWorkerGroup(SessionPtr session)
{
    // The group lives in this frame, and the session holds a plain pointer to it while the loop
    // runs. Submissions and ticks add their children through that pointer.
    WorkGroup<PlaybackWorkEvent> group(co_await currentContext());
    session->group = &group;
    std::exception_ptr error;
    try {
        co_await workerLoop(session, group);
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is stored and
        // thrown again after the join.
        error = std::current_exception();
    }
    // Cleared before the join, so submitNextChunk refuses new work while the remaining children
    // finish.
    session->group = nullptr;
    // Joining on the error path too keeps any child from outliving the group in this frame.
    co_await group.join();
    if (error)
        std::rethrow_exception(error);
}

// One coroutine drives the session. It fills the lanes, then waits for the next child, which is
// either a finished chunk or a tick, and handles it to the end before taking another. The inner
// loop deals with an idle session that still has work, mostly around a suspension. It returns when
// everything is appended, or when the session is stopped or replaced.
Task<void> ReadNowPlaybackCoordinatorPrivate::workerLoop(SessionPtr session,
                                                         WorkGroup<PlaybackWorkEvent>& group)
{
    auto& s = *session;
    const QUuid generation = s.generation;
    const qint64 total = s.totalChunks;
    // The tick is armed before any chunk is submitted, so the group has a child to wait for even
    // if no submission is accepted.
    armReevaluationTick(s, group);
    // A call that cannot submit returns without effect, so running through the full budget does no
    // harm when fewer chunks are missing.
    for (qint64 i = 0; i < s.workerBudget; ++i)
        submitNextChunk(s);
    // With retained audio alone, preparation may be complete and the gate may open here, before a
    // single child has returned.
    co_await completePreparationIfNeeded(session);
    if (co_await openGateAndStartAudio(session))
        co_await appendReadyChunks(session);

    for (;;) {
        bool finish = false;
        // Entered when no synthesis is running but chunks are still to be submitted or appended.
        // Each wait inside may end in a stop, a replacement or a further suspension, so all three
        // are checked after it.
        while (s.inFlightCount == 0 && !(s.nextSubmitIndex >= total && s.nextScheduleIndex >= total)) {
            if (synthesisSuspension.phase.holds(generation)) {
                // With no chunk in flight the loop can report the work as settled, which lets a
                // pending suspension take effect. It then sleeps until submission is allowed
                // again.
                synthesisSuspension.markSettled(generation, activeSession.modelWorkCount == 0);
                co_await synthesisSuspension.waitUntilSubmissionAllowed(generation);
            } else if (!activeSession.needsPreparationAfterSuspension) {
                // The idle state has another cause, for example enough audio prepared ahead. The
                // wait for the next child below covers that, as the tick will come round.
                break;
            }
            if (!activeSession.isGeneration(generation))
                co_return;
            if (activeSession.stopRequested) {
                // A stop that woke the wait ends like any stopped session, so queued reads still follow.
                drainStoppedSession(s, group);
                co_return;
            }
            // Another suspension began while this one was ending: go back and settle again before
            // touching the engine.
            if (synthesisSuspension.phase.holds(generation))
                continue;
            co_await prepareEngineAfterSuspensionIfNeeded(session);
            if (!activeSession.isGeneration(generation))
                co_return;
            if (activeSession.stopRequested) {
                drainStoppedSession(s, group);
                co_return;
            }
            if (synthesisSuspension.phase.holds(generation))
                continue;
            synthesisSuspension.finishResume(generation);
            fillLanesInPlace(s);
            if (co_await openGateAndStartAudio(session))
                co_await appendReadyChunks(session);
        }
        if (s.inFlightCount > 0 || s.nextScheduleIndex < total) {
            // An empty result means that the group has no child left. The loop then goes to its
            // closing steps and does not wait again.
            auto event = co_await group.next();
            // Checked before the event is used: a player failure cancels the timer to wake this
            // wait, and the tick that arrives is merely the messenger.
            throwIfPlaybackFailed(s);
            if (!event) {
                finish = true;
            } else if (std::holds_alternative<PlaybackWorkEvents::Reevaluate>(*event)) {
                // A tick that finds the session stopped or replaced leaves the loop through the
                // closing steps, which tell the two apart.
                if (!activeSession.isGeneration(generation) || activeSession.stopRequested)
                    finish = true;
                else
                    finish = co_await handleTick(session) == LoopStep::finish;
            } else {
                const auto step = co_await handleChunkResult(
                    session, std::get<PreparedChunkSynthesisResult>(std::move(*event)));
                // The result belonged to a session that is no longer current, so the loop ends
                // without draining or reporting.
                if (step == LoopStep::leave)
                    co_return;
            }
            if (!finish)
                continue;
        }
        // Nothing in flight and every chunk handed on, or no child left.
        group.cancelAll();
        if (!activeSession.isGeneration(generation))
            co_return;
        if (activeSession.stopRequested) {
            drainStoppedSession(s, group);
            co_return;
        }
        // Last attempt for a read whose gate never opened, such as one where no child is left to
        // bring more audio. If it still cannot start, the session fails with a message and does
        // not end in silence.
        if (!s.startupGateOpened && !(co_await openGateAndStartAudio(session)))
            throw DomainError(QStringLiteral("ReadNowPlayback"), 1,
                              ReadNowPlaybackMessages::preparedAudioCouldNotStart);
        co_await appendReadyChunks(session);
        co_await completePreparationIfNeeded(session);
        co_return;
    }
}

// Ends a stopped session from inside the loop: children are cancelled, unplayed audio is dropped
// and the stop is reported. The flag set at the end tells playSession not to wait for the player
// and endSessionRun not to report a completion.
void ReadNowPlaybackCoordinatorPrivate::drainStoppedSession(ReadNowPlaybackSession& s,
                                                            WorkGroup<PlaybackWorkEvent>& group)
{
    group.cancelAll();
    s.preparedChunks.clear();
    endStoppedSession(s, u"Stopped session after draining in-flight chunks");
    s.drainedAfterStop = true;
}

// Takes in one synthesised chunk, notes the start-up figures and passes the work unit on to the
// gate step. The generation is checked before anything in the session is changed.
Task<ReadNowPlaybackCoordinatorPrivate::LoopStep>
ReadNowPlaybackCoordinatorPrivate::handleChunkResult(SessionPtr session, PreparedChunkSynthesisResult result)
{
    auto& s = *session;
    const QUuid generation = s.generation;
    if (!activeSession.isGeneration(generation))
        co_return LoopStep::leave;
    // The handling's own unit opens before the submission's ends, so the work never looks settled
    // between the end of the chunk's synthesis and the end of its handling.
    ModelWorkUnit handling = beginModelWork(generation);
    const bool taken = acceptChunkResult(s, result);
    if (!taken) {
        // The session no longer wants audio, so chunks already waiting are dropped along with this
        // one. The loop goes on and finds the stop at its next event or in its closing steps.
        s.preparedChunks.clear();
        logInfo(logger, u"discarding chunk result for stopped session",
                {{"backend", s.request().backendID},
                 {"chunk", chunkNumber(result.chunk.chunkIndex, s.totalChunks)}});
        co_return LoopStep::next;
    }
    const qint64 index = result.chunk.chunkIndex;
    // With several lanes the first result need not be chunk 0. The build time is the time since
    // the start less the preparation: ready after 4.0 s with 1.5 s of preparation gives 2.5. It is
    // held at zero or above.
    if (!s.firstReadyChunkAt) {
        s.firstReadyChunkAt = executor.wallClock();
        const double sinceStart = double(s.sessionStartedAt.msecsTo(*s.firstReadyChunkAt)) / 1000.0;
        s.startup.firstChunkBuildSeconds =
            std::max(0.0, sinceStart - s.startup.workerPreparationSeconds.value_or(0));
    }
    // These figures describe the opening chunk, whichever place it had in the order of arrival.
    if (index == 0) {
        s.startup.firstChunkDurationSeconds = result.chunk.durationSeconds;
        s.startup.firstChunkSynthesisSeconds = result.synthesisDurationSeconds;
        s.startup.firstChunkBackendDiagnostics = result.chunk.backendDiagnostics;
    }
    logInfo(logger, u"chunk ready",
            {{"backend", s.request().backendID},
             {"chunk", chunkNumber(index, s.totalChunks)},
             {"duration", twoDecimals(result.chunk.durationSeconds)},
             {"synthSeconds", twoDecimals(result.synthesisDurationSeconds)}});
    co_await completePreparationIfNeeded(session);
    co_await startupGateStep(session, std::move(handling));
    co_return LoopStep::next;
}

Task<void> ReadNowPlaybackCoordinatorPrivate::startupGateStep(SessionPtr session, ModelWorkUnit handed)
{
    // A local, not the parameter: a coroutine's locals end with its body, its parameters only with its frame.
    ModelWorkUnit handling = std::move(handed);
    auto& s = *session;
    // The lane this chunk has just left is filled before anything else, so synthesis goes on while
    // the gate and the player are dealt with.
    fillWorkerLanes(s);
    const qint64 readyCount = contiguousPreparedCount(s.nextScheduleIndex, s.preparedChunks);
    // With a start position inside the first chunk, the audio before the cue will not be played
    // and so does not count as buffer.
    const double buffered =
        contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks, s.plan.initialChunkSourceUTF16Index);
    if (s.startupGateOpened) {
        co_await steadyPass(session, std::move(handling));
        co_return;
    }
    const auto decision = evaluatePredictiveDecision(s);
    s.send(ReadNowPlaybackEvents::StartupBuffering{readyCount, buffered, s.plan.displayTotalChunks});
    emitAdaptiveDiagnostics(s, QStringLiteral("Waiting for startup gate"), decision);
    if (decision.allowPlayback) {
        // openGateAndStartAudio makes its own decision and can still decline, hence the check of
        // the flag before the steady pass.
        co_await openGateAndStartAudio(session);
        s.lastLoggedGateReason = decision.reason;
        if (s.startupGateOpened)
            co_await steadyPass(session, std::move(handling));
        co_return;
    }
    // Logged when the reason changes, not for each arriving chunk, to keep a long wait readable.
    if (s.lastLoggedGateReason != decision.reason)
        logDebug(logger, u"startup gate waiting",
                 {{"backend", s.request().backendID},
                  {"reason", decision.reason},
                  {"readyChunks", readyCount},
                  {"bufferedSeconds", twoDecimals(buffered)},
                  {"requiredReserve", twoDecimals(decision.requiredReserve)}});
    s.lastLoggedGateReason = decision.reason;
}

Task<void> ReadNowPlaybackCoordinatorPrivate::steadyPass(SessionPtr session, ModelWorkUnit handed)
{
    ModelWorkUnit handling = std::move(handed);
    auto& s = *session;
    // Recomputed on each use, because appends move the schedule index and take chunks out of the
    // map. Figures read earlier in the pass would overstate the buffer.
    const auto readyRun = [&s] {
        return std::pair{contiguousPreparedCount(s.nextScheduleIndex, s.preparedChunks),
                         contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks)};
    };
    {
        const qint64 before = s.workerBudget;
        auto [count, seconds] = readyRun();
        co_await reevaluateWorkerBudget(session, count, seconds);
        fillWorkerLanes(s);
        // When the budget has just dropped, it is evaluated once more with fresh figures before
        // the pass goes on to append.
        if (s.workerBudget < before) {
            std::tie(count, seconds) = readyRun();
            co_await reevaluateWorkerBudget(session, count, seconds);
            fillWorkerLanes(s);
        }
        // An append moves audio from the prepared map to the player, so the budget is judged again
        // on what is left.
        if (co_await appendReadyChunks(session)) {
            std::tie(count, seconds) = readyRun();
            co_await reevaluateWorkerBudget(session, count, seconds);
            fillWorkerLanes(s);
            // The risk ends with an append, not with a comparison of figures; if the deficit is
            // still there, the check below enters it again.
            if (s.bufferRiskActive) {
                if (s.traceRecorder)
                    s.traceRecorder->recordMilestone(
                        QStringLiteral("buffer_risk_recovery"),
                        QStringLiteral("next_chunk=%1,buffered_s=%2")
                            .arg(s.nextScheduleIndex)
                            .arg(QString::asprintf(
                                "%.3f", contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks))),
                        false);
                s.bufferRiskActive = false;
            }
        }
        if (s.nextScheduleIndex < s.totalChunks) {
            co_await completePreparationIfNeeded(session);
            const auto decision = evaluatePredictiveDecision(s);
            const double scheduled = s.predictive ? s.predictive->scheduledSeconds : 0.0;
            // Compares the seconds on the player with the reserve the decision asks for: 3.2
            // scheduled against 5.0 required enters the risk state. The flag keeps repeated passes
            // from recording the same entry again.
            if (scheduled < decision.requiredReserve && !s.bufferRiskActive) {
                s.bufferRiskActive = true;
                if (s.traceRecorder)
                    s.traceRecorder->recordMilestone(QStringLiteral("buffer_risk_entry"),
                                                     QStringLiteral("predicted_delivery_deficit"), false);
            }
            reportNextChunkWait(s, decision);
        }
        std::tie(count, seconds) = readyRun();
        co_await reevaluateWorkerBudget(session, count, seconds);
    }
    // The lanes are filled, so new units are open, before the handling's unit ends.
    fillWorkerLanes(s);
    handling.end();
}

// A tick re-examines the budget, the lanes, the gate and the appends without a new chunk having
// arrived. Each path that returns to the loop arms the next tick, without which an idle session
// would have nothing to wake it.
Task<ReadNowPlaybackCoordinatorPrivate::LoopStep>
ReadNowPlaybackCoordinatorPrivate::handleTick(SessionPtr session)
{
    auto& s = *session;
    switch (beginTickHandling(s)) {
    case TickHandling::endLoop:
        co_return LoopStep::finish;
    // While paused nothing is submitted or appended from here; the tick is armed again so that the
    // loop stays responsive.
    case TickHandling::paused:
        armReevaluationTick(s, *s.group);
        co_return LoopStep::next;
    case TickHandling::reevaluate:
        break;
    }
    co_await reevaluateWorkerBudget(session, contiguousPreparedCount(s.nextScheduleIndex, s.preparedChunks),
                                    contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks));
    fillLanesInPlace(s);
    // The order matters: the gate must be open before appending is tried. If either step yields
    // nothing, or the last chunk has gone, there is no next-chunk wait to report.
    if (!(co_await openGateAndStartAudio(session)) || !(co_await appendReadyChunks(session)) ||
        s.nextScheduleIndex >= s.totalChunks) {
        if (s.group)
            armReevaluationTick(s, *s.group);
        co_return LoopStep::next;
    }
    co_await completePreparationIfNeeded(session);
    const auto decision = evaluatePredictiveDecision(s);
    reportNextChunkWait(s, decision);
    if (s.group)
        armReevaluationTick(s, *s.group);
    co_return LoopStep::next;
}

// ---- Submission and synthesis

void ReadNowPlaybackCoordinatorPrivate::submitNextChunk(ReadNowPlaybackSession& s)
{
    const QUuid generation = s.generation;
    // Submits at most one chunk. Each condition that forbids it returns silently, and callers that
    // loop see the lack of progress from an unchanged submit index.
    if (!activeSession.isGeneration(generation) || activeSession.stopRequested || !s.group)
        return;
    if (synthesisSuspension.phase.holds(generation))
        return;
    // After a suspension the engine is prepared again before any lane is filled, so the reload
    // counts as cold and is never learned as warm work.
    if (activeSession.needsPreparationAfterSuspension)
        return;
    synthesisSuspension.finishResume(generation);
    // The count of running chunks is held to the current budget, so after a reduction no lane is
    // refilled until enough of them have finished.
    if (s.inFlightCount >= s.workerBudget)
        return;
    // Steps over chunks that are already there or under way. With chunk 2 retained and the index
    // at 2, chunk 3 is submitted.
    while (s.nextSubmitIndex < s.totalChunks &&
           (s.preparedChunks.count(s.nextSubmitIndex) || s.inFlightChunkIndices.count(s.nextSubmitIndex)))
        ++s.nextSubmitIndex;
    if (s.nextSubmitIndex >= s.totalChunks)
        return;
    // Far enough ahead: a later tick submits once playback has caught up.
    if (preparedAhead.isFull(s, true))
        return;
    const qint64 p = s.nextSubmitIndex;
    const auto& chunk = s.plan.chunks[p];
    // Spreads chunks over the lanes in turn: with a budget of 3, chunk 7 prefers lane 1. The lower
    // bound of one keeps the remainder from dividing by zero.
    const qint64 lane = p % std::max<qint64>(s.workerBudget, 1);
    logInfo(logger, u"chunk submitted",
            {{"backend", s.request().backendID},
             {"chunk", chunkNumber(p, s.totalChunks)},
             {"preferredWorker", lane}});
    s.send(ReadNowPlaybackEvents::ChunkSynthesizing{s.plan.displayNumber(p), s.plan.displayTotalChunks});
    if (s.traceRecorder && !s.traceRecorder->isFinished())
        s.traceRecorder->recordChunkSubmitted(chunk.index, lane);
    // All counts are updated before the worker is added, so the next call already sees this chunk
    // as taken.
    s.nextSubmitIndex = p + 1;
    ++s.inFlightCount;
    // The skip loop above looks up positions in this set, so the index a chunk carries must equal
    // its position in the plan.
    s.inFlightChunkIndices.insert(chunk.index);
    if (s.predictive)
        s.predictive->chunkSubmitted(chunk.index, s.workerBudget);
    // One read-only copy of the plan is made at the first submission and shared by all workers,
    // which spares a copy for each chunk.
    if (!s.workerPlan)
        s.workerPlan = std::make_shared<const ReadNowPlaybackPlan>(s.plan);
    // The work unit is opened here and handed to the worker, so the submission counts as model
    // work from this moment. The flag before the lane marks the plan's last chunk.
    s.group->add(chunkWorker(ttsService, s.overrideApplier, onFinalChunk, s.workerPlan, chunk,
                             p == s.totalChunks - 1, lane, beginModelWork(generation), s.predictive));
}

// Submits until the lanes are full or a call makes no progress. After each submission the index is
// also moved past chunks that are already prepared, so it can reach the end of the plan without a
// further call.
void ReadNowPlaybackCoordinatorPrivate::fillWorkerLanes(ReadNowPlaybackSession& s)
{
    while (s.inFlightCount < s.workerBudget) {
        const qint64 before = s.nextSubmitIndex;
        submitNextChunk(s);
        if (s.nextSubmitIndex == before)
            return;
        s.nextSubmitIndex = ReadNowPlaybackCoordinator::contiguousReadyIndex(s.nextSubmitIndex, s.totalChunks,
                                                                             s.preparedChunks);
    }
}

// As fillWorkerLanes, but the index stays where submitNextChunk left it. With five chunks and
// chunk 4 retained, submitting chunk 3 leaves the index at 4 until another call skips it.
void ReadNowPlaybackCoordinatorPrivate::fillLanesInPlace(ReadNowPlaybackSession& s)
{
    while (s.inFlightCount < s.workerBudget) {
        const qint64 before = s.nextSubmitIndex;
        submitNextChunk(s);
        if (s.nextSubmitIndex == before)
            return;
    }
}

Task<void> ReadNowPlaybackCoordinatorPrivate::prepareEngineAfterSuspensionIfNeeded(SessionPtr session)
{
    auto& s = *session;
    if (!activeSession.needsPreparationAfterSuspension)
        co_return;
    // Nothing is left to synthesise, so the engine is not loaded again and the request for it is
    // dropped.
    if (s.nextSubmitIndex >= s.totalChunks) {
        activeSession.needsPreparationAfterSuspension = false;
        co_return;
    }
    // A new suspension has begun. The flag stays set, so the preparation is made up for when the
    // loop comes round again.
    if (synthesisSuspension.phase.holds(s.generation))
        co_return;
    const double start = executor.uptime();
    {
        ModelWorkUnit work = beginModelWork(s.generation);
        co_await ttsService->prepareBackend(s.request().backendID, s.request().voiceID, int(s.workerBudget));
    }
    // The load may have taken long enough for a stop or a replacement. The cancellation travels to
    // failSession, which goes by the generation and the termination reason.
    if (!activeSession.isGeneration(s.generation) || activeSession.stopRequested)
        throw CancellationError();
    if (s.predictive) {
        // After the reload each lane starts cold, so as many submissions as there are lanes are
        // marked cold and kept apart from warm timings.
        s.predictive->coldSubmissionsRemaining = std::max<qint64>(s.workerBudget, 1);
        s.predictive->controller().recordRuntimeAcquisition(executor.uptime() - start);
    }
    // Cleared after the backend is ready; until then submitNextChunk refuses every chunk.
    activeSession.needsPreparationAfterSuspension = false;
}

// ---- Preparation complete

Task<void> ReadNowPlaybackCoordinatorPrivate::completePreparationIfNeeded(SessionPtr session)
{
    auto& s = *session;
    // Preparation is complete when nothing is left to submit and appended plus waiting chunks
    // cover the plan. Of 10 chunks, 6 appended and 4 waiting is complete; with 3 waiting, one is
    // still being synthesised.
    if (s.nextSubmitIndex < s.totalChunks ||
        s.nextScheduleIndex + qint64(s.preparedChunks.size()) < s.totalChunks || s.allChunksPreparedSent)
        co_return;
    // Set before the wait below, so the event and the milestone are sent once however often this
    // is called.
    s.allChunksPreparedSent = true;
    // With no synthesis left the extra workers are given up. This is left out while a suspension
    // holds the session, as it would be new model work.
    if (s.preferredWorkerCount >= 2 && s.workerBudget >= 2 &&
        !synthesisSuspension.phase.holds(s.generation)) {
        const qint64 previous = s.workerBudget;
        {
            ModelWorkUnit work = beginModelWork(s.generation);
            co_await ttsService->applyNativeWorkerBudget(s.request().backendID, 1);
        }
        logInfo(logger, u"adaptive worker budget collapsed after preparation completed",
                {{"backend", s.request().backendID}, {"previous", previous}, {"current", 1}});
        if (s.traceRecorder)
            s.traceRecorder->recordMilestone(
                QStringLiteral("worker_budget_change"),
                QStringLiteral("previous=%1,current=1,reason=all_prepared").arg(previous), true,
                QStringLiteral("all_prepared"));
        s.workerBudget = 1;
    }
    emitAdaptiveDiagnostics(s, QStringLiteral("Preparing complete"), std::nullopt);
    logDebug(logger, u"all chunks prepared",
             {{"backend", s.request().backendID}, {"totalChunks", s.totalChunks}});
    s.send(ReadNowPlaybackEvents::AllChunksPrepared{s.plan.displayTotalChunks});
    if (s.traceRecorder)
        s.traceRecorder->recordMilestone(QStringLiteral("all_chunks_prepared"),
                                         QStringLiteral("total_chunks=%1").arg(s.totalChunks), true);
}

// ---- Start gate and appending

Task<bool> ReadNowPlaybackCoordinatorPrivate::openGateAndStartAudio(SessionPtr session)
{
    auto& s = *session;
    // Callers use the result as "audio is running", so an open gate answers true without starting
    // anything again.
    if (s.startupGateOpened)
        co_return true;
    const qint64 readyCount = contiguousPreparedCount(s.nextScheduleIndex, s.preparedChunks);
    const double buffered =
        contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks, s.plan.initialChunkSourceUTF16Index);
    if (readyCount < 1)
        co_return false;
    const auto decision = evaluatePredictiveDecision(s);
    if (!decision.allowPlayback)
        co_return false;
    // Kept from the first attempt that gets this far. The wait runs from the first synthesised
    // chunk; a session playing retained audio has no such moment and records zero.
    if (!s.startup.startupGateWaitSeconds)
        s.startup.startupGateWaitSeconds =
            s.firstReadyChunkAt
                ? std::max(0.0, double(s.firstReadyChunkAt->msecsTo(executor.wallClock())) / 1000.0)
                : 0.0;
    s.startup.startupGateReadyCount = readyCount;
    s.startup.startupGateBufferedSeconds = buffered;
    s.lastDecision = decision;
    if (s.predictive)
        s.predictive->recordStartup(decision, readyCount, *s.startup.startupGateWaitSeconds);
    if (s.traceRecorder)
        s.traceRecorder->noteGateWait(*s.startup.startupGateWaitSeconds);
    const auto& request = s.request();
    logInfo(logger, u"startup gate predictive-opened",
            {{"backend", request.backendID},
             {"reason", decision.reason},
             {"readyChunks", readyCount},
             {"bufferedSeconds", twoDecimals(buffered)},
             {"requiredReserve", twoDecimals(decision.requiredReserve)},
             {"uncertainty", twoDecimals(decision.uncertainty)}});
    if (s.traceRecorder)
        s.traceRecorder->recordMilestone(QStringLiteral("startup_gate_opened"),
                                         QStringLiteral("reason=%1").arg(decision.reason), true);
    // The player is opened with the sample rate of the first chunk to be played, so that chunk has
    // to be at hand.
    const auto first = s.preparedChunks.find(s.nextScheduleIndex);
    if (first == s.preparedChunks.end())
        co_return false;
    logInfo(logger, u"playback trace",
            {{"event", "session_started"},
             {"attempt", request.id.toString(QUuid::WithoutBraces).toUpper()},
             {"backend", request.backendID}});
    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    const QUuid expected = request.id;
    // The recorder and the event sink are captured directly, since the active-session fields may
    // have been cleared or refilled by the time sound is detected.
    const auto recorder = s.traceRecorder;
    const auto sink = s.onEvent;
    FirstAudibleOutputHandler onFirstAudible = [weak, expected, recorder, sink](const QUuid& received,
                                                                                const QDateTime& detectedAt) {
        auto self = weak.lock();
        if (!self)
            return;
        // Two matches are needed: the sound must come from this request, and this request must
        // still be the active one. Otherwise a late report would be credited to the wrong read.
        if (received == expected && self->activeSession.requestID == expected) {
            if (recorder && !recorder->firstSoundSeconds())
                recorder->noteFirstSound();
            if (sink)
                sink(ReadNowPlaybackEvents::FirstAudibleOutput{detectedAt});
            return;
        }
        logError(self->logger, u"playback trace",
                 {{"event", "first_audible_rejected"},
                  {"expectedAttempt", expected.toString(QUuid::WithoutBraces).toUpper()},
                  {"receivedAttempt", received.toString(QUuid::WithoutBraces).toUpper()}});
    };
    co_await ttsService->startStreamingPlaybackSession(request.id, first->second.sampleRate, onFirstAudible);
    s.audioStartMetrics = ttsService->startupAudioMetrics();
    if (s.predictive)
        s.predictive->record(ReadNowPredictiveSession::PlaybackEvent::playing);
    // Set after the player has started. If the start throws, the gate stays closed and the error
    // ends the session.
    s.startupGateOpened = true;
    emitAdaptiveDiagnostics(s, QStringLiteral("Startup gate opened"), decision);
    co_return true;
}

Task<bool> ReadNowPlaybackCoordinatorPrivate::appendReadyChunks(SessionPtr session)
{
    auto& s = *session;
    // Returns whether at least one chunk was handed to the player. Before the gate opens, and
    // during a pause, chunks stay in the map.
    if (!s.startupGateOpened || activeSession.isPaused)
        co_return false;
    const auto& plan = s.plan;
    auto& predictive = s.predictive;
    // Asks the player directly in case it has run dry and the buffer handler has not reported it.
    // Once recovery is required the starvation is already on record, so the question is skipped.
    const auto timeline = predictive && !predictive->recoveryRequired()
                              ? ttsService->streamingPlaybackTimelineSnapshot()
                              : std::nullopt;
    if (timeline && timeline->state == StreamingPlaybackTimelineState::starved) {
        predictive->record(ReadNowPredictiveSession::PlaybackEvent::starved);
        if (s.traceRecorder)
            s.traceRecorder->starvationBegan(predictive->nextAppendIndex, 0);
        s.send(ReadNowPlaybackEvents::PlaybackStarved{plan.displayNumber(predictive->nextAppendIndex),
                                                      plan.displayTotalChunks});
    }
    bool recovers = false;
    double recoveryBufferedSeconds = 0;
    // After running dry, appends wait until the decision allows playback again. Handing over each
    // chunk as it arrived could start and stop the sound in short bursts.
    if (predictive && predictive->recoveryRequired()) {
        if (!evaluatePredictiveDecision(s).allowPlayback)
            co_return false;
        recovers = true;
        // Read before the loop, which takes these chunks out of the map.
        recoveryBufferedSeconds = contiguousPreparedSeconds(s.nextScheduleIndex, s.preparedChunks);
    }
    bool appended = false;
    for (;;) {
        // Chunks go to the player strictly in plan order. If 5 is ready and 4 is not, the loop
        // ends here and 5 waits.
        const auto it = s.preparedChunks.find(s.nextScheduleIndex);
        if (it == s.preparedChunks.end())
            co_return appended;
        // Saved audio of a replay waits as files, not as samples on the player, until it is near.
        if (preparedAhead.isFull(s, false))
            co_return appended;
        // The chunk leaves the map before the wait below, so it is no longer counted as prepared
        // while it is being scheduled.
        PreparedAudioChunk chunk = std::move(it->second);
        s.preparedChunks.erase(it);
        // Checked for each chunk, because a stop can arrive while the previous one was being
        // scheduled.
        if (!activeSession.isGeneration(s.generation) || activeSession.stopRequested) {
            s.preparedChunks.clear();
            co_return appended;
        }
        const qint64 index = s.nextScheduleIndex;
        const double t0 = executor.uptime();
        std::optional<std::int64_t> startFrame;
        // Looks up where inside the first chunk to begin. Without word timing, with a position
        // outside the chunk's text or with no playable cue, the start frame stays empty.
        if (index == 0 && plan.initialChunkSourceUTF16Index && chunk.wordTiming) {
            const qint64 source = *plan.initialChunkSourceUTF16Index;
            if (source >= 0 && source < chunk.wordTiming->sourceUTF16Length())
                if (const auto cue = chunk.wordTiming->playableCue(source))
                    startFrame = cue->startFrame;
        }
        const auto start = co_await ttsService->schedulePreparedChunk(chunk, startFrame);
        if (predictive)
            predictive->controller().recordSchedulingOverhead(executor.uptime() - t0);
        // The first append after running dry closes the starvation; further chunks in the same
        // call are ordinary ones.
        if (recovers && !appended) {
            if (s.traceRecorder)
                s.traceRecorder->starvationRecovered(index, recoveryBufferedSeconds);
            if (predictive)
                predictive->chunkAppended();
        }
        // Reports the frame the service really applied, which need not be the one asked for. Frame
        // 36000 at 24000 samples per second is 1.5 s; a missing sample rate gives 0.
        if (index == 0 && plan.initialChunkSourceUTF16Index) {
            s.send(ReadNowPlaybackEvents::PlaybackLocationResolved{
                plan.displayChunkOffset,
                chunk.sampleRate > 0 ? double(start.appliedFrame) / chunk.sampleRate : 0.0,
                start.appliedFrame, start.usedPreciseTiming});
            if (s.traceRecorder)
                s.traceRecorder->recordMilestone(
                    QStringLiteral("inside_chunk_seek"),
                    QStringLiteral("original_chunk=%1,precise=%2,applied_frame=%3")
                        .arg(plan.displayChunkOffset)
                        .arg(start.usedPreciseTiming ? "true" : "false")
                        .arg(start.appliedFrame),
                    true);
        }
        s.audioStartMetrics = ttsService->startupAudioMetrics();
        logInfo(logger, u"chunk appended",
                {{"backend", s.request().backendID},
                 {"chunk", chunkNumber(index, s.totalChunks)},
                 {"source", s.retainedChunkIndices.count(chunk.chunkIndex) ? "retained" : "fresh"}});
        s.send(ReadNowPlaybackEvents::ChunkPlaying{plan.displayNumber(index), plan.displayTotalChunks,
                                                   plan.chunks[index].text, chunk.durationSeconds,
                                                   chunk.wordTiming});
        if (s.traceRecorder) {
            s.traceRecorder->recordChunkScheduled(chunk.chunkIndex);
            // The margin is what stands ready behind this chunk. It starts at the following index
            // because the schedule index has not moved yet.
            if (index + 1 < s.totalChunks)
                s.traceRecorder->noteBufferMargin(contiguousPreparedSeconds(index + 1, s.preparedChunks));
        }
        // Every chunk refreshes the live figures: a long read otherwise shows its first chunk's for minutes.
        emitAdaptiveDiagnostics(s,
                                index == 0 ? QStringLiteral("First chunk playing")
                                           : QStringLiteral("Streaming chunk %1 of %2")
                                                 .arg(plan.displayNumber(index))
                                                 .arg(plan.displayTotalChunks),
                                std::nullopt);
        appended = true;
        // Advanced after the chunk has been scheduled, so a scheduling error does not count it as
        // handed over. The predictor's own index follows at once, as starvation events take their
        // chunk number from it.
        s.nextScheduleIndex = index + 1;
        if (predictive)
            predictive->nextAppendIndex = s.nextScheduleIndex;
    }
}

void ReadNowPlaybackCoordinatorPrivate::emitAdaptiveDiagnostics(
    ReadNowPlaybackSession& s, const QString& stage,
    const std::optional<AdaptivePlaybackController::Decision>& decision)
{
    s.stage = stage;
    auto snapshot = sessionDiagnosticsSnapshot(s);
    // The reserve of the given decision fills in when the active predictor has no decision of its
    // own yet.
    if (!(activeSession.predictive && activeSession.predictive->lastDecision) && decision)
        snapshot.targetStartupBufferedSeconds = decision->requiredReserve;
    s.send(ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated{std::move(snapshot)});
}

void ReadNowPlaybackCoordinatorPrivate::handlePlaybackBufferState(const SessionPtr& session,
                                                                  const QUuid& requestID,
                                                                  StreamingPlaybackTimelineState state)
{
    auto& s = *session;
    // Ignores reports from another request or generation, and silence that is expected after a
    // stop or during a pause. A starvation already awaiting recovery is not recorded a second
    // time.
    if (requestID != s.request().id || !activeSession.isGeneration(s.generation) ||
        activeSession.stopRequested || activeSession.isPaused ||
        state != StreamingPlaybackTimelineState::starved || !s.predictive || s.predictive->recoveryRequired())
        return;
    s.predictive->record(ReadNowPredictiveSession::PlaybackEvent::starved);
    if (s.traceRecorder)
        s.traceRecorder->starvationBegan(s.predictive->nextAppendIndex, 0);
    s.send(ReadNowPlaybackEvents::PlaybackStarved{s.plan.displayNumber(s.predictive->nextAppendIndex),
                                                  s.plan.displayTotalChunks});
    // Ends the timer's wait so that the loop reacts to the empty player now.
    if (s.timer)
        s.timer->timer().cancel();
}

void ReadNowPlaybackCoordinatorPrivate::handlePlaybackFailure(const SessionPtr& session,
                                                              const QUuid& requestID, const QString& message)
{
    auto& s = *session;
    // The first failure is kept; later ones for the same session are ignored, so the caller is
    // told what went wrong first.
    if (requestID != s.request().id || !activeSession.isGeneration(s.generation) || s.playbackFailure)
        return;
    s.playbackFailure = message;
    // The loop may be waiting for a chunk that is far off: the tick wakes it to end the session.
    if (s.timer)
        s.timer->timer().cancel();
}

} // namespace vz
