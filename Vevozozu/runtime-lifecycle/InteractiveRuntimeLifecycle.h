#pragma once
// Which engine runtime is believed resident, and which operations hold which runtime resources now.
//
// Every piece of work that touches a runtime registers an operation and ends it afterwards; an unload
// is itself an exclusive operation, so it waits for the work in flight and keeps new work out. The
// epoch clock, shared with the speech service and the application state, makes older work obsolete.
//
// The tracker lives on the loop thread (its awaits are loop tasks); the clock may be used from any
// thread. Tokens are move-only guards: one dropped without endOperation() ends itself, recording no
// residency, so a resource is never blocked by a failure path.

#include "platform/async/Async.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace vz {

struct InteractiveRuntimeEpoch {
    std::uint64_t value = 0;
    auto operator<=>(const InteractiveRuntimeEpoch&) const = default;
    // "InteractiveRuntimeEpoch(value: 7)", as the retirement log writes it.
    QString description() const;
};

class InteractiveRuntimeEpochClock {
public:
    // Adds one (wrapping at 2^64) and returns the new epoch.
    InteractiveRuntimeEpoch advance();
    InteractiveRuntimeEpoch currentEpoch() const;

private:
    mutable std::mutex m_lock;
    InteractiveRuntimeEpoch m_epoch;
};

struct InteractiveRuntimeResource {
    enum class Kind { pocketTTSNativeSlot, tindrelXPCService, chatterboxTurboNative };
    Kind kind = Kind::tindrelXPCService;
    int slotIndex = 0; // pocketTTSNativeSlot only; 0 otherwise

    static InteractiveRuntimeResource pocketTTSNativeSlot(int index)
    {
        return {Kind::pocketTTSNativeSlot, index};
    }
    static InteractiveRuntimeResource tindrelXPCService() { return {Kind::tindrelXPCService, 0}; }
    static InteractiveRuntimeResource chatterboxTurboNative() { return {Kind::chatterboxTurboNative, 0}; }

    // The case name, with the slot number in parentheses for a Pocket slot: "pocketTTSNativeSlot(2)".
    QString description() const;
    auto operator<=>(const InteractiveRuntimeResource&) const = default;
};

using InteractiveRuntimeResourceSet = std::set<InteractiveRuntimeResource>;

namespace InteractiveRuntimeResources {
// The Pocket runtime's native slots (PocketRuntimeContract::nativeSlotCount of them).
const InteractiveRuntimeResourceSet& pocketSlotResources();
// Every resource of every engine: what a full retirement takes.
InteractiveRuntimeResourceSet all();
bool containsPocketSlot(const InteractiveRuntimeResourceSet& resources);
// Any Pocket slot stands for the whole Pocket runtime: the set gains all of them.
InteractiveRuntimeResourceSet completed(InteractiveRuntimeResourceSet resources);
// The speech service's map from engine identifier to resources; unknown engines hold nothing.
InteractiveRuntimeResourceSet forBackendID(const QString& backendID);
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

// Why the speech service retires the runtimes; the log name is what its logs show.
enum class InteractiveRuntimeRetirementReason {
    appShutdown,
    backendOrVoiceReset,
    idleUnload,
    memoryPressureUnload,
    playbackFailure
};
QString logName(InteractiveRuntimeRetirementReason reason);

class InteractiveRuntimeOperationSignal;
namespace detail {
struct InteractiveRuntimeTrackerCore;
}

class InteractiveRuntimeOperationToken {
public:
    InteractiveRuntimeOperationToken(InteractiveRuntimeOperationToken&& other) noexcept;
    InteractiveRuntimeOperationToken& operator=(InteractiveRuntimeOperationToken&& other) noexcept;
    InteractiveRuntimeOperationToken(const InteractiveRuntimeOperationToken&) = delete;
    InteractiveRuntimeOperationToken& operator=(const InteractiveRuntimeOperationToken&) = delete;
    // Ends the operation (without touching the residency) unless it was ended already.
    ~InteractiveRuntimeOperationToken();

    const QUuid& id() const { return m_id; }
    const InteractiveRuntimeResourceSet& resources() const { return m_resources; }
    bool isEnded() const { return m_ended; }

private:
    friend class InteractiveRuntimeLifecycleTracker;
    friend struct detail::InteractiveRuntimeTrackerCore;
    InteractiveRuntimeOperationToken(QUuid id, InteractiveRuntimeResourceSet resources,
                                     std::shared_ptr<InteractiveRuntimeOperationSignal> signal,
                                     std::weak_ptr<detail::InteractiveRuntimeTrackerCore> core);
    void endSilently();

    QUuid m_id;
    InteractiveRuntimeResourceSet m_resources;
    std::shared_ptr<InteractiveRuntimeOperationSignal> m_signal;
    std::weak_ptr<detail::InteractiveRuntimeTrackerCore> m_core;
    bool m_ended = false;
};

struct InteractiveRuntimeAcquisition {
    InteractiveRuntimeOperationToken token;
    std::optional<InteractiveRuntimeRetirementPlan> retirementPlan;
    // Present when the displaced runtime is retired beside the new work rather than before it.
    std::optional<InteractiveRuntimeOperationToken> backgroundRetirementToken;
};

class InteractiveRuntimeLifecycleTracker {
public:
    explicit InteractiveRuntimeLifecycleTracker(std::shared_ptr<InteractiveRuntimeEpochClock> epochClock);
    ~InteractiveRuntimeLifecycleTracker();
    InteractiveRuntimeLifecycleTracker(const InteractiveRuntimeLifecycleTracker&) = delete;
    InteractiveRuntimeLifecycleTracker& operator=(const InteractiveRuntimeLifecycleTracker&) = delete;

    const std::shared_ptr<InteractiveRuntimeEpochClock>& epochClock() const;

    // Waits until nothing holds any of `resources`, then registers on exactly them; nothing when the
    // epoch is obsolete (unless absent or ignored). Cancelling the caller does not cut the wait short.
    Task<std::optional<InteractiveRuntimeOperationToken>>
    beginExclusiveOperation(InteractiveRuntimeResourceSet resources,
                            std::optional<InteractiveRuntimeEpoch> epoch, bool ignoresEpoch);
    // The grant of a runtime to one synthesis, with the plan for the runtime it displaces; nothing
    // when the epoch moved while it waited.
    Task<std::optional<InteractiveRuntimeAcquisition>> acquire(QString backendID,
                                                               InteractiveRuntimeResourceSet resources,
                                                               InteractiveRuntimeEpoch epoch,
                                                               bool allowsBackgroundRetirement);
    // Removes the token's registrations, records the residency when asked and wakes its waiters.
    // Ending twice removes nothing more (it records the residency again when asked).
    void endOperation(InteractiveRuntimeOperationToken& token,
                      std::optional<InteractiveRuntimeResidency> residency, bool updatesResidency);
    // Only while no operation is registered.
    void recordIdleResidency(std::optional<InteractiveRuntimeResidency> residency);

    std::optional<InteractiveRuntimeResidency> activeResidency() const;
    bool hasRegisteredOperations() const;

private:
    std::shared_ptr<detail::InteractiveRuntimeTrackerCore> m_core;
};

} // namespace vz
