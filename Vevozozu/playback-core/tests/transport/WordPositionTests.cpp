// The spoken word: by proportion, from word timing on an authoritative clock, and the text anchor where a
// pause stopped the audio.

#include "TransportFixture.h"

#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Playlist.h"

namespace vz::test {
namespace {

class WordPositionTest : public TransportTest {
protected:
    // The progress of one chunk; the test then moves its word.
    OverlayPlaybackChunk begin(const QString& text,
                               std::optional<WordTimingTimeline> wordTiming = std::nullopt)
    {
        tracker().beginOverlayPlaybackChunk(text, 1, 1, wordTiming, 4);
        return s().playerProgress().overlayPlaybackProgress->activeChunk;
    }
    qsizetype wordIndex() { return s().playerProgress().overlayPlaybackProgress->currentWordIndex; }
};

TEST_F(WordPositionTest, TheEstimateIsTheShareOfWordsAndNeverPastTheLast)
{
    const auto chunk = begin(QStringLiteral("one two three four"));
    const struct {
        double elapsed;
        qsizetype index;
    } cases[] = {{0, 0}, {0.99, 0}, {1, 1}, {2.5, 2}, {4, 3}, {40, 3}, {-1, 0}};
    for (const auto& c : cases) {
        tracker().updateOverlayWordPosition(chunk, false, std::nullopt, c.elapsed, 4);
        EXPECT_EQ(wordIndex(), c.index) << c.elapsed;
    }
}

TEST_F(WordPositionTest, ATimedWordPicksTheWordItMeetsElseTheRuleOfTheTiming)
{
    const auto chunk = begin(QStringLiteral("one, two three"));
    tracker().updateOverlayWordPosition(chunk, true, WordTimingCue{{5, 3}, 0, 1}, 0, 4);
    EXPECT_EQ(wordIndex(), 1) << "\"two\"";
    tracker().updateOverlayWordPosition(chunk, true, WordTimingCue{{4, 1}, 0, 1}, 3.9, 4);
    EXPECT_EQ(wordIndex(), 1) << "a cue in the gap between words keeps the word while timing is expected";
    tracker().updateOverlayWordPosition(chunk, false, WordTimingCue{{4, 1}, 0, 1}, 3.9, 4);
    EXPECT_EQ(wordIndex(), 2) << "without timing the estimate takes over";
}

TEST_F(WordPositionTest, ANonAuthoritativeClockLeavesATimedChunksWordWhereItWas)
{
    s().playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)})});
    playItem(queueItem(uuid(1)));
    const auto t = timing(13, {{{0, 3}, 0, 900}, {{4, 3}, 1000, 1900}, {{8, 5}, 2000, 2900}});
    begin(QStringLiteral("one two three"), t);
    StreamingPlaybackTimelineSnapshot snapshot;
    snapshot.elapsedSeconds = 1.5;
    snapshot.durationSeconds = 3;
    snapshot.chunkRanges = {{0, 0, 3, 3, 3, 0, false, t}};
    snapshot.isClockAuthoritative = false;
    ASSERT_TRUE(tracker().applyTimelineSnapshotToOverlay(snapshot));
    EXPECT_EQ(wordIndex(), 0);
    EXPECT_EQ(s().playerProgress().playbackTextHighlight()->kind, PlaybackTextHighlightKind::silence());
    snapshot.isClockAuthoritative = true;
    ASSERT_TRUE(tracker().applyTimelineSnapshotToOverlay(snapshot));
    EXPECT_EQ(wordIndex(), 1);
    EXPECT_EQ(s().playerProgress().playbackTextHighlight()->kind, PlaybackTextHighlightKind::word({4, 3}));
    const auto& location = s().playlist().currentPlaylistLocation();
    ASSERT_TRUE(location) << "the Playlist follows";
    EXPECT_EQ(location->segmentID, uuid(1));
    EXPECT_EQ(location->sourceUTF16Index, 4);
    EXPECT_EQ(location->chunkIndex, 0);
}

TEST_F(WordPositionTest, ThePausedAnchorIsTheLastWordTheAudioReached)
{
    playItem(queueItem(uuid(1)));
    const auto first = timing(9, {{{0, 3}, 100, 400}, {{4, 5}, 500, 900}}, 1000);
    const auto second = timing(9, {{{0, 4}, 300, 600}, {{5, 4}, 700, 900}}, 1000);
    begin(QStringLiteral("one three"), first);
    StreamingPlaybackTimelineSnapshot snapshot;
    snapshot.durationSeconds = 2;
    snapshot.isClockAuthoritative = true;
    snapshot.chunkRanges = {{0, 0, 1, 1, 1, 0, true, first}, {1, 1, 2, 1, 1, 0, true, second}};
    const struct {
        const char* name;
        double elapsed;
        std::optional<PausedPlaybackTextAnchor> anchor;
    } cases[] = {
        {"in the silence after a word", 0.45, PausedPlaybackTextAnchor{{uuid(1), 0, 0}, {0, 3}}},
        {"inside a word", 0.6, PausedPlaybackTextAnchor{{uuid(1), 0, 4}, {4, 5}}},
        {"before the first cue of a later chunk", 1.1, PausedPlaybackTextAnchor{{uuid(1), 0, 4}, {4, 5}}},
        {"before the first cue of the first range", 0.05, std::nullopt},
        {"outside every range", 2.5, std::nullopt},
    };
    for (const auto& c : cases) {
        snapshot.elapsedSeconds = c.elapsed;
        EXPECT_EQ(tracker().pausedPlaybackTextAnchor(snapshot), c.anchor) << c.name;
    }
}

TEST_F(WordPositionTest, ARememberedWordComesBackOnlyIntoTheSameTextAndWithinIt)
{
    playItem(queueItem(uuid(1)));
    const PlaybackTextHighlight word{uuid(1), 0, PlaybackTextHighlightKind::word({4, 3})};
    for (const auto& [range, restored] :
         {std::pair{UTF16TextRange{4, 3}, true}, std::pair{UTF16TextRange{4, 30}, false}}) {
        s().playerProgress().setPlaybackTextHighlight(
            PlaybackTextHighlight{uuid(1), 0, PlaybackTextHighlightKind::silence()});
        s().player().setReadNowOverlayText(QStringLiteral("one two"));
        s().player().setReadNowOverlayActiveWordRange(std::nullopt);
        tracker().restorePausedWordHighlight(word, QStringLiteral("one two"), range);
        EXPECT_EQ(s().playerProgress().playbackTextHighlight(), word);
        EXPECT_EQ(s().player().readNowOverlayActiveWordRange().has_value(), restored) << range.length;
    }
}

} // namespace
} // namespace vz::test
