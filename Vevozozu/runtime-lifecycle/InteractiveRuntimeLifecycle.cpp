#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"

#include "engine-contracts/PocketRuntimeContract.h"
#include "shared-identity/EngineIdentifiers.h"

#include <vector>

namespace vz {

InteractiveRuntimeEpoch InteractiveRuntimeEpochClock::advance()
{
    std::lock_guard guard(m_lock);
    ++m_epoch.value; // unsigned: wraps at the top
    return m_epoch;
}

InteractiveRuntimeEpoch InteractiveRuntimeEpochClock::currentEpoch() const
{
    std::lock_guard guard(m_lock);
    return m_epoch;
}

QString InteractiveRuntimeEpoch::description() const
{
    return QStringLiteral("InteractiveRuntimeEpoch(value: %1)").arg(value);
}

QString InteractiveRuntimeResource::description() const
{
    switch (kind) {
    case Kind::pocketTTSNativeSlot:
        return QStringLiteral("pocketTTSNativeSlot(%1)").arg(slotIndex);
    case Kind::tindrelXPCService:
        return QStringLiteral("tindrelXPCService");
    case Kind::chatterboxTurboNative:
        return QStringLiteral("chatterboxTurboNative");
    }
    return {};
}

QString logName(InteractiveRuntimeRetirementReason reason)
{
    switch (reason) {
    case InteractiveRuntimeRetirementReason::appShutdown:
        return QStringLiteral("app_shutdown");
    case InteractiveRuntimeRetirementReason::backendOrVoiceReset:
        return QStringLiteral("backend_or_voice_reset");
    case InteractiveRuntimeRetirementReason::idleUnload:
        return QStringLiteral("idle_unload");
    case InteractiveRuntimeRetirementReason::memoryPressureUnload:
        return QStringLiteral("memory_pressure_unload");
    case InteractiveRuntimeRetirementReason::playbackFailure:
        return QStringLiteral("playback_failure");
    }
    return {};
}

namespace InteractiveRuntimeResources {

const InteractiveRuntimeResourceSet& pocketSlotResources()
{
    static const InteractiveRuntimeResourceSet slotSet = [] {
        InteractiveRuntimeResourceSet set;
        // The Pocket slots are one runtime to the tracker, however many the engine runs.
        for (int index = 0; index < PocketRuntimeContract::nativeSlotCount; ++index)
            set.insert(InteractiveRuntimeResource::pocketTTSNativeSlot(index));
        return set;
    }();
    return slotSet;
}

InteractiveRuntimeResourceSet all()
{
    auto set = pocketSlotResources();
    set.insert(InteractiveRuntimeResource::tindrelXPCService());
    set.insert(InteractiveRuntimeResource::chatterboxTurboNative());
    return set;
}

bool containsPocketSlot(const InteractiveRuntimeResourceSet& resources)
{
    for (const auto& resource : resources)
        if (resource.kind == InteractiveRuntimeResource::Kind::pocketTTSNativeSlot)
            return true;
    return false;
}

InteractiveRuntimeResourceSet completed(InteractiveRuntimeResourceSet resources)
{
    if (containsPocketSlot(resources))
        resources.insert(pocketSlotResources().begin(), pocketSlotResources().end());
    return resources;
}

InteractiveRuntimeResourceSet forBackendID(const QString& backendID)
{
    if (backendID == EngineIdentifier::tindrel)
        return {InteractiveRuntimeResource::tindrelXPCService()};
    if (backendID == EngineIdentifier::chatterboxTurbo4Bit)
        return {InteractiveRuntimeResource::chatterboxTurboNative()};
    if (backendID == EngineIdentifier::pocketTTS)
        return pocketSlotResources();
    return {};
}

} // namespace InteractiveRuntimeResources

class InteractiveRuntimeOperationSignal {
public:
    bool isFinished() const { return m_finished; }
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_waiters.resumeAll();
    }
    static Task<void> wait(std::shared_ptr<InteractiveRuntimeOperationSignal> signal)
    {
        if (signal->m_finished)
            co_return;
        co_await signal->m_waiters.wait();
    }

private:
    bool m_finished = false;
    WaiterList<> m_waiters;
};

namespace detail {

struct InteractiveRuntimeTrackerCore : std::enable_shared_from_this<InteractiveRuntimeTrackerCore> {
    struct Registration {
        QUuid id;
        std::shared_ptr<InteractiveRuntimeOperationSignal> signal;
    };

    std::shared_ptr<InteractiveRuntimeEpochClock> epochClock;
    std::optional<InteractiveRuntimeResidency> activeResidency;
    std::map<InteractiveRuntimeResource, Registration> operationsByResource;

