/*
 * Keeps the holds that interactive work takes on the runtime and tells both unload paths when the
 * last one ends. Beginning work withdraws pending unloads and advances the shared epoch; ending it
 * hands control to the idle schedule and the memory-pressure part. A finished unload of either
 * cause is recorded by one method, which resets both paths and keeps the cause and time. The
 * diagnostic lines are built on demand from this state, and a changed observed field emits the
 * signal to read them again. Coroutines take a lifetime guard before awaiting the speech service
 * and test it before touching the object.
 */
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

#include "Vevozozu/runtime-lifecycle/detail/RuntimeUnloadLog.h"
#include "platform/power/SystemWakeSource.h"
#include "platform/preferences/PreferenceStore.h"

namespace vz {

InteractiveRuntimeUnloadState::InteractiveRuntimeUnloadState(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    Q_ASSERT(m_deps.executor && m_deps.host && m_deps.coordinator && m_deps.speech && m_deps.defaults &&
             m_deps.epochClock);
    // A provider without a function falls back to the system's, since calling an empty
    // std::function throws.
    if (!m_deps.memoryPressure.currentLevel)
        m_deps.memoryPressure = InteractiveRuntimeMemoryPressureProvider::system();
    m_idlePreference = IdleRuntimeUnloadPreference::load(*m_deps.defaults);
    m_overlayEnabled =
        m_deps.defaults->boolValue(RuntimeUnloadPreferenceKeys::debugOverlayEnabled).value_or(false);
    m_diagnosticUptime = uptime();
    m_overlayNow = currentDate();
}

InteractiveRuntimeUnloadState::~InteractiveRuntimeUnloadState() = default;

void InteractiveRuntimeUnloadState::setOverlayPresenter(
    IdleRuntimeUnloadCountdownOverlayPresenting* presenter)
{
    // Only the pointer changes: the former presenter is not hidden and the new one is told nothing
    // here.
    m_deps.presenter = presenter;
}

double InteractiveRuntimeUnloadState::uptime() const
{
    // Grace and reset times count in uptime, so that setting the wall clock neither shortens nor
    // stretches them.
    return m_deps.executor->uptime();
}

QDateTime InteractiveRuntimeUnloadState::currentDate() const
{
    return m_deps.executor->wallClock();
}

void InteractiveRuntimeUnloadState::setIdleRuntimeUnloadDebugOverlayNow(const QDateTime& now)
{
    setObserved(m_overlayNow, now);
}

// Activity holds ----------------------------------------------------------------------------------------

QUuid InteractiveRuntimeUnloadState::beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind kind)
{
    // The forced cancel comes first: it withdraws even a retirement that is already unloading and
    // lets parked synthesis run again. The monitor stop further down is unforced and would leave
    // such a retirement going.
    m_memoryPressure.cancelForInteractiveActivity();
    // A retirement that captured an earlier epoch is now out of date, even if its request is
    // already with the speech service.
    m_deps.epochClock->advance();
    const QUuid token = QUuid::createUuid();
    m_activities.insert(token, kind);
    cancelIdleRuntimeUnloadTasks();
    m_memoryPressure.stopMemoryPressureRuntimeUnloadMonitor();
    return token;
}

void InteractiveRuntimeUnloadState::endInteractiveRuntimeActivity(std::optional<QUuid> token)
{
    if (!token)
        return;
    // An unknown or already ended token removes nothing, but the check for remaining work below
    // still runs.
    m_activities.remove(*token);
    interactiveWorkEnded();
}

void InteractiveRuntimeUnloadState::interactiveWorkEnded()
{
    // With two holds, ending the first changes nothing; ending the second starts the idle schedule
    // and the pressure check. A preview still reported by the host also counts, so both wait until
    // this is called again after it ends.
    if (!hasInteractiveRuntimeActivity()) {
        scheduleIdleRuntimeUnload();
        m_memoryPressure.reevaluateMemoryPressureRuntimeUnload();
    }
}

void InteractiveRuntimeUnloadState::beginReadNowRuntimeActivity()
{
    // Read-now work has one hold however often it begins, so a single end releases it. Resuming a
    // paused read while its runtime is being unloaded takes the path below, where the forced
    // cancel itself advances the epoch.
    if (!m_readNowRuntimeActivityToken) {
        m_readNowRuntimeActivityToken =
            beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind::readNow);
        return;
    }
    // The hold stays; only the cancellations are repeated (no new epoch).
    m_memoryPressure.cancelForInteractiveActivity();
    cancelIdleRuntimeUnloadTasks();
    m_memoryPressure.stopMemoryPressureRuntimeUnloadMonitor();
}

