#include "platform/app-launch/ApplicationLauncher.h"

#include "platform/core/InstallationLayout.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vz::ApplicationLauncher {

bool isRunning(const QString& applicationIdentifier)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(applicationIdentifier);
    return owned.isValid() && owned.value();
}

StartResult startDetached(const QString& program, bool activates)
{
    QProcess process;
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(QDir::homePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!activates) {
        // The X11 and Wayland startup tokens are what lets a new window take the focus.
        environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    }
    process.setProcessEnvironment(environment);
    if (!process.startDetached())
        return {false, QStringLiteral("%1: %2").arg(program, process.errorString()), process.errorString()};
    return {true, {}, {}};
}

QString programOfThisInstallation(const QString& name)
{
    return InstallationLayout::ofThisProgram().program(name);
}

} // namespace vz::ApplicationLauncher
