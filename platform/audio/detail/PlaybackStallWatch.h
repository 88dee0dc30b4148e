#pragma once
// Decides from a device's reports whether it stopped consuming audio: no progress for longer than
// the limit once it has started, or no start within the start limit (a sink waking from suspend, or a
// null sink finishing its long idle block, may take a second or two). A look that comes late (this
// process was not scheduled for half the limit) starts the wait again, so a stall of our own thread
// is not taken for one of the device.

#include <cstdint>
#include <optional>

namespace vz::detail {

class PlaybackStallWatch {
public:
    void start(double now, double limitSeconds, double startLimitSeconds)
    {
        m_limit = limitSeconds;
        m_startLimit = startLimitSeconds;
        m_lastProgress = now;
        m_lastLook = now;
        m_consumed = 0;
        m_stalled = false;
    }

    // now: monotonic seconds; consumed: the frames the device reports consumed so far (nothing
    // while no report has come). True from the look that finds the stall on.
    bool observe(double now, std::optional<std::uint64_t> consumed)
    {
        if (m_stalled)
            return true;
        if (now - m_lastLook > m_limit / 2)
            m_lastProgress = now;
        m_lastLook = now;
        if (consumed && *consumed > m_consumed) {
            m_consumed = *consumed;
            m_lastProgress = now;
        }
        m_stalled = now - m_lastProgress > (m_consumed ? m_limit : m_startLimit);
        return m_stalled;
    }

    double limitSeconds() const { return m_limit; }
    double stalledSeconds(double now) const { return now - m_lastProgress; }

private:
    double m_limit = 0.3;
    double m_startLimit = 5;
    double m_lastProgress = 0;
    double m_lastLook = 0;
    std::uint64_t m_consumed = 0;
    bool m_stalled = false;
};

} // namespace vz::detail
