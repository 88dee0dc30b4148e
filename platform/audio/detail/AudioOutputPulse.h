#pragma once
// The real device output: a playback stream on the session's sound server (PulseAudio, or PipeWire
// through its PulseAudio layer), at the engine's own rate and channel count (the server converts).
// The server asks for audio and the engine renders straight into its buffer on the server
// connection's thread, so what plays is exactly what the server requested. The played position and
// the stall check come from the server's own timing reports: a stream that takes no audio for
// several buffer lengths once it plays (or never starts) is reported to the render source as a
// failure, as is a server that goes away.

#include "platform/audio/AudioOutput.h"

#include <memory>

namespace vz {

namespace detail {
struct PulseConnection;
}

class AudioOutputPulse final : public AudioOutput {
public:
    // What the output asks the server for.
    struct Buffering {
        double targetSeconds = 0.06;  // audio the server holds ahead of the speaker, sink latency included
        double requestSeconds = 0.01; // the smallest amount it asks for at a time
        double stallSeconds = 0.3;    // no audio taken for this long (or five target lengths) is a stall
        double startSeconds = 5;      // ... and none at all for this long after the start
    };
    // What the server granted at the last start.
    struct GrantedBuffer {
        double targetSeconds = 0;
        double requestSeconds = 0;
        double prebufferSeconds = 0;
        double maximumSeconds = 0;
        double stallSeconds = 0;
    };

    AudioOutputPulse();
    explicit AudioOutputPulse(Buffering buffering);
    ~AudioOutputPulse() override;

    Status<AudioError> start(AudioRenderSource& source, const AudioFormat& format) override;
    void stop() override;
    bool isRealTime() const override { return true; }
    QString description() const override;
    std::optional<std::uint64_t> playedFrames() const override;
    std::optional<GrantedBuffer> grantedBuffer() const;
    // How often since the last start the server ran out of audio: the render thread fell behind.
    int underflows() const;

    // Whether a sound server answers within the timeout: the one PULSE_SERVER names, or the session's.
    static bool serverAnswers(double timeoutSeconds = 2.0);

    static QString stalledMessage();
    static QString lostMessage();

private:
    Buffering m_buffering;
    std::unique_ptr<detail::PulseConnection> m_pulse;
    QString m_description;
    std::optional<GrantedBuffer> m_granted;
};

} // namespace vz
