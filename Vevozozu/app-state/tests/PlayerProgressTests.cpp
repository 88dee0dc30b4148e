// The scrub preview's resume point, the player's chunk progress and clock, and the real-time factor.

#include "AppStateFixture.h"
#include "Vevozozu/app-state/groups/Timeline.h"

#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/derived/ScrubPreview.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"

#include <cmath>

namespace vz::test {
namespace {

// Checks how seconds become a place in the text, first for scrubbing and then for running
// playback. The preview tests fill the timeline and the queue through play() and ask for a
// position with previewAt(). The clock tests mostly need no app state: they record chunks into an
// optional progress, which the first chunk creates, and then advance it with times they choose.
// Times of day are passed in or come from the fixture's executor, so nothing depends on real
// waiting.
WordTimingTimeline timing(qint64 length, std::vector<WordTimingCue> cues)
{
    return WordTimingTimeline::create(length, 1000, 10'000, std::move(cues)).value();
}

class ScrubPreviewTest : public AppStateTest {
protected:
    std::optional<OverlayScrubPreview> previewAt(double seconds)
    {
        return ScrubPreview::overlayScrubPreview(state(), seconds);
    }
    void play(QList<QueueItem> items, const QUuid& current)
    {
        state().timeline().setCurrentPlaybackItemID(current);
        state().queue().setQueueItems(std::move(items));
    }
};

TEST_F(ScrubPreviewTest, NoDisplayedItemGivesNoPreview)
{
    EXPECT_FALSE(previewAt(3));
}

TEST_F(ScrubPreviewTest, AnItemWithoutChunksResumesAtItsStart)
{
    // The item has an estimated 90 s but no chunk to aim at, so the requested 30 s cannot be
    // resolved. Resuming starts at 0 and the whole 1:30 is left.
    play({queueItem(uuid(1), PlaybackTimelineState::playing, {}, 90)}, uuid(1));
    const auto preview = previewAt(30);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->playbackLocation, (ReadNowPlaybackLocation{uuid(1), 0, std::nullopt}));
    EXPECT_EQ(preview->previewText, QStringLiteral("Full text of the item."));
    EXPECT_EQ(preview->previewHighlightKind, PlaybackTextHighlightKind::chunk());
    EXPECT_EQ(preview->currentMessageElapsedSeconds, 0);
    EXPECT_EQ(preview->previewDetail, QStringLiteral("Resume from 0:00 in message \u2022 1:30 left."));
}

TEST_F(ScrubPreviewTest, ThePositionFindsItsChunkAndPastItemsCountTowardsTheQueue)
{
    // A measured length replaces the estimate, so the chunks last 10, 6 and 4 s and start at 0, 10
    // and 16.
    QueueItem item =
        queueItem(uuid(2), PlaybackTimelineState::playing,
                  {chunk(0, QStringLiteral("First."), 10), chunk(1, QStringLiteral("Second."), 5, 6.0),
                   chunk(2, QStringLiteral("Third."), 4)});
    play({queueItem(uuid(1), PlaybackTimelineState::past, {}, 30), item,
          queueItem(uuid(3), PlaybackTimelineState::upNext, {}, 40)},
         uuid(2));
    const struct {
        double seconds;
        qint64 chunkID;
        // A position snaps back to the start of its chunk, and a boundary belongs to the chunk
        // that begins there. 15.5 is still in the second chunk, where the estimate of 5 would have
        // put it in the third. Positions outside the item go to the first or the last chunk.
        double itemSeconds;
    } cases[] = {{0, 0, 0}, {9.9, 0, 0}, {10, 1, 10}, {15.5, 1, 10}, {16, 2, 16}, {500, 2, 16}, {-4, 0, 0}};
    for (const auto& c : cases) {
        const auto preview = previewAt(c.seconds);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->playbackLocation.originalChunkIndex, c.chunkID) << c.seconds;
        EXPECT_DOUBLE_EQ(preview->currentMessageElapsedSeconds, c.itemSeconds) << c.seconds;
        // The 30 is the past item's length. The item that is up next adds nothing to the elapsed
        // time.
        EXPECT_DOUBLE_EQ(preview->actualQueueElapsedSeconds, 30 + c.itemSeconds) << c.seconds;
    }
    // 10 + 6 + 4 = 20 s in total, less 16, leaves 4, shown in the compact form.
    EXPECT_EQ(previewAt(16)->previewDetail, QStringLiteral("Resume from 0:16 in message \u2022 4 sec left."));
}

TEST_F(ScrubPreviewTest, AChunkWithFittingWordTimingSnapsToTheNearestWord)
{
    QueueItemPlaybackChunk timed = chunk(0, QStringLiteral("one two three"), 3, 3.0);
    // Cue times count 1000 to the second, and the length of 13 equals the length of the chunk's
    // text, which is what lets the timing be used.
    timed.retainedWordTiming = timing(13, {{{0, 3}, 0, 900}, {{4, 3}, 1000, 1900}, {{8, 5}, 2000, 2900}});
    QueueItemPlaybackChunk mismatched = chunk(1, QStringLiteral("four five"), 2, 2.0);
    mismatched.retainedWordTiming = timing(20, {{{0, 4}, 0, 900}, {{5, 4}, 1000, 1900}});
    play({queueItem(uuid(1), PlaybackTimelineState::playing, {timed, mismatched})}, uuid(1));

    // 1400 lies 400 after the start of "two" and 600 before that of "three", so playback resumes
    // at 1000, which is 1.0 s, with the index of "two" in the text.
    auto preview = previewAt(1.4);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->previewHighlightKind, PlaybackTextHighlightKind::word({4, 3}));
    EXPECT_EQ(preview->playbackLocation.sourceUTF16Index, 4);
    EXPECT_DOUBLE_EQ(preview->currentMessageElapsedSeconds, 1.0);

