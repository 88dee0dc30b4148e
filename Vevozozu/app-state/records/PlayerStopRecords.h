#pragma once
// How a stop of the read was asked for, and which confirmation the player shows before a close stops it.

#include <QString>

namespace vz {

enum class PlaybackStopRequestOrigin { readNowOverlayClose, immediateCommand };

// The event the developer flight recorder writes for the request: "close_requested", "stop_requested".
QString flightRecorderEventName(PlaybackStopRequestOrigin origin);
// The case name, as the ignored-request log line gives it.
QString caseName(PlaybackStopRequestOrigin origin);

enum class ReadNowOverlayStopConfirmationContext { standard, historyHugeReading };

// "Stop Zero Zov?" for both confirmations.
QString stopConfirmationTitle();
QString stopConfirmationMessage(ReadNowOverlayStopConfirmationContext context);

} // namespace vz
