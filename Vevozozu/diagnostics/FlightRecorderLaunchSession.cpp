/*
 * Queues the opening and the closing of a session on the flight recorder, and completes each task
 * once its queued call has been awaited. The recorder must not be null, as both methods call
 * through it unchecked.
 */
#include "Vevozozu/diagnostics/FlightRecorderLaunchSession.h"

#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"

namespace vz {

FlightRecorderLaunchSession::FlightRecorderLaunchSession(
    std::shared_ptr<DeveloperPlaybackFlightRecorder> recorder)
    : m_recorder(std::move(recorder))
{
}

Task<void> FlightRecorderLaunchSession::startAppSession(bool recordingBeganMidLaunch)
{
    // The recorder is held by the task: the shutdown may outlive this object's owner.
    auto recorder = m_recorder;
    // The flag is captured by value, so the queued call needs nothing from the caller.
    auto starting = recorder->perform([recordingBeganMidLaunch](DeveloperPlaybackFlightRecorder& r) {
        r.startAppSession(recordingBeganMidLaunch);
    });
    co_await starting;
}

Task<void> FlightRecorderLaunchSession::finishAppSession()
{
    auto recorder = m_recorder;
    auto finishing = recorder->perform([](DeveloperPlaybackFlightRecorder& r) { r.finishAppSession(); });
    co_await finishing;
}

} // namespace vz
