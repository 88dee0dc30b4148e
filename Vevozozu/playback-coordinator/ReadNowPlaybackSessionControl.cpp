// The coordinator's public operations: enqueue, session start, stop with its fade and backstop,
// interrupt, pause, resume, suspension for a runtime unload, and the session teardown.

#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackCoordinatorPrivate.h"

#include "platform/log/Log.h"

namespace vz {

using TerminalOutcome = ReadNowPlaybackDiagnosticTrace::TerminalOutcome;

void ReadNowPlaybackCoordinatorPrivate::enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue,
                                                ReadNowPlaybackEventHandler onEvent)
{
    resumeSynthesisAfterSuspension();
    const auto queue = [&] {
        if (appendsToQueue) {
            queuedRequests.push_back({std::move(plan), onEvent});
            if (onEvent)
                onEvent(ReadNowPlaybackEvents::Queued{qint64(queuedRequests.size())});
        } else {
            queuedRequests = {PendingRequest{std::move(plan), onEvent}};
        }
    };
    if (pendingNormalTermination) {
        queue();
        return;
    }
    if (!activeSessionTask) {
        startSession(std::move(plan), std::move(onEvent));
        return;
    }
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
    if (plan.chunks.isEmpty()) {
        if (onEvent)
            onEvent(ReadNowPlaybackEvents::SessionFailed{ReadNowPlaybackMessages::emptyPlan});
        return;
    }
    synthesisSuspension.reset();
    activeSessionModelWorkCount = 0;
    activeSessionNeedsPreparationAfterSuspension = false;
    const QUuid generation = QUuid::createUuid();
    activeSessionGeneration = generation;
    activeSessionOnEvent = onEvent;
    activeSessionDidPause = false;
    activeSessionIsPaused = false;
    activeSessionPauseRequestID.reset();
    activeSessionTerminationReason.reset();
    activeSessionStopRequested = false;
    activeSessionTraceRecorder = makeTraceRecorder(plan, onEvent);

    auto session = std::make_shared<ReadNowPlaybackSession>();
    session->generation = generation;
    session->totalChunks = plan.chunks.size();
    session->traceRecorder = activeSessionTraceRecorder;
    // Events reach the caller only while this session is the current one.
    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    session->onEvent = [weak, generation, onEvent](const ReadNowPlaybackEvent& event) {
        auto self = weak.lock();
        if (self && self->isActiveGeneration(generation) && onEvent)
            onEvent(event);
    };
    activeSessionRequestID = plan.request.id;
    activeSessionBackendID = plan.request.backendID;
    session->plan = std::move(plan);
    activeSessionTask = spawn(executor, runSession(weak, session));
}

bool ReadNowPlaybackCoordinatorPrivate::requestNormalTermination(SessionTerminationReason reason,
                                                                 ReadNowStopCompletion onCompletion)
{
    if (pendingNormalTermination) {
        logInfo(logger, u"normal termination ignored: a terminal stop is already pending");
        return false;
    }
    pendingNormalTermination = PendingNormalTermination{reason, std::move(onCompletion), activeSessionOnEvent,
                                                        activePredictiveSession};
    markSessionStopping(reason);
    ttsService->cancelInteractiveSynthesis();
    latestCancellationProgressAt = executor.wallClock();
    if (activeSessionTask)
        activeSessionTask->cancel();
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

Task<void> backstop(std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak, double seconds)
{
    co_await sleepFor(seconds);
    auto self = weak.lock();
    if (!self || !self->pendingNormalTermination)
        co_return;
    logError(self->logger, u"pending stop exceeded the coordinator backstop; forcing completion");
    self->finishPendingNormalTermination();
}

} // namespace

void ReadNowPlaybackCoordinatorPrivate::armNormalTerminationBackstop()
{
    if (normalTerminationBackstopTask)
        normalTerminationBackstopTask->cancel();
    normalTerminationBackstopTask =
        spawn(executor, backstop(weak_from_this(), double(normalTerminationBackstopNanoseconds) / 1e9));
}

