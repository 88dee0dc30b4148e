#pragma once
// What the composition root installs for the read actions: the selection capture on AT-SPI, the Qt
// clipboard (through the compositor's data control in a Wayland session that offers it) and the X11 window
// manager's facts, the resolver of the window in front, the Reader Helper's
// engine, and the configuration loaded from the standard preferences. Needs the Qt GUI application.

#include "Vevozozu/app-state/AppStateEnvironment.h"

namespace vz {

class WaylandToplevelWindows;

// A resolver installed before (a Wayland session's) is kept.
void installReadActions(AppStateEnvironment& environment);

// The program a capture comes from as the compositor of a Wayland session lists its windows: every
// program, native or XWayland, named alike, whichever platform Qt uses. `ownAppID` is the app_id of our
// own windows.
void installWaylandSourceApplications(AppStateServices& services, WaylandToplevelWindows& windows,
                                      const QString& ownAppID);

} // namespace vz
