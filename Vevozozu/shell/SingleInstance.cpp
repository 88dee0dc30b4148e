#include "Vevozozu/shell/SingleInstance.h"

#include "browser-bridge/BrowserArticleBridgeConstants.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

const QString& foregroundReopenRequestNotificationName()
{
    static const QString name =
        QString(ProductIdentity::mainBundleIdentifier) + QStringLiteral(".foreground-reopen-request");
    return name;
}

bool resolveDuplicateLaunch(bool isBackgroundLaunch, const DuplicateLaunchEnvironment& environment)
{
    const ApplicationInstanceClaim claim = environment.claimInstance();
    if (claim == ApplicationInstanceClaim::claimed)
        return true;
    if (claim == ApplicationInstanceClaim::noSessionBus) {
        logWarning(logCategory("app-shell"), QStringLiteral("single instance unavailable"),
                   {{"reason", "no session bus"}});
        return true;
    }
    logInfo(logCategory("app-shell"), QStringLiteral("duplicate launch"),
            {{"background", isBackgroundLaunch}});
    if (!isBackgroundLaunch && environment.notificationCenter)
        environment.notificationCenter->post(foregroundReopenRequestNotificationName(),
                                             QString(ProductIdentity::mainBundleIdentifier));
    environment.requestTermination();
    return false;
}

DuplicateLaunchReopenRequestObserver::DuplicateLaunchReopenRequestObserver(
    DistributedNotificationCenter& center, std::function<void()> handler)
    : m_observation(center.observe(foregroundReopenRequestNotificationName(),
                                   QString(ProductIdentity::mainBundleIdentifier), std::move(handler)))
{
}

BrowserArticleImportNotificationObserver::BrowserArticleImportNotificationObserver(
    DistributedNotificationCenter& center, std::function<void()> handler)
    : m_observation(center.observe(QString(BrowserArticleBridgeConstants::notificationName), std::nullopt,
                                   std::move(handler)))
{
}

} // namespace vz
