#pragma once
// A small audio engine: one player node feeding one main mixer, rendered into an AudioOutput.
// The main thread schedules and controls; the render thread mixes sample-exactly. Completions and
// tap buffers are delivered off the render thread (a callback thread of the engine, or the thread
// that drives a clocked output); callers hop to their own thread from there.

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PCMBuffer.h"
#include "shared-identity/Result.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vz {

namespace detail {
struct AudioEngineCore;
}

class AudioPlayerNode {
public:
    using Completion = std::function<void()>;

    // Queues the buffer after those already queued, gap-free. The completion runs exactly once:
    // after the buffer's last sample was rendered, or when stop or reset drops it; pause never
    // runs it. False (and no completion) when the buffer's format does not match the connection
    // or the queue is full.
    bool scheduleBuffer(std::shared_ptr<const PCMBuffer> buffer, Completion completion);
    void play();
    void pause();
    // Drops every queued buffer (their completions run) and rewinds the player clock.
    void stop();
    bool isPlaying() const;

    // The mixer's render clock, present while the engine runs.
    std::optional<AudioTime> lastRenderTime() const;
    // The player's own position at the last render: samples played since play() after a stop,
    // not counting paused time. Present while the engine runs and the player has started.
    std::optional<AudioTime> playerTime() const;

private:
    friend class AudioEngine;
    explicit AudioPlayerNode(detail::AudioEngineCore& core) : m_core(core) {}
    detail::AudioEngineCore& m_core;
};

// One automatable parameter of the mixer, as the parameter tree lists it.
struct AudioParameterInfo {
    static constexpr std::uint32_t canRampFlag = 1u << 25;
    QString identifier;
    std::uint64_t address = 0;
    std::uint32_t flags = 0;
};

struct AudioParameterGroup {
    QString identifier;
    std::vector<AudioParameterInfo> parameters;
};

class AudioMixerNode {
public:
    // The event time that means "at the next render".
    static constexpr std::int64_t immediateEventTime = INT64_MIN;
    static constexpr std::uint64_t outputVolumeAddress = 0;
    static constexpr std::uint32_t maxTapBufferSize = 4096;

    float outputVolume() const;
    // Takes effect at the next render and ends a ramp in progress; scheduled events still apply.
    void setOutputVolume(float volume);
    // The format of output bus 0: the connection's rate and channels.
    AudioFormat outputFormat() const;
    std::optional<AudioTime> lastRenderTime() const;

    // The tree holds group "output" with the volume parameter "0"; without the rampable parameter
    // (see setRampableVolumeParameterAvailable) the parameter is listed without its can-ramp flag.
    std::vector<AudioParameterGroup> parameterTree() const;
    // A linear ramp from the value at the event time to value over rampFrames, sample-accurate.
    // An event at the same time as a pending one replaces it. False when the queue is full or the
    // address is unknown.
    bool scheduleParameterEvent(std::int64_t eventSampleTime, std::uint32_t rampFrames, std::uint64_t address,
                                float value);
    // Test switch: hides the rampable volume parameter so callers take their fallback path.
    void setRampableVolumeParameterAvailable(bool available);

    // The block runs off the render thread with each bufferSize frames of mixed output (after the
    // volume) and the render clock's time of the buffer's first frame. Installing replaces any earlier tap.
    using TapBlock = std::function<void(const PCMBuffer&, std::int64_t firstSampleTime)>;
    void installTap(std::uint32_t bufferSize, TapBlock block);
    void removeTap();

private:
    friend class AudioEngine;
    explicit AudioMixerNode(detail::AudioEngineCore& core) : m_core(core) {}
    detail::AudioEngineCore& m_core;
};

class AudioEngine final : private AudioRenderSource {
public:
    explicit AudioEngine(std::unique_ptr<AudioOutput> output);
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioPlayerNode& playerNode() { return m_player; }
    AudioMixerNode& mainMixerNode() { return m_mixer; }
    AudioOutput& output() { return *m_output; }

    // The one connection, player to main mixer, at a format. Reconnecting at another format while
    // running restarts the output.
    void connectPlayer(const AudioFormat& format);
    void disconnectPlayerOutput();
    std::optional<AudioFormat> playerConnectionFormat() const;

    Status<AudioError> start();
    void stop();
    // Clears every node's processing state: queued buffers are dropped (completions run), pending
    // parameter events go, and the render clock starts again from 0.
    void reset();
    bool isRunning() const;

    // The render clock's time of the sample the device is playing, from what the output last reported
    // it played: behind lastRenderTime by what the device holds. Present while the engine runs and the
    // output has reported.
    std::optional<AudioTime> playedTime() const;

    // Runs on a thread of the output when the device stops playing (see AudioRenderSource::outputFailed);
    // the engine stays running until stopped. It must not stop the engine from that thread.
    using OutputFailureHandler = std::function<void(const AudioError&)>;
    void setOutputFailureHandler(OutputFailureHandler handler);

private:
    void render(float* interleaved, std::uint32_t frames) noexcept override;
    void deliverPendingCallbacks() override;
    void outputFailed(const AudioError& error) override;
    Status<AudioError> startOutput();

    std::unique_ptr<detail::AudioEngineCore> m_core;
    std::unique_ptr<AudioOutput> m_output;
    AudioPlayerNode m_player;
    AudioMixerNode m_mixer;
};

} // namespace vz
