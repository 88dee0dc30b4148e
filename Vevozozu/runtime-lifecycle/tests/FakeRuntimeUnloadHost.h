#pragma once
// An application state for the unload logic: flags to set, calls to count, a speech service that answers
// from fields.

#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"

#include <QStringList>

namespace vz::testing {

class FakeRuntimeUnloadHost final : public RuntimeUnloadHost {
public:
    bool playingAudio = false, playbackPaused = false, pauseFade = false, explicitStop = false,
         voiceSwitch = false, synthesizing = false, servicesStarted = true, previewGeneration = false,
         activePreviewVoice = false, pronunciationPreview = false;
    bool resident = true;
    bool retireAnswer = true;
    bool suspendAnswer = true;
    bool synthesisSuspended = false;
    TaskHandle<> lookahead, warmUp;
    QStringList interactionStatuses, playbackStatuses;
    int retireCalls = 0, residentCalls = 0, resumeSynthesisCalls = 0, cancelWarmUpCalls = 0;
    std::optional<InteractiveRuntimeEpoch> lastRetireEpoch;
    std::shared_ptr<InteractiveRuntimeEpochClock> clock;
    // The speech service refuses a retirement whose epoch has moved, as the tracker does.
    bool refuseObsoleteEpoch = true;
    // While set, a retirement waits inside the service until the test opens the gate.
    bool holdRetirement = false;
    WaiterList<> retirementGate;

    bool isPlayingAudio() const override { return playingAudio; }
    bool isPlaybackPaused() const override { return playbackPaused; }
    bool isPauseFadeInProgress() const override { return pauseFade; }
    bool isExplicitPlaybackStopPending() const override { return explicitStop; }
    bool isPausedVoiceSwitchInProgress() const override { return voiceSwitch; }
    bool isSynthesizing() const override { return synthesizing; }
    void setIsSynthesizing(bool value) override { synthesizing = value; }
    bool hasStartedServices() const override { return servicesStarted; }
    bool isPreviewGenerationRunning() const override { return previewGeneration; }
    bool hasActivePreviewVoice() const override { return activePreviewVoice; }
    bool isPlayingPronunciationPreview() const override { return pronunciationPreview; }
    void setInteractionStatus(const QString& text) override { interactionStatuses << text; }
    void setPlaybackStatus(const QString& text) override { playbackStatuses << text; }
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
    TaskHandle<> queueLookaheadTask() const override { return lookahead; }
    TaskHandle<> warmIdleWorkerTask() const override { return warmUp; }
    void cancelWarmIdleWorker() override
    {
        ++cancelWarmUpCalls;
        warmUp.cancel();
        warmUp = {};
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
