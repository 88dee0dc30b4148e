#pragma once
// An output without a device. Clocked: nothing renders until the driver (a test, a bench) asks for
// frames, and the rendered samples are kept for inspection. Real time: a thread renders 10 ms
// quanta at the pace of the wall clock and discards them, for machines without an audio device.
// Either way a rendered frame counts as played at once, unless a test holds the played count back.

#include "platform/audio/AudioOutput.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace vz {

class AudioOutputHeadless final : public AudioOutput {
public:
    enum class Pacing { clocked, realTime };

    explicit AudioOutputHeadless(Pacing pacing = Pacing::clocked);
    ~AudioOutputHeadless() override;

    Status<AudioError> start(AudioRenderSource& source, const AudioFormat& format) override;
    void stop() override;
    bool isRealTime() const override { return m_pacing == Pacing::realTime; }
    QString description() const override;
    std::optional<std::uint64_t> playedFrames() const override;

    bool isStarted() const { return m_source != nullptr; }
    const AudioFormat& format() const { return m_format; }

    // Clocked only: renders frames in quanta of quantumFrames(), delivering callbacks after each
    // quantum. Returns the frames rendered: 0 while stopped.
    std::uint64_t renderFrames(std::uint64_t frames);
    void renderSeconds(double seconds);
    void setQuantumFrames(std::uint32_t frames);
    std::uint32_t quantumFrames() const { return m_quantumFrames; }

    // Interleaved samples of everything rendered since the last clear (clocked only).
    const std::vector<float>& renderedSamples() const { return m_rendered; }
    void clearRenderedSamples() { m_rendered.clear(); }
    void setKeepsRenderedSamples(bool keeps) { m_keepsRendered = keeps; }

    // The next start fails with this message (tests of the start failure path).
    void failNextStart(QString message) { m_nextStartFailure = std::move(message); }
    // Clocked only: the played count trails the rendered one by this many frames, as a device's
    // buffer makes it (tests of what waits for played audio).
    void setPlayedLagFrames(std::uint64_t frames) { m_playedLag.store(frames); }
    // Reports a device failure to the render source, as a stalled or lost device does.
    void failPlayback(const QString& message);

private:
    Pacing m_pacing;
    AudioRenderSource* m_source = nullptr;
    AudioFormat m_format;
    std::uint32_t m_quantumFrames = 256;
    std::vector<float> m_scratch;
    std::vector<float> m_rendered;
    bool m_keepsRendered = true;
    std::optional<QString> m_nextStartFailure;
    std::atomic<std::uint64_t> m_renderedFrames{0};
    std::atomic<std::uint64_t> m_playedLag{0};
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
};

} // namespace vz
