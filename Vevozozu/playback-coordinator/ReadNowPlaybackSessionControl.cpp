// The coordinator's public operations: enqueue, session start, stop with its fade and backstop,
// interrupt, pause, resume, suspension for a runtime unload, and the session teardown.

#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackCoordinatorPrivate.h"

#include "platform/log/Log.h"

namespace vz {

using TerminalOutcome = ReadNowPlaybackDiagnosticTrace::TerminalOutcome;

// A new request takes one of three paths: it waits while a stop is pending, starts at once when no
// session task exists, or joins the queue behind the running session. A request that replaces also
// asks for that session to be ended as interrupted, and finishPendingNormalTermination then starts
// it from the queue.
void ReadNowPlaybackCoordinatorPrivate::enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue,
                                                ReadNowPlaybackEventHandler onEvent)
{
    resumeSynthesisAfterSuspension();
    const auto queue = [&] {
        if (appendsToQueue) {
            // The reported number is the queue length after the push, so it is a one-based place:
            // with two reads already waiting, the new one gets 3.
            queuedRequests.push_back({std::move(plan), onEvent});
            if (onEvent)
                onEvent(ReadNowPlaybackEvents::Queued{qint64(queuedRequests.size())});
        } else {
            // Replacing drops every read that was waiting, not just the one playing. The dropped
            // ones get no event from here.
            queuedRequests = {PendingRequest{std::move(plan), onEvent}};
        }
    };
    if (normalTermination.pending) {
        queue();
        return;
    }
    if (!activeSession.task) {
        startSession(std::move(plan), std::move(onEvent));
        return;
    }
    // The request has to be in the queue before the stop is requested, because the end of the stop
    // takes its next read from there. The lambda has moved the plan away by then.
    const bool replaces = !appendsToQueue;
    queue();
    if (replaces)
        requestNormalTermination(SessionTerminationReason::interrupted, [onEvent](ReadNowStopResult result) {
            if (onEvent)
                onEvent(stopEvent(result));
        });
}

void ReadNowPlaybackCoordinatorPrivate::startSession(ReadNowPlaybackPlan plan,
                                                     ReadNowPlaybackEventHandler onEvent)
{
    // An empty plan is refused before any shared state is touched, so the state of the session
    // before it stays as it was.
    if (plan.chunks.isEmpty()) {
        if (onEvent)
            onEvent(ReadNowPlaybackEvents::SessionFailed{ReadNowPlaybackMessages::emptyPlan});
        return;
    }
    synthesisSuspension.reset();
    activeSession.modelWorkCount = 0;
    activeSession.needsPreparationAfterSuspension = false;
    // Each start gets its own generation. Later steps and callbacks compare it with the current
    // one after every wait that matters, which is how leftovers of an earlier session recognise
    // that they no longer count.
    const QUuid generation = QUuid::createUuid();
    activeSession.generation = generation;
    activeSession.onEvent = onEvent;
    activeSession.didPause = false;
    activeSession.clearPause();
    activeSession.terminationReason.reset();
    activeSession.stopRequested = false;
    activeSession.traceRecorder = makeTraceRecorder(plan, onEvent);

    auto session = std::make_shared<ReadNowPlaybackSession>();
    session->generation = generation;
    session->totalChunks = plan.chunks.size();
    session->traceRecorder = activeSession.traceRecorder;
    // Events reach the caller only while this session is the current one.
    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    session->onEvent = [weak, generation, onEvent](const ReadNowPlaybackEvent& event) {
        auto self = weak.lock();
        if (self && self->activeSession.isGeneration(generation) && onEvent)
            onEvent(event);
    };
    // The ids are copied before the plan is moved into the session two lines on; the chunk count
    // and the trace recorder were taken from it earlier for the same reason.
    activeSession.requestID = plan.request.id;
    activeSession.backendID = plan.request.backendID;
    session->plan = std::move(plan);
    activeSession.task = spawn(executor, runSession(weak, session));
}

