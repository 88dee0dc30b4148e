/*
 * Unloads the speech model after it has been idle for the preferred time.
 * scheduleIdleRuntimeUnload starts a scheduling coroutine, which checks that the model is loaded,
 * sets the deadline and spawns a countdown coroutine; that one sleeps, checks again and asks the
 * speech service to retire the runtime. Both share the preference, the deadline and the task
 * handles with the methods that cancel or restart them. Because the object may go away or its
 * state change during a suspension, the coroutines carry a weak lifetime and look at it again
 * before using the object.
 */
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

#include "Vevozozu/runtime-lifecycle/detail/RuntimeUnloadLog.h"
#include "Vevozozu/runtime-lifecycle/detail/RuntimeUnloadTasks.h"
#include "platform/preferences/PreferenceStore.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

// Timers take bounded intervals; longer delays are slept in steps.
constexpr double longestSleepStepSeconds = 1e6;
// Beyond this a deadline is simply "far away"; the date type cannot add more seconds safely.
constexpr qint64 longestDeadlineSeconds = qint64(1) << 40;

// A wait of 2.5e6 seconds becomes steps of 1e6, 1e6 and 5e5. Zero or less returns without
// sleeping. Cancellation during a step leaves as an exception, which the caller handles.
Task<void> sleepChained(double seconds)
{
    while (seconds > 0) {
        const double step = std::min(seconds, longestSleepStepSeconds);
        co_await sleepFor(step);
        seconds -= step;
    }
}

// Only the displayed and compared deadline is capped; the sleep itself still uses the full delay.
QDateTime deadlineAfter(const QDateTime& now, qint64 delaySeconds)
{
    return now.addSecs(std::min(delaySeconds, longestDeadlineSeconds));
}

} // namespace

void InteractiveRuntimeUnloadState::updateIdleRuntimeUnloadPreference(qint64 minutes, bool never)
{
    // A negative number of minutes becomes 0, which means unloading as soon as the runtime is
    // idle.
    const qint64 m = std::clamp<qint64>(minutes, 0, IdleRuntimeUnloadPreference::maximumMinutes);
    const auto preference =
        never ? IdleRuntimeUnloadPreference::never() : IdleRuntimeUnloadPreference::afterMinutes(m);
    // The new preference has to be in place before any scheduling below, which reads its delay
    // from the member.
    setObserved(m_idlePreference, preference);
    m_idlePreference.save(*m_deps.defaults);
    if (never) {
        cancelIdleRuntimeUnloadTasks();
        emit interactionStatusAnnounced(QStringLiteral("Idle model unload set to never."));
        return;
    }
    if (m >= 1) {
        emit interactionStatusAnnounced(QStringLiteral("Idle model unload set to %1 minute%2.")
                                            .arg(m)
                                            .arg(m == 1 ? QString() : QStringLiteral("s")));
        if (m_deps.host->runtimeUnloadActivity().warmIdleWorker.isValid()) {
            // The warm-up's completion arms the countdown.
            cancelIdleRuntimeUnloadTasks();
            return;
        }
        scheduleIdleRuntimeUnload();
        return;
    }
    emit interactionStatusAnnounced(QStringLiteral(
        "Idle model preload is off. The loaded model will unload as soon as playback is idle."));
    // If the delay is zero, the scheduling coroutine first asks for the idle warm-up to be
    // cancelled and waits for its end.
    scheduleIdleRuntimeUnload();
}

void InteractiveRuntimeUnloadState::setIdleRuntimeUnloadDebugOverlayEnabled(bool enabled)
{
    setObserved(m_overlayEnabled, enabled);
    m_deps.defaults->setBool(RuntimeUnloadPreferenceKeys::debugOverlayEnabled, enabled);
    emit interactionStatusAnnounced(enabled ? QStringLiteral("Model unload status overlay shown.")
                                            : QStringLiteral("Model unload status overlay hidden."));
    updateIdleRuntimeUnloadDebugOverlay();
}

void InteractiveRuntimeUnloadState::updateIdleRuntimeUnloadDebugOverlay()
{
    if (!m_deps.presenter)
        return;
    if (!m_overlayEnabled) {
        m_deps.presenter->hide();
        return;
    }
    m_deps.presenter->show(*this);
    m_deps.presenter->refresh(*this);
}

