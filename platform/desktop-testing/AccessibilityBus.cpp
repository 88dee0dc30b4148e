/*
 * Starts the launcher as a child process on the given session bus and X display, then blocks the
 * constructor until the bus name org.a11y.Bus is registered. Each way of giving up stores its
 * reason in m_failure, and an empty m_failure is what counts as running. The destructor ends the
 * child.
 */
#include "platform/desktop-testing/AccessibilityBus.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

namespace vz::testing {

const QString AccessibilityBus::launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

QString AccessibilityBus::skipReason()
{
    return QFileInfo::exists(launcher) ? QString() : QStringLiteral("at-spi-bus-launcher is not installed");
}

AccessibilityBus::AccessibilityBus(const PrivateSessionBus& bus, const QString& display)
{
    m_failure = skipReason();
    if (!m_failure.isEmpty())
        return;
    // The child inherits the test's environment except for these three variables, which tie it to
    // the private bus and display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(launcher, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    if (!m_process.waitForStarted(5000)) {
        m_failure = QStringLiteral("at-spi-bus-launcher did not start: ") + m_process.errorString();
        return;
    }
    // A program that starts before the launcher owns its name waits for the bus to start another one.
    const QDBusConnection watch = bus.connect(QStringLiteral("vz-a11y-wait"));
    QElapsedTimer timer;
    timer.start();
    // Asks every 20 ms, for about 10 seconds at most. On giving up the child may still be running,
    // and the destructor stops it.
    while (!watch.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"))) {
        if (timer.elapsed() > 10000) {
            m_failure = QStringLiteral("the accessibility bus did not start");
            return;
        }
        QThread::msleep(20);
    }
}

AccessibilityBus::~AccessibilityBus()
{
    // False when the launcher was missing or never started.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }
}

} // namespace vz::testing
