// The player clock's tracking and its texts: queue texts at the rounding edges, the progress line, the
// 60/120 ms cadence on the wall clock and the audio timeline, pause and reset.

#include "TransportFixture.h"
#include "Vevozozu/app-state/groups/Timeline.h"

#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"

namespace vz::test {
namespace {

class ClockTextsTest : public TransportTest {};

TEST_F(ClockTextsTest, RemainingAndElapsedTextsAtTheRoundingEdges)
{
    // Remaining time is rounded up, elapsed time to the nearest second, each on its own. With 10 s
    // and 0.5 s elapsed, 9.5 s remain and show as 10 while the elapsed text shows 0:01, so the two
    // can add up to more than the chunk. In the last row 5 - 9 is held at 0, but the elapsed text
    // still shows the full 9 s.
    const struct {
        double chunkSeconds;
        double elapsed;
        const char* remaining;
        const char* previewElapsed;
        const char* previewRemaining;
    } cases[] = {
        {59.2, 0, "1:00", "0:00", "-1:00"},   // 59.2 s rounds up to a whole minute
        {58.4, 0, "59 sec", "0:00", "-0:59"}, // below a minute after rounding up
        {10, 0.5, "10 sec", "0:01", "-0:10"}, // a half second rounds away from zero
        {3725, 0, "1:02:05", "0:00", "-1:02:05"},
        {5, 9, "0 sec", "0:09", "-0:00"}, // past the end: never negative
    };
    for (const auto& c : cases) {
        fresh();
        playItem(queueItem(uuid(1), PlaybackTimelineState::playing,
                           {chunk(0, QStringLiteral("Text."), c.chunkSeconds)}));
        // No chunk is begun on the tracker, so this offset alone supplies the elapsed time.
        s().timeline().setCurrentPlaybackBaseOffsetSeconds(c.elapsed);
        OverlayTexts::refreshReadNowOverlayQueueState(s());
        EXPECT_EQ(s().player().readNowOverlayCurrentRemainingText(), QString::fromUtf8(c.remaining))
            << c.chunkSeconds;
        EXPECT_EQ(s().player().readNowOverlayTotalRemainingText(), QString::fromUtf8(c.remaining))
            << "nothing up next: the total is the current";
        EXPECT_EQ(s().player().readNowOverlayPreviewElapsedText(), QString::fromUtf8(c.previewElapsed));
        EXPECT_EQ(s().player().readNowOverlayPreviewRemainingText(), QString::fromUtf8(c.previewRemaining));
    }
}

TEST_F(ClockTextsTest, QueueTextsCountGroupsPositionAndNext)
{
    // Three Playlist items with one queue item each. The position counts these groups, while the
    // message count leaves out the one that plays: 3 - 1 = 2.
    s().playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)}),
                                     playlistItem(uuid(20), {uuid(2)}, QStringLiteral("Second")),
                                     playlistItem(uuid(30), {uuid(3)})});
    QueueItem next = queueItem(uuid(2));
    next.title = QStringLiteral("Second read");
    // Must come before the queue is rebuilt below, which takes the playing item back out of the
    // queue as its first entry.
    playItem(queueItem(uuid(1)));
    s().queue().setQueueItems({s().queue().queueItems().first(), next, queueItem(uuid(3))});
    OverlayTexts::refreshReadNowOverlayQueueState(s());
    EXPECT_EQ(s().player().readNowOverlayQueuedMessageCount(), 2);
    EXPECT_EQ(s().player().readNowOverlayQueuePositionText(), QStringLiteral("Now 1 of 3"));
    // The queue item's own title is shown, not the Playlist item's "Second".
    EXPECT_EQ(s().player().readNowOverlayNextQueuedText(), QStringLiteral("Next: Second read"));

    // The queue still holds three items; shrinking the Playlist to one is enough to empty the
    // position text.
    s().playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)})});
    OverlayTexts::refreshReadNowOverlayQueueState(s());
    EXPECT_EQ(s().player().readNowOverlayQueuePositionText(), QString())
        << "one Playlist item shows no position";
    // The remembered position goes with the text, so no old "1 of 3" is left to navigate by.
    EXPECT_FALSE(s().player().readNowOverlayLastKnownQueueNavigationPosition());
}

