#pragma once
// Where playback would resume for a scrubber position within the displayed item: the chunk under the
// position (snapped to a word when the chunk's word timing fits its text), its text, the item and queue
// seconds at the resume point, and the line that describes it.

#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"

#include <optional>

namespace vz {

class AppState;

namespace ScrubPreview {

// None when no item is displayed.
std::optional<OverlayScrubPreview> overlayScrubPreview(const AppState& state, double itemSeconds);

} // namespace ScrubPreview
} // namespace vz