// A stop has two halves. This half marks the session, cancels synthesis and the task, and starts
// the fade; finishPendingNormalTermination does the rest when the fade ends or the backstop fires.
// While one stop is pending a second is refused with false, and its completion is not called.
bool ReadNowPlaybackCoordinatorPrivate::requestNormalTermination(SessionTerminationReason reason,
                                                                 ReadNowStopCompletion onCompletion)
{
    if (normalTermination.pending) {
        logInfo(logger, u"normal termination ignored: a terminal stop is already pending");
        return false;
    }
    // This is set before the task is cancelled, because the session's own ending looks at it to
    // leave the fading audio, the final snapshot and the next queued read to this stop. The event
    // handler and the predictor are copied here since the session's teardown may clear them before
    // the fade is over.
    normalTermination.pending = PendingNormalTermination{reason, std::move(onCompletion),
                                                         activeSession.onEvent, activeSession.predictive};
    markSessionStopping(reason);
    ttsService->cancelInteractiveSynthesis();
    latestCancellationProgressAt = executor.wallClock();
    if (activeSession.task)
        activeSession.task->cancel();
    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    ttsService->fadeOutAndStopPlayback(
        stopFadeOutNanoseconds(reason, ttsService->pauseResumeFadeOutDurationNanoseconds()),
        // A fade that another stop superseded ends this stop too: the audio is going either way.
        [weak](PlaybackFadeOutcome) {
            if (auto self = weak.lock())
                self->finishPendingNormalTermination();
        });
    armNormalTerminationBackstop();
    return true;
}

namespace {

// Just a weak pointer is held during the sleep, so a waiting backstop does not keep the
// coordinator alive. If the fade has finished the stop by then, there is nothing pending and the
// task ends quietly.
Task<void> backstop(std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak, double seconds)
{
    co_await sleepFor(seconds);
    auto self = weak.lock();
    if (!self || !self->normalTermination.pending)
        co_return;
    logError(self->logger, u"pending stop exceeded the coordinator backstop; forcing completion");
    self->finishPendingNormalTermination();
}

} // namespace

void ReadNowPlaybackCoordinatorPrivate::armNormalTerminationBackstop()
{
    if (normalTermination.backstopTask)
        normalTermination.backstopTask->cancel();
    // The limit is kept in nanoseconds and the sleep takes seconds: 1500000000 becomes 1.5.
    normalTermination.backstopTask =
        spawn(executor, backstop(weak_from_this(), double(normalTermination.backstopNanoseconds) / 1e9));
}

// Reached from the fade's completion or from the backstop, whichever comes first; the later one
// finds nothing pending and returns.
void ReadNowPlaybackCoordinatorPrivate::finishPendingNormalTermination()
{
    if (!normalTermination.pending)
        return;
    // The record is moved out and the slot emptied first, so the completion below, and any read it
    // enqueues, sees no pending stop.
    const PendingNormalTermination pending = std::move(*normalTermination.pending);
    normalTermination.pending.reset();
    if (normalTermination.backstopTask) {
        // When the backstop itself called this, it cancels the task it is running in. That does no
        // harm to the work below, as the call is the backstop's last statement and nothing here
        // waits.
        normalTermination.backstopTask->cancel();
        normalTermination.backstopTask.reset();
    }
    if (activeSession.backendID && pending.sessionOnEvent)
        ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(QStringLiteral("Stopped or interrupted"),
                                                         *activeSession.backendID, pending.predictive,
                                                         pending.sessionOnEvent);
    // With no generation set, whatever is left of the old session fails its next generation check
    // and leaves without events.
    activeSession.generation.reset();
    synthesisSuspension.reset();
    activeSession.modelWorkCount = 0;
    activeSession.needsPreparationAfterSuspension = false;
    activeSession.clearPause();
    if (activeSession.task) {
        activeSession.task->cancel();
        activeSession.task.reset();
    }
    activeSession.traceRecorder.reset();
    activeSession.predictive.reset();
    activeSession.reevaluationTimer.reset();
    ttsService->setPlaybackBufferStateHandler({});
    ttsService->setPlaybackFailureHandler({});
    activeSession.requestID.reset();
    activeSession.backendID.reset();
    activeSession.stopRequested = false;
    activeSession.terminationReason.reset();
    latestCancellationProgressAt.reset();
    ttsService->setFirstAudibleOutputHandler({});
    // The completion runs after the shared state is cleared, so it may enqueue a new read, which
    // then starts directly.
    if (pending.onCompletion)
        pending.onCompletion(stopResult(pending.reason));
    // If the completion has already started a read, the idle check in the call keeps a second one
    // from starting beside it.
    if (pending.reason == SessionTerminationReason::interrupted)
        startNextQueuedRequestIfIdle();
}

