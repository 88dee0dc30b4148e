#include "VevozozuShortcutSupport/ShortcutHelperProcessLock.h"

#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/ProductIdentity.h"

#include <QDir>

namespace vz {

std::optional<QString> ShortcutHelperProcessLock::defaultLockFilePath()
{
    const QString name = QString(ProductIdentity::helperBundleIdentifier) + u'.' +
                         QString::number(realUserID()) + QStringLiteral(".lock");
    if (const auto runtime = userRuntimeDirectory())
        return QDir(*runtime).filePath(name);
    // Never the shared temporary folder: anyone could hold or plant a file of a predictable name there.
    const auto caches = XdgAppStorageBaseFolders().cachesFolders();
    if (caches.isEmpty())
        return std::nullopt;
    const QString folder =
        caches.first().toLocalFile() + u'/' + QString(ProductIdentity::mainBundleIdentifier);
    if (!ensurePrivateDirectory(folder))
        return std::nullopt;
    return QDir(folder).filePath(name);
}

std::unique_ptr<ShortcutHelperProcessLock> ShortcutHelperProcessLock::acquire(const QString& lockFilePath)
{
    auto lock = ProcessLock::tryAcquire(lockFilePath);
    if (!lock)
        return nullptr;
    return std::unique_ptr<ShortcutHelperProcessLock>(new ShortcutHelperProcessLock(std::move(lock)));
}

} // namespace vz
