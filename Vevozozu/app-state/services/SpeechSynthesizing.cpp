#include "Vevozozu/app-state/services/SpeechSynthesizing.h"

#include "Vevozozu/speech-service/TTSService.h"
#include "platform/async/Errors.h"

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

void TTSServiceSpeechSynthesizing::setPauseResumeFadeOutDurationNanoseconds(std::uint64_t nanoseconds)
{
    m_service->setPauseResumeFadeOutDurationNanoseconds(nanoseconds);
}

Task<void> TTSServiceSpeechSynthesizing::shutdownInteractiveRuntime()
{
    return m_service->shutdownInteractiveRuntime();
}

bool TTSServiceSpeechSynthesizing::nativePocketAssetsAreReady() const
{
    return m_service->nativePocketAssetsAreReady();
}

NativeChatterboxAssetStatus TTSServiceSpeechSynthesizing::nativeChatterboxAssetsAreReady() const
{
    return m_service->nativeChatterboxAssetsAreReady();
}

QString TTSServiceSpeechSynthesizing::backendReadiness(const QString& backendID)
{
    return m_service->backendReadiness(backendID);
}

VoicePreviewCacheState TTSServiceSpeechSynthesizing::voicePreviewCacheEntry(
    const QString& backendID, const QString& voiceID, const VoicePreviewMetadata& expectedMetadata) const
{
    return m_service->voicePreviewCacheEntry(backendID, voiceID, expectedMetadata);
}

QString SpeechSynthesizing::backendReadiness(const QString& backendID)
{
    throw DomainError(QStringLiteral("Vevozozu.TTSService"), 1,
                      QStringLiteral("No speech service can set up %1.").arg(backendID));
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
