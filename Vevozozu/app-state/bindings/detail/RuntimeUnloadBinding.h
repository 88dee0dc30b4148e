#pragma once
// The state as the unload logic sees it: the playback flags, the voice preview browser's queue and player,
// the status lines, the coordinator's synthesis suspension, the background tasks and the speech service's
// runtime.

#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"

#include <memory>

namespace vz {

class AppState;
class ReadNowPlaybackCoordinating;
class SpeechSynthesizing;

class RuntimeUnloadBinding final : public RuntimeUnloadHost {
public:
    struct Dependencies {
        AppState& state;
        // Whose synthesis an unload suspends, and the runtime it retires.
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;
        std::shared_ptr<SpeechSynthesizing> speech;
    };
    explicit RuntimeUnloadBinding(Dependencies dependencies)
        : m_state(dependencies.state), m_coordinator(std::move(dependencies.coordinator)),
          m_speech(std::move(dependencies.speech))
    {
    }

    bool isPlayingAudio() const override;
    bool isPlaybackPaused() const override;
    bool isPauseFadeInProgress() const override;
    bool isExplicitPlaybackStopPending() const override;
    bool isPausedVoiceSwitchInProgress() const override;
    bool isSynthesizing() const override;
    void setIsSynthesizing(bool synthesizing) override;
    bool hasStartedServices() const override;

    bool isPreviewGenerationRunning() const override;
    bool hasActivePreviewVoice() const override;
    bool isPlayingPronunciationPreview() const override;

    void setInteractionStatus(const QString& text) override;
    void setPlaybackStatus(const QString& text) override;

    Task<bool> suspendSynthesisForRuntimeUnload() override;
    bool isSynthesisSuspended() const override;
    void resumeSynthesisAfterSuspension() override;

    TaskHandle<> queueLookaheadTask() const override;
    TaskHandle<> warmIdleWorkerTask() const override;
    void cancelWarmIdleWorker() override;

    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                        InteractiveRuntimeEpoch expectedEpoch) override;
    Task<bool> isInteractiveRuntimeResident() override;

private:
    AppState& m_state;
    std::shared_ptr<ReadNowPlaybackCoordinating> m_coordinator;
    std::shared_ptr<SpeechSynthesizing> m_speech;
};

} // namespace vz
