#pragma once
// The unload state's memory-pressure unload: the one-second monitor and its policy, the retirement that
// parks a paused read and retires the runtime, and the wake observer that forgets stale samples.
//
// It lives inside `InteractiveRuntimeUnloadState`, whose activity holds, loaded flag, tasks and
// diagnostics signal it shares; both run on the loop thread.

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"
#include "Vevozozu/runtime-lifecycle/RuntimeUnloadPreferences.h"
#include "platform/async/Async.h"

#include <QMetaObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace vz {

class InteractiveRuntimeUnloadState;

enum class MemoryPressureRuntimeUnloadBlocker {
    playing,
    pauseFade,
    playbackTransition,
    voiceSwitch,
    preview,
    foregroundGeneration
};
QString label(MemoryPressureRuntimeUnloadBlocker blocker);

class MemoryPressureRuntimeUnload {
public:
    // `state` holds this part and outlives it.
    explicit MemoryPressureRuntimeUnload(InteractiveRuntimeUnloadState& state);
    ~MemoryPressureRuntimeUnload();
    MemoryPressureRuntimeUnload(const MemoryPressureRuntimeUnload&) = delete;
    MemoryPressureRuntimeUnload& operator=(const MemoryPressureRuntimeUnload&) = delete;

    void reevaluateMemoryPressureRuntimeUnload();
    void stopMemoryPressureRuntimeUnloadMonitor();
    void cancelMemoryPressureRuntimeRetirement(bool force);
    void resetMemoryPressureRuntimeUnloadPolicy();
    std::optional<MemoryPressureRuntimeUnloadBlocker> memoryPressureRuntimeUnloadBlocker() const;
    void setMemoryPressureRuntimeUnloadPreference(MemoryPressureRuntimeUnloadPreference preference);
    void installMemoryPressureWakeObserver();
    void removeMemoryPressureWakeObserver();
    // One sample of the monitor, awaited by the monitor loop (exposed for tests).
    Task<void> sampleMemoryPressureRuntimeUnload(QDateTime now, double uptime);
    // Interactive work begins: a retirement stops even mid-unload, and parked synthesis resumes.
    void cancelForInteractiveActivity();
    // The runtime was unloaded (by either unload): the monitor and its samples start over.
    void runtimeUnloaded();

    MemoryPressureRuntimeUnloadPreference memoryPressureRuntimeUnloadPreference() const
    {
        return m_pressurePreference;
    }
    const MemoryPressureRuntimeUnloadPolicy& memoryPressureRuntimeUnloadPolicy() const { return m_policy; }
    std::optional<InteractiveRuntimeMemoryPressureLevel> memoryPressureRuntimeUnloadLastLevel() const
    {
        return m_lastLevel;
    }
    std::optional<double> memoryPressureRuntimeEligibleSince() const { return m_eligibleSince; }
    bool hasMemoryPressureMonitor() const { return m_monitorTask.isValid(); }
    std::optional<QUuid> memoryPressureRuntimeRetirementID() const { return m_retirementID; }
    bool hasMemoryPressureRetirementTask() const { return m_retirementTask.isValid(); }
    bool memoryPressureRuntimeUnloadIsUnloading() const { return m_isUnloading; }
    bool memoryPressureLookaheadSuspended() const { return m_lookaheadSuspended; }

private:
    static Task<void> runMemoryPressureRuntimeUnloadMonitor(MemoryPressureRuntimeUnload* self,
                                                            WeakLifetime alive, QUuid monitorID);
    static Task<void> runMemoryPressureRuntimeRetirement(MemoryPressureRuntimeUnload* self,
                                                         WeakLifetime alive, QUuid id);
    bool isMemoryPressureRuntimeRetirementCurrent(const QUuid& id) const;
    bool retirementConditionsHold(const QUuid& id, bool wasPaused) const;
    void abandonMemoryPressureRuntimeRetirement(const QUuid& id);
    void finishMemoryPressureRuntimeRetirement(const QUuid& id);
    void dropMonitor();
    template <class T> void setObserved(T& field, T value);

    InteractiveRuntimeUnloadState& m_state;
    MemoryPressureRuntimeUnloadPreference m_pressurePreference;
    TaskHandle<> m_monitorTask;
    std::optional<QUuid> m_monitorID;
    MemoryPressureRuntimeUnloadPolicy m_policy;
    std::optional<InteractiveRuntimeMemoryPressureLevel> m_lastLevel;
    std::optional<double> m_eligibleSince;
    TaskHandle<> m_retirementTask;
    std::optional<QUuid> m_retirementID;
    bool m_retirementStarted = false;
    bool m_isUnloading = false;
    bool m_lookaheadSuspended = false;
    QMetaObject::Connection m_wakeObserver;
};

} // namespace vz
