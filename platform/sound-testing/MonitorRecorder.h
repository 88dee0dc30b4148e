#pragma once
// Records a sink's monitor (what the sink plays) as float mono samples, on a thread of its own, in
// 20 ms fragments, noting when each fragment arrived. Test and bench support only.

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vz::testing {

class MonitorRecorder {
public:
    using Clock = std::chrono::steady_clock;

    // server: a server string ("unix:/…/native"); source: the monitor's name.
    MonitorRecorder(const QString& server, const QString& source, std::uint32_t sampleRate = 48000);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool isRecording() const { return m_failure.isEmpty(); }
    const QString& failure() const { return m_failure; }
    std::uint32_t sampleRate() const { return m_rate; }

    std::vector<float> samples() const;
    void clear();
    // The first sample whose magnitude is above the threshold at or after `from`, and when the
    // sink played it (its fragment's arrival less the samples that followed it there).
    struct Hit {
        std::size_t index = 0;
        Clock::time_point playedAt;
    };
    std::optional<Hit> firstAbove(float threshold, std::size_t from = 0) const;
    std::size_t size() const;

private:
    void run();

    std::uint32_t m_rate;
    QString m_failure;
    void* m_stream = nullptr;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<std::pair<std::size_t, Clock::time_point>> m_arrivals; // end index of each fragment
    std::thread m_thread;
};

} // namespace vz::testing