TEST_F(ClockTextsTest, TheProgressLine)
{
    // With nothing playing the line falls back to chunk 1 of 1 with preparing complete, and leaves
    // out the times and the RTF.
    EXPECT_EQ(OverlayTexts::refreshReadNowOverlayProgressLabels(s()),
              QStringLiteral("Reading chunk 1 of 1 \u2022 preparing complete."));

    playItem(queueItem(uuid(1), PlaybackTimelineState::playing,
                       {chunk(0, QStringLiteral("a"), 1), chunk(1, QStringLiteral("b"), 1),
                        chunk(2, QStringLiteral("c"), 1)}));
    // The total of 10 given here is what the line shows, though the queue item has three chunks.
    // The times come from those three: 1 + 1 + 1 = 3 sec.
    tracker().beginOverlayPlaybackChunk(QStringLiteral("a"), 1, 10, std::nullopt, 1);
    s().playerProgress().setOverlayPreparingChunkIndex(5);
    s().playerProgress().resetActiveReadRealTimeFactor();
    // The factor is the first value over the second: 0.42 / 1.0 shows as 0.42.
    s().playerProgress().addToActiveReadRealTimeFactor(0.42, 1.0);
    s().playback().setIsSynthesizing(true);
    OverlayTexts::refreshReadNowOverlayQueueState(s());
    EXPECT_EQ(
        OverlayTexts::refreshReadNowOverlayProgressLabels(s()),
        QStringLiteral(
            "Reading chunk 1 of 10 \u2022 preparing chunk 5 of 10 \u2022 current 3 sec \u2022 total 3 sec "
            "\u2022 RTF: 0.42\u00d7."));

    // Every chunk from the current one on has its audio: complete, even while synthesis still runs.
    QList<QueueItem> items = s().queue().queueItems();
    // This edits a copy of the queue; the state sees the audio URLs once the list is set again
    // below. The preparing index stays at 5 and synthesis stays on, so the URLs alone turn the
    // line to complete.
    for (auto& c : items[0].playbackChunks)
        c.retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a.caf"));
    s().queue().setQueueItems(items);
    s().playback().setIsPlaybackPaused(true);
    EXPECT_TRUE(OverlayTexts::refreshReadNowOverlayProgressLabels(s()).startsWith(
        QStringLiteral("Paused \u2022 Reading chunk 1 of 10 \u2022 preparing complete")));
}

TEST_F(ClockTextsTest, ChunksFollowTheWallClockWithoutATimeline)
{
    playItem(queueItem(uuid(1)));
    tracker().beginOverlayPlaybackChunk(QStringLiteral("First short"), 1, 2, std::nullopt, 0.1);
    // The first chunk is still active, so this one waits in queuedChunks.
    tracker().beginOverlayPlaybackChunk(QStringLiteral("Second chunk here"), 2, 2, std::nullopt, 2);
    // Held by reference, so the checks after the advance see what the ticks changed.
    const auto& progress = s().playerProgress().overlayPlaybackProgress;
    ASSERT_TRUE(progress);
    EXPECT_DOUBLE_EQ(progress->activeChunk.durationSeconds, 0.25)
        << "a chunk counts at least a quarter second";
    EXPECT_EQ(progress->queuedChunks.size(), 1);
    const qint64 revision = s().playerProgress().overlayPlaybackClockRevision();
    // Ticks fall at 0.12, 0.24 and 0.36 s. The first chunk counts 0.25 s, so the third tick is the
    // one that moves on to chunk 2.
    executor.advance(0.36); // three coarse ticks
    EXPECT_EQ(progress->activeChunk.chunkIndex, 2);
    // The completed time adds the raised 0.25 s, not the 0.1 s passed in.
    EXPECT_DOUBLE_EQ(progress->completedChunkSeconds, 0.25);
    EXPECT_EQ(s().playerProgress().overlayPlaybackClockRevision(), revision + 3)
        << "every coarse tick refreshes";
}

TEST_F(ClockTextsTest, WithWordTimingTicksEvery60msAndRefreshesEveryOther)
{
    playItem(queueItem(uuid(1)));
    // Word ranges are start and length in the text, then start and end in milliseconds: "two" is 3
    // units from offset 4, spoken from 500 to 1000.
    tracker().beginOverlayPlaybackChunk(QStringLiteral("one two"), 1, 1,
                                        timing(7, {{{0, 3}, 0, 500}, {{4, 3}, 500, 1000}}), 1);
    const qint64 revision = s().playerProgress().overlayPlaybackClockRevision();
    // 0.24 / 0.06 gives four ticks; every second one refreshes, so the revision grows by 2.
    executor.advance(0.24); // four ticks
    EXPECT_EQ(s().playerProgress().overlayPlaybackClockRevision(), revision + 2);
}

TEST_F(ClockTextsTest, TheAudioTimelineDrivesTheChunkAndAnotherAttemptIsIgnored)
{
    playItem(queueItem(uuid(1)));
    // Ties item 1 to attempt 99. The snapshot below first names attempt 98, so it must be turned
    // away although the same item plays.
    s().timeline().startPlaybackAttempt(uuid(1), uuid(99));
    tracker().beginOverlayPlaybackChunk(QStringLiteral("one two"), 1, 2, std::nullopt, 1);
    tracker().beginOverlayPlaybackChunk(QStringLiteral("three four"), 2, 2, std::nullopt, 1);
    StreamingPlaybackTimelineSnapshot snapshot;
    snapshot.playbackRequestID = uuid(98);
    snapshot.elapsedSeconds = 9; // past the last range: maps to it
    snapshot.durationSeconds = 2;
    snapshot.isClockAuthoritative = true;
    // The ranges count chunks from 0 and the tracker from 1: the second range, 1 to 2 s, is the
    // tracker's chunk 2. An elapsed time of 9 s lies beyond both and falls to that last range.
    snapshot.chunkRanges = {{0, 0, 1, 1, 1, 0, true, {}}, {1, 1, 2, 1, 1, 1000, true, {}}};
    EXPECT_FALSE(tracker().applyTimelineSnapshotToOverlay(snapshot)) << "another attempt";
    snapshot.playbackRequestID.reset();
    EXPECT_TRUE(tracker().applyTimelineSnapshotToOverlay(snapshot)) << "no attempt: any item";
    const auto& progress = *s().playerProgress().overlayPlaybackProgress;
    EXPECT_EQ(progress.activeChunk.chunkIndex, 2);
    // Chunk 2 left the queue when it became active.
    EXPECT_TRUE(progress.queuedChunks.isEmpty());
    // The elapsed time is kept as reported and not cut to the snapshot's duration of 2 s.
    EXPECT_EQ(progress.latestAudioElapsedSeconds, 9);
}

