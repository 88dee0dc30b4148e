#pragma once
// The system's memory-pressure level from Linux pressure stall information (/proc/pressure/memory).
//
// A poller thread reads the file once a second and keeps the level; currentLevel() is a locked read that
// never waits for the system. A missing or malformed file reads as `unknown`: no evidence either way.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vz {

enum class SystemMemoryPressure { normal, warning, critical, unknown };

// One reading of the file: the share of the last 10 s in which some or all tasks stalled on memory (%).
struct PressureStallReading {
    double someAvg10 = 0;
    double fullAvg10 = 0;
    bool operator==(const PressureStallReading&) const = default;
};

namespace PressureStall {
inline const QString systemMemoryPath = QStringLiteral("/proc/pressure/memory");
// Both the "some" and the "full" line with a finite, non-negative avg10, else nothing.
std::optional<PressureStallReading> parse(const QByteArray& text);
// critical: full ≥ 10 % or some ≥ 50 %; warning: some ≥ 10 %; otherwise normal.
SystemMemoryPressure level(const PressureStallReading& reading);
// Reads and classifies the file now.
SystemMemoryPressure readLevel(const QString& path);
} // namespace PressureStall

class MemoryPressureSource {
public:
    // Polls `path` every `intervalSeconds` on a thread of its own; the first read happens at once.
    explicit MemoryPressureSource(QString path = PressureStall::systemMemoryPath,
                                  double intervalSeconds = 1.0);
    ~MemoryPressureSource();
    MemoryPressureSource(const MemoryPressureSource&) = delete;
    MemoryPressureSource& operator=(const MemoryPressureSource&) = delete;

    // The process-wide source on the system file, created on first use.
    static MemoryPressureSource& shared();

    SystemMemoryPressure currentLevel() const;

private:
    void run();

    QString m_path;
    double m_interval;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    SystemMemoryPressure m_level = SystemMemoryPressure::unknown;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vz
