#pragma once
// What the speech service needs of the engine runtime lifecycle: the epoch clock, the runtime
// resources, and a tracker that registers runtime operations and records the resident runtime.
// The runtime lifecycle library owns the real tracker; until the service is wired to it, these
// live in their own namespace so the two never meet in one program under the same names.

#include "platform/async/Task.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace vz::runtime {

struct InteractiveRuntimeEpoch {
    std::uint64_t value = 0;
    auto operator<=>(const InteractiveRuntimeEpoch&) const = default;
    // "InteractiveRuntimeEpoch(value: 7)", as the retirement log writes it.
    QString description() const;
};

class InteractiveRuntimeEpochClock {
public:
    // Adds one (wrapping at 2^64) and returns the new epoch.
    InteractiveRuntimeEpoch advance()
    {
        std::lock_guard lock(m_lock);
        ++m_epoch.value;
        return m_epoch;
    }
    InteractiveRuntimeEpoch currentEpoch() const
    {
        std::lock_guard lock(m_lock);
        return m_epoch;
    }

private:
    mutable std::mutex m_lock;
    InteractiveRuntimeEpoch m_epoch;
};

struct InteractiveRuntimeResource {
    enum class Kind { pocketTTSNativeSlot, tindrelXPCService, chatterboxTurboNative };
    Kind kind = Kind::tindrelXPCService;
    int slotIndex = 0; // pocketTTSNativeSlot only

    static InteractiveRuntimeResource pocketTTSNativeSlot(int index)
    {
        return {Kind::pocketTTSNativeSlot, index};
    }
    static InteractiveRuntimeResource tindrelXPCService() { return {Kind::tindrelXPCService, 0}; }
    static InteractiveRuntimeResource chatterboxTurboNative() { return {Kind::chatterboxTurboNative, 0}; }

    // The case name, with the slot number in parentheses for a Pocket slot.
    QString description() const;
    auto operator<=>(const InteractiveRuntimeResource&) const = default;
};

using InteractiveRuntimeResourceSet = std::set<InteractiveRuntimeResource>;

namespace InteractiveRuntimeResources {
InteractiveRuntimeResourceSet pocketSlotResources(int slotCount);
bool containsPocketSlot(const InteractiveRuntimeResourceSet& resources);
} // namespace InteractiveRuntimeResources

struct InteractiveRuntimeResidency {
    QString backendID;
    InteractiveRuntimeResourceSet resources;
    bool operator==(const InteractiveRuntimeResidency&) const = default;
};

struct InteractiveRuntimeRetirementPlan {
    QString backendID;
    InteractiveRuntimeResourceSet resources;
    bool operator==(const InteractiveRuntimeRetirementPlan&) const = default;
};

struct InteractiveRuntimeOperationToken {
    QUuid id;
    InteractiveRuntimeResourceSet resources;
};

struct InteractiveRuntimeAcquisition {
    InteractiveRuntimeOperationToken token;
    std::optional<InteractiveRuntimeRetirementPlan> retirementPlan;
    std::optional<InteractiveRuntimeOperationToken> backgroundRetirementToken;
};

enum class InteractiveRuntimeMemoryPressureLevel { normal, warning, critical, unknown };
using InteractiveRuntimeMemoryPressureProvider = std::function<InteractiveRuntimeMemoryPressureLevel()>;

// The tracker as the speech service uses it. Lives on the loop thread.
class InteractiveRuntimeLifecycleTracking {
public:
    virtual ~InteractiveRuntimeLifecycleTracking() = default;
    // Waits until nothing holds any of the resources; nothing when the epoch test applies and fails.
    virtual Task<std::optional<InteractiveRuntimeOperationToken>>
    beginExclusiveOperation(InteractiveRuntimeResourceSet resources,
                            std::optional<InteractiveRuntimeEpoch> epoch, bool ignoresEpoch) = 0;
    // Waits likewise; nothing when the epoch moved on while it waited.
    virtual Task<std::optional<InteractiveRuntimeAcquisition>>
    acquire(QString backendID, InteractiveRuntimeResourceSet resources, InteractiveRuntimeEpoch epoch,
            bool allowsBackgroundRetirement) = 0;
    virtual void endOperation(const InteractiveRuntimeOperationToken& token,
                              std::optional<InteractiveRuntimeResidency> residency,
                              bool updatesResidency) = 0;
    virtual std::optional<InteractiveRuntimeResidency> activeResidency() const = 0;
    virtual bool hasRegisteredOperations() const = 0;
    // Only while no operation is registered.
    virtual void recordIdleResidency(std::optional<InteractiveRuntimeResidency> residency) = 0;
};

} // namespace vz::runtime
