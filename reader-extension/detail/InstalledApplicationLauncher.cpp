#include "reader-extension/detail/InstalledApplicationLauncher.h"

#include "platform/app-launch/ApplicationLauncher.h"
#include "shared-identity/ProductIdentity.h"

#include <QFileInfo>

namespace vz {

bool InstalledApplicationLauncher::isMainApplicationRunning() const
{
    return ApplicationLauncher::isRunning(ProductIdentity::mainBundleIdentifier);
}

std::optional<QUrl> InstalledApplicationLauncher::applicationURL(const QString&) const
{
    return std::nullopt;
}

void InstalledApplicationLauncher::openApplication(const QUrl& url, bool activates, Completion completion)
{
    const auto started = ApplicationLauncher::startDetached(url.toLocalFile(), activates);
    // The reason goes to the browser: it names no path of the user's.
    completion(started.started, started.started ? std::nullopt : std::optional(started.reason));
}

QUrl InstalledApplicationLauncher::installedApplicationURL()
{
    // The executables are the identity's names in lower case, as the build installs them.
    return QUrl::fromLocalFile(ApplicationLauncher::programOfThisInstallation(
        QString(ProductIdentity::mainExecutableName).toLower()));
}

BrowserArticleAppLaunchCoordinator InstalledApplicationLauncher::coordinator()
{
    return BrowserArticleAppLaunchCoordinator({
        .environmentAppBundleURL = installedApplicationURL(),
        .launcher = std::make_shared<InstalledApplicationLauncher>(),
        // A folder or a file that cannot run is no program to start.
        .fileExists =
            [](const QUrl& url) {
                const QFileInfo info(url.toLocalFile());
                return info.isFile() && info.isExecutable();
            },
    });
}

} // namespace vz
