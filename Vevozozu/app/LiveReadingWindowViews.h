#pragma once
// What the live large view shows: the reader of the shown read, the Playlist and Playback Statistics side
// panes (each closing the pane), the side pane's kept width, the getting-started page and the engine and
// voice toolbar, over the composed state.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

namespace vz {

class PreferenceStore;

ReadNowOverlayRootViewOptions liveReadingWindowViews(LiveAppState& live, PreferenceStore& standard);

} // namespace vz
