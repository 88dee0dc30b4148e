#pragma once
// Whether the session's accessibility bus answers, asked before the application object exists: Qt's own
// bridge reads the bus's status with blocking calls of 25 s each when it starts and whenever the bus
// appears, so the program decides from this answer how Qt's bridge starts.

#include <chrono>

namespace vz {

enum class AccessibilityBusAnswer {
    absent,   // no session bus, or nothing owns the accessibility bus's name
    answered, // its status came within the time given
    hung,     // it owns the name and did not answer in time
};

// Asks the session bus named by DBUS_SESSION_BUS_ADDRESS through dbus-send, in a child process of its own,
// so that it needs no event loop; starts nothing on demand. Waits at most about `budget` for the status (the
// bus daemon itself is given up to 2 s).
AccessibilityBusAnswer probeAccessibilityBus(std::chrono::milliseconds budget);

} // namespace vz
