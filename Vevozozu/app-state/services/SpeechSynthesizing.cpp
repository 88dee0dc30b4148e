#include "Vevozozu/app-state/services/SpeechSynthesizing.h"

#include "Vevozozu/speech-service/TTSService.h"
#include "platform/async/Errors.h"

namespace vz {

// The pointer must not be null, since the forwarding methods dereference it without a check.
// Sharing it keeps the service alive as long as this adapter.
TTSServiceSpeechSynthesizing::TTSServiceSpeechSynthesizing(std::shared_ptr<TTSService> service)
    : m_service(std::move(service))
{
}

// Not a coroutine itself: it hands back the service's own task, so no second coroutine frame
// stands between the caller and the service. The other task-returning methods of this class do the
// same.
Task<bool> TTSServiceSpeechSynthesizing::retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                                  InteractiveRuntimeEpoch expectedEpoch)
{
    return m_service->retireInteractiveRuntime(reason, expectedEpoch);
}

Task<bool> TTSServiceSpeechSynthesizing::isInteractiveRuntimeResident()
{
    return m_service->isInteractiveRuntimeResident();
}

std::optional<StreamingPlaybackTimelineSnapshot>
TTSServiceSpeechSynthesizing::streamingPlaybackTimelineSnapshot()
{
    return m_service->streamingPlaybackTimelineSnapshot();
}

// Uses shared_ptr's aliasing constructor: the result points at the clock but counts as an owner of
// the service. A caller that keeps just the clock therefore keeps the whole service alive, and the
// clock is never deleted on its own.
std::shared_ptr<InteractiveRuntimeEpochClock>
TTSServiceSpeechSynthesizing::interactiveRuntimeEpochClock() const
{
    // The service's own clock, kept alive with the service.
    return std::shared_ptr<InteractiveRuntimeEpochClock>(m_service,
                                                         &m_service->interactiveRuntimeEpochClock());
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

VoicePreviewCacheState
TTSServiceSpeechSynthesizing::voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                                     const VoicePreviewMetadata& expectedMetadata) const
{
    return m_service->voicePreviewCacheEntry(backendID, voiceID, expectedMetadata);
}

// Text and identifiers are taken by value and moved on, so the task need not refer to strings the
// caller may already have destroyed.
Task<void> TTSServiceSpeechSynthesizing::synthesizePronunciationPreview(
    QString text, QString voiceID, QString backendID,
    std::optional<SynthesisSettingsSnapshot> synthesisSettings)
{
    return m_service->synthesizePronunciationPreview(std::move(text), std::move(voiceID),
                                                     std::move(backendID), std::move(synthesisSettings));
}

Task<VoicePreviewCacheEntry> TTSServiceSpeechSynthesizing::prepareVoicePreviewClip(
    QString backendID, QString voiceID, VoicePreviewMetadata metadata,
    std::optional<SynthesisSettingsSnapshot> synthesisSettings, bool forceRegenerate)
{
    return m_service->prepareVoicePreviewClip(std::move(backendID), std::move(voiceID), std::move(metadata),
                                              std::move(synthesisSettings), forceRegenerate);
}

void TTSServiceSpeechSynthesizing::playVoicePreview(const QString& path, const QString& displayName,
                                                    const QString& backendID, bool deletingFileAfterPlayback)
{
    m_service->playVoicePreview(path, displayName, backendID, deletingFileAfterPlayback);
}

void TTSServiceSpeechSynthesizing::stopVoicePreview(bool notifyingCompletion)
{
    m_service->stopVoicePreview(notifyingCompletion);
}

void TTSServiceSpeechSynthesizing::removeVoicePreviewFiles(const QString& backendID, const QString& voiceID)
{
    m_service->removeVoicePreviewClip(backendID, voiceID);
}

namespace {

// Shared by the three preview operations of the idle service, so they fail with the same domain,
// code 4 and message.
DomainError noPreviewService()
{
    return DomainError(QStringLiteral("Vevozozu.TTSService"), 4,
                       QStringLiteral("No speech service can play previews."));
}

} // namespace

Task<void> IdleSpeechService::synthesizePronunciationPreview(QString, QString, QString,
                                                             std::optional<SynthesisSettingsSnapshot>)
{
    throw noPreviewService();
    // Never reached, but its presence makes this function a coroutine: the exception goes to the
    // task's promise instead of leaving as from a plain function. Removing it would also leave a
    // function without a return.
    co_return;
}

Task<VoicePreviewCacheEntry>
IdleSpeechService::prepareVoicePreviewClip(QString, QString, VoicePreviewMetadata,
                                           std::optional<SynthesisSettingsSnapshot>, bool)
{
    throw noPreviewService();
    // The empty entry is never delivered; it is there because this task's co_return needs a value.
    co_return VoicePreviewCacheEntry{};
}

// A plain function, so the error leaves directly from the call and the caller must catch it there.
void IdleSpeechService::playVoicePreview(const QString&, const QString&, const QString&, bool)
{
    throw noPreviewService();
}

// Uses code 1 instead of the preview code 4, and puts the requested backend identifier in the
// message.
QString IdleSpeechService::backendReadiness(const QString& backendID)
{
    throw DomainError(QStringLiteral("Vevozozu.TTSService"), 1,
                      QStringLiteral("No speech service can set up %1.").arg(backendID));
}

// Answers true whatever the reason or expected epoch, without touching the epoch clock; there is
// no runtime to retire, which agrees with the residency answer below.
Task<bool> IdleSpeechService::retireInteractiveRuntime(InteractiveRuntimeRetirementReason,
                                                       InteractiveRuntimeEpoch)
{
    co_return true;
}

Task<bool> IdleSpeechService::isInteractiveRuntimeResident()
{
    co_return false;
}

} // namespace vz
