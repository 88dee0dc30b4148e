#pragma once
// The chrome pieces the player's views are built from (module Vevozozu.PlayerChromeControls): symbols,
// hit shapes, the press-feedback button style, the stop button, the size controls and the regions that
// keep a press on a control from moving the window.

namespace vz {

void registerReadNowPlayerChromeControlsQmlModule();

} // namespace vz
