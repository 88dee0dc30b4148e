#pragma once
// The popover's read commands, transport, player rows and mini strip over the application's read actions
// and the player's transport, and Book / Document Reading's set-up check and start: the reading areas are
// dragged one after another, then the session starts.

#include "Vevozozu/menu-bar/MenuBarReadActions.h"

namespace vz {

struct LiveAppState;

// The actions and the transport must outlive the popover (both live as long as the state).
MenuBarReadActions liveMenuBarReadActions(LiveAppState& live);

} // namespace vz
