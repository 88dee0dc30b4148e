/*
 * Unloads the runtime when memory pressure lasts while nothing protects it. A monitor samples
 * about once a second and feeds the policy; when the policy asks for an unload, a retirement task
 * parks a paused read, waits for the warm-up to end and asks the speech service to retire the
 * runtime. One blocker check guards the monitor and the retirement alike. The monitor and the
 * retirement each have a UUID, and clearing it makes the running coroutine give up at its next
 * check, so conditions are tested again after awaits. Changes are announced through the owning
 * state's signal.
 */
#include "Vevozozu/runtime-lifecycle/MemoryPressureRuntimeUnload.h"

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

#include "Vevozozu/runtime-lifecycle/detail/RuntimeUnloadLog.h"
#include "Vevozozu/runtime-lifecycle/detail/RuntimeUnloadTasks.h"
#include "platform/power/SystemWakeSource.h"
#include "platform/preferences/PreferenceStore.h"

namespace vz {

namespace {

using Level = InteractiveRuntimeMemoryPressureLevel;

bool isPressure(Level level)
{
    // An unknown level is not pressure, so a retirement does not go ahead on it.
    return level == Level::warning || level == Level::critical;
}

} // namespace

QString label(MemoryPressureRuntimeUnloadBlocker blocker)
{
    switch (blocker) {
    case MemoryPressureRuntimeUnloadBlocker::playing:
        return QStringLiteral("playing");
    case MemoryPressureRuntimeUnloadBlocker::pauseFade:
        return QStringLiteral("pause fade");
    case MemoryPressureRuntimeUnloadBlocker::playbackTransition:
        return QStringLiteral("playback transition");
    case MemoryPressureRuntimeUnloadBlocker::voiceSwitch:
        return QStringLiteral("voice switch");
    case MemoryPressureRuntimeUnloadBlocker::preview:
        return QStringLiteral("preview");
    case MemoryPressureRuntimeUnloadBlocker::foregroundGeneration:
        return QStringLiteral("foreground generation");
    }
    // Reached only by a value outside the enumeration or one added without a case; the diagnostics
    // line then ends after "Protected: ".
    return {};
}

// Runs while the owner is still being constructed, so it may use only members declared before this
// one. The dependencies are, the owner's task set is not.
MemoryPressureRuntimeUnload::MemoryPressureRuntimeUnload(InteractiveRuntimeUnloadState& state)
    : m_state(state),
      m_pressurePreference(MemoryPressureRuntimeUnloadPreferences::load(*state.m_deps.defaults))
{
}

MemoryPressureRuntimeUnload::~MemoryPressureRuntimeUnload()
{
    // The connection's context is the owner, whose QObject base outlives this member, so the
    // lambda holding this object must be disconnected here.
    removeMemoryPressureWakeObserver();
}

template <class T> void MemoryPressureRuntimeUnload::setObserved(T& field, T value)
{
    // Both arguments must have the same type for T to be deduced, which is why callers spell out
    // std::optional<Level> even for an empty value.
    m_state.setObserved(field, std::move(value));
}

void MemoryPressureRuntimeUnload::dropMonitor()
{
    // The field is emptied before the cancel, so code run by the cancel already sees no monitor. A
    // sample may call this on its own monitor; the loop then ends at the check after the sample.
    std::exchange(m_monitorTask, {}).cancel();
    m_monitorID.reset();
}

void MemoryPressureRuntimeUnload::cancelForInteractiveActivity()
{
    // Forced, because interactive work needs the runtime even if its unload has begun.
    cancelMemoryPressureRuntimeRetirement(true);
    m_lookaheadSuspended = false;
    // Needed even when there was no retirement to cancel: after a paused read's runtime was
    // unloaded, the retirement is over but its synthesis is still parked, and this call releases
    // it.
    m_state.m_deps.coordinator->resumeSynthesisAfterSuspension();
}

void MemoryPressureRuntimeUnload::runtimeUnloaded()
{
    // The retirement is left alone, because it can be the caller: it records its unload through
    // the owner, which calls this, and then finishes itself.
    dropMonitor();
    resetMemoryPressureRuntimeUnloadPolicy();
    setObserved(m_isUnloading, false);
}

// Gives the first reason that protects the runtime, or nullopt when it may go. Audio, a pause
// fade, a pending stop, a voice switch and a preview protect it even if the host also reports a
// pause, so they are tested before it.
std::optional<MemoryPressureRuntimeUnloadBlocker>
MemoryPressureRuntimeUnload::memoryPressureRuntimeUnloadBlocker() const
{
    const RuntimeUnloadActivity activity = m_state.m_deps.host->runtimeUnloadActivity();
    if (activity.playingAudio)
        return MemoryPressureRuntimeUnloadBlocker::playing;
    if (activity.pauseFadeInProgress)
        return MemoryPressureRuntimeUnloadBlocker::pauseFade;
    if (activity.explicitPlaybackStopPending)
        return MemoryPressureRuntimeUnloadBlocker::playbackTransition;
    if (activity.pausedVoiceSwitchInProgress)
        return MemoryPressureRuntimeUnloadBlocker::voiceSwitch;
    // The kind of each hold matters here: a preview hold protects the runtime during a pause, a
    // read-now hold does not.
    bool previewHold = false;
    for (auto kind : m_state.m_activities)
        previewHold = previewHold || kind == InteractiveRuntimeActivityKind::preview;
    if (activity.previewGenerationRunning || activity.activePreviewVoice ||
        activity.playingPronunciationPreview || previewHold)
        return MemoryPressureRuntimeUnloadBlocker::preview;
    // A paused read is parked by the retirement itself, so its hold does not protect the runtime.
    if (activity.playbackPaused)
        return std::nullopt;
    // A read-now hold gets here only when the read is not paused, for example while its first
    // audio is still being made.
    if (m_state.hasInteractiveRuntimeActivity() || activity.synthesizing)
        return MemoryPressureRuntimeUnloadBlocker::foregroundGeneration;
    return std::nullopt;
}

void MemoryPressureRuntimeUnload::reevaluateMemoryPressureRuntimeUnload()
{
    if (m_pressurePreference != MemoryPressureRuntimeUnloadPreference::automatic ||
        memoryPressureRuntimeUnloadBlocker()) {
        stopMemoryPressureRuntimeUnloadMonitor();
        return;
    }
    // An existing start is kept, so repeated calls do not restart the grace period: eligible at
    // uptime 100 and evaluated again at 110, it still counts from 100.
    if (!m_eligibleSince)
        m_eligibleSince = m_state.uptime();
    // Eligibility starts counting even before the services do, but sampling waits for them. A
    // running monitor is never doubled.
    if (!m_state.m_deps.host->runtimeUnloadActivity().servicesStarted || m_monitorTask.isValid())
        return;
    const QUuid id = QUuid::createUuid();
    // Set before the task is spawned, because the coroutine compares it with its own ID before the
    // first sample.
    m_monitorID = id;
    m_monitorTask =
        m_state.m_tasks.spawn(runMemoryPressureRuntimeUnloadMonitor(this, m_state.m_lifetime.weak(), id));
}

void MemoryPressureRuntimeUnload::stopMemoryPressureRuntimeUnloadMonitor()
{
    dropMonitor();
    // Unforced: a waiting retirement is withdrawn, one that is already unloading runs to its end.
    cancelMemoryPressureRuntimeRetirement(false);
    resetMemoryPressureRuntimeUnloadPolicy();
    m_state.updateIdleRuntimeUnloadDebugOverlay();
}

void MemoryPressureRuntimeUnload::resetMemoryPressureRuntimeUnloadPolicy()
{
    setObserved(m_policy, MemoryPressureRuntimeUnloadPolicy{});
    // Without a start, the next evaluation begins a new grace period.
    m_eligibleSince.reset();
    setObserved(m_lastLevel, std::optional<Level>());
}

Task<void>
MemoryPressureRuntimeUnload::runMemoryPressureRuntimeUnloadMonitor(MemoryPressureRuntimeUnload* self,
                                                                   WeakLifetime alive, QUuid monitorID)
{
    // Read once: GCC 12 miscompiles co_await inside conditions.
    const std::stop_token stop = co_await currentStopToken();
    try {
        for (;;) {
            // The guard must come before the ID, which is read through self. The same test follows
            // the sample, since the sample can await for long and may itself drop this monitor.
            if (stop.stop_requested() || !alive || self->m_monitorID != monitorID)
                co_return;
            co_await self->sampleMemoryPressureRuntimeUnload(self->m_state.currentDate(),
                                                             self->m_state.uptime());
            if (stop.stop_requested() || !alive || self->m_monitorID != monitorID)
                co_return;
            // The pause begins when a sample ends, so samples are a little more than a second
            // apart.
            co_await sleepFor(1.0);
        }
    } catch (const CancellationError&) {
    }
}

Task<void> MemoryPressureRuntimeUnload::sampleMemoryPressureRuntimeUnload(QDateTime now, double sampleUptime)
{
    // Playback or the setting may have changed since the previous sample; stopping also clears the
    // units gathered so far.
    if (m_pressurePreference != MemoryPressureRuntimeUnloadPreference::automatic ||
        memoryPressureRuntimeUnloadBlocker()) {
        stopMemoryPressureRuntimeUnloadMonitor();
        co_return;
    }
    const WeakLifetime alive = m_state.m_lifetime.weak();
    MemoryPressureRuntimeUnload* self = this;
    // Remembered so that the sample is dropped if the monitor is stopped or replaced during the
    // residency check.
    const auto monitorID = m_monitorID;
    const bool resident = co_await m_state.refreshInteractiveRuntimeLoadedState();
    if (!alive)
        co_return;
    // With no runtime loaded there is nothing to unload, so sampling ends until a later
    // re-evaluation starts it again. A retirement that has already started may be what removed the
    // runtime, and it still has to record its result.
    if (!resident) {
        if (!self->m_retirementStarted)
            self->cancelMemoryPressureRuntimeRetirement(false);
        self->dropMonitor();
        self->setObserved(self->m_policy, MemoryPressureRuntimeUnloadPolicy{});
        co_return;
    }
    if (self->m_monitorID != monitorID ||
        self->m_pressurePreference != MemoryPressureRuntimeUnloadPreference::automatic ||
        self->memoryPressureRuntimeUnloadBlocker())
        co_return;
    if (!self->m_eligibleSince)
        self->m_eligibleSince = sampleUptime;
    const Level level = self->m_state.m_deps.memoryPressure.currentLevel();
    self->setObserved(self->m_lastLevel, std::optional<Level>(level));
    self->setObserved(self->m_state.m_overlayNow, now);
    // The sample is applied to a copy and written back in one step. The signal is then emitted
    // even if no value changed, so the diagnostics are refreshed with each completed sample.
    MemoryPressureRuntimeUnloadPolicy policy = self->m_policy;
    // Counting units alone, critical pressure at 9 a second reaches the threshold of 90 in ten
    // seconds, and warning at 1 a second takes ninety.
    const bool unload = policy.observe(level, self->m_eligibleSince, sampleUptime);
    self->m_policy = policy;
    emit self->m_state.diagnosticsChanged();
    // A withdrawn retirement keeps its task handle until its coroutine finishes, so two never run
    // at once. If the policy still asks then, a later sample starts the next one.
    if (unload && !self->m_retirementTask.isValid()) {
        const QUuid id = QUuid::createUuid();
        self->m_retirementID = id;
        self->m_retirementTask = self->m_state.m_tasks.spawn(
            runMemoryPressureRuntimeRetirement(self, self->m_state.m_lifetime.weak(), id));
    } else if (!unload && self->m_retirementID) {
        self->cancelMemoryPressureRuntimeRetirement(false);
    }
    self->m_state.updateIdleRuntimeUnloadDebugOverlay();
}

bool MemoryPressureRuntimeUnload::isMemoryPressureRuntimeRetirementCurrent(const QUuid& id) const
{
    return m_retirementID == id && m_pressurePreference == MemoryPressureRuntimeUnloadPreference::automatic &&
           !memoryPressureRuntimeUnloadBlocker();
}

bool MemoryPressureRuntimeUnload::retirementConditionsHold(const QUuid& id, bool wasPaused) const
{
    // The pause state must be what it was at the start, since only a paused read had its synthesis
    // parked. The level is read afresh, so pressure that eased since the last sample stops the
    // unload.
    return isMemoryPressureRuntimeRetirementCurrent(id) &&
           m_state.m_deps.host->runtimeUnloadActivity().playbackPaused == wasPaused &&
           (!wasPaused || m_state.m_deps.coordinator->isSynthesisSuspended()) &&
           isPressure(m_state.m_deps.memoryPressure.currentLevel());
}

void MemoryPressureRuntimeUnload::abandonMemoryPressureRuntimeRetirement(const QUuid& id)
{
    // If the ID is no longer this one, whoever withdrew it has already resumed the synthesis. The
    // finish below is needed in both cases to release the task handle.
    if (m_retirementID == id) {
        m_lookaheadSuspended = false;
        m_state.m_deps.coordinator->resumeSynthesisAfterSuspension();
    }
    finishMemoryPressureRuntimeRetirement(id);
}

Task<void> MemoryPressureRuntimeUnload::runMemoryPressureRuntimeRetirement(MemoryPressureRuntimeUnload* self,
                                                                           WeakLifetime alive, QUuid id)
{
    if (!alive)
        co_return;
    if (!self->isMemoryPressureRuntimeRetirementCurrent(id)) {
        self->finishMemoryPressureRuntimeRetirement(id);
        co_return;
    }
    const RuntimeUnloadHost& host = *self->m_state.m_deps.host;
    RuntimeUnloadSynthesisSuspending& coordinator = *self->m_state.m_deps.coordinator;
    // Fixed for the whole run: a read that pauses or resumes later ends this attempt at the next
    // check.
    const bool wasPaused = host.runtimeUnloadActivity().playbackPaused;
    if (wasPaused) {
        self->m_lookaheadSuspended = true;
        // The handle is taken before the suspension is awaited, so the wait below is for the
        // lookahead running now and not for one begun later.
        TaskHandle<> lookahead = host.runtimeUnloadActivity().queueLookahead;
        const bool suspended = co_await coordinator.suspendSynthesisForRuntimeUnload();
        if (!alive)
            co_return;
        co_await RuntimeUnloadTasks::awaitEnd(lookahead);
        if (!alive)
            co_return;
        // Both awaits leave time for the user to resume or for the setting to change, so
        // everything is asked again before going on.
        if (!suspended || !self->isMemoryPressureRuntimeRetirementCurrent(id) ||
            !host.runtimeUnloadActivity().playbackPaused || !coordinator.isSynthesisSuspended()) {
            self->abandonMemoryPressureRuntimeRetirement(id);
            co_return;
        }
    }
    // Taken before the signal, because a receiver that clears the host's handle while stopping the
    // warm-up would leave nothing to wait for.
    TaskHandle<> warmUp = host.runtimeUnloadActivity().warmIdleWorker;
    emit self->m_state.warmIdleWorkerCancelRequested();
    co_await RuntimeUnloadTasks::awaitEnd(warmUp);
    if (!alive)
        co_return;
    if (!self->retirementConditionsHold(id, wasPaused)) {
        self->abandonMemoryPressureRuntimeRetirement(id);
        co_return;
    }
    // Captured after the waits and before the last checks. Interactive work that begins from here
    // on advances the clock, so the request below carries an outdated epoch.
    const InteractiveRuntimeEpoch epoch = self->m_state.m_deps.epochClock->currentEpoch();
    const bool resident = co_await self->m_state.refreshInteractiveRuntimeLoadedState();
    if (!alive)
        co_return;
    if (!resident || !self->retirementConditionsHold(id, wasPaused)) {
        self->abandonMemoryPressureRuntimeRetirement(id);
        co_return;
    }
    // From here an unforced cancel leaves the retirement alone, and a forced one also advances the
    // epoch.
    self->m_retirementStarted = true;
    self->setObserved(self->m_isUnloading, true);
    logWarning(runtimeUnloadLog(), u"runtime unload requested",
               {{"kind", "memory_pressure"}, {"paused", wasPaused}});
    const bool retired = co_await self->m_state.m_deps.speech->retireInteractiveRuntime(
        InteractiveRuntimeRetirementReason::memoryPressureUnload, epoch);
    if (!alive)
        co_return;
    // Pressure and the setting are not asked again, because the runtime is already gone. The
    // result still counts only if this retirement was not withdrawn and the read is in the state
    // it began with.
    if (retired && self->m_retirementID == id && !self->memoryPressureRuntimeUnloadBlocker() &&
        host.runtimeUnloadActivity().playbackPaused == wasPaused &&
        (!wasPaused || coordinator.isSynthesisSuspended())) {
        // Recorded before the paused-read signal, so its receivers already find the runtime
        // unloaded and the event stored.
        self->m_state.recordInteractiveRuntimeUnloaded(true, self->m_state.currentDate());
        if (wasPaused)
            emit self->m_state.pausedReadRuntimeUnloaded();
        // The lookahead suspension and the parked synthesis stay until interactive work begins again.
        self->finishMemoryPressureRuntimeRetirement(id);
        co_return;
    }
    // The unload was refused or overtaken, so a paused read gets its synthesis back, unless a
    // cancel has already done that.
    if (self->m_retirementID == id) {
        self->m_lookaheadSuspended = false;
        coordinator.resumeSynthesisAfterSuspension();
    }
    // The runtime may be gone even though the result was not accepted, so residency is asked again
    // rather than assumed.
    co_await self->m_state.refreshInteractiveRuntimeLoadedState();
    if (alive)
        self->finishMemoryPressureRuntimeRetirement(id);
}

void MemoryPressureRuntimeUnload::cancelMemoryPressureRuntimeRetirement(bool force)
{
    if (!m_retirementID)
        return;
    if (m_retirementStarted && !force)
        return; // a retirement that is already unloading finishes
    // Only the ID is cleared; the coroutine is not interrupted. It finds the mismatch at its next
    // check and finishes itself, and until then its handle stays valid.
    m_retirementID.reset();
    if (m_retirementStarted)
        m_state.m_deps.epochClock->advance(); // its exclusive operation is refused or its result discarded
    m_lookaheadSuspended = false;
    m_state.m_deps.coordinator->resumeSynthesisAfterSuspension();
    emit m_state.diagnosticsChanged();
}

void MemoryPressureRuntimeUnload::finishMemoryPressureRuntimeRetirement(const QUuid& id)
{
    // Called at the end of a retirement, whether it succeeded, was abandoned or was withdrawn.
    // Emptying the handle lets a later sample start another.
    m_retirementTask = {};
    m_retirementStarted = false;
    setObserved(m_isUnloading, false);
    if (m_retirementID == id)
        m_retirementID.reset();
    emit m_state.diagnosticsChanged();
    m_state.updateIdleRuntimeUnloadDebugOverlay();
}

void MemoryPressureRuntimeUnload::setMemoryPressureRuntimeUnloadPreference(
    MemoryPressureRuntimeUnloadPreference preference)
{
    // The field is set first because the re-evaluation below reads it. Turning the setting off
    // does not stop an unload that has already started.
    setObserved(m_pressurePreference, preference);
    MemoryPressureRuntimeUnloadPreferences::save(preference, *m_state.m_deps.defaults);
    if (preference == MemoryPressureRuntimeUnloadPreference::automatic) {
        emit m_state.interactionStatusAnnounced(
            QStringLiteral("Models will unload automatically under sustained "
                           "memory pressure while reading is idle or paused."));
        reevaluateMemoryPressureRuntimeUnload();
    } else {
        emit m_state.interactionStatusAnnounced(QStringLiteral("Memory pressure model unload turned off."));
        stopMemoryPressureRuntimeUnloadMonitor();
    }
    m_state.updateIdleRuntimeUnloadDebugOverlay();
}

void MemoryPressureRuntimeUnload::installMemoryPressureWakeObserver()
{
    // The wake source is optional, and a second install would run the handler twice for each wake.
    if (m_wakeObserver || !m_state.m_deps.wakeSource)
        return;
    m_wakeObserver =
        QObject::connect(m_state.m_deps.wakeSource, &SystemWakeSource::didWake, &m_state, [this] {
            // After sleep the held units, the last level and the eligibility start are stale.
            dropMonitor();
            cancelMemoryPressureRuntimeRetirement(false);
            resetMemoryPressureRuntimeUnloadPolicy();
            m_state.updateIdleRuntimeUnloadDebugOverlay();
            // Must follow the drop: with the old task handle still in place this would return
            // without starting a monitor. Eligibility now counts from the wake, not from before
            // the sleep.
            reevaluateMemoryPressureRuntimeUnload();
        });
}

void MemoryPressureRuntimeUnload::removeMemoryPressureWakeObserver()
{
    // The field is emptied as well, so the destructor finds nothing to do after a shutdown and the
    // observer can be installed again.
    if (m_wakeObserver)
        QObject::disconnect(std::exchange(m_wakeObserver, {}));
}

} // namespace vz
