// Read-action timing on the state: stamping and adopting the start, the three latencies of an owned
// attempt, the from-play owner of a paused voice switch, and the 2-second first-sound check.

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/tests/ReadActionsFixture.h"
#include "shared-identity/EngineIdentifiers.h"

using namespace vz;
using namespace vz::test;

namespace {

// Feeds ReadActionTiming the events of a playback attempt and reads the results from the state's
// ReadTiming fields. A start stamp stays pending until a session starts; the attempt then adopts
// it and becomes the owner, and the latencies are measured from the owner's start. The from-play
// path makes the owner first and sets its clock when playback resumes. Time is the executor's
// clock, moved by wait, so the latencies are known numbers and the 2-second check comes due
// without real waiting.
class ReadActionTimingTest : public ReadActionsTest {
protected:
    ReadActionTiming& timing()
    {
        if (!m_timing)
            m_timing = std::make_unique<ReadActionTiming>(state());
        return *m_timing;
    }
    ReadTiming& fields() { return state().readTiming(); }
    void wait(double seconds) { executor.advance(seconds); }

    const QUuid item = QUuid::createUuid();
    const QUuid attempt = QUuid::createUuid();

private:
    std::unique_ptr<ReadActionTiming> m_timing;
};

TEST_F(ReadActionTimingTest, OwnedAttemptRecordsHandoffScheduledAndAudibleLatencies)
{
    timing().beginReadActionTiming();
    wait(0.5);
    timing().beginReadActionTiming(); // the second stamp wins
    const QDateTime second = executor.wallClock();
    EXPECT_TRUE(timing().hasPendingReadActionTiming());
    wait(0.25);
    timing().recordSessionStarting(item, attempt, std::nullopt, false);
    ASSERT_TRUE(fields().readActionTimingOwner());
    EXPECT_EQ(fields().readActionTimingOwner()->startedAt, second);
    EXPECT_FALSE(fields().pendingReadActionStartedAt());
    // Measured from the second stamp at 0.5 s to the session start at 0.75 s; from the first stamp
    // it would be 0.75.
    EXPECT_DOUBLE_EQ(*fields().latestReadActionLatencies().handoffSeconds, 0.25);
    // The stamp has moved into the owner, and an owner counts as pending too.
    EXPECT_TRUE(timing().hasPendingReadActionTiming());

    // Another attempt's events change nothing.
    timing().recordChunkPlaying(QUuid::createUuid(), true);
    EXPECT_FALSE(fields().latestReadActionLatencies().firstAudioScheduledSeconds);

    wait(0.5);
    timing().recordChunkPlaying(attempt, true);
    // Counted from the same start as the handoff, 0.25 + 0.5, not from the handoff itself.
    EXPECT_DOUBLE_EQ(*fields().latestReadActionLatencies().firstAudioScheduledSeconds, 0.75);
    EXPECT_TRUE(timing().isConfirmingFirstSound());
    // Detected before the start: never negative.
    timing().recordFirstAudibleOutput(attempt, true, second.addSecs(-1));
    EXPECT_DOUBLE_EQ(*fields().latestReadActionLatencies().firstAudibleOutputSeconds, 0.0);
    // The sound already heard settles the check, so passing the two seconds must not raise the
    // flag.
    wait(3);
    EXPECT_FALSE(fields().firstSoundConfirmationTimedOut());

    const auto revision = fields().firstSoundDiagnosticsRevision();
    timing().recordAttemptEnded(attempt, true);
    EXPECT_FALSE(fields().readActionTimingOwner());
    // The latest latencies go with the owner, while the current playback's copy stays readable
    // after the attempt has ended.
    EXPECT_FALSE(fields().latestReadActionLatencies().handoffSeconds);
    EXPECT_EQ(*fields().currentPlaybackLatencies().firstAudioScheduledSeconds, 0.75); // survives the owner
    EXPECT_GT(fields().firstSoundDiagnosticsRevision(), revision);
    EXPECT_FALSE(timing().hasPendingReadActionTiming());
}

TEST_F(ReadActionTimingTest, SilenceTwoSecondsAfterFirstAudioRaisesTheFlagUntilSoundIsHeard)
{
    timing().beginReadActionTiming();
    timing().recordSessionStarting(item, attempt, std::nullopt, false);
    timing().recordChunkPlaying(attempt, true);
    // The waits straddle the limit: 1.9 s after the first audio the flag is down, at 2.1 s it is
    // up. Sound heard late still lowers it and is recorded with its true delay of 2.1 s.
    wait(1.9);
    EXPECT_FALSE(fields().firstSoundConfirmationTimedOut());
    wait(0.2);
    EXPECT_TRUE(fields().firstSoundConfirmationTimedOut());
    timing().recordFirstAudibleOutput(attempt, true, executor.wallClock());
    EXPECT_FALSE(fields().firstSoundConfirmationTimedOut());
    EXPECT_NEAR(*fields().latestReadActionLatencies().firstAudibleOutputSeconds, 2.1, 1e-9);
}

TEST_F(ReadActionTimingTest, PausingWithinTheTwoSecondsKeepsTheFlagDown)
{
    timing().beginReadActionTiming();
    timing().recordSessionStarting(item, attempt, std::nullopt, false);
    timing().recordChunkPlaying(attempt, true);
    wait(1);
    // Paused at 1 s, so the two seconds run out during the pause. Silence is expected then and
    // must not count as a timeout.
    state().playback().setIsPlaybackPaused(true);
    wait(2);
    EXPECT_FALSE(fields().firstSoundConfirmationTimedOut());
}

TEST_F(ReadActionTimingTest, FromPlayOwnerMeasuresFromThePlayAndNeverRecordsAHandoff)
{
    // Creates the owner at once, with no stamp and no attempt yet; the session start below fills
    // in the attempt.
    timing().restartReadActionTimingFromPlay(item);
    EXPECT_TRUE(fields().readActionTimingOwner()->timesFromPlay);
    // Paused while the new voice's session starts: the clock waits for play.
    state().playback().setIsPlaybackPaused(true);
    timing().recordSessionStarting(item, attempt, std::nullopt, true);
    EXPECT_EQ(fields().readActionTimingOwner()->playbackAttemptID, attempt);
    timing().recordChunkPlaying(attempt, true);
    // Audio scheduled before the clock runs has no start to be measured from, so the owner only
    // notes that it happened.
    EXPECT_TRUE(fields().readActionTimingOwner()->scheduledAudioBeforeStart);
    wait(1);
    state().playback().setIsPlaybackPaused(false);
    timing().startReadActionTimingFromPlay();
    EXPECT_EQ(fields().readActionTimingOwner()->startedAt, executor.wallClock());
    // The audio was ready before play, so its latency is 0 and the one-second pause is not
    // counted.
    EXPECT_EQ(*fields().latestReadActionLatencies().firstAudioScheduledSeconds, 0.0);
    EXPECT_FALSE(fields().latestReadActionLatencies().handoffSeconds);

    timing().cancelUnstartedReadActionTiming(item); // it has started: kept
    EXPECT_TRUE(fields().readActionTimingOwner());
}

TEST_F(ReadActionTimingTest, OwnershipAndUnstartedOwners)
{
    EXPECT_EQ(timing().readActionTimingOwnership(attempt, false), ReadActionTimingOwnership::none);
    timing().restartReadActionTimingFromPlay(item);
    // The owner has no attempt yet, so asking with none matches it. A concrete attempt does not,
    // and the second argument alone decides between otherAttempt and otherStartedAttempt.
    EXPECT_EQ(timing().readActionTimingOwnership(std::nullopt, false), ReadActionTimingOwnership::owned);
    EXPECT_EQ(timing().readActionTimingOwnership(attempt, false), ReadActionTimingOwnership::otherAttempt);
    EXPECT_EQ(timing().readActionTimingOwnership(attempt, true),
              ReadActionTimingOwnership::otherStartedAttempt);
    // Cancelling takes effect only for the owner's own item, and only while its clock has not
    // started.
    timing().cancelUnstartedReadActionTiming(QUuid::createUuid());
    EXPECT_TRUE(fields().readActionTimingOwner());
    timing().cancelUnstartedReadActionTiming(item);
    EXPECT_FALSE(fields().readActionTimingOwner());

    // An awaited attempt counts while the timeline still runs it.
    fields().awaitReadActionTiming(attempt);
    // Awaiting alone is not enough: the answer turns true once the timeline runs that same
    // attempt. Its end clears the wait although it never became the owner.
    EXPECT_FALSE(timing().hasPendingReadActionTiming());
    state().timeline().startPlaybackAttempt(item, attempt);
    EXPECT_TRUE(timing().hasPendingReadActionTiming());
    timing().recordAttemptEnded(attempt, false);
    EXPECT_FALSE(fields().awaitingReadActionTimingAttemptID());
}

TEST_F(ReadActionTimingTest, AdoptingWithoutAStartDoesNothingAndCancelIsQuietWhenNothingIsPending)
{
    // The revision must stay the same when there is nothing to cancel, since a change would
    // announce diagnostics that did not change.
    const auto revision = fields().firstSoundDiagnosticsRevision();
    timing().cancelPendingReadActionTiming();
    EXPECT_EQ(fields().firstSoundDiagnosticsRevision(), revision);
    // Without a stamp there is no start to measure from, so no owner is made. Abandoning with no
    // owner is allowed as well.
    timing().adoptReadActionTiming(item, attempt, std::nullopt, false);
    EXPECT_FALSE(fields().readActionTimingOwner());
    timing().abandonReadActionTiming();
    EXPECT_FALSE(fields().readActionTimingOwner());
}

// A read abandoned for another is remembered as stopped, not by the stage its last snapshot had reached.
TEST_F(ReadActionTimingTest, AnAbandonedReadIsRememberedAsStopped)
{
    timing().beginReadActionTiming();
    timing().recordSessionStarting(item, attempt, std::nullopt, false);
    ReadNowAdaptivePlaybackSnapshot snapshot;
    snapshot.backendID = QString(EngineIdentifier::tindrel);
    // A stage that differs from the expected one, so the history entry below cannot have been
    // copied from the snapshot.
    snapshot.stage = QStringLiteral("First chunk playing");
    fields().setAdaptivePlaybackSnapshot(snapshot);
    timing().abandonReadActionTiming();
    const auto history = state().diagnostics().playbackDiagnosticsHistory();
    // Has to stop the test on an empty history, because the next line reads the first entry.
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history[0].terminalStage, QStringLiteral("Stopped or interrupted"));
}

} // namespace
