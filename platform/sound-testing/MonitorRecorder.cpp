/*
 * Records a PulseAudio source on a background thread and dates the first loud sample in it. run()
 * appends fragments of mono float samples and notes, for each, the total so far and the time it
 * came. firstAbove() uses those notes to work out when a single sample was heard. One mutex guards
 * samples and notes, so other threads may read or clear them while recording goes on.
 */
#include "platform/sound-testing/MonitorRecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>

namespace vz::testing {

namespace {

// 20 ms: PipeWire 0.3.65's PulseAudio layer drops a 256-frame quantum now and then from a monitor
// recorded in 5 ms fragments (pacat and parec show it too), which would read as a gap in the playback.
std::size_t fragmentFrames(std::uint32_t rate)
{
    return std::size_t(rate) / 50;
}

} // namespace

MonitorRecorder::MonitorRecorder(const QString& server, const QString& source, std::uint32_t sampleRate)
    : m_rate(sampleRate)
{
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, sampleRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    // In bytes: at 48000 Hz a fragment is 960 frames, or 3840 bytes of 4-byte floats.
    attr.fragsize = std::uint32_t(fragmentFrames(sampleRate) * sizeof(float));
    int error = 0;
    const QByteArray serverName = server.toUtf8();
    const QByteArray sourceName = source.toUtf8();
    m_stream = pa_simple_new(serverName.constData(), "vz-monitor-recorder", PA_STREAM_RECORD,
                             sourceName.constData(), "monitor", &spec, nullptr, &attr, &error);
    if (!m_stream) {
        m_failure =
            QStringLiteral("recording %1 failed: %2").arg(source, QString::fromUtf8(pa_strerror(error)));
        return;
    }
    m_thread = std::thread([this] { run(); });
}

MonitorRecorder::~MonitorRecorder()
{
    // Stop, join, free, in this order: the thread may be inside a read, which uses the stream
    // until it returns.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    if (m_stream)
        pa_simple_free(static_cast<pa_simple*>(m_stream));
}

void MonitorRecorder::run()
{
    std::vector<float> fragment(fragmentFrames(m_rate));
    while (!m_stop.load()) {
        int error = 0;
        if (pa_simple_read(static_cast<pa_simple*>(m_stream), fragment.data(),
                           fragment.size() * sizeof(float), &error) < 0)
            return; // the server went away: what was recorded stays
        const auto now = Clock::now();
        // Locked only after the blocking read, so readers do not wait for a fragment to fill.
        std::lock_guard lock(m_mutex);
        m_samples.insert(m_samples.end(), fragment.begin(), fragment.end());
        m_arrivals.emplace_back(m_samples.size(), now);
    }
}

std::vector<float> MonitorRecorder::samples() const
{
    std::lock_guard lock(m_mutex);
    return m_samples;
}

std::size_t MonitorRecorder::size() const
{
    std::lock_guard lock(m_mutex);
    return m_samples.size();
}

// Both go together, since the counts in m_arrivals are positions in m_samples; numbering restarts
// at 0.
void MonitorRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_samples.clear();
    m_arrivals.clear();
}

std::optional<MonitorRecorder::Hit> MonitorRecorder::firstAbove(float threshold, std::size_t from) const
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = from; i < m_samples.size(); ++i) {
        if (!(std::fabs(m_samples[i]) > threshold))
            continue;
        // Finds the first fragment whose end count exceeds i. With ends at 960 and 1920, sample
        // 960 belongs to the second; at 48000 Hz it lies 960 / 48000 s = 20 ms before that
        // fragment's arrival.
        const auto arrival =
            std::upper_bound(m_arrivals.begin(), m_arrivals.end(), i,
                             [](std::size_t index, const auto& a) { return index < a.first; });
        if (arrival == m_arrivals.end())
            return std::nullopt;
        const auto after = std::chrono::duration<double>(double(arrival->first - i) / m_rate);
        return Hit{i, arrival->second - std::chrono::duration_cast<Clock::duration>(after)};
    }
    return std::nullopt;
}

} // namespace vz::testing
