#pragma once
// What the composition root installs for the read actions: the selection capture on AT-SPI, the Qt
// clipboard (through the compositor's data control in a Wayland session that offers it) and the X11 window
// manager's facts, the resolver of the window in front, the Reader Helper's
// engine, and the configuration loaded from the standard preferences. Needs the Qt GUI application.

#include "Vevozozu/app-state/AppStateEnvironment.h"

namespace vz {

void installReadActions(AppStateEnvironment& environment);

} // namespace vz
