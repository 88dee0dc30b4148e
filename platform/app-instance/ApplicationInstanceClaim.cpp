#include "platform/app-instance/ApplicationInstanceClaim.h"

#include "platform/workspace/ApplicationWorkspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace vz {

ApplicationInstanceClaim claimApplicationInstanceName(const QString& applicationIdentifier)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return ApplicationInstanceClaim::noSessionBus;
    return claimApplicationInstance(applicationIdentifier) ? ApplicationInstanceClaim::claimed
                                                           : ApplicationInstanceClaim::heldByAnother;
}

} // namespace vz
