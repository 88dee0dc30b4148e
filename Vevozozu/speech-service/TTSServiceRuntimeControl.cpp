// The playback side's view of the engine runtime (the epoch, cancelling every registered
// synthesis, retiring after a playback failure), carried out on the service's own clock,
// registries and tracker.

#include "Vevozozu/speech-service/detail/TTSEngineRuntime.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

// The arguments are taken by value because the task may outlive the call that spawned it. The
// lifetime token is tested when the body runs, before the raw registry pointer into the engine
// runtime is used; if the runtime has gone, the task ends without cancelling anything.
Task<void> cancelRegisteredOperations(WeakLifetime alive, NativeChatterboxOperationRegistry* registry,
                                      std::shared_ptr<TTSEngineAdapter> adapter)
{
    if (alive)
        co_await registry->cancelAll(std::move(adapter));
}

Task<void> retireAfterPlaybackFailure(WeakLifetime alive, TTSEngineRuntime* engines,
                                      InteractiveRuntimeEpoch epoch)
{
    if (alive)
        co_await engines->retireInteractiveRuntime(InteractiveRuntimeRetirementReason::playbackFailure,
                                                   epoch);
}

class ServiceRuntimeControl final : public InteractiveRuntimeControlling {
public:
    explicit ServiceRuntimeControl(TTSEngineRuntime* engines) : m_engines(engines) {}

    void advanceEpoch() override { m_engines->interactiveRuntimeEpochClock->advance(); }
    std::uint64_t currentEpoch() override
    {
        return m_engines->interactiveRuntimeEpochClock->currentEpoch().value;
    }
    // Spawns a separate task per engine and returns without waiting, so syntheses can still be
    // running when the caller carries on. An engine whose adapter does not resolve gets no task.
    void cancelAllRegisteredSyntheses() override
    {
        const std::pair<QLatin1StringView, NativeChatterboxOperationRegistry*> engines[] = {
            {EngineIdentifier::tindrel, &m_engines->nativeTindrelOperationRegistry},
            {EngineIdentifier::pocketTTS, &m_engines->nativePocketOperationRegistry},
            {EngineIdentifier::chatterboxTurbo4Bit, &m_engines->nativeChatterboxOperationRegistry},
        };
        for (const auto& [backendID, registry] : engines)
            if (auto adapter = m_engines->engineAdapterResolver.adapter(backendID))
                m_engines->tasks().spawn(
                    cancelRegisteredOperations(m_engines->weakLifetime(), registry, std::move(adapter)));
    }
    // The caller's epoch travels with the task, not the clock's value when the task runs, so an
    // advanceEpoch call in between does not change which epoch is named.
    void retireRuntimeAfterPlaybackFailure(std::uint64_t epoch) override
    {
        m_engines->tasks().spawn(
            retireAfterPlaybackFailure(m_engines->weakLifetime(), m_engines, InteractiveRuntimeEpoch{epoch}));
    }

private:
    // Not owned. The epoch methods dereference it directly, so it must still be valid when they
    // are called.
    TTSEngineRuntime* m_engines;
};

} // namespace

std::shared_ptr<InteractiveRuntimeControlling> makeServiceRuntimeControl(TTSEngineRuntime* engines)
{
    return std::make_shared<ServiceRuntimeControl>(engines);
}

} // namespace vz
