#pragma once
// The application-state operations the unload logic calls: playback flags, preview state, status texts,
// the coordinator's synthesis suspension, the lookahead and warm-up tasks, the player refresh and the
// speech service's runtime questions. The application state implements it; tests use a fake.

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "platform/async/Async.h"

#include <QString>

namespace vz {

class RuntimeUnloadHost {
public:
    virtual ~RuntimeUnloadHost() = default;

    virtual bool isPlayingAudio() const = 0;
    virtual bool isPlaybackPaused() const = 0;
    virtual bool isPauseFadeInProgress() const = 0;
    virtual bool isExplicitPlaybackStopPending() const = 0;
    virtual bool isPausedVoiceSwitchInProgress() const = 0;
    virtual bool isSynthesizing() const = 0;
    virtual void setIsSynthesizing(bool synthesizing) = 0;
    virtual bool hasStartedServices() const = 0;

    // The voice preview browser and the pronunciation editor.
    virtual bool isPreviewGenerationRunning() const = 0;
    virtual bool hasActivePreviewVoice() const = 0;
    virtual bool isPlayingPronunciationPreview() const = 0;

    virtual void setInteractionStatus(const QString& text) = 0;
    virtual void setPlaybackStatus(const QString& text) = 0;

    // The playback coordinator.
    virtual Task<bool> suspendSynthesisForRuntimeUnload() = 0;
    virtual bool isSynthesisSuspended() const = 0;
    virtual void resumeSynthesisAfterSuspension() = 0;

    // Background preparation of the next item and warm-up of the idle engine (invalid handle: none).
    virtual TaskHandle<> queueLookaheadTask() const = 0;
    virtual TaskHandle<> warmIdleWorkerTask() const = 0;
    virtual void cancelWarmIdleWorker() = 0;

    // The speech service.
    virtual Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                InteractiveRuntimeEpoch expectedEpoch) = 0;
    virtual Task<bool> isInteractiveRuntimeResident() = 0;
};

} // namespace vz
