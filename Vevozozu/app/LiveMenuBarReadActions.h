#pragma once
// The popover's read commands, transport and player rows over the application's read actions and the
// player's transport. Book reading and sentence steps keep the popover's stand-ins until they exist.

#include "Vevozozu/menu-bar/MenuBarReadActions.h"

namespace vz {

struct LiveAppState;

// The actions and the transport must outlive the popover (both live as long as the state).
MenuBarReadActions liveMenuBarReadActions(LiveAppState& live);

} // namespace vz
