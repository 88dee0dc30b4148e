// The playback side's view of the engine runtime (the epoch, cancelling every registered
// synthesis, retiring after a playback failure), carried out on the service's own clock,
// registries and tracker.

#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

Task<void> cancelRegisteredOperations(WeakLifetime alive, NativeChatterboxOperationRegistry* registry,
                                      std::shared_ptr<TTSEngineAdapter> adapter)
{
    if (alive)
        co_await registry->cancelAll(std::move(adapter));
}

Task<void> retireAfterPlaybackFailure(WeakLifetime alive, TTSServicePrivate* service,
                                      InteractiveRuntimeEpoch epoch)
{
    if (alive)
        co_await service->retireInteractiveRuntime(
            TTSServicePrivate::InteractiveRuntimeRetirementReason::playbackFailure, epoch);
}

class ServiceRuntimeControl final : public InteractiveRuntimeControlling {
public:
    explicit ServiceRuntimeControl(TTSServicePrivate* service) : m_service(service) {}

    void advanceEpoch() override { m_service->interactiveRuntimeEpochClock->advance(); }
    std::uint64_t currentEpoch() override
    {
        return m_service->interactiveRuntimeEpochClock->currentEpoch().value;
    }
    void cancelAllRegisteredSyntheses() override
    {
        const std::pair<QLatin1StringView, NativeChatterboxOperationRegistry*> engines[] = {
            {EngineIdentifier::tindrel, &m_service->nativeTindrelOperationRegistry},
            {EngineIdentifier::pocketTTS, &m_service->nativePocketOperationRegistry},
            {EngineIdentifier::chatterboxTurbo4Bit, &m_service->nativeChatterboxOperationRegistry},
        };
        for (const auto& [backendID, registry] : engines)
            if (auto adapter = m_service->engineAdapterResolver.adapter(backendID))
                m_service->tasks().spawn(
                    cancelRegisteredOperations(m_service->weakLifetime(), registry, std::move(adapter)));
    }
    void retireRuntimeAfterPlaybackFailure(std::uint64_t epoch) override
    {
        m_service->tasks().spawn(
            retireAfterPlaybackFailure(m_service->weakLifetime(), m_service, InteractiveRuntimeEpoch{epoch}));
    }

private:
    TTSServicePrivate* m_service;
};

} // namespace

std::shared_ptr<InteractiveRuntimeControlling> makeServiceRuntimeControl(TTSServicePrivate* service)
{
    return std::make_shared<ServiceRuntimeControl>(service);
}

} // namespace vz
