#pragma once
// Test support: a D-Bus session bus of the test's own (dbus-daemon), gone with the object.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <memory>

namespace vz::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    const QString& failure() const { return m_failure; }
    // A new connection of this process under its own name.
    QDBusConnection connect(const QString& name) const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_address;
    QString m_failure;
};

} // namespace vz::testing
