#include "VevozozuShortcutSupport/ShortcutHelperProcessLock.h"

#include "shared-identity/AppStoragePaths.h"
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
    const auto paths = AppStoragePaths::appOwned();
    if (!paths)
        return std::nullopt;
    const QString folder = paths->path(AppStoragePaths::Directory::cacheRoot);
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
