#include "Vevozozu/app-state/services/SpeechSynthesizing.h"

#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

TTSServiceSpeechSynthesizing::TTSServiceSpeechSynthesizing(std::shared_ptr<TTSService> service)
    : m_service(std::move(service))
{
}

Task<bool> TTSServiceSpeechSynthesizing::retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                                  InteractiveRuntimeEpoch expectedEpoch)
{
    return m_service->retireInteractiveRuntime(reason, expectedEpoch);
}

Task<bool> TTSServiceSpeechSynthesizing::isInteractiveRuntimeResident()
{
    return m_service->isInteractiveRuntimeResident();
}

std::optional<StreamingPlaybackTimelineSnapshot> TTSServiceSpeechSynthesizing::streamingPlaybackTimelineSnapshot()
{
    return m_service->streamingPlaybackTimelineSnapshot();
}

std::shared_ptr<InteractiveRuntimeEpochClock> TTSServiceSpeechSynthesizing::interactiveRuntimeEpochClock() const
{
    // The service's own clock, kept alive with the service.
    return std::shared_ptr<InteractiveRuntimeEpochClock>(m_service, &m_service->interactiveRuntimeEpochClock());
}

Task<bool> IdleSpeechService::retireInteractiveRuntime(InteractiveRuntimeRetirementReason, InteractiveRuntimeEpoch)
{
    co_return true;
}

Task<bool> IdleSpeechService::isInteractiveRuntimeResident()
{
    co_return false;
}

} // namespace vz
