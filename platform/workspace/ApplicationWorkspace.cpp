#include "platform/workspace/ApplicationWorkspace.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vz {

SessionBusApplicationWorkspace::SessionBusApplicationWorkspace(QDBusConnection connection,
                                                               QHash<QString, QString> executableNames,
                                                               QObject* parent)
    : ApplicationWorkspace(parent), m_connection(std::move(connection)), m_executableNames(std::move(executableNames))
{
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_connection);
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
    if (!m_connection.isConnected())
        return false;
    const QDBusReply<bool> reply = m_connection.interface()->isServiceRegistered(bundleIdentifier);
    return reply.isValid() && reply.value();
}

std::optional<QString> SessionBusApplicationWorkspace::applicationPath(const QString& bundleIdentifier) const
{
    const QString name = m_executableNames.value(bundleIdentifier);
    if (name.isEmpty())
        return std::nullopt;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return std::nullopt;
}

Status<QString> SessionBusApplicationWorkspace::openApplication(const QString& path)
{
    QProcess process;
    process.setProgram(path);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return fail(process.errorString());
    return Unit{};
}

void SessionBusApplicationWorkspace::watchApplication(const QString& bundleIdentifier)
{
    if (!m_watcher->watchedServices().contains(bundleIdentifier))
        m_watcher->addWatchedService(bundleIdentifier);
}

bool claimApplicationInstance(QDBusConnection connection, const QString& bundleIdentifier)
{
    if (!connection.isConnected())
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = connection.interface()->registerService(
        bundleIdentifier, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace vz
