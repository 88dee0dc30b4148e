/*
 * A background thread reads the kernel's memory stall figures at a fixed interval and stores them
 * as a level, which currentLevel() hands to other threads without touching the file. The lock
 * guards the level and the stop flag, and the condition variable lets the destructor cut the wait
 * short. Text that cannot be read or parsed gives unknown, not normal.
 */
#include "platform/memory-pressure/MemoryPressureSource.h"

#include <QFile>
#include <QList>

#include <chrono>
#include <cmath>

namespace vz {

namespace PressureStall {

namespace {
std::optional<double> avg10Of(const QByteArray& line)
{
    for (const QByteArray& field : line.split(' ')) {
        if (!field.startsWith("avg10="))
            continue;
        bool ok = false;
        const double value = field.mid(6).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}
} // namespace

std::optional<PressureStallReading> parse(const QByteArray& text)
{
    std::optional<double> some, full;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("some "))
            some = avg10Of(line);
        else if (line.startsWith("full "))
            full = avg10Of(line);
    }
    if (!some || !full)
        return std::nullopt;
    return PressureStallReading{*some, *full};
}

SystemMemoryPressure level(const PressureStallReading& reading)
{
    // The worse level is tested first: some 12 with full 0 is a warning, but some 12 with full 10
    // is critical.
    if (reading.fullAvg10 >= 10.0 || reading.someAvg10 >= 50.0)
        return SystemMemoryPressure::critical;
    if (reading.someAvg10 >= 10.0)
        return SystemMemoryPressure::warning;
    return SystemMemoryPressure::normal;
}

SystemMemoryPressure readLevel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SystemMemoryPressure::unknown;
    // The kernel file is a few hundred bytes; a larger read means it is not what we expect.
    const auto reading = parse(file.read(4096));
    return reading ? level(*reading) : SystemMemoryPressure::unknown;
}

} // namespace PressureStall

// A zero, negative or NaN interval becomes one second, so the thread cannot spin.
MemoryPressureSource::MemoryPressureSource(QString path, double intervalSeconds)
    : m_path(std::move(path)), m_interval(intervalSeconds > 0 ? intervalSeconds : 1.0)
{
    m_thread = std::thread([this] { run(); });
}

MemoryPressureSource::~MemoryPressureSource()
{
    {
        // Set under the lock, so the thread cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

MemoryPressureSource& MemoryPressureSource::shared()
{
    static MemoryPressureSource source;
    return source;
}

SystemMemoryPressure MemoryPressureSource::currentLevel() const
{
    std::lock_guard guard(m_lock);
    return m_level;
}

void MemoryPressureSource::run()
{
    const auto interval = std::chrono::duration<double>(m_interval);
    std::unique_lock guard(m_lock);
    while (!m_stopping) {
        // The file is read without the lock, so a slow read does not hold up currentLevel().
        guard.unlock();
        const SystemMemoryPressure level = PressureStall::readLevel(m_path);
        guard.lock();
        m_level = level;
        // The predicate keeps a spurious wake-up from shortening the interval and ends the wait at
        // once when stopping.
        m_wake.wait_for(guard, interval, [this] { return m_stopping; });
    }
}

} // namespace vz