void ReadNowPlaybackCoordinatorPrivate::finishPendingNormalTermination()
{
    if (!pendingNormalTermination)
        return;
    const PendingNormalTermination pending = std::move(*pendingNormalTermination);
    pendingNormalTermination.reset();
    if (normalTerminationBackstopTask) {
        normalTerminationBackstopTask->cancel();
        normalTerminationBackstopTask.reset();
    }
    if (activeSessionBackendID && pending.sessionOnEvent)
        ReadNowPlaybackCoordinator::emitAdaptiveSnapshot(QStringLiteral("Stopped or interrupted"),
                                                         *activeSessionBackendID, pending.predictive,
                                                         pending.sessionOnEvent);
    activeSessionGeneration.reset();
    synthesisSuspension.reset();
    activeSessionModelWorkCount = 0;
    activeSessionNeedsPreparationAfterSuspension = false;
    activeSessionIsPaused = false;
    activeSessionPauseRequestID.reset();
    if (activeSessionTask) {
        activeSessionTask->cancel();
        activeSessionTask.reset();
    }
    activeSessionTraceRecorder.reset();
    activePredictiveSession.reset();
    activeReevaluationTimer.reset();
    ttsService->setPlaybackBufferStateHandler({});
    ttsService->setPlaybackFailureHandler({});
    activeSessionRequestID.reset();
    activeSessionBackendID.reset();
    activeSessionStopRequested = false;
    activeSessionTerminationReason.reset();
    latestCancellationProgressAt.reset();
    ttsService->setFirstAudibleOutputHandler({});
    if (pending.onCompletion)
        pending.onCompletion(stopResult(pending.reason));
    if (pending.reason == SessionTerminationReason::interrupted)
        startNextQueuedRequestIfIdle();
}

// The state every stop shares: no more work, no pause, no suspension, the trace and the learning told.
void ReadNowPlaybackCoordinatorPrivate::markSessionStopping(SessionTerminationReason reason)
{
    activeSessionTerminationReason = reason;
    activeSessionStopRequested = true;
    synthesisSuspension.reset();
    activeSessionIsPaused = false;
    activeSessionNeedsPreparationAfterSuspension = false;
    activeSessionPauseRequestID.reset();
    if (activeSessionTraceRecorder)
        activeSessionTraceRecorder->finish(terminalOutcome(reason));
    if (activePredictiveSession)
        activePredictiveSession->record(ReadNowPredictiveSession::PlaybackEvent::stopped);
}

void ReadNowPlaybackCoordinatorPrivate::interruptActiveSession()
{
    markSessionStopping(SessionTerminationReason::interrupted);
    ttsService->stopInteractivePlayback(true);
    latestCancellationProgressAt = executor.wallClock();
    if (activeSessionTask)
        activeSessionTask->cancel();
}

void ReadNowPlaybackCoordinatorPrivate::endWithOwner()
{
    ownerGone = true;
    queuedRequests.clear();
    pendingNormalTermination.reset(); // its completion is the owner's
    activeSessionOnEvent = {};
    activeSessionGeneration.reset(); // the session's events and its teardown's no longer reach a caller
    ttsService->setFirstAudibleOutputHandler({});
    ttsService->setPlaybackBufferStateHandler({});
    ttsService->setPlaybackFailureHandler({});
    if (activeSessionTask) {
        ttsService->stopInteractivePlayback(true);
        activeSessionTask->cancel();
    }
    if (normalTerminationBackstopTask)
        normalTerminationBackstopTask->cancel();
}

void ReadNowPlaybackCoordinatorPrivate::pause(std::optional<std::uint64_t> fadeDurationNanoseconds,
                                              std::function<void()> completion)
{
    if (pendingNormalTermination) {
        logInfo(logger, u"pause ignored: a terminal stop is pending");
        return;
    }
    const auto generation = activeSessionGeneration;
    const QUuid pauseID = QUuid::createUuid();
    activeSessionPauseRequestID = pauseID;
    std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> weak = weak_from_this();
    // Without a duration the service fades over the user's pause setting.
    ttsService->pausePlayback(
        fadeDurationNanoseconds.value_or(0), !fadeDurationNanoseconds.has_value(),
        [weak, generation, pauseID, completion](PlaybackFadeOutcome outcome) {
            auto self = weak.lock();
            // A superseded pause fade never paused the player.
            if (!self || outcome == PlaybackFadeOutcome::cancelled ||
                self->activeSessionGeneration != generation || self->activeSessionPauseRequestID != pauseID)
                return;
            self->activeSessionDidPause = true;
            self->activeSessionIsPaused = true;
            if (self->activePredictiveSession)
                self->activePredictiveSession->record(ReadNowPredictiveSession::PlaybackEvent::paused);
            if (self->activeSessionTraceRecorder)
                self->activeSessionTraceRecorder->pauseTookEffect();
            if (completion)
                completion();
        });
}

