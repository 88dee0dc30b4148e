/*
 * Stands in for a sound device by pulling audio from the render source and counting the frames.
 * The source attached by start marks the output as running until stop detaches it. In clocked mode
 * renderFrames pulls on the caller's thread; otherwise a thread made in start does, and stop joins
 * it before the source is cleared.
 */
#include "platform/audio/AudioOutputHeadless.h"

#include <chrono>
#include <cmath>

namespace vz {

AudioOutputHeadless::AudioOutputHeadless(Pacing pacing) : m_pacing(pacing) {}

AudioOutputHeadless::~AudioOutputHeadless()
{
    stop();
}

QString AudioOutputHeadless::description() const
{
    return m_pacing == Pacing::clocked ? QStringLiteral("headless (clocked)")
                                       : QStringLiteral("headless (real time)");
}

Status<AudioError> AudioOutputHeadless::start(AudioRenderSource& source, const AudioFormat& format)
{
    // Checked before stop, so a planned failure leaves a running output as it was. One start uses
    // it up.
    if (m_nextStartFailure) {
        AudioError error{*m_nextStartFailure};
        m_nextStartFailure.reset();
        return fail(error);
    }
    stop();
    m_format = format;
    m_source = &source;
    m_renderedFrames.store(0);
    if (m_pacing == Pacing::clocked) {
        m_scratch.assign(std::size_t(m_quantumFrames) * format.channelCount, 0.0f);
        return Unit{};
    }
    // 10 ms of audio, such as 480 frames at 48000 Hz. At 11025 Hz, 110.25 becomes 110, and the
    // period is computed from the rounded count, so the average rate stays right.
    const auto quantum = std::max<std::uint32_t>(1, std::uint32_t(std::lround(format.sampleRate * 0.01)));
    m_scratch.assign(std::size_t(quantum) * format.channelCount, 0.0f);
    m_stopRequested.store(false);
    m_thread = std::thread([this, quantum] {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(quantum) / m_format.sampleRate));
        auto next = Clock::now();
        while (!m_stopRequested.load(std::memory_order_acquire)) {
            m_source->render(m_scratch.data(), quantum);
            m_renderedFrames.fetch_add(quantum, std::memory_order_release);
            // Each deadline follows from the previous one, not from the current time, so a late
            // wake-up shortens the next sleep and delays do not add up.
            next += period;
            std::this_thread::sleep_until(next);
        }
    });
    return Unit{};
}

void AudioOutputHeadless::stop()
{
    if (m_thread.joinable()) {
        m_stopRequested.store(true, std::memory_order_release);
        m_thread.join();
    }
    m_source = nullptr;
}

std::optional<std::uint64_t> AudioOutputHeadless::playedFrames() const
{
    if (!m_source)
        return std::nullopt;
    const std::uint64_t rendered = m_renderedFrames.load(std::memory_order_acquire);
    const std::uint64_t lag = m_pacing == Pacing::clocked ? m_playedLag.load() : 0;
    // The comparison keeps the unsigned result from wrapping: with a lag of 256, 1000 rendered
    // frames give 744 and 100 give 0.
    return rendered > lag ? rendered - lag : 0;
}

void AudioOutputHeadless::failPlayback(const QString& message)
{
    if (m_source)
        m_source->outputFailed(AudioError{message});
}

void AudioOutputHeadless::setQuantumFrames(std::uint32_t frames)
{
    m_quantumFrames = std::max<std::uint32_t>(frames, 1);
    if (m_source && m_pacing == Pacing::clocked)
        m_scratch.assign(std::size_t(m_quantumFrames) * m_format.channelCount, 0.0f);
}

std::uint64_t AudioOutputHeadless::renderFrames(std::uint64_t frames)
{
    if (!m_source || m_pacing != Pacing::clocked)
        return 0;
    std::uint64_t done = 0;
    while (done < frames && m_source) {
        // With a quantum of 256, 1000 frames go as 256, 256, 256 and 232. Fewer are returned if a
        // callback stops the output.
        const auto n = std::uint32_t(std::min<std::uint64_t>(m_quantumFrames, frames - done));
        m_source->render(m_scratch.data(), n);
        m_renderedFrames.fetch_add(n, std::memory_order_release);
        if (m_keepsRendered)
            m_rendered.insert(m_rendered.end(), m_scratch.begin(),
                              m_scratch.begin() + std::size_t(n) * m_format.channelCount);
        done += n;
        // A completion may stop the engine, which detaches the source.
        AudioRenderSource* source = m_source;
        // Comes after the count and the kept samples are updated, so a callback already sees the
        // quantum just rendered.
        source->deliverPendingCallbacks();
    }
    return done;
}

void AudioOutputHeadless::renderSeconds(double seconds)
{
    // A negative or non-finite duration renders nothing rather than an endless frame count.
    if (m_source && std::isfinite(seconds) && seconds > 0)
        renderFrames(std::uint64_t(std::llround(seconds * m_format.sampleRate)));
}

} // namespace vz