TEST_F(ClockTextsTest, PausingWithoutATimelineFreezesTheWallClock)
{
    playItem(queueItem(uuid(1)));
    tracker().beginOverlayPlaybackChunk(QStringLiteral("one two three"), 1, 1, std::nullopt, 10);
    executor.advance(1.5);
    // The tracker is called directly here, without the transport, so the test sets the paused flag
    // itself before the call, and clears it again before resuming.
    s().playback().setIsPlaybackPaused(true);
    tracker().pauseOverlayPlaybackProgress();
    executor.advance(5);
    EXPECT_NEAR(PlayerClock::overlayClockElapsedSeconds(s()), 1.5, 1e-9);
    s().playback().setIsPlaybackPaused(false);
    tracker().resumeOverlayPlaybackProgress();
    executor.advance(1);
    // The 5 s spent paused don't count: 1.5 + 1 = 2.5.
    EXPECT_NEAR(PlayerClock::overlayClockElapsedSeconds(s()), 2.5, 1e-9);
}

TEST_F(ClockTextsTest, TheClockRunsOnThroughThePauseFadeAndFreezesWhenItEnds)
{
    playItem(queueItem(uuid(1)));
    tracker().beginOverlayPlaybackChunk(QStringLiteral("one two three"), 1, 1, std::nullopt, 10);
    executor.advance(2);
    // Goes through the transport, unlike the case above: the pause is asked for here but takes
    // hold when the fade ends.
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    executor.advance(0.5);
    EXPECT_NEAR(PlayerClock::overlayClockElapsedSeconds(s()), 2.5, 1e-9) << "the audio is still fading out";
    // The test ends the fade by hand. From here the clock stays at 2 + 0.5 = 2.5 s, whatever time
    // passes.
    neighbors->finishPause();
    executor.advance(3);
    EXPECT_NEAR(PlayerClock::overlayClockElapsedSeconds(s()), 2.5, 1e-9);
}

TEST_F(ClockTextsTest, AResetKeepingTheTextStateStillClearsProgressAndTexts)
{
    playItem(queueItem(uuid(1)));
    tracker().beginOverlayPlaybackChunk(QStringLiteral("one two"), 1, 1, std::nullopt, 1);
    // Both the anchor and the active word range point at "two", 3 units from offset 4 of the
    // chunk's text.
    const PausedPlaybackTextAnchor anchor{{uuid(1), 0, 4}, {4, 3}};
    s().playerProgress().setPausedPlaybackTextAnchor(anchor);
    s().player().setReadNowOverlayActiveWordRange(UTF16TextRange{4, 3});
    s().player().setReadNowOverlayNextQueuedText(QStringLiteral("Next: x"));
    // The keeping pass has to come first: it leaves the anchor and word range in place for the
    // second pass to clear. That pass also shows that a reset with no progress left does no harm.
    for (const bool keeps : {true, false}) {
        tracker().resetOverlayPlaybackProgress(keeps);
        EXPECT_FALSE(s().playerProgress().overlayPlaybackProgress);
        EXPECT_FALSE(tracker().isTracking());
        EXPECT_EQ(s().player().readNowOverlayNextQueuedText(), QString());
        EXPECT_EQ(s().player().readNowOverlayPreviewElapsedText(), QStringLiteral("0:00"));
        EXPECT_EQ(s().player().readNowOverlayPreviewRemainingText(), QStringLiteral("-0:00"));
        EXPECT_EQ(s().playerProgress().pausedPlaybackTextAnchor().has_value(), keeps);
        EXPECT_EQ(s().player().readNowOverlayActiveWordRange().has_value(), keeps);
    }
}

TEST_F(ClockTextsTest, AWhitespaceChunkShowsItsTextAndStartsNothing)
{
    // The spaces reach the player untrimmed, but with no word to follow there is neither progress
    // nor a running tick.
    tracker().beginOverlayPlaybackChunk(QStringLiteral("   "), 1, 1, std::nullopt, 1);
    EXPECT_EQ(s().player().readNowOverlayText(), QStringLiteral("   "));
    EXPECT_FALSE(s().playerProgress().overlayPlaybackProgress);
    EXPECT_FALSE(tracker().isTracking());
}

} // namespace
} // namespace vz::test
