#include "VevozozuShortcutSupport/MainApplicationLauncher.h"

#include "platform/workspace/ApplicationWorkspace.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

QString MainApplicationLaunchError::description() const
{
    switch (error) {
    case Case::applicationNotFound:
        return QString(ProductIdentity::displayName) + QStringLiteral(" could not be found.");
    case Case::launchReturnedNoApplication:
        return QStringLiteral("The system did not report that ") + QString(ProductIdentity::displayName) +
               QStringLiteral(" started.");
    case Case::launchFailed:
        return reason;
    }
    return reason;
}

bool WorkspaceMainApplicationRunningChecker::isMainApplicationRunning() const
{
    return m_workspace.isApplicationRunning(m_bundleIdentifier);
}

Task<Status<MainApplicationLaunchError>>
WorkspaceMainApplicationLauncher::launchMainApplication(bool activate)
{
    const std::optional<QString> path =
        m_appBundlePath ? m_appBundlePath : m_workspace.applicationPath(m_bundleIdentifier);
    if (!path)
        co_return fail(MainApplicationLaunchError{
            MainApplicationLaunchError::Case::applicationNotFound, m_bundleIdentifier, {}});
    auto opened = m_workspace.openApplication(*path, activate);
    if (!opened)
        co_return fail(
            MainApplicationLaunchError{MainApplicationLaunchError::Case::launchFailed, {}, opened.error()});
    co_return Unit{};
}

} // namespace vz
