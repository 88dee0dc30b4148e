#include "shared-identity/AppStorageBaseFolders.h"

#include "shared-identity/ProductIdentity.h"

#include <QDir>

namespace vz {

XdgAppStorageBaseFolders::XdgAppStorageBaseFolders(QProcessEnvironment environment)
    : m_environment(std::move(environment))
{
}

QString XdgAppStorageBaseFolders::storageRootVariable()
{
    return ProductIdentity::environmentVariable(u"STORAGE_ROOT");
}

QList<QUrl> XdgAppStorageBaseFolders::baseFolder(const char* xdgVariable, const char* homeRelative,
                                                 const char* overrideFolder) const
{
    const QString root = m_environment.value(storageRootVariable());
    if (!root.isEmpty())
        return {QUrl::fromLocalFile(
            QDir::cleanPath(QDir(root).absoluteFilePath(QString::fromLatin1(overrideFolder))))};
    const QString xdg = m_environment.value(QString::fromLatin1(xdgVariable));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return {QUrl::fromLocalFile(QDir::cleanPath(xdg))};
    const QString home = m_environment.value(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {};
    return {QUrl::fromLocalFile(QDir::cleanPath(home + u'/' + QString::fromLatin1(homeRelative)))};
}

QList<QUrl> XdgAppStorageBaseFolders::applicationSupportFolders() const
{
    return baseFolder("XDG_DATA_HOME", ".local/share", "data");
}

QList<QUrl> XdgAppStorageBaseFolders::cachesFolders() const
{
    return baseFolder("XDG_CACHE_HOME", ".cache", "cache");
}

std::optional<QUrl> XdgAppStorageBaseFolders::appGroupContainer(const QString& groupIdentifier) const
{
    // Group ids are our own constants; anything that could leave the data home is refused.
    if (groupIdentifier.isEmpty() || groupIdentifier.contains(u'/') || groupIdentifier == u"." ||
        groupIdentifier == u"..")
        return std::nullopt;
    const QList<QUrl> bases = applicationSupportFolders();
    if (bases.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(bases.first().toLocalFile() + u'/' + groupIdentifier);
}

} // namespace vz
