#pragma once
// The playback coordinator as the application state holds it: hand it a plan with an event
// handler, and ask it to pause, resume, stop, interrupt, or hold synthesis while the engine
// runtime is unloaded. Main thread only.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/runtime-lifecycle/RuntimeUnloadHost.h"
#include "platform/async/Task.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vz {

class ReadNowPlaybackCoordinating : public RuntimeUnloadSynthesisSuspending {
public:
    // Plays the plan now, queues it behind the session (appending), or replaces the queue and
    // interrupts the session so it plays next.
    virtual void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue,
                         ReadNowPlaybackEventHandler onEvent) = 0;
    // Fades out and ends the session; false when a stop is already pending (its completion never runs).
    virtual bool requestNormalTermination(SessionTerminationReason reason,
                                          ReadNowStopCompletion onCompletion) = 0;
    // Ends the session at once, keeping the engine's workers; the next queued read follows.
    virtual void interruptActiveSession() = 0;
    // Drops the reads queued behind the session, which goes on; none of them will start.
    virtual void discardQueuedRequests() = 0;
    // Without a duration the speech service fades over its own pause setting.
    virtual void pause(std::optional<std::uint64_t> fadeDurationNanoseconds = std::nullopt,
                       std::function<void()> completion = {}) = 0;
    virtual void resume() = 0;
};

} // namespace vz
