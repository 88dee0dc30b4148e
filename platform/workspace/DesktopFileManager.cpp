#include "platform/workspace/DesktopFileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>

namespace vz {

namespace {

bool openWithDefaultHandler(const QUrl& url)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

DesktopFileManager::DesktopFileManager(DefaultOpener fallback)
    : m_fallback(fallback ? std::move(fallback) : DefaultOpener(openWithDefaultHandler))
{
}

bool DesktopFileManager::showFolder(const QUrl& folder) const
{
    if (!folder.isLocalFile() || !QFileInfo(folder.toLocalFile()).isDir())
        return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(folder.toLocalFile()).absoluteFilePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()->isServiceRegistered(serviceName)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(serviceName, QStringLiteral("/org/freedesktop/FileManager1"),
                                           serviceName, QStringLiteral("ShowFolders"));
        call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
        // Not waited for: a file manager that is slow to start must not hold the caller's loop.
        if (bus.send(call))
            return true;
    }
    return m_fallback(url);
}

} // namespace vz
