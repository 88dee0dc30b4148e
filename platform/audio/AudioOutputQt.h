#pragma once
// The real device output: Qt Multimedia's QAudioSink (PulseAudio or PipeWire underneath), pulled
// from a thread of its own. The engine's stream is converted to the device's rate (linear
// interpolation) and channel count.

#include "platform/audio/AudioOutput.h"

#include <memory>

namespace vz {

namespace detail {
class QtSinkThread;
}

class AudioOutputQt final : public AudioOutput {
public:
    AudioOutputQt();
    ~AudioOutputQt() override;

    Status<AudioError> start(AudioRenderSource& source, const AudioFormat& format) override;
    void stop() override;
    bool isRealTime() const override { return true; }
    QString description() const override;

    // Whether the system offers an output device at all.
    static bool hasOutputDevice();

private:
    std::unique_ptr<detail::QtSinkThread> m_sink;
    QString m_description;
};

} // namespace vz
