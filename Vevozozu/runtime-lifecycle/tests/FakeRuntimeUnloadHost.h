#pragma once
// The unload logic's neighbours: a state whose flags the test sets, a coordinator that parks synthesis,
// and a speech service that answers from fields. What the unload tells the state, the tests read from
// its signals.

#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"

#include <memory>

namespace vz::testing {

class FakeRuntimeUnloadHost final : public RuntimeUnloadHost,
                                    public RuntimeUnloadSynthesisSuspending,
                                    public InteractiveRuntimeRetiring {
public:
    bool playingAudio = false, playbackPaused = false, pauseFade = false, explicitStop = false,
         voiceSwitch = false, synthesizing = false, servicesStarted = true, previewGeneration = false,
         activePreviewVoice = false, pronunciationPreview = false;
    bool resident = true;
    bool retireAnswer = true;
    bool suspendAnswer = true;
    bool synthesisSuspended = false;
    TaskHandle<> lookahead, warmUp;
    int retireCalls = 0, residentCalls = 0, resumeSynthesisCalls = 0;
    std::optional<InteractiveRuntimeEpoch> lastRetireEpoch;
    std::shared_ptr<InteractiveRuntimeEpochClock> clock;
    // The speech service refuses a retirement whose epoch has moved, as the tracker does.
    bool refuseObsoleteEpoch = true;
    // While set, a retirement waits inside the service until the test opens the gate.
    bool holdRetirement = false;
    WaiterList<> retirementGate;

    // The coordinator and the speech service as the unload state holds them; this outlives that state.
    std::shared_ptr<RuntimeUnloadSynthesisSuspending> coordinator()
    {
        return {std::shared_ptr<void>(), this};
    }
    std::shared_ptr<InteractiveRuntimeRetiring> speech() { return {std::shared_ptr<void>(), this}; }

    RuntimeUnloadActivity runtimeUnloadActivity() const override
    {
        RuntimeUnloadActivity a;
        a.playingAudio = playingAudio;
        a.playbackPaused = playbackPaused;
        a.pauseFadeInProgress = pauseFade;
        a.explicitPlaybackStopPending = explicitStop;
        a.pausedVoiceSwitchInProgress = voiceSwitch;
        a.synthesizing = synthesizing;
        a.servicesStarted = servicesStarted;
        a.previewGenerationRunning = previewGeneration;
        a.activePreviewVoice = activePreviewVoice;
        a.playingPronunciationPreview = pronunciationPreview;
        a.queueLookahead = lookahead;
        a.warmIdleWorker = warmUp;
        return a;
    }
    // What the state does when the unload asks the warm-up to stop.
    void cancelWarmIdleWorker()
    {
        warmUp.cancel();
        warmUp = {};
    }
    Task<bool> suspendSynthesisForRuntimeUnload() override
    {
        if (suspendAnswer)
            synthesisSuspended = true;
        co_return suspendAnswer;
    }
    bool isSynthesisSuspended() const override { return synthesisSuspended; }
    void resumeSynthesisAfterSuspension() override
    {
        ++resumeSynthesisCalls;
        synthesisSuspended = false;
    }
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason,
                                        InteractiveRuntimeEpoch epoch) override
    {
        ++retireCalls;
        lastRetireEpoch = epoch;
        co_await yieldNow();
        if (holdRetirement)
            co_await retirementGate.wait();
        if (refuseObsoleteEpoch && clock && clock->currentEpoch() != epoch)
            co_return false;
        if (retireAnswer)
            resident = false;
        co_return retireAnswer;
    }
    Task<bool> isInteractiveRuntimeResident() override
    {
        ++residentCalls;
        co_return resident;
    }
};

} // namespace vz::testing
