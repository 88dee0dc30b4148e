#pragma once
// Where the engine's mixed output goes. An output pulls frames from its render source on a thread
// of its own (the render thread) or, for the clocked headless output, when a test asks it to.

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFormat.h"
#include "shared-identity/Result.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace vz {

class AudioRenderSource {
public:
    virtual ~AudioRenderSource() = default;
    // Render thread: fills frames × channelCount interleaved samples. Never allocates or blocks.
    virtual void render(float* interleaved, std::uint32_t frames) noexcept = 0;
    // Runs the completions and tap blocks that rendering produced. Outputs that render in real time
    // never call it (the engine's callback thread does); the clocked output calls it after rendering.
    virtual void deliverPendingCallbacks() = 0;
    // A thread of the output, at most once per start: the device stopped playing what it was given
    // (it stopped consuming audio, or its server went away). The output stays started until stop.
    virtual void outputFailed(const AudioError& error) = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual Status<AudioError> start(AudioRenderSource& source, const AudioFormat& format) = 0;
    // After it returns no render call is in progress and none follows.
    virtual void stop() = 0;
    // True when render runs on a thread of the output at the pace of a clock.
    virtual bool isRealTime() const = 0;
    virtual QString description() const = 0;
    // Any thread: how many of the frames rendered since start the device has played, as the device
    // last reported it (never more than were rendered). Nothing while stopped or before its first report.
    virtual std::optional<std::uint64_t> playedFrames() const = 0;
};

} // namespace vz
