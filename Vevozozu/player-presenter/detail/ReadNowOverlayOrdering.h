#pragma once
// How the presenter puts its panel on screen, and why the current presentation shows.

namespace vz {

enum class ReadNowOverlayWindowOrderingPolicy { foreground, background, suppressed };

// Only an `idle` presentation (chosen by auto-minimise) is grown back on hover.
enum class ReadNowOverlayPresentationOrigin { sessionDefault, manual, idle };

} // namespace vz