void InteractiveRuntimeUnloadState::cancelIdleRuntimeUnloadTasks()
{
    // The member is emptied before cancel runs, so anything reached from cancel finds no task
    // here.
    std::exchange(m_idleSchedulingTask, {}).cancel();
    std::exchange(m_idleTask, {}).cancel();
    // Clearing the deadline also stops a countdown that has already woken, since it compares this
    // member with the deadline it was given.
    setObserved(m_idleDeadline, std::optional<QDateTime>());
    updateIdleRuntimeUnloadDebugOverlay();
}

void InteractiveRuntimeUnloadState::scheduleIdleRuntimeUnload()
{
    // No countdown runs while the runtime is in use, so a later call has to start one when use
    // ends. Memory pressure is looked at again either way, as it can call for an unload
    // independently of the idle timer.
    if (m_idlePreference.isNever() || isInteractiveRuntimeInUse()) {
        cancelIdleRuntimeUnloadTasks();
        m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
        return;
    }
    const qint64 delay = m_idlePreference.delaySeconds();
    // Cancelled but not emptied, because the spawn at the end replaces the handle. Each call
    // therefore drops the old countdown and starts the whole delay afresh.
    m_idleSchedulingTask.cancel();
    std::exchange(m_idleTask, {}).cancel();
    setObserved(m_idleDeadline, std::optional<QDateTime>());
    updateIdleRuntimeUnloadDebugOverlay();
    m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
    m_idleSchedulingTask = m_tasks.spawn(runIdleRuntimeUnloadScheduling(this, m_lifetime.weak(), delay));
}

// Compares the delay a coroutine was started with to the present one: work started for 300 seconds
// gives up once the preference says 600 or never.
bool InteractiveRuntimeUnloadState::idleDelayStillCurrent(qint64 delaySeconds) const
{
    return !m_idlePreference.isNever() && m_idlePreference.delaySeconds() == delaySeconds;
}

// Static, with the object passed as a pointer beside its weak lifetime, so that after a suspension
// the lifetime can be tested without touching the object.
Task<void> InteractiveRuntimeUnloadState::runIdleRuntimeUnloadScheduling(InteractiveRuntimeUnloadState* self,
                                                                         WeakLifetime alive,
                                                                         qint64 delaySeconds)
{
    const std::stop_token stop = co_await currentStopToken();
    try {
        if (delaySeconds == 0) {
            // The handle is copied before the cancel request goes out, so there is still something
            // to wait on if the request makes the host drop its own.
            TaskHandle<> warmUp = self->m_deps.host->runtimeUnloadActivity().warmIdleWorker;
            emit self->warmIdleWorkerCancelRequested();
            co_await RuntimeUnloadTasks::awaitEnd(warmUp);
            if (!alive)
                co_return;
        }
        if (stop.stop_requested() || !self->idleDelayStillCurrent(delaySeconds))
            co_return;
        if (self->isInteractiveRuntimeInUse()) {
            // This coroutine is the task in the member. Emptying it first keeps the cancel call
            // below from cancelling the coroutine that makes it.
            self->m_idleSchedulingTask = {};
            self->cancelIdleRuntimeUnloadTasks();
            self->m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
            co_return;
        }
        const bool loaded = co_await self->refreshInteractiveRuntimeLoadedState();
        // The refresh suspends, so a cancel, a new preference or destruction may have come in
        // meanwhile, and the earlier checks are repeated.
        if (!alive || stop.stop_requested() || !self->idleDelayStillCurrent(delaySeconds))
            co_return;
        self->m_idleSchedulingTask = {};
        if (self->isInteractiveRuntimeInUse()) {
            self->cancelIdleRuntimeUnloadTasks();
            self->m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
            co_return;
        }
        if (loaded) {
            self->m_idleTask.cancel();
            const QDateTime now = self->currentDate();
            const QDateTime deadline = deadlineAfter(now, delaySeconds);
            self->setObserved(self->m_idleDeadline, std::optional<QDateTime>(deadline));
            // Set to the same moment the deadline was counted from, so the overlay starts at the
            // full delay, for example 00:05:00 for 300 seconds.
            self->setObserved(self->m_overlayNow, now);
            self->updateIdleRuntimeUnloadDebugOverlay();
            // The deadline goes along as the countdown's mark of identity; a later schedule
            // changes the member and makes this run out of date.
            self->m_idleTask = self->m_tasks.spawn(
                runIdleRuntimeUnload(self, self->m_lifetime.weak(), delaySeconds, deadline));
        } else {
            // With no model loaded there is nothing to count down to, so the old countdown and its
            // deadline are dropped.
            std::exchange(self->m_idleTask, {}).cancel();
            self->setObserved(self->m_idleDeadline, std::optional<QDateTime>());
            self->updateIdleRuntimeUnloadDebugOverlay();
            self->m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
        }
    } catch (const CancellationError&) {
    }
}