    // The operations holding any of the resources, each once.
    std::map<QUuid, std::shared_ptr<InteractiveRuntimeOperationSignal>>
    blockers(const InteractiveRuntimeResourceSet& resources) const
    {
        std::map<QUuid, std::shared_ptr<InteractiveRuntimeOperationSignal>> found;
        for (const auto& resource : resources) {
            auto it = operationsByResource.find(resource);
            if (it != operationsByResource.end())
                found.emplace(it->second.id, it->second.signal);
        }
        return found;
    }

    InteractiveRuntimeOperationToken registerOperation(const InteractiveRuntimeResourceSet& resources)
    {
        Registration registration{QUuid::createUuid(), std::make_shared<InteractiveRuntimeOperationSignal>()};
        for (const auto& resource : resources)
            operationsByResource[resource] = registration;
        return InteractiveRuntimeOperationToken(registration.id, resources, registration.signal,
                                                weak_from_this());
    }

    std::optional<InteractiveRuntimeRetirementPlan>
    retirementPlan(const QString& backendID, const InteractiveRuntimeResourceSet& requested) const
    {
        if (!activeResidency)
            return std::nullopt;
        if (activeResidency->backendID != backendID) {
            if (activeResidency->resources.empty())
                return std::nullopt;
            return InteractiveRuntimeRetirementPlan{activeResidency->backendID, activeResidency->resources};
        }
        if (activeResidency->resources == requested)
            return std::nullopt;
        InteractiveRuntimeResourceSet rest;
        for (const auto& resource : activeResidency->resources)
            if (!requested.count(resource))
                rest.insert(resource);
        if (rest.empty())
            return std::nullopt;
        return InteractiveRuntimeRetirementPlan{activeResidency->backendID, std::move(rest)};
    }

    void end(InteractiveRuntimeOperationToken& token, std::optional<InteractiveRuntimeResidency> residency,
             bool updatesResidency)
    {
        for (const auto& resource : token.m_resources) {
            auto it = operationsByResource.find(resource);
            if (it != operationsByResource.end() && it->second.id == token.m_id)
                operationsByResource.erase(it);
        }
        if (updatesResidency) {
            if (residency)
                residency->resources =
                    InteractiveRuntimeResources::completed(std::move(residency->resources));
            activeResidency = std::move(residency);
        }
        token.m_ended = true;
        token.m_signal->finish();
    }

    // Waits for each collected operation in turn. The scan itself is the caller's, synchronous with its
    // registration: awaiting a helper task that scanned would put a loop turn between the two.
    static Task<void> waitFor(std::map<QUuid, std::shared_ptr<InteractiveRuntimeOperationSignal>> found)
    {
        for (auto& [id, signal] : found)
            co_await withoutCancellation(InteractiveRuntimeOperationSignal::wait(signal));
    }
};

} // namespace detail

using detail::InteractiveRuntimeTrackerCore;

InteractiveRuntimeOperationToken::InteractiveRuntimeOperationToken(
    QUuid id, InteractiveRuntimeResourceSet resources,
    std::shared_ptr<InteractiveRuntimeOperationSignal> signal,
    std::weak_ptr<InteractiveRuntimeTrackerCore> core)
    : m_id(id), m_resources(std::move(resources)), m_signal(std::move(signal)), m_core(std::move(core))
{
}

InteractiveRuntimeOperationToken::InteractiveRuntimeOperationToken(
    InteractiveRuntimeOperationToken&& other) noexcept
    : m_id(other.m_id), m_resources(std::move(other.m_resources)), m_signal(std::move(other.m_signal)),
      m_core(std::move(other.m_core)), m_ended(other.m_ended)
{
    other.m_ended = true;
}

InteractiveRuntimeOperationToken&
InteractiveRuntimeOperationToken::operator=(InteractiveRuntimeOperationToken&& other) noexcept
{
    if (this != &other) {
        endSilently();
        m_id = other.m_id;
        m_resources = std::move(other.m_resources);
        m_signal = std::move(other.m_signal);
        m_core = std::move(other.m_core);
        m_ended = other.m_ended;
        other.m_ended = true;
    }
    return *this;
}

InteractiveRuntimeOperationToken::~InteractiveRuntimeOperationToken()
{
    endSilently();
}

void InteractiveRuntimeOperationToken::endSilently()
{
    if (m_ended || !m_signal)
        return;
    if (auto core = m_core.lock()) {
        core->end(*this, std::nullopt, false);
    } else {
        m_ended = true;
        m_signal->finish();
    }
}

InteractiveRuntimeLifecycleTracker::InteractiveRuntimeLifecycleTracker(
    std::shared_ptr<InteractiveRuntimeEpochClock> epochClock)
    : m_core(std::make_shared<InteractiveRuntimeTrackerCore>())
{
    m_core->epochClock = std::move(epochClock);
}

