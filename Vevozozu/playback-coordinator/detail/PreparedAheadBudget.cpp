#include "Vevozozu/playback-coordinator/detail/PreparedAheadBudget.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

// Above the start gate's reserve, so that holding work back never keeps the gate from opening again
// after a starvation.
constexpr double preparedAheadReserveMarginSeconds = 10;

} // namespace

double PreparedAheadBudget::budget(const ReadNowPlaybackSession& session) const
{
    const auto& decision = session.predictive ? session.predictive->lastDecision : std::nullopt;
    const double reserve =
        decision && std::isfinite(decision->requiredReserve) ? decision->requiredReserve : 0;
    return std::max(m_seconds, reserve + preparedAheadReserveMarginSeconds);
}

double PreparedAheadBudget::scheduledAheadSeconds(const ReadNowPlaybackSession& session) const
{
    const auto snapshot = m_speech.interactivePlaybackBufferSnapshot();
    if (snapshot.playbackRequestID != session.request().id || !snapshot.isClockAuthoritative)
        return 0;
    return std::max(snapshot.scheduledSeconds, 0.0);
}

bool PreparedAheadBudget::isFull(const ReadNowPlaybackSession& session, bool countingPrepared) const
{
    if (!session.startupGateOpened)
        return false;
    const double budget = this->budget(session);
    double ahead = scheduledAheadSeconds(session);
    if (ahead >= budget)
        return true;
    if (!countingPrepared)
        return false;
    for (auto it = session.preparedChunks.lower_bound(session.nextScheduleIndex);
         it != session.preparedChunks.end(); ++it)
        if ((ahead += std::max(it->second.durationSeconds, 0.0)) >= budget)
            return true;
    return false;
}

} // namespace vz
