#pragma once
// What the unload logic asks of the parts around it. The application state answers what is playing or
// being made now; the playback coordinator parks and releases a paused read's synthesis; the speech
// service retires its runtime and says whether one is resident. What the unload tells the state goes out
// as InteractiveRuntimeUnloadState's signals.

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "platform/async/Async.h"

namespace vz {

// The state as an unload decision reads it, taken afresh at each decision.
struct RuntimeUnloadActivity {
    bool playingAudio = false;
    bool playbackPaused = false;
    bool pauseFadeInProgress = false;
    bool explicitPlaybackStopPending = false;
    bool pausedVoiceSwitchInProgress = false;
    bool synthesizing = false;
    bool servicesStarted = false;
    // The voice preview browser and the pronunciation editor.
    bool previewGenerationRunning = false;
    bool activePreviewVoice = false;
    bool playingPronunciationPreview = false;
    // Background preparation of the next item and warm-up of the idle engine (invalid handle: none).
    TaskHandle<> queueLookahead;
    TaskHandle<> warmIdleWorker;
};

class RuntimeUnloadHost {
public:
    virtual ~RuntimeUnloadHost() = default;
    virtual RuntimeUnloadActivity runtimeUnloadActivity() const = 0;
};

// The playback coordinator's hold on a paused read's synthesis while the runtime goes.
class RuntimeUnloadSynthesisSuspending {
public:
    virtual ~RuntimeUnloadSynthesisSuspending() = default;
    // Only a paused session is suspended; true once its engine work has settled.
    virtual Task<bool> suspendSynthesisForRuntimeUnload() = 0;
    virtual bool isSynthesisSuspended() const = 0;
    virtual void resumeSynthesisAfterSuspension() = 0;
};

// The speech service's interactive runtime.
class InteractiveRuntimeRetiring {
public:
    virtual ~InteractiveRuntimeRetiring() = default;
    // Refused (false) once a read used the runtime after `expectedEpoch`.
    virtual Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                InteractiveRuntimeEpoch expectedEpoch) = 0;
    virtual Task<bool> isInteractiveRuntimeResident() = 0;
};

} // namespace vz