    // The timing covers another length than its chunk's text: no word.
    preview = previewAt(4.5);
    // 4.5 is 1.5 s into the second chunk. Its timing would have given "five" at 4.0, but with the
    // lengths 20 and 9 in conflict only the chunk's start at 3.0 is used.
    EXPECT_EQ(preview->previewHighlightKind, PlaybackTextHighlightKind::chunk());
    EXPECT_EQ(preview->playbackLocation.sourceUTF16Index, std::nullopt);
    EXPECT_DOUBLE_EQ(preview->currentMessageElapsedSeconds, 3.0);
}

TEST_F(ScrubPreviewTest, ANonFinitePositionResumesAtTheStart)
{
    play({queueItem(uuid(1), PlaybackTimelineState::playing, {chunk(0, QStringLiteral("A."), 5)})}, uuid(1));
    // NaN compares false with everything, so it needs a defined result and cannot be left to the
    // search through the chunks.
    EXPECT_DOUBLE_EQ(previewAt(NAN)->currentMessageElapsedSeconds, 0);
}

// Progress -------------------------------------------------------------------------------------------------

const QDateTime t0 = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

// The result is dereferenced unchecked, so the text must contain at least one word.
OverlayPlaybackChunk playing(const char* text, qint64 number, double seconds)
{
    return *PlayerClock::makeOverlayPlaybackChunk(QString::fromUtf8(text), number, 9, seconds, std::nullopt);
}

TEST(PlayerClockTest, ChunksAreAtLeastAQuarterSecondAndNeedWords)
{
    // The lower limit keeps the length positive for the word estimate, which relates elapsed time
    // to it. NaN gets the same 0.25.
    EXPECT_DOUBLE_EQ(playing("Short.", 1, 0.1).durationSeconds, 0.25);
    EXPECT_DOUBLE_EQ(playing("Short.", 1, NAN).durationSeconds, 0.25);
    EXPECT_FALSE(PlayerClock::makeOverlayPlaybackChunk(QStringLiteral(" \t\n "), 1, 1, 1, std::nullopt));
}

TEST(PlayerClockTest, WordsAreRunsOfNonWhitespaceWithTheirPunctuation)
{
    const auto chunk = playing("  Hello, world  ", 1, 1);
    EXPECT_EQ(chunk.words, (QStringList{QStringLiteral("Hello,"), QStringLiteral("world")}));
    // Ranges index the text as given, including its leading spaces: "Hello," starts at 2 and has 6
    // units with its comma.
    EXPECT_EQ(chunk.wordRanges, (QList<UTF16TextRange>{{2, 6}, {9, 5}}));
    EXPECT_EQ(PlayerClock::overlayWordRanges(QStringLiteral("Hello, world")),
              (QList<UTF16TextRange>{{0, 6}, {7, 5}}));
    EXPECT_EQ(playing(" … ", 1, 1).words, QStringList{QStringLiteral("…")})
        << "an ellipsis is spoken text too";
}