void ReadNowPlaybackCoordinatorPrivate::resume()
{
    // Audio a stop is fading out must never become audible again.
    if (pendingNormalTermination) {
        logInfo(logger, u"resume ignored: a terminal stop is pending");
        return;
    }
    resumeSynthesisAfterSuspension();
    activeSessionIsPaused = false;
    activeSessionPauseRequestID.reset();
    if (activePredictiveSession)
        activePredictiveSession->record(ReadNowPredictiveSession::PlaybackEvent::resumed);
    if (activeSessionTraceRecorder)
        activeSessionTraceRecorder->resumeAfterPause();
    ttsService->resumePlayback();
    if (activeReevaluationTimer)
        activeReevaluationTimer->timer().cancel();
}

void ReadNowPlaybackCoordinatorPrivate::resumeSynthesisAfterSuspension()
{
    if (!activeSessionGeneration) {
        synthesisSuspension.reset();
        return;
    }
    const QUuid generation = *activeSessionGeneration;
    if (synthesisSuspension.phase == ReadNowSynthesisSuspension::Phase::suspended(generation))
        activeSessionNeedsPreparationAfterSuspension = true;
    synthesisSuspension.beginResume(generation);
}

bool ReadNowPlaybackCoordinatorPrivate::isSynthesisSuspended() const
{
    return activeSessionGeneration && synthesisSuspension.isSuspended(*activeSessionGeneration);
}

Task<bool> ReadNowPlaybackCoordinatorPrivate::suspendSynthesisForRuntimeUnload()
{
    if (!activeSessionGeneration || !activeSessionTask || !activeSessionIsPaused ||
        activeSessionStopRequested || pendingNormalTermination)
        co_return false;
    auto self = shared_from_this();
    const QUuid generation = *activeSessionGeneration;
    const bool suspended = co_await synthesisSuspension.request(generation, activeSessionModelWorkCount == 0);
    co_return suspended&& isActiveGeneration(generation) && activeSessionIsPaused &&
        !activeSessionStopRequested;
}

void ReadNowPlaybackCoordinatorPrivate::startNextQueuedRequestIfIdle()
{
    if (activeSessionTask || queuedRequests.isEmpty())
        return;
    PendingRequest next = queuedRequests.takeFirst();
    startSession(std::move(next.plan), std::move(next.onEvent));
}

void ReadNowPlaybackCoordinatorPrivate::tearDownActiveSession(
    const std::shared_ptr<DetailedPlaybackTraceRecorder>& recorder, TerminalOutcome outcome,
    const QUuid& generation, const QUuid& requestID, bool startNextQueued)
{
    if (recorder)
        recorder->finish(outcome);
    if (isActiveGeneration(generation)) {
        synthesisSuspension.reset();
        activeSessionModelWorkCount = 0;
        activeSessionNeedsPreparationAfterSuspension = false;
        activeSessionIsPaused = false;
        activeSessionPauseRequestID.reset();
        activeSessionTask.reset();
        activePredictiveSession.reset();
        activeReevaluationTimer.reset();
        ttsService->setPlaybackBufferStateHandler({});
        ttsService->setPlaybackFailureHandler({});
        activeSessionTraceRecorder.reset();
        if (activeSessionRequestID == requestID) {
            activeSessionRequestID.reset();
            activeSessionBackendID.reset();
            ttsService->setFirstAudibleOutputHandler({});
        }
        activeSessionOnEvent = {};
        if (startNextQueued)
            startNextQueuedRequestIfIdle();
    } else if (!activeSessionGeneration) {
        activePredictiveSession.reset();
        activeReevaluationTimer.reset();
        ttsService->setPlaybackBufferStateHandler({});
        ttsService->setPlaybackFailureHandler({});
    }
}

} // namespace vz
