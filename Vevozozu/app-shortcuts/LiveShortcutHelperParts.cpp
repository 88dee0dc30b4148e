/*
 * Gives the login item controller its real surroundings: file checks for the helper program, a
 * version taken from this build's constants, and a running helper found through the holder of a
 * lock file. The running state is not cached, so two calls in a row may answer differently. The
 * factory at the end wires these parts to one application folder.
 */
#include "Vevozozu/app-shortcuts/LiveShortcutHelperParts.h"

#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "VevozozuShortcutSupport/ShortcutHelperProcessLock.h"
#include "platform/app-launch/ApplicationLauncher.h"
#include "platform/async/Executor.h"
#include "shared-identity/ProductIdentity.h"

#include <QFileInfo>

namespace vz {

std::optional<QUrl> ShortcutHelperBundleInspector::helperBundleURL(const QUrl& applicationFolder) const
{
    const QString path = applicationFolder.toLocalFile() + u'/' + shortcutHelperProgramName;
    // A folder or a file without execute permission counts as no helper, so the controller reports
    // it missing instead of trying to launch it.
    const QFileInfo program(path);
    if (!program.isFile() || !program.isExecutable())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

std::optional<QString> ShortcutHelperBundleInspector::installedVersion(const QUrl&) const
{
    // The URL is ignored because the version comes from constants compiled into the application,
    // not from the helper program.
    return ShortcutHelperRunningVersionStore::versionString(
        BundleInfo{{QStringLiteral("CFBundleShortVersionString"), QStringLiteral(VZ_APP_VERSION)},
                   {QStringLiteral("CFBundleVersion"), QStringLiteral(VZ_APP_BUILD_NUMBER)}});
}

std::optional<qint64> WorkspaceShortcutHelperRuntimeManager::helperProcess() const
{
    return m_lockFilePath ? lockHolderProcess(*m_lockFilePath) : std::nullopt;
}

bool WorkspaceShortcutHelperRuntimeManager::isHelperRunning() const
{
    return helperProcess().has_value();
}

std::optional<QDateTime> WorkspaceShortcutHelperRuntimeManager::helperLaunchDate() const
{
    const auto pid = helperProcess();
    // Without a lock holder there is no start time, and the controller then skips its grace period
    // for fresh launches.
    return pid ? processStartTime(*pid) : std::nullopt;
}

Status<QString> WorkspaceShortcutHelperRuntimeManager::launchHelper(const QUrl& helperURL)
{
    const auto started = ApplicationLauncher::startDetached(helperURL.toLocalFile(), false);
    // An empty error gets a general text, so the message shown to the user does not end without a
    // reason.
    if (!started.started)
        return fail(started.error.isEmpty() ? launchReturnedNoApplicationMessage : started.error);
    return Unit{};
}

void WorkspaceShortcutHelperRuntimeManager::terminateHelper()
{
    // Only requests the quit and returns; the caller has to poll isHelperRunning to learn when the
    // helper is gone.
    if (const auto pid = helperProcess())
        requestProcessQuit(*pid);
}

std::shared_ptr<ShortcutHelperLaunchAgentManaging>
makeLiveShortcutHelperLaunchAgentManager(const QUrl& applicationFolder,
                                         std::shared_ptr<PreferenceStore> sharedDefaults, Executor& executor)
{
    const QString helperPath = applicationFolder.toLocalFile() + u'/' + shortcutHelperProgramName;
    // The clock lambda keeps a reference to the executor, so the executor must outlive the
    // returned controller.
    return std::make_shared<ShortcutHelperLoginItemController>(
        std::make_shared<SystemShortcutHelperLoginItemService>(
            XdgAutostartEntry(QString(ProductIdentity::helperBundleIdentifier),
                              QString(ProductIdentity::helperAppName), helperPath)),
        std::make_shared<ShortcutHelperBundleInspector>(),
        std::make_shared<WorkspaceShortcutHelperRuntimeManager>(
            ShortcutHelperProcessLock::defaultLockFilePath()),
        applicationFolder, std::move(sharedDefaults), [&executor] { return executor.wallClock(); });
}

} // namespace vz
