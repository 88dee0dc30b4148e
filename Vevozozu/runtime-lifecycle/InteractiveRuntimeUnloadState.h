#pragma once
// The application state's runtime-unload group: activity holds, the memory-pressure unload (a part of its
// own, `MemoryPressureRuntimeUnload`), the idle unload with its countdown, and the diagnostics lines of the
// status panel.
//
// Everything runs on the loop (main) thread. Long work is a task kept in a field and identified by a UUID
// or a deadline; replacing that value cancels it, and every step after an await checks it again. Work
// already inside the speech service is invalidated through the shared runtime epoch.

#include "Vevozozu/runtime-lifecycle/IdleRuntimeUnloadCountdownOverlayPresenting.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"
#include "Vevozozu/runtime-lifecycle/MemoryPressureRuntimeUnload.h"
#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"
#include "Vevozozu/runtime-lifecycle/RuntimeUnloadPreferences.h"
#include "platform/async/Async.h"

#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <optional>

namespace vz {

class PreferenceStore;
class SystemWakeSource;

enum class InteractiveRuntimeActivityKind { readNow, preview };

struct ModelUnloadDiagnosticEvent {
    enum class Cause { memoryPressure, idle };
    Cause cause = Cause::idle;
    QDateTime completedAt;
    bool operator==(const ModelUnloadDiagnosticEvent&) const = default;
};

struct ModelUnloadDiagnosticSnapshot {
    QString model;
    QString pressure;
    QString automatic;
    QString idle;
    bool operator==(const ModelUnloadDiagnosticSnapshot&) const = default;
};

class InteractiveRuntimeUnloadState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString modelLine READ modelLine NOTIFY diagnosticsChanged)
    Q_PROPERTY(QString pressureLine READ pressureLine NOTIFY diagnosticsChanged)
    Q_PROPERTY(QString automaticLine READ automaticLine NOTIFY diagnosticsChanged)
    Q_PROPERTY(QString idleLine READ idleLine NOTIFY diagnosticsChanged)
public:
    struct Dependencies {
        Executor* executor = nullptr;
        RuntimeUnloadHost* host = nullptr;
        std::shared_ptr<RuntimeUnloadSynthesisSuspending> coordinator;
        std::shared_ptr<InteractiveRuntimeRetiring> speech;
        PreferenceStore* defaults = nullptr; // idleRuntimeUnloadDefaults
        std::shared_ptr<InteractiveRuntimeEpochClock> epochClock;
        InteractiveRuntimeMemoryPressureProvider memoryPressure;
        SystemWakeSource* wakeSource = nullptr;                           // optional
        IdleRuntimeUnloadCountdownOverlayPresenting* presenter = nullptr; // optional
    };
    explicit InteractiveRuntimeUnloadState(Dependencies dependencies, QObject* parent = nullptr);
    ~InteractiveRuntimeUnloadState() override;

    void setOverlayPresenter(IdleRuntimeUnloadCountdownOverlayPresenting* presenter);

    // Activity holds.
    QUuid beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind kind);
    void endInteractiveRuntimeActivity(std::optional<QUuid> token);
    void beginReadNowRuntimeActivity();
    void endReadNowRuntimeActivity();
    bool hasInteractiveRuntimeActivity() const;
    // Interactive work that kept no hold of its own ended (a preview making whose clip did not play):
    // with nothing interactive left, both unloads look again, as at the end of the last hold.
    void interactiveWorkEnded();
    std::optional<QUuid> readNowRuntimeActivityToken() const { return m_readNowRuntimeActivityToken; }
    std::optional<QUuid> previewRuntimeActivityToken;

    // The memory-pressure unload.
    MemoryPressureRuntimeUnload& memoryPressure() { return m_memoryPressure; }
    const MemoryPressureRuntimeUnload& memoryPressure() const { return m_memoryPressure; }

    // The runtime's residency, shared by both unloads.
    bool isInteractiveRuntimeInUse() const;
    Task<bool> refreshInteractiveRuntimeLoadedState();
    void recordInteractiveRuntimeUnloaded(bool byMemoryPressure, QDateTime completedAt);

    // Idle unload.
    void updateIdleRuntimeUnloadPreference(qint64 minutes, bool never);
    void setIdleRuntimeUnloadDebugOverlayEnabled(bool enabled);
    void scheduleIdleRuntimeUnload();
    void cancelIdleRuntimeUnloadTasks();
    void updateIdleRuntimeUnloadDebugOverlay();
    std::optional<QString> idleRuntimeUnloadCountdownText() const;
    static QString modelUnloadClockText(const QDateTime& date);

    // Diagnostics.
    ModelUnloadDiagnosticSnapshot modelUnloadDiagnosticSnapshot() const;
    QString modelUnloadDiagnosticLastUnloadSuffix() const;
    QString modelUnloadDiagnosticAutomaticLine() const;
    QString modelUnloadDiagnosticIdleLine() const;
    QString modelLine() const { return modelUnloadDiagnosticSnapshot().model; }
    QString pressureLine() const { return modelUnloadDiagnosticSnapshot().pressure; }
    QString automaticLine() const { return modelUnloadDiagnosticSnapshot().automatic; }
    QString idleLine() const { return modelUnloadDiagnosticSnapshot().idle; }
    Task<void> refreshModelUnloadDiagnosticSample();

    // Shutdown: the wake observer, the idle tasks, monitoring and the panel.
    void shutdown();

    // State, read by the application state, the panel and tests.
    bool interactiveRuntimeResourcesAreLoaded() const { return m_resourcesAreLoaded; }
    std::optional<ModelUnloadDiagnosticEvent> modelUnloadDiagnosticLastEvent() const { return m_lastEvent; }
    InteractiveRuntimeMemoryPressureLevel modelUnloadDiagnosticPressureLevel() const
    {
        return m_diagnosticLevel;
    }
    double modelUnloadDiagnosticUptime() const { return m_diagnosticUptime; }
    IdleRuntimeUnloadPreference idleRuntimeUnloadPreference() const { return m_idlePreference; }
    std::optional<QDateTime> idleRuntimeUnloadDeadline() const { return m_idleDeadline; }
    bool idleRuntimeUnloadDebugOverlayEnabled() const { return m_overlayEnabled; }
    QDateTime idleRuntimeUnloadDebugOverlayNow() const { return m_overlayNow; }
    void setIdleRuntimeUnloadDebugOverlayNow(const QDateTime& now);
    bool hasIdleRuntimeUnloadSchedulingTask() const { return m_idleSchedulingTask.isValid(); }
    bool hasIdleRuntimeUnloadTask() const { return m_idleTask.isValid(); }
    PreferenceStore& idleRuntimeUnloadDefaults() const { return *m_deps.defaults; }
    Executor& executor() const { return *m_deps.executor; }