TEST(PlayerClockTest, TheFirstReportedChunkStartsTheProgressAndLaterOnesQueue)
{
    // The offset is the first reported number less one, but not below zero, because playback may
    // start in the middle: 5 gives 4, and 0 gives 0.
    const struct {
        qint64 firstNumber;
        qint64 offset;
    } cases[] = {{1, 0}, {5, 4}, {0, 0}};
    for (const auto& c : cases) {
        std::optional<OverlayPlaybackProgress> progress;
        // The first call creates the progress and makes its chunk active. The second only queues
        // its chunk, yet the map by display index holds both.
        PlayerClock::recordOverlayChunkPlaying(progress, playing("One two.", c.firstNumber, 2), t0);
        PlayerClock::recordOverlayChunkPlaying(progress, playing("Three four five.", c.firstNumber + 1, 3),
                                               t0);
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->displayChunkOffset, c.offset);
        EXPECT_EQ(progress->queuedChunks.size(), 1);
        EXPECT_EQ(progress->chunksByDisplayIndex.size(), 2);
        EXPECT_EQ(progress->words, progress->activeChunk.words);
    }
}

TEST(PlayerClockTest, AdvancingMovesThroughPlayedChunksAndEstimatesTheWord)
{
    std::optional<OverlayPlaybackProgress> progress;
    PlayerClock::recordOverlayChunkPlaying(progress, playing("One two.", 1, 2), t0);
    PlayerClock::recordOverlayChunkPlaying(progress, playing("Three four five six.", 2, 4), t0);
    // The word is estimated from the share of the chunk that is played: 1.2 of 2 s over two words
    // is 1.2, so index 1.
    PlayerClock::advanceOverlayPlaybackProgress(*progress, 1.2, std::nullopt, t0);
    EXPECT_EQ(progress->currentWordIndex, 1);
    // Elapsed time runs across chunks. At 5.1 the first chunk's 2 s are complete, and the rest
    // falls into the second chunk.
    PlayerClock::advanceOverlayPlaybackProgress(*progress, 5.1, std::nullopt, t0.addSecs(5));
    EXPECT_EQ(progress->activeChunk.chunkIndex, 2);
    EXPECT_DOUBLE_EQ(progress->completedChunkSeconds, 2);
    EXPECT_EQ(progress->currentWordIndex, 3) << "3.1 s of 4 s: the last of four words";
    // A timed range takes precedence over the estimate, and it needs to cover only part of a word
    // to select it.
    PlayerClock::advanceOverlayPlaybackProgress(*progress, 0.1, UTF16TextRange{6, 2}, t0);
    EXPECT_EQ(progress->currentWordIndex, 1) << "the timed range meets \"four\"";
    PlayerClock::advanceOverlayPlaybackProgress(*progress, 99, std::nullopt, t0);
    EXPECT_EQ(progress->currentWordIndex, 3) << "no more chunks: the estimate stays on the last word";
}

TEST_F(AppStateTest, TheClockFollowsTheWallClockUnlessPaused)
{
    AppState& s = state();
    EXPECT_EQ(PlayerClock::overlayClockElapsedSeconds(s), 0);
    // The progress is changed through a reference, so the test can set its fields directly.
    auto& progress = s.playerProgress().overlayPlaybackProgress;
    PlayerClock::recordOverlayChunkPlaying(progress, playing("One two.", 1, 2), executor.wallClock());
    progress->completedChunkSeconds = 4;
    // The 4 s of completed chunks plus 1.5 s of wall time give 5.5.
    executor.advance(1.5);
    EXPECT_DOUBLE_EQ(PlayerClock::overlayClockElapsedSeconds(s), 5.5);
    // The pause is recorded both in the progress, with its time, and in the playback flag. Ten
    // more seconds of wall time then change nothing.
    PlayerClock::pauseOverlayPlaybackClock(*progress, executor.wallClock());
    s.playback().setIsPlaybackPaused(true);
    executor.advance(10);
    EXPECT_DOUBLE_EQ(PlayerClock::overlayClockElapsedSeconds(s), 5.5);
    // A later position reported by the audio is taken as it is, without adding the 4 completed
    // seconds.
    progress->latestAudioElapsedSeconds = 7.25;
    EXPECT_DOUBLE_EQ(PlayerClock::overlayClockElapsedSeconds(s), 7.25);
}

TEST(PlayerClockTest, TheRealTimeFactorCountsOnlyMeasuredChunksWithAudio)
{
    ActiveReadRealTimeFactor factor;
    // A sample without a measured time, without audio, or with a negative or NaN time is left out
    // on both sides of the ratio, so no factor exists yet.
    factor.add(std::nullopt, 2);
    factor.add(1.0, 0);
    factor.add(-1.0, 2);
    factor.add(NAN, 2);
    EXPECT_FALSE(factor.factor());
    factor.add(0.5, 2);
    factor.add(0.3, 1);
    // The factor is the ratio of the sums, 0.8 s over 3 s of audio, and not the mean of the two
    // single ratios, which would be 0.275.
    EXPECT_DOUBLE_EQ(*factor.factor(), 0.8 / 3);
}

} // namespace
} // namespace vz::test