void InteractiveRuntimeUnloadState::endReadNowRuntimeActivity()
{
    // The token is cleared before the hold ends, so code run by the ending sees no read-now hold,
    // and a second call passes nullopt and does nothing.
    endInteractiveRuntimeActivity(std::exchange(m_readNowRuntimeActivityToken, std::nullopt));
}

bool InteractiveRuntimeUnloadState::hasInteractiveRuntimeActivity() const
{
    if (!m_activities.isEmpty())
        return true;
    // Previews can run without a hold in the map, so the host's own flags are asked as well.
    const RuntimeUnloadActivity activity = m_deps.host->runtimeUnloadActivity();
    return activity.previewGenerationRunning || activity.activePreviewVoice ||
           activity.playingPronunciationPreview;
}

// Residency -------------------------------------------------------------------------------------------

bool InteractiveRuntimeUnloadState::isInteractiveRuntimeInUse() const
{
    if (hasInteractiveRuntimeActivity())
        return true;
    // Wider than the activity check: a paused read, audio or synthesis also counts as use. The
    // memory-pressure blocker differs here, as it lets a paused read's runtime go.
    const RuntimeUnloadActivity activity = m_deps.host->runtimeUnloadActivity();
    return activity.playbackPaused || activity.playingAudio || activity.synthesizing;
}

Task<bool> InteractiveRuntimeUnloadState::refreshInteractiveRuntimeLoadedState()
{
    // The object may be destroyed while the speech service answers. The guard is tested before any
    // field is written, and the caller gets the answer either way.
    const WeakLifetime alive = m_lifetime.weak();
    InteractiveRuntimeUnloadState* self = this;
    const bool resident = co_await m_deps.speech->isInteractiveRuntimeResident();
    if (alive) {
        self->setObserved(self->m_resourcesAreLoaded, resident);
        self->updateIdleRuntimeUnloadDebugOverlay();
    }
    co_return resident;
}

void InteractiveRuntimeUnloadState::recordInteractiveRuntimeUnloaded(bool byMemoryPressure,
                                                                     QDateTime completedAt)
{
    // Residency goes first, so the signals and overlay updates that follow already see no loaded
    // runtime. Until the event is stored below, the model line still names the previous unload.
    setObserved(m_resourcesAreLoaded, false);
    cancelIdleRuntimeUnloadTasks();
    m_memoryPressure.runtimeUnloaded();
    setObserved(m_lastEvent, std::optional<ModelUnloadDiagnosticEvent>(ModelUnloadDiagnosticEvent{
                                 byMemoryPressure ? ModelUnloadDiagnosticEvent::Cause::memoryPressure
                                                  : ModelUnloadDiagnosticEvent::Cause::idle,
                                 completedAt}));
    updateIdleRuntimeUnloadDebugOverlay();
}

// Diagnostics -----------------------------------------------------------------------------------------

QString InteractiveRuntimeUnloadState::modelUnloadDiagnosticLastUnloadSuffix() const
{
    if (!m_lastEvent)
        return {};
    return QStringLiteral(" · last unloaded by ") +
           (m_lastEvent->cause == ModelUnloadDiagnosticEvent::Cause::memoryPressure
                ? QStringLiteral("pressure")
                : QStringLiteral("idle")) +
           QStringLiteral(" at ") + modelUnloadClockText(m_lastEvent->completedAt);
}

QString InteractiveRuntimeUnloadState::modelUnloadDiagnosticAutomaticLine() const
{
    const QString prefix = QStringLiteral("Automatic: ");
    const MemoryPressureRuntimeUnload& pressure = m_memoryPressure;
    // The first match wins, so the order carries meaning. A retirement keeps its ID while it
    // unloads, so testing the ID first would show "Waiting for in-flight work" during the unload
    // itself.
    if (pressure.memoryPressureRuntimeUnloadIsUnloading())
        return prefix + QStringLiteral("Unloading");
    if (pressure.memoryPressureRuntimeRetirementID())
        return prefix + QStringLiteral("Waiting for in-flight work");
    if (pressure.memoryPressureRuntimeUnloadPreference() == MemoryPressureRuntimeUnloadPreference::off)
        return prefix + QStringLiteral("Off");
    if (!m_resourcesAreLoaded)
        return prefix + QStringLiteral("No model loaded");
    if (auto blocker = pressure.memoryPressureRuntimeUnloadBlocker())
        return prefix + QStringLiteral("Protected: ") + label(*blocker);
    const QString units = QString::number(pressure.memoryPressureRuntimeUnloadPolicy().accumulatedUnits);
    // Units held through a normal streak show the time left: 18 units with 12 seconds to go read
    // "18/90 held · reset in 12s". The "/90" is literal text here and in the lines below, so it
    // must be changed together with the policy's threshold.
    if (auto reset = pressure.memoryPressureRuntimeUnloadPolicy().resetRemainingSeconds(m_diagnosticUptime))
        return prefix + units + QStringLiteral("/90 held · reset in ") + QString::number(*reset) +
               QLatin1Char('s');
    using Level = InteractiveRuntimeMemoryPressureLevel;
    if (pressure.memoryPressureRuntimeUnloadLastLevel() == Level::warning ||
        pressure.memoryPressureRuntimeUnloadLastLevel() == Level::critical) {
        auto grace = MemoryPressureRuntimeUnloadPolicy::graceRemainingSeconds(
            pressure.memoryPressureRuntimeEligibleSince(), m_diagnosticUptime);
        // Less than one whole second of grace is not shown; the line then gives the units alone.
        if (grace && *grace >= 1)
            return prefix + units + QStringLiteral("/90 · grace ") + QString::number(*grace) +
                   QLatin1Char('s');
        return prefix + units + QStringLiteral("/90");
    }
    if (pressure.memoryPressureRuntimeUnloadLastLevel() == Level::normal)
        return prefix + QStringLiteral("Pressure normal · ") + units + QStringLiteral("/90");
    // Reached both before the first sample and when the last sampled level was unknown.
    return prefix + QStringLiteral("Awaiting policy sample");
}

