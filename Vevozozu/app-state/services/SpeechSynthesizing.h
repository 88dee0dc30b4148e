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
    virtual void setPauseResumeFadeOutDurationNanoseconds(std::uint64_t) = 0;
    // Retires every resident interactive runtime; the last step of the application's shutdown.
    virtual Task<void> shutdownInteractiveRuntime() = 0;
    // The installable engines' assets (verified packages).
    virtual bool nativePocketAssetsAreReady() const = 0;
    virtual NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const = 0;
    // Installs and verifies an engine's assets; its message, or throws DomainError.
    virtual QString backendReadiness(const QString& backendID) = 0;
    // The voice's kept preview clip measured against the one a preview would make now.
    virtual VoicePreviewCacheState
    voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                           const VoicePreviewMetadata& expectedMetadata) const = 0;
    // The previews on the service's one preview player.
    virtual Task<void>
    synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                   std::optional<SynthesisSettingsSnapshot> synthesisSettings) = 0;
    virtual Task<VoicePreviewCacheEntry>
    prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                            std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                            bool forceRegenerate) = 0;
    virtual void playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                                  bool deletingFileAfterPlayback) = 0;
    virtual void stopVoicePreview(bool notifyingCompletion) = 0;
    // The voice's kept clip and its record, whichever exist.
    virtual void removeVoicePreviewFiles(const QString& backendID, const QString& voiceID) = 0;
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

// Nothing loaded and nothing playing: no engine assets are ready, nothing can be set up, synthesised or
// played (those throw DomainError), and stopping or removing a preview does nothing. Tests' speech
// services start from it.
class IdleSpeechService : public SpeechSynthesizing {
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
    Task<void> shutdownInteractiveRuntime() override { co_return; }
    bool nativePocketAssetsAreReady() const override { return false; }
    NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const override
    {
        return NativeChatterboxAssetStatus::notReady;
    }
    QString backendReadiness(const QString& backendID) override;
    VoicePreviewCacheState voicePreviewCacheEntry(const QString&, const QString&,
                                                  const VoicePreviewMetadata&) const override
    {
        return {};
    }
    Task<void>
    synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                   std::optional<SynthesisSettingsSnapshot> synthesisSettings) override;
    Task<VoicePreviewCacheEntry>
    prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                            std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                            bool forceRegenerate) override;
    void playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                          bool deletingFileAfterPlayback) override;
    void stopVoicePreview(bool) override {}
    void removeVoicePreviewFiles(const QString&, const QString&) override {}

    std::uint64_t pauseResumeFadeOutDurationNanoseconds = 0;

private:
    std::shared_ptr<InteractiveRuntimeEpochClock> m_epochClock =
        std::make_shared<InteractiveRuntimeEpochClock>();
};

} // namespace vz
