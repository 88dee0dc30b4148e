#include "platform/workspace/ApplicationWorkspace.h"

#include "platform/app-launch/ApplicationLauncher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QStandardPaths>

namespace vz {

SessionBusApplicationWorkspace::SessionBusApplicationWorkspace(QHash<QString, QString> executableNames,
                                                               QObject* parent)
    : ApplicationWorkspace(parent), m_executableNames(std::move(executableNames))
{
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(QDBusConnection::sessionBus());
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& name, const QString& oldOwner, const QString& newOwner) {
                if (oldOwner.isEmpty() && !newOwner.isEmpty())
                    emit applicationLaunched(name);
                else if (!oldOwner.isEmpty() && newOwner.isEmpty())
                    emit applicationTerminated(name);
            });
}

bool SessionBusApplicationWorkspace::isApplicationRunning(const QString& bundleIdentifier) const
{
    return ApplicationLauncher::isRunning(bundleIdentifier);
}

std::optional<QString> SessionBusApplicationWorkspace::applicationPath(const QString& bundleIdentifier) const
{
    const QString name = m_executableNames.value(bundleIdentifier);
    if (name.isEmpty())
        return std::nullopt;
    const QString beside = ApplicationLauncher::programOfThisInstallation(name);
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return std::nullopt;
}

Status<QString> SessionBusApplicationWorkspace::openApplication(const QString& path, bool activate)
{
    const auto started = ApplicationLauncher::startDetached(path, activate);
    if (!started.started)
        return fail(started.error);
    return Unit{};
}

void SessionBusApplicationWorkspace::watchApplication(const QString& bundleIdentifier)
{
    if (!m_watcher->watchedServices().contains(bundleIdentifier))
        m_watcher->addWatchedService(bundleIdentifier);
}

bool claimApplicationInstance(const QString& bundleIdentifier)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(bundleIdentifier, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace vz
