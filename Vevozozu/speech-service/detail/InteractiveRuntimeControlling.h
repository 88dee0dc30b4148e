#pragma once
// What playback asks of the engine runtime side when it cancels synthesis or stops after a failure:
// the runtime epoch, the cancellation of every registered synthesis and the retirement of the
// runtime. The service's own runtime code implements it; playback tests record the calls.

#include <cstdint>

namespace vz {

class InteractiveRuntimeControlling {
public:
    virtual ~InteractiveRuntimeControlling() = default;
    // Advances the epoch by 1, wrapping at the top of the unsigned 64-bit range.
    virtual void advanceEpoch() = 0;
    virtual std::uint64_t currentEpoch() = 0;
    // Starts, without waiting, the cancellation of every registered synthesis of every engine.
    virtual void cancelAllRegisteredSyntheses() = 0;
    // Starts, without waiting, the retirement of the runtime for a playback failure at the epoch.
    virtual void retireRuntimeAfterPlaybackFailure(std::uint64_t epoch) = 0;
};

} // namespace vz