// The state every stop shares: no more work, no pause, no suspension, the trace and the learning told.
void ReadNowPlaybackCoordinatorPrivate::markSessionStopping(SessionTerminationReason reason)
{
    activeSession.terminationReason = reason;
    activeSession.stopRequested = true;
    synthesisSuspension.reset();
    activeSession.isPaused = false;
    activeSession.needsPreparationAfterSuspension = false;
    // Without this id a pause fade still under way no longer matches when it completes, and so
    // cannot mark the stopping session as paused.
    activeSession.pauseRequestID.reset();
    if (activeSession.traceRecorder)
        activeSession.traceRecorder->finish(terminalOutcome(reason));
    if (activeSession.predictive)
        activeSession.predictive->record(ReadNowPredictiveSession::PlaybackEvent::stopped);
}

// The immediate form of a stop, without fade or pending record. Since nothing is pending, the
// cancelled session ends itself and its teardown starts the next queued read.
void ReadNowPlaybackCoordinatorPrivate::interruptActiveSession()
{
    markSessionStopping(SessionTerminationReason::interrupted);
    ttsService->stopInteractivePlayback(true);
    latestCancellationProgressAt = executor.wallClock();
    if (activeSession.task)
        activeSession.task->cancel();
}

void ReadNowPlaybackCoordinatorPrivate::endWithOwner()
{
    ownerGone = true;
    queuedRequests.clear();
    // Dropped without being called. A fade completion that arrives later finds nothing pending and
    // does nothing.
    normalTermination.pending.reset(); // its completion is the owner's
    activeSession.onEvent = {};
    activeSession.generation.reset(); // the session's events and its teardown's no longer reach a caller
    ttsService->setFirstAudibleOutputHandler({});
    ttsService->setPlaybackBufferStateHandler({});
    ttsService->setPlaybackFailureHandler({});
    if (activeSession.task) {
        ttsService->stopInteractivePlayback(true);
        activeSession.task->cancel();
    }
    if (normalTermination.backstopTask)
        normalTermination.backstopTask->cancel();
}

// The session counts as paused once the fade has completed, not when the pause is asked for. Until
// then isPaused stays false and chunks can still be appended.
void ReadNowPlaybackCoordinatorPrivate::pause(std::optional<std::uint64_t> fadeDurationNanoseconds,
                                              std::function<void()> completion)
{
    if (normalTermination.pending) {
        logInfo(logger, u"pause ignored: a terminal stop is pending");
        return;
    }
    const auto generation = activeSession.generation;
    const QUuid pauseID = QUuid::createUuid();
    // A second pause replaces this id and a stop clears it, so the completion of the earlier fade
    // is ignored, and so is the caller's completion handed in with it.
    activeSession.pauseRequestID = pauseID;
    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    // Without a duration the service fades over the user's pause setting.
    ttsService->pausePlayback(
        fadeDurationNanoseconds.value_or(0), !fadeDurationNanoseconds.has_value(),
        [weak, generation, pauseID, completion](PlaybackFadeOutcome outcome) {
            auto self = weak.lock();
            // A superseded pause fade never paused the player.
            if (!self || outcome == PlaybackFadeOutcome::cancelled ||
                self->activeSession.generation != generation || self->activeSession.pauseRequestID != pauseID)
                return;
            self->activeSession.didPause = true;
            self->activeSession.isPaused = true;
            if (self->activeSession.predictive)
                self->activeSession.predictive->record(ReadNowPredictiveSession::PlaybackEvent::paused);
            if (self->activeSession.traceRecorder)
                self->activeSession.traceRecorder->pauseTookEffect();
            if (completion)
                completion();
        });
}

