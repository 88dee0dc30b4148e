#pragma once
// The state as the unload logic sees it: the playback flags, the preview state, the status lines, the
// coordinator's synthesis suspension, the background tasks and the speech service's runtime.

#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"

namespace vz {

class AppState;

class RuntimeUnloadBinding final : public RuntimeUnloadHost {
public:
    explicit RuntimeUnloadBinding(AppState& state) : m_state(state) {}

    bool isPlayingAudio() const override;
    bool isPlaybackPaused() const override;
    bool isPauseFadeInProgress() const override;
    bool isExplicitPlaybackStopPending() const override;
    bool isPausedVoiceSwitchInProgress() const override;
    bool isSynthesizing() const override;
    void setIsSynthesizing(bool synthesizing) override;
    bool hasStartedServices() const override;

    // The voice preview browser runs no previews until it exists.
    bool isPreviewGenerationRunning() const override { return false; }
    bool hasActivePreviewVoice() const override { return false; }
    bool isPlayingPronunciationPreview() const override;

    void setInteractionStatus(const QString& text) override;
    void setPlaybackStatus(const QString& text) override;
    // The player refreshes its paused labels here once it exists; nothing shows them yet.
    void refreshReadNowOverlayAfterPausedUnload() override {}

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
};

} // namespace vz
