#include "platform/power/SystemWakeSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>

#include <time.h>

namespace vz {

namespace {

double readClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

const QString logindService = QStringLiteral("org.freedesktop.login1");

class SystemSource final : public SystemWakeSource {
    Q_OBJECT
public:
    explicit SystemSource(QObject* parent) : SystemWakeSource(parent)
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(logindService) &&
            bus.connect(logindService, QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                        this, SLOT(prepareForSleep(bool))))
            return;
        // No logind: sample the clocks every few seconds instead.
        m_detector.observe(SystemClocks::bootTimeSeconds(), SystemClocks::monotonicSeconds());
        m_timer.setInterval(2000);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_detector.observe(SystemClocks::bootTimeSeconds(), SystemClocks::monotonicSeconds()))
                notifyDidWake();
        });
        m_timer.start();
    }

private slots:
    void prepareForSleep(bool goingToSleep)
    {
        if (!goingToSleep)
            notifyDidWake();
    }

private:
    ClockJumpWakeDetector m_detector;
    QTimer m_timer;
};

} // namespace

std::unique_ptr<SystemWakeSource> SystemWakeSource::createSystemSource(QObject* parent)
{
    return std::make_unique<SystemSource>(parent);
}

bool ClockJumpWakeDetector::observe(double bootTimeSeconds, double monotonicSeconds)
{
    const double gap = bootTimeSeconds - monotonicSeconds;
    const bool jumped = m_lastGap && gap - *m_lastGap > m_threshold;
    m_lastGap = gap;
    return jumped;
}

namespace SystemClocks {
double bootTimeSeconds()
{
    return readClock(CLOCK_BOOTTIME);
}
double monotonicSeconds()
{
    return readClock(CLOCK_MONOTONIC);
}
} // namespace SystemClocks

} // namespace vz

#include "SystemWakeSource.moc"