void ReadNowPlaybackCoordinatorPrivate::resume()
{
    // Audio a stop is fading out must never become audible again.
    if (normalTermination.pending) {
        logInfo(logger, u"resume ignored: a terminal stop is pending");
        return;
    }
    resumeSynthesisAfterSuspension();
    activeSession.clearPause();
    if (activeSession.predictive)
        activeSession.predictive->record(ReadNowPredictiveSession::PlaybackEvent::resumed);
    if (activeSession.traceRecorder)
        activeSession.traceRecorder->resumeAfterPause();
    ttsService->resumePlayback();
    // Cancelling the timer wakes the worker loop early, so waiting chunks are looked at now and
    // not at the next regular tick.
    if (activeSession.reevaluationTimer)
        activeSession.reevaluationTimer->timer().cancel();
}

void ReadNowPlaybackCoordinatorPrivate::resumeSynthesisAfterSuspension()
{
    if (!activeSession.generation) {
        synthesisSuspension.reset();
        return;
    }
    const QUuid generation = *activeSession.generation;
    // Only a suspension that was fully reached calls for preparing the engine again; one still
    // being requested does not. The phase must be read before beginResume is called.
    if (synthesisSuspension.phase == ReadNowSynthesisSuspension::Phase::suspended(generation))
        activeSession.needsPreparationAfterSuspension = true;
    synthesisSuspension.beginResume(generation);
}

bool ReadNowPlaybackCoordinatorPrivate::isSynthesisSuspended() const
{
    return activeSession.generation && synthesisSuspension.isSuspended(*activeSession.generation);
}

// Succeeds for a paused session with no stop under way. The request is told whether model work is
// already at rest; if it is not, the worker loop reports that later through markSettled.
Task<bool> ReadNowPlaybackCoordinatorPrivate::suspendSynthesisForRuntimeUnload()
{
    if (!activeSession.generation || !activeSession.task || !activeSession.isPaused ||
        activeSession.stopRequested || normalTermination.pending)
        co_return false;
    auto self = shared_from_this();
    const QUuid generation = *activeSession.generation;
    const bool suspended =
        co_await synthesisSuspension.request(generation, activeSession.modelWorkCount == 0);
    // Checked again after the wait, during which the user may have resumed, stopped or replaced
    // the session.
    co_return suspended&& activeSession.isGeneration(generation) && activeSession.isPaused &&
        !activeSession.stopRequested;
}

void ReadNowPlaybackCoordinatorPrivate::startNextQueuedRequestIfIdle()
{
    if (activeSession.task || queuedRequests.isEmpty())
        return;
    PendingRequest next = queuedRequests.takeFirst();
    startSession(std::move(next.plan), std::move(next.onEvent));
}

// Three cases: the session is still current and everything it owns is cleared; a stop has already
// cleared the generation and the remaining references and handlers go; or a newer session is
// current and its state and handlers must be left alone.
void ReadNowPlaybackCoordinatorPrivate::tearDownActiveSession(
    const std::shared_ptr<DetailedPlaybackTraceRecorder>& recorder, TerminalOutcome outcome,
    const QUuid& generation, const QUuid& requestID, bool startNextQueued)
{
    if (recorder)
        recorder->finish(outcome);
    if (activeSession.isGeneration(generation)) {
        synthesisSuspension.reset();
        activeSession.modelWorkCount = 0;
        activeSession.needsPreparationAfterSuspension = false;
        activeSession.clearPause();
        // Dropping the handle is what makes the coordinator idle. It must happen before the next
        // queued read is started below, which is refused while a task is set.
        activeSession.task.reset();
        activeSession.predictive.reset();
        activeSession.reevaluationTimer.reset();
        ttsService->setPlaybackBufferStateHandler({});
        ttsService->setPlaybackFailureHandler({});
        activeSession.traceRecorder.reset();
        if (activeSession.requestID == requestID) {
            activeSession.requestID.reset();
            activeSession.backendID.reset();
            ttsService->setFirstAudibleOutputHandler({});
        }
        activeSession.onEvent = {};
        if (startNextQueued)
            startNextQueuedRequestIfIdle();
    } else if (!activeSession.generation) {
        activeSession.predictive.reset();
        activeSession.reevaluationTimer.reset();
        ttsService->setPlaybackBufferStateHandler({});
        ttsService->setPlaybackFailureHandler({});
    }
}

} // namespace vz
