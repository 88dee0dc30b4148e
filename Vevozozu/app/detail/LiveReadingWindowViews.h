#pragma once
// What the live large view shows: the reader of the shown read, the Playlist, Playback Statistics and
// Experiments side panes (each closing the pane), the side pane's kept width, the getting-started page and
// the engine and voice toolbar, over the composed state. The resource folder holds the Experiments pane's
// messages.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

namespace vz {

class PreferenceStore;

// `showReadNowBarSettingsWindow` shows the settings window at whatever section was requested last (the
// getting-started page requests the shortcuts first); none: it cannot.
ReadNowOverlayRootViewOptions liveReadingWindowViews(LiveAppState& live, PreferenceStore& standard,
                                                     const QString& resourceFolder,
                                                     std::function<void()> showReadNowBarSettingsWindow = {});

} // namespace vz
