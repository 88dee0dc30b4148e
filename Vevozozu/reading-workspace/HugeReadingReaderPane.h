#pragma once
// The large view's reader as the player's root view makes it, once per panel: the live text over the
// panel's shown read and the window's session, its chunk the timeline's, with clicks going to text
// inspection's navigation.

#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"

namespace vz {

class AppState;
class PlaylistOperations;
class QueueTimeline;
class TextInspectionOperations;

void installReadingWorkspaceViews();

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
hugeReadingReaderPane(AppState& state, TextInspectionOperations& operations, QueueTimeline& timeline,
                      PlaylistOperations* playlist);

} // namespace vz
