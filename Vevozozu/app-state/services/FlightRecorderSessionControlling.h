#pragma once
// The developer flight recorder's session of this launch, as the start-up and the shutdown use it. The
// recorder works on its own executor; each operation resumes its caller on the loop.

#include "platform/async/Task.h"

namespace vz {

class FlightRecorderSessionControlling {
public:
    virtual ~FlightRecorderSessionControlling() = default;
    // Makes the launch's folder and records that the session started.
    virtual Task<void> startAppSession(bool recordingBeganMidLaunch) = 0;
    // Closes the open session, if any, and writes it out; nothing without one.
    virtual Task<void> finishAppSession() = 0;
};

} // namespace vz
