#pragma once
// A stop or interruption the coordinator waits on: what it tells its caller once the fade-out has
// ended, and the backstop that ends the wait if the fade never reports. Main thread only.

#include "Vevozozu/chunking/ReadNowPredictiveSession.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "platform/async/Async.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vz {

struct PendingNormalTermination {
    SessionTerminationReason reason = SessionTerminationReason::stopped;
    ReadNowStopCompletion onCompletion;
    ReadNowPlaybackEventHandler sessionOnEvent;
    std::shared_ptr<ReadNowPredictiveSession> predictive;
};

struct NormalTerminationRecord {
    std::optional<PendingNormalTermination> pending; // present from the request until its completion
    std::optional<TaskHandle<>> backstopTask;
    std::uint64_t backstopNanoseconds = 4'000'000'000ull;
};

} // namespace vz
