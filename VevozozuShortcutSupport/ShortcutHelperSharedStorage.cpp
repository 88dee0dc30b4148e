#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"

#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

#include <QDir>
#include <QFileInfo>

namespace vz {

QString ShortcutHelperSharedStorage::StorageError::description() const
{
    return QStringLiteral("Closed-app shortcut storage is unavailable: ") + message;
}

ShortcutHelperSharedStorage::ShortcutHelperSharedStorage(const QUrl& container, const QString& profile)
    : groupContainerURL(ProductIdentity::standardizedFileURL(container)), profileName(profile)
{
}

Result<ShortcutHelperSharedStorage, ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::resolve(const XdgAppStorageBaseFolders& baseFolders)
{
    const auto container = baseFolders.appGroupContainer(ProductIdentity::shortcutHelperAppGroupIdentifier);
    if (!container)
        return fail(StorageError{QStringLiteral("The App Group container could not be resolved.")});
    return ShortcutHelperSharedStorage(*container, ProductIdentity::storageProfileName);
}

QUrl ShortcutHelperSharedStorage::shortcutsDirectoryURL() const
{
    return ProductIdentity::standardizedFileURL(QUrl::fromLocalFile(
        groupContainerURL.toLocalFile() + QStringLiteral("/Library/Application Support/") + profileName +
        QStringLiteral("/shortcuts")));
}

QUrl ShortcutHelperSharedStorage::pendingRequestURL() const
{
    return QUrl::fromLocalFile(shortcutsDirectoryURL().toLocalFile() + QStringLiteral("/pending-shortcut-request.json"));
}

Status<ShortcutHelperSharedStorage::StorageError> ShortcutHelperSharedStorage::createShortcutsDirectory() const
{
    const QString path = shortcutsDirectoryURL().toLocalFile();
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        return fail(StorageError{QStringLiteral("The shortcuts folder could not be created.")});
    return Unit{};
}

Result<std::shared_ptr<PreferenceStore>, ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::sharedDefaults(const QString& preferencesDirectory)
{
    const QString domain = ProductIdentity::shortcutHelperAppGroupIdentifier;
    if (!JsonFilePreferenceStore::isValidDomain(domain) || !QDir().mkpath(preferencesDirectory))
        return fail(StorageError{QStringLiteral("The App Group preferences suite could not be opened.")});
    return std::shared_ptr<PreferenceStore>(std::make_shared<JsonFilePreferenceStore>(domain, preferencesDirectory));
}

Result<std::shared_ptr<PreferenceStore>, ShortcutHelperSharedStorage::StorageError>
ShortcutHelperSharedStorage::sharedDefaults()
{
    return sharedDefaults(JsonFilePreferenceStore::defaultDirectory());
}

} // namespace vz
