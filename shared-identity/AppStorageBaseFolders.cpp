#include "shared-identity/AppStorageBaseFolders.h"

#include "shared-identity/ProductIdentity.h"

#include <QDir>
#include <QStandardPaths>

namespace vz {

namespace {

QList<QUrl> folder(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return {QUrl::fromLocalFile(QDir::cleanPath(path))};
}

QList<QUrl> redirected(const char* subfolder)
{
    const QString root = qEnvironmentVariable(XdgAppStorageBaseFolders::storageRootVariable().toLocal8Bit());
    if (root.isEmpty())
        return {};
    return folder(QDir(root).absoluteFilePath(QString::fromLatin1(subfolder)));
}

// Qt takes a relative XDG value as it is; the rules say to ignore it, which is what Qt does when the
// variable is unset.
QList<QUrl> standardLocation(QStandardPaths::StandardLocation location, const char* variable,
                             const char* homeRelative)
{
    if (const QString xdg = qEnvironmentVariable(variable); !xdg.isEmpty() && !QDir::isAbsolutePath(xdg)) {
        const QString home = qEnvironmentVariable("HOME");
        return home.isEmpty() ? QList<QUrl>{} : folder(home + u'/' + QString::fromLatin1(homeRelative));
    }
    return folder(QStandardPaths::writableLocation(location));
}

} // namespace

QString XdgAppStorageBaseFolders::storageRootVariable()
{
    return ProductIdentity::environmentVariable(u"STORAGE_ROOT");
}

QList<QUrl> XdgAppStorageBaseFolders::configFolders() const
{
    return standardLocation(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", ".config");
}

QList<QUrl> XdgAppStorageBaseFolders::dataFolders() const
{
    if (auto root = redirected("data"); !root.isEmpty())
        return root;
    return standardLocation(QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", ".local/share");
}

QList<QUrl> XdgAppStorageBaseFolders::stateFolders() const
{
    if (auto root = redirected("state"); !root.isEmpty())
        return root;
    if (const auto xdg = folder(qEnvironmentVariable("XDG_STATE_HOME")); !xdg.isEmpty())
        return xdg;
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QList<QUrl>{} : folder(home + QStringLiteral("/.local/state"));
}

QList<QUrl> XdgAppStorageBaseFolders::cachesFolders() const
{
    if (auto root = redirected("cache"); !root.isEmpty())
        return root;
    return standardLocation(QStandardPaths::GenericCacheLocation, "XDG_CACHE_HOME", ".cache");
}

std::optional<QUrl> XdgAppStorageBaseFolders::appGroupContainer(const QString& groupIdentifier) const
{
    // Group ids are our own constants; anything that could leave the data home is refused.
    if (groupIdentifier.isEmpty() || groupIdentifier.contains(u'/') || groupIdentifier == u"." ||
        groupIdentifier == u"..")
        return std::nullopt;
    const QList<QUrl> bases = dataFolders();
    if (bases.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(bases.first().toLocalFile() + u'/' + groupIdentifier);
}

} // namespace vz
