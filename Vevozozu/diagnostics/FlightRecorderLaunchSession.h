#pragma once
// This launch's session of the developer flight recorder, as the start-up opens it and the shutdown closes
// it: each call runs on the recorder's own thread, behind what was handed to it before.

#include "Vevozozu/app-state/services/FlightRecorderSessionControlling.h"

#include <memory>

namespace vz {

class DeveloperPlaybackFlightRecorder;

class FlightRecorderLaunchSession final : public FlightRecorderSessionControlling {
public:
    explicit FlightRecorderLaunchSession(std::shared_ptr<DeveloperPlaybackFlightRecorder> recorder);

    Task<void> startAppSession(bool recordingBeganMidLaunch) override;
    Task<void> finishAppSession() override;

private:
    std::shared_ptr<DeveloperPlaybackFlightRecorder> m_recorder;
};

} // namespace vz
