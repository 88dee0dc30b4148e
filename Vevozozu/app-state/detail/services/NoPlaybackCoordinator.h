#pragma once
// The coordinator of a state built without playback (tests, benchmarks): no session ever runs, so there is
// nothing to suspend, stop or resume, and an enqueued plan is dropped.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"

namespace vz {

class NoPlaybackCoordinator final : public ReadNowPlaybackCoordinating {
public:
    void enqueue(ReadNowPlaybackPlan, bool, ReadNowPlaybackEventHandler) override {}
    bool requestNormalTermination(SessionTerminationReason, ReadNowStopCompletion) override { return false; }
    void interruptActiveSession() override {}
    void discardQueuedRequests() override {}
    void pause(std::optional<std::uint64_t>, std::function<void()>) override {}
    void resume() override {}
    void resumeSynthesisAfterSuspension() override {}
    bool isSynthesisSuspended() const override { return false; }
    Task<bool> suspendSynthesisForRuntimeUnload() override;
};

} // namespace vz