QString InteractiveRuntimeUnloadState::modelUnloadDiagnosticIdleLine() const
{
    if (m_idlePreference.isNever())
        return QStringLiteral("Idle: Off");
    if (!m_resourcesAreLoaded)
        return QStringLiteral("Idle: No model loaded");
    // Asked before the in-use check, which is also true for a paused read and would label it
    // "active".
    if (m_deps.host->runtimeUnloadActivity().playbackPaused)
        return QStringLiteral("Idle: Protected: paused");
    if (isInteractiveRuntimeInUse())
        return QStringLiteral("Idle: Protected: active");
    if (auto countdown = idleRuntimeUnloadCountdownText())
        return QStringLiteral("Idle: Unload in ") + *countdown;
    return QStringLiteral("Idle: Waiting for idle deadline");
}

ModelUnloadDiagnosticSnapshot InteractiveRuntimeUnloadState::modelUnloadDiagnosticSnapshot() const
{
    ModelUnloadDiagnosticSnapshot snapshot;
    snapshot.model =
        (m_resourcesAreLoaded ? QStringLiteral("Model: Loaded") : QStringLiteral("Model: Not loaded")) +
        modelUnloadDiagnosticLastUnloadSuffix();
    // This level comes from the diagnostic sample, while the automatic line uses the level the
    // policy last saw, so the two lines can differ for a while.
    switch (m_diagnosticLevel) {
    case InteractiveRuntimeMemoryPressureLevel::normal:
        snapshot.pressure = QStringLiteral("Pressure: Normal");
        break;
    case InteractiveRuntimeMemoryPressureLevel::warning:
        snapshot.pressure = QStringLiteral("Pressure: Warning");
        break;
    case InteractiveRuntimeMemoryPressureLevel::critical:
        snapshot.pressure = QStringLiteral("Pressure: Critical");
        break;
    case InteractiveRuntimeMemoryPressureLevel::unknown:
        snapshot.pressure = QStringLiteral("Pressure: Unknown — awaiting OS signal");
        break;
    }
    snapshot.automatic = modelUnloadDiagnosticAutomaticLine();
    snapshot.idle = modelUnloadDiagnosticIdleLine();
    return snapshot;
}

Task<void> InteractiveRuntimeUnloadState::refreshModelUnloadDiagnosticSample()
{
    if (!m_overlayEnabled)
        co_return;
    const WeakLifetime alive = m_lifetime.weak();
    InteractiveRuntimeUnloadState* self = this;
    const std::stop_token stop = co_await currentStopToken();
    const bool resident = co_await m_deps.speech->isInteractiveRuntimeResident();
    // The guard is tested first because the overlay flag is read through self. The overlay can be
    // turned off during the await, and the sample is then dropped.
    if (!alive || stop.stop_requested() || !self->m_overlayEnabled)
        co_return;
    self->setObserved(self->m_resourcesAreLoaded, resident);
    self->setObserved(self->m_diagnosticLevel, self->m_deps.memoryPressure.currentLevel());
    // The countdowns in the automatic line are reckoned from this value, so they move on only when
    // a sample is taken.
    self->setObserved(self->m_diagnosticUptime, self->uptime());
}

void InteractiveRuntimeUnloadState::shutdown()
{
    // A wake after shutdown would otherwise re-evaluate the unload and could start a new monitor.
    m_memoryPressure.removeMemoryPressureWakeObserver();
    cancelIdleRuntimeUnloadTasks();
    m_memoryPressure.stopMemoryPressureRuntimeUnloadMonitor();
    // Hiding comes last because stopping the monitor updates the overlay.
    if (m_deps.presenter)
        m_deps.presenter->hide();
}

} // namespace vz