InteractiveRuntimeLifecycleTracker::~InteractiveRuntimeLifecycleTracker() = default;

const std::shared_ptr<InteractiveRuntimeEpochClock>& InteractiveRuntimeLifecycleTracker::epochClock() const
{
    return m_core->epochClock;
}

namespace {

Task<std::optional<InteractiveRuntimeOperationToken>>
beginExclusiveIn(std::shared_ptr<InteractiveRuntimeTrackerCore> core, InteractiveRuntimeResourceSet resources,
                 std::optional<InteractiveRuntimeEpoch> epoch, bool ignoresEpoch)
{
    for (;;) {
        auto found = core->blockers(resources);
        if (found.empty())
            break;
        co_await InteractiveRuntimeTrackerCore::waitFor(std::move(found));
    }
    // No suspension from the last scan to the registration: the grant is exclusive.
    if (!ignoresEpoch && epoch && *epoch != core->epochClock->currentEpoch())
        co_return std::nullopt;
    co_return core->registerOperation(resources);
}

Task<std::optional<InteractiveRuntimeAcquisition>>
acquireIn(std::shared_ptr<InteractiveRuntimeTrackerCore> core, QString backendID,
          InteractiveRuntimeResourceSet resources, InteractiveRuntimeEpoch epoch,
          bool allowsBackgroundRetirement)
{
    const auto requested = InteractiveRuntimeResources::completed(std::move(resources));
    std::optional<InteractiveRuntimeRetirementPlan> plan;
    for (;;) {
        plan = core->retirementPlan(backendID, requested);
        auto waitedOn = requested;
        if (plan)
            waitedOn.insert(plan->resources.begin(), plan->resources.end());
        // The plan is worked out afresh after every pass: the residency may have changed meanwhile.
        auto found = core->blockers(waitedOn);
        if (found.empty())
            break;
        co_await InteractiveRuntimeTrackerCore::waitFor(std::move(found));
    }
    if (epoch != core->epochClock->currentEpoch())
        co_return std::nullopt;
    if (!plan)
        co_return InteractiveRuntimeAcquisition{core->registerOperation(requested), std::nullopt,
                                                std::nullopt};
    bool disjoint = true;
    for (const auto& resource : plan->resources)
        if (requested.count(resource))
            disjoint = false;
    if (allowsBackgroundRetirement && disjoint) {
        auto token = core->registerOperation(requested);
        auto background = core->registerOperation(plan->resources);
        co_return InteractiveRuntimeAcquisition{std::move(token), std::move(plan), std::move(background)};
    }
    auto all = requested;
    all.insert(plan->resources.begin(), plan->resources.end());
    co_return InteractiveRuntimeAcquisition{core->registerOperation(all), std::move(plan), std::nullopt};
}

} // namespace

Task<std::optional<InteractiveRuntimeOperationToken>>
InteractiveRuntimeLifecycleTracker::beginExclusiveOperation(InteractiveRuntimeResourceSet resources,
                                                            std::optional<InteractiveRuntimeEpoch> epoch,
                                                            bool ignoresEpoch)
{
    return beginExclusiveIn(m_core, std::move(resources), epoch, ignoresEpoch);
}

Task<std::optional<InteractiveRuntimeAcquisition>>
InteractiveRuntimeLifecycleTracker::acquire(QString backendID, InteractiveRuntimeResourceSet resources,
                                            InteractiveRuntimeEpoch epoch, bool allowsBackgroundRetirement)
{
    return acquireIn(m_core, std::move(backendID), std::move(resources), epoch, allowsBackgroundRetirement);
}

void InteractiveRuntimeLifecycleTracker::endOperation(InteractiveRuntimeOperationToken& token,
                                                      std::optional<InteractiveRuntimeResidency> residency,
                                                      bool updatesResidency)
{
    if (!token.m_signal)
        return; // a moved-from token holds nothing
    m_core->end(token, std::move(residency), updatesResidency);
}

void InteractiveRuntimeLifecycleTracker::recordIdleResidency(
    std::optional<InteractiveRuntimeResidency> residency)
{
    if (!m_core->operationsByResource.empty())
        return;
    if (residency)
        residency->resources = InteractiveRuntimeResources::completed(std::move(residency->resources));
    m_core->activeResidency = std::move(residency);
}

std::optional<InteractiveRuntimeResidency> InteractiveRuntimeLifecycleTracker::activeResidency() const
{
    return m_core->activeResidency;
}

bool InteractiveRuntimeLifecycleTracker::hasRegisteredOperations() const
{
    return !m_core->operationsByResource.empty();
}

} // namespace vz
