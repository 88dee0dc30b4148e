#pragma once
// The floating player's root view as the player presenter's panels show it: per panel, the root view's
// model over the panel's player model and the window's reading session, the side-panels control and its
// menu window.

#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"

namespace vz {

ReadNowOverlayPanelViewFactory makeReadNowOverlayRootView();

} // namespace vz
