#pragma once
// The popover's read commands, transport, player rows and mini strip over the application's read actions
// and the player's transport. Book reading keeps the popover's notice until it exists.

#include "Vevozozu/menu-bar/MenuBarReadActions.h"

namespace vz {

struct LiveAppState;

// The actions and the transport must outlive the popover (both live as long as the state).
MenuBarReadActions liveMenuBarReadActions(LiveAppState& live);

} // namespace vz
