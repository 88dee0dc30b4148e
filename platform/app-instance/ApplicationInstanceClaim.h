#pragma once
// The single instance of an application on this desktop: the running instance owns the application's
// identifier as a session-bus name (the browser host and the shortcut helper look for it there). The
// claim tells a second instance apart from a desktop that has no session bus at all.

#include <QString>

namespace vz {

enum class ApplicationInstanceClaim {
    claimed,       // this process is the instance now; the name goes with the process
    heldByAnother, // another process holds the name
    noSessionBus,  // nothing can be claimed or told apart here
};

ApplicationInstanceClaim claimApplicationInstanceName(const QString& applicationIdentifier);

} // namespace vz
