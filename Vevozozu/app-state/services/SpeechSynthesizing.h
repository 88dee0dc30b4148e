#pragma once
// The speech service as the state uses it: runtime retirement and residency for the unload logic, the
// audio timeline for the player's clock, and the runtime epoch shared with the unload logic. TTSService
// serves it in the application (TTSServiceSpeechSynthesizing); IdleSpeechService has nothing loaded and
// nothing playing, for tests and for a state built without audio.

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "platform/async/Task.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vz {

class TTSService;

class SpeechSynthesizing : public InteractiveRuntimeRetiring {
public:
    virtual std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() = 0;
    virtual std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const = 0;
    // The fade before a pause; at least 1 ns.
    virtual void setPauseResumeFadeOutDurationNanoseconds(std::uint64_t) {}
    // Retires every resident interactive runtime; the last step of the application's shutdown.
    virtual Task<void> shutdownInteractiveRuntime() { co_return; }
    // The installable engines' assets (verified packages); none without native engine assets.
    virtual bool nativePocketAssetsAreReady() const { return false; }
    virtual NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const
    {
        return NativeChatterboxAssetStatus::notReady;
    }
    // Installs and verifies an engine's assets; its message, or throws DomainError.
    virtual QString backendReadiness(const QString& backendID);
    // The voice's kept preview clip measured against the one a preview would make now; missing without
    // preview storage.
    virtual VoicePreviewCacheState
    voicePreviewCacheEntry(const QString& /*backendID*/, const QString& /*voiceID*/,
                           const VoicePreviewMetadata& /*expectedMetadata*/) const
    {
        return {};
    }
    // The previews on the service's one preview player. Without a service nothing can be synthesised or
    // played: those throw DomainError, and stopping or removing does nothing.
    virtual Task<void>
    synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                   std::optional<SynthesisSettingsSnapshot> synthesisSettings);
    virtual Task<VoicePreviewCacheEntry>
    prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                            std::optional<SynthesisSettingsSnapshot> synthesisSettings, bool forceRegenerate);
    virtual void playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                                  bool deletingFileAfterPlayback);
    virtual void stopVoicePreview(bool /*notifyingCompletion*/) {}
    // The voice's kept clip and its record, whichever exist.
    virtual void removeVoicePreviewFiles(const QString& /*backendID*/, const QString& /*voiceID*/) {}
};

class TTSServiceSpeechSynthesizing final : public SpeechSynthesizing {
public:
    explicit TTSServiceSpeechSynthesizing(std::shared_ptr<TTSService> service);

    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                        InteractiveRuntimeEpoch expectedEpoch) override;
    Task<bool> isInteractiveRuntimeResident() override;
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override;
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override;
    void setPauseResumeFadeOutDurationNanoseconds(std::uint64_t nanoseconds) override;
    Task<void> shutdownInteractiveRuntime() override;
    bool nativePocketAssetsAreReady() const override;
    NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const override;
    QString backendReadiness(const QString& backendID) override;
    VoicePreviewCacheState
    voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                           const VoicePreviewMetadata& expectedMetadata) const override;
    Task<void>
    synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                   std::optional<SynthesisSettingsSnapshot> synthesisSettings) override;
    Task<VoicePreviewCacheEntry>
    prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                            std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                            bool forceRegenerate) override;
    void playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                          bool deletingFileAfterPlayback) override;
    void stopVoicePreview(bool notifyingCompletion) override;
    void removeVoicePreviewFiles(const QString& backendID, const QString& voiceID) override;

    const std::shared_ptr<TTSService>& service() const { return m_service; }

private:
    std::shared_ptr<TTSService> m_service;
};

class IdleSpeechService final : public SpeechSynthesizing {
public:
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                        InteractiveRuntimeEpoch expectedEpoch) override;
    Task<bool> isInteractiveRuntimeResident() override;
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        return std::nullopt;
    }
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return m_epochClock;
    }
    void setPauseResumeFadeOutDurationNanoseconds(std::uint64_t nanoseconds) override
    {
        pauseResumeFadeOutDurationNanoseconds = nanoseconds;
    }

    std::uint64_t pauseResumeFadeOutDurationNanoseconds = 0;

private:
    std::shared_ptr<InteractiveRuntimeEpochClock> m_epochClock =
        std::make_shared<InteractiveRuntimeEpochClock>();
};

} // namespace vz
