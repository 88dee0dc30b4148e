#pragma once
// Test support: a D-Bus session bus of the test's own (dbus-daemon), gone with the object. Without the
// installed services it starts none on demand: a desktop where none of them is installed.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vz::testing {

class PrivateSessionBus {
public:
    enum class Services { installed, none };
    explicit PrivateSessionBus(Services services = Services::installed);
    ~PrivateSessionBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    const QString& failure() const { return m_failure; }
    // A new connection of this process under its own name.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir m_configFolder;
    std::unique_ptr<QProcess> m_process;
    QString m_address;
    QString m_failure;
};

} // namespace vz::testing