Task<void> InteractiveRuntimeUnloadState::runIdleRuntimeUnload(InteractiveRuntimeUnloadState* self,
                                                               WeakLifetime alive, qint64 delaySeconds,
                                                               QDateTime deadline)
{
    const std::stop_token stop = co_await currentStopToken();
    try {
        co_await sleepChained(double(delaySeconds));
    } catch (const CancellationError&) {
        co_return;
    }
    if (!alive || stop.stop_requested())
        co_return;
    // A different or cleared deadline means this countdown has been replaced or cancelled, even if
    // no stop request reached it.
    if (self->m_idleDeadline != deadline || self->m_idlePreference.isNever())
        co_return;
    // From here on cancelIdleRuntimeUnloadTasks no longer reaches this coroutine, so it clears the
    // deadline itself on the paths below.
    self->m_idleTask = {};
    if (self->isInteractiveRuntimeInUse()) {
        self->setObserved(self->m_idleDeadline, std::optional<QDateTime>());
        self->updateIdleRuntimeUnloadDebugOverlay();
        co_return;
    }
    // Taken before the refresh suspends, so a read that starts during that wait falls after this
    // epoch and the retirement is refused.
    const InteractiveRuntimeEpoch epoch = self->m_deps.epochClock->currentEpoch();
    const bool loaded = co_await self->refreshInteractiveRuntimeLoadedState();
    if (!alive)
        co_return;
    if (!loaded) {
        self->setObserved(self->m_idleDeadline, std::optional<QDateTime>());
        self->updateIdleRuntimeUnloadDebugOverlay();
        self->m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
        co_return;
    }
    self->setObserved(self->m_idleDeadline, std::optional<QDateTime>());
    logWarning(runtimeUnloadLog(), u"runtime unload fired", {{"kind", "idle"}});
    emit self->warmIdleWorkerCancelRequested();
    self->updateIdleRuntimeUnloadDebugOverlay();
    // The speech service refuses when a read used the runtime after this epoch.
    const bool retired = co_await self->m_deps.speech->retireInteractiveRuntime(
        InteractiveRuntimeRetirementReason::idleUnload, epoch);
    if (!alive)
        co_return;
    // A refusal means the runtime may still be loaded, so the state is asked for again instead of
    // being recorded as unloaded.
    if (retired)
        self->recordInteractiveRuntimeUnloaded(false, self->currentDate());
    else
        co_await self->refreshInteractiveRuntimeLoadedState();
}

std::optional<QString> InteractiveRuntimeUnloadState::idleRuntimeUnloadCountdownText() const
{
    const RuntimeUnloadActivity activity = m_deps.host->runtimeUnloadActivity();
    if (m_idlePreference.isNever() || !m_resourcesAreLoaded || activity.playbackPaused ||
        activity.playingAudio || activity.synthesizing || !m_idleDeadline)
        return std::nullopt;
    // Measured from m_overlayNow and not from the clock, so the text moves on only when that
    // member is updated.
    const double remaining = double(m_overlayNow.msecsTo(*m_idleDeadline)) / 1000.0;
    // Rounded up, so 59.2 seconds left shows 00:01:00 and zero appears only once the deadline is
    // reached. A deadline already past also shows zero.
    const qint64 s = std::max<qint64>(0, qint64(std::ceil(remaining)));
    // Hours are not wrapped at a day: 90000 seconds gives 25:00:00.
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString InteractiveRuntimeUnloadState::modelUnloadClockText(const QDateTime& date)
{
    const QTime time = date.toLocalTime().time();
    // An invalid date has no valid time, and gives zeros instead of the negative parts QTime would
    // return.
    if (!time.isValid())
        return QStringLiteral("00:00:00");
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

} // namespace vz