signals:
    // Any value the diagnostics lines read changed.
    void diagnosticsChanged();
    // The runtime of a paused read was unloaded: its synthesis is over, and the player's paused labels and
    // panel are due a refresh.
    void pausedReadRuntimeUnloaded();
    // A setting changed here: the text that says so.
    void interactionStatusAnnounced(const QString& text);
    // An unload is about to retire the runtime the idle engine's warm-up would load: the warm-up stops.
    void warmIdleWorkerCancelRequested();

private:
    friend class MemoryPressureRuntimeUnload;
    static Task<void> runIdleRuntimeUnloadScheduling(InteractiveRuntimeUnloadState* self, WeakLifetime alive,
                                                     qint64 delaySeconds);
    static Task<void> runIdleRuntimeUnload(InteractiveRuntimeUnloadState* self, WeakLifetime alive,
                                           qint64 delaySeconds, QDateTime deadline);
    double uptime() const;
    QDateTime currentDate() const;
    bool idleDelayStillCurrent(qint64 delaySeconds) const;
    template <class T> void setObserved(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit diagnosticsChanged();
    }

    Dependencies m_deps;
    Lifetime m_lifetime;

    QHash<QUuid, InteractiveRuntimeActivityKind> m_activities;
    std::optional<QUuid> m_readNowRuntimeActivityToken;

    bool m_resourcesAreLoaded = false;
    std::optional<ModelUnloadDiagnosticEvent> m_lastEvent;
    InteractiveRuntimeMemoryPressureLevel m_diagnosticLevel = InteractiveRuntimeMemoryPressureLevel::unknown;
    double m_diagnosticUptime = 0;

    IdleRuntimeUnloadPreference m_idlePreference;
    std::optional<QDateTime> m_idleDeadline;
    bool m_overlayEnabled = false;
    QDateTime m_overlayNow;
    TaskHandle<> m_idleSchedulingTask;
    TaskHandle<> m_idleTask;
    MemoryPressureRuntimeUnload m_memoryPressure{*this};
    OwnedTasks m_tasks{*m_deps.executor}; // last: the monitor, retirement and idle tasks end first
};

} // namespace vz
