#pragma once
// How far ahead of what is heard a playing session may run: the dependency's seconds, or the start
// gate's latest reserve and a margin when that is more. Main thread only.

#include "Vevozozu/playback-coordinator/detail/CoordinatorSpeechSynthesizing.h"
#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackSession.h"

namespace vz {

class PreparedAheadBudget {
public:
    PreparedAheadBudget(double seconds, CoordinatorSpeechSynthesizing& speech)
        : m_seconds(seconds), m_speech(speech)
    {
    }

    // Whether the audio ahead (scheduled, and with countingPrepared the synthesised chunks waiting too)
    // fills the budget. Before the start gate opens it never does: the gate decides what start-up needs.
    // Counting stops at the budget, so a replay's saved chunks cost no more per call than it holds.
    bool isFull(const ReadNowPlaybackSession& session, bool countingPrepared) const;

private:
    double budget(const ReadNowPlaybackSession& session) const;
    // Audio scheduled on the player and not yet heard; none until the player's clock says what played.
    double scheduledAheadSeconds(const ReadNowPlaybackSession& session) const;

    double m_seconds;
    CoordinatorSpeechSynthesizing& m_speech;
};

} // namespace vz
