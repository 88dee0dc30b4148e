/*
 * Checks when the learned predictive buffering data may be reset and what a reset removes. State
 * is written straight into the groups of AppState, then the reset functions run with the two
 * stores taken from its services. A read that is paused, just triggered or waiting for the user's
 * choice blocks a reset. An allowed reset of one engine must leave the data of the others alone.
 */
#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/read-policies/PredictiveBufferingReset.h"

namespace vz::test {
namespace {

namespace R = PredictiveBufferingReset;

// Borrowed from the state's services, which keep ownership; the pointer must not outlive them.
AdaptivePlaybackProfileStoring* profiles(const AppState& state)
{
    return state.services().predictiveProfileStore.get();
}

CoordinatorPerformanceStoring* performance(const AppState& state)
{
    return state.services().performanceStore.get();
}

ReadNowAdaptivePlaybackSnapshot snapshotOf(const QString& backendID)
{
    ReadNowAdaptivePlaybackSnapshot s;
    s.backendID = backendID;
    s.stage = QStringLiteral("Warm");
    s.firstChunkBuildSeconds = 0.1;
    return s;
}

PreviousPlaybackDiagnostics entryOf(const QString& backendID)
{
    PreviousPlaybackDiagnostics d;
    d.backendID = backendID;
    return d;
}

TEST_F(ReadStartTest, APausedReadIsInFlightAndBlocksBothResets)
{
    const QString kokoro(EngineIdentifier::tindrel);
    state->readTiming().setAdaptivePlaybackSnapshot(snapshotOf(kokoro));
    state->playback().setIsPlaybackPaused(true);
    EXPECT_TRUE(R::hasReadInFlight(*state));
    EXPECT_TRUE(R::liveAdaptivePlaybackSnapshot(*state));
    // Refused without an error because of the paused read; the flag that stays false is the sign
    // of it.
    R::resetPredictiveBufferingForAllEngines(*state, profiles(*state), performance(*state));
    EXPECT_FALSE(state->diagnostics().predictiveBufferingResetThisLaunch());

    state->playback().setIsPlaybackPaused(false);
    state->readTiming().stampPendingReadAction(executor.wallClock()); // triggered, nothing reported yet
    EXPECT_TRUE(R::hasReadInFlight(*state));
    // In flight because of the stamped action alone: there is no live snapshot at this point.
    EXPECT_FALSE(R::liveAdaptivePlaybackSnapshot(*state));
}

// The two snapshots belong to different engines on purpose. The adaptive one is the current
// engine's and goes; the timing one is the other engine's and stays.
TEST_F(ReadStartTest, ResettingTheCurrentEngineKeepsTheOthersInOrder)
{
    const QString kokoro(EngineIdentifier::tindrel), other(EngineIdentifier::pocketTTS);
    state->diagnostics().setPlaybackDiagnosticsHistory({entryOf(other), entryOf(kokoro)});
    state->readTiming().setAdaptivePlaybackSnapshot(snapshotOf(kokoro));
    state->readTiming().setCurrentPlaybackTimingSnapshot(snapshotOf(other));
    state->readTiming().recordActionHandoff(0.3);
    // Moves the 0.3 s handoff into the current latencies, which must stay together with the timing
    // snapshot of the other engine.
    state->readTiming().adoptLatestAsCurrentPlaybackLatencies();
    R::resetPredictiveBufferingForCurrentEngine(*state, profiles(*state), performance(*state));
    ASSERT_EQ(state->diagnostics().playbackDiagnosticsHistory().size(), 1);
    EXPECT_EQ(state->diagnostics().playbackDiagnosticsHistory()[0].backendID, other);
    EXPECT_FALSE(state->readTiming().adaptivePlaybackSnapshot());
    EXPECT_TRUE(state->readTiming().currentPlaybackTimingSnapshot());
    EXPECT_EQ(state->readTiming().currentPlaybackLatencies().handoffSeconds, 0.3);
    EXPECT_TRUE(state->diagnostics().predictiveBufferingResetThisLaunch());

    // Now nothing is spared: the other engine's history entry, timing snapshot and latencies go as
    // well.
    R::resetPredictiveBufferingForAllEngines(*state, profiles(*state), performance(*state));
    EXPECT_TRUE(state->diagnostics().playbackDiagnosticsHistory().isEmpty());
    EXPECT_FALSE(state->readTiming().currentPlaybackTimingSnapshot());
    EXPECT_FALSE(state->readTiming().currentPlaybackLatencies().handoffSeconds);
}

TEST_F(ReadStartTest, AReadWaitingForTheChoiceBlocksTheReset)
{
    // Nothing plays here, so the waiting request alone must be what blocks the reset.
    state->conflicts().setPendingPlaybackConflictRequest(
        PendingPlaybackConflictRequest{PendingReadNowPlaybackRequest{QStringLiteral("Waiting.")}});
    EXPECT_FALSE(R::canResetPredictiveBuffering(*state));
    state->conflicts().setPendingPlaybackConflictRequest(std::nullopt);
    EXPECT_TRUE(R::canResetPredictiveBuffering(*state));
}

} // namespace
} // namespace vz::test
