#pragma once
// The two texts of a Playlist row's duration: "1:05" or "59 sec", and the spoken
// "1 minute 5 seconds". Seconds are rounded up; there is no hours field. Plain digits in every locale.

#include <QString>

namespace vz {

// Negative and non-finite durations read as 0.
QString playlistRowDurationText(double seconds);
QString playlistRowDurationAccessibilityText(double seconds);

} // namespace vz
