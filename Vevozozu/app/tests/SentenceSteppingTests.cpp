// Sentence stepping of the composed application over its own timeline, Playlist operations and transport:
// the origin of a step (pending target, live position, Playlist cursor), the targets forward and backward
// with the 1 s and 0.25 s rules, and what a step does while playing and while idle.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/read-actions/SentenceStepping.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

using Location = SentenceStepping::Location;

class StepNoticePresenter final : public vz::test::ShowsNothingPresenter {};

// Word timing at the same times as the chunk's even spread, so the highlight shows where a step went.
WordTimingTimeline evenWordTiming(qint64 length, std::vector<std::pair<qint64, qint64>> words)
{
    std::vector<WordTimingCue> cues;
    for (const auto& [start, size] : words)
        cues.push_back({{start, size}, start * 4000 / length, (start + size) * 4000 / length});
    return WordTimingTimeline::create(length, 1000, 4000, std::move(cues)).value();
}

struct SentenceSteppingTest : ::testing::Test, CompositionFixture {
    std::optional<LiveAppState> built;

    void SetUp() override
    {
        built.emplace(makeLiveAppState(std::make_shared<StepNoticePresenter>(), environment()));
        QueueItem item;
        item.id = itemID;
        item.playbackState = PlaybackTimelineState::playing;
        // Stops: (0,0) (0,9) at 1.8 s, (1,0) at 4 s, (1,10) at 6.5 s.
        for (const auto& [id, text] :
             {std::pair{0, "One two. Three four."}, std::pair{1, "Five six. Seven."}}) {
            QueueItemPlaybackChunk chunk;
            chunk.id = id;
            chunk.text = QString::fromLatin1(text);
            chunk.estimatedDurationSeconds = 4;
            item.playbackChunks.push_back(chunk);
        }
        item.playbackChunks[0].retainedWordTiming = evenWordTiming(20, {{0, 3}, {4, 4}, {9, 5}, {15, 5}});
        item.playbackChunks[1].retainedWordTiming = evenWordTiming(16, {{0, 4}, {5, 4}, {10, 6}});
        item.fullText = QStringLiteral("One two. Three four. Five six. Seven.");
        state().queue().setQueueItems({item});
        state().timeline().setCurrentPlaybackItemID(itemID);
        // Idle until a test says the timeline plays.
        auto metrics = state().queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = false;
        state().queue().setQueueTransportMetrics(metrics);
    }
    AppState& state() { return *built->state; }
    QueueTimeline& timeline() { return built->playback->timeline(); }
    SentenceStepping& stepping() { return built->playback->sentenceSteps(); }
    QueueItem item() { return *QueueViews::currentQueueItem(state()); }
    void playingAt(qint64 chunk, double seconds)
    {
        auto metrics = state().queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = true;
        state().queue().setQueueTransportMetrics(metrics);
        auto items = state().queue().queueItems();
        items[0].activeChunkIndex = chunk;
        state().queue().setQueueItems(items);
        state().timeline().setCurrentPlaybackBaseOffsetSeconds(seconds);
    }
    // The item as the one segment of a Playlist item, the idle player over it, the cursor at its start.
    PlaylistPlaybackLocation inPlaylist()
    {
        state().playlist().setPlaylistItems({*PlaylistItem::make(
            playlistItemID, 0, QStringLiteral("Steps"), ContentSource::typedText, std::nullopt,
            QDateTime::currentDateTimeUtc(), {{itemID, 0, item().fullText, std::nullopt, 8}})});
        state().playerTransport().setIdleReadNowTransportBaseItems({item()});
        PlaylistPlaybackLocation cursor;
        cursor.itemID = playlistItemID;
        cursor.segmentID = itemID;
        state().playlist().setCurrentPlaylistLocation(cursor);
        return cursor;
    }
    std::optional<Location> target(qint64 count) { return stepping().sentenceStepTarget(item(), count); }
    std::optional<PlaybackTextHighlight> wordAt(qint64 chunk, qint64 start, qint64 size)
    {
        return PlaybackTextHighlight{itemID, chunk, PlaybackTextHighlightKind::word({start, size})};
    }

    const QUuid itemID = QUuid::createUuid();
    const QUuid playlistItemID = QUuid::createUuid();
};

TEST_F(SentenceSteppingTest, IdleFromTheStartOfTheItem)
{
    EXPECT_EQ(target(1), (Location{0, 9}));
    EXPECT_EQ(target(3), (Location{1, 10}));
    EXPECT_EQ(target(9), (Location{1, 10}));
    EXPECT_FALSE(stepping().canStepToPreviousSentence()); // at the first stop, at its time
    EXPECT_TRUE(stepping().canStepToNextSentence());
    EXPECT_FALSE(target(0));
}

TEST_F(SentenceSteppingTest, PreviousDependsOnHowFarIntoTheSentence)
{
    playingAt(1, 5.5); // 1.5 s into "Five six."
    EXPECT_EQ(target(-1), (Location{1, 0}));
    playingAt(1, 4.5); // 0.5 s in: the sentence before
    EXPECT_EQ(target(-1), (Location{0, 9}));
    playingAt(0, 0.5); // inside the first sentence, between 0.25 s and 1 s: restart it
    EXPECT_EQ(target(-1), (Location{0, 0}));
    playingAt(0, 0.1); // no more than 0.25 s after the first stop: nowhere to go
    EXPECT_FALSE(target(-1));
    playingAt(1, 7.0);
    EXPECT_FALSE(stepping().canStepToNextSentence());
    EXPECT_EQ(target(-3), (Location{0, 0}));
}

TEST_F(SentenceSteppingTest, QuickPressesDuringPlaybackWalkFromThePendingTarget)
{
    playingAt(1, 5.5);
    state().playback().setIsPlaybackPaused(true);
    state().player().setReadNowOverlayDetail(QStringLiteral("stale"));
    state().playerProgress().setPlaybackTextHighlight(std::nullopt);
    stepping().stepSentence(-1);
    const auto first = timeline().seek().activeTimelineSeekHandoffID();
    ASSERT_TRUE(first); // the timeline seeks
    EXPECT_EQ(item().activeChunkIndex, 1);
    EXPECT_FALSE(state().playerProgress().playbackTextHighlight());    // offset 0: no index, so no word
    EXPECT_TRUE(timeline().seek().activeTimelineSeekPreservesPause()); // the pause is kept
    ASSERT_TRUE(timeline().seek().pendingSentenceStepTarget());
    EXPECT_EQ(timeline().seek().pendingSentenceStepTarget()->location,
              (ReadNowPlaybackLocation{itemID, 1, 0}));
    EXPECT_DOUBLE_EQ(timeline().seek().pendingSentenceStepTarget()->elapsedSeconds, 4.0);
    // Where the timeline's playing offset moves.
    EXPECT_DOUBLE_EQ(state().timeline().currentPlaybackBaseOffsetSeconds(), 4.0);
    // The player's detail is the progress labels' line.
    const QString detail = state().player().readNowOverlayDetail();
    EXPECT_NE(detail, QStringLiteral("stale"));
    EXPECT_EQ(detail, OverlayTexts::refreshReadNowOverlayProgressLabels(state()));

    stepping().stepSentence(-1); // from (1,0) at 4 s, not from the old position
    const auto second = timeline().seek().activeTimelineSeekHandoffID();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first); // a second seek
    EXPECT_EQ(item().activeChunkIndex, 0);
    EXPECT_EQ(state().playerProgress().playbackTextHighlight(), wordAt(0, 9, 5));
    EXPECT_EQ(timeline().seek().pendingSentenceStepTarget()->location,
              (ReadNowPlaybackLocation{itemID, 0, 9}));

    // The session starts, then its chunk plays: the live position is the origin again.
    stepping().markPendingSentenceStepSessionStarted(QUuid::createUuid());
    EXPECT_FALSE(timeline().seek().pendingSentenceStepTarget()->sessionStarted);
    stepping().markPendingSentenceStepSessionStarted(second);
    EXPECT_TRUE(timeline().seek().pendingSentenceStepTarget()->sessionStarted);
    timeline().seek().finishTimelineSeek(second);
    ASSERT_FALSE(timeline().seek().activeTimelineSeekHandoffID());
    EXPECT_TRUE(stepping().pendingSentenceStepTarget(itemID)); // a started target outlives its hand-off
    stepping().clearPendingSentenceStepTarget(QUuid::createUuid());
    EXPECT_TRUE(timeline().seek().pendingSentenceStepTarget());
    stepping().clearPendingSentenceStepTarget(itemID);
    EXPECT_FALSE(timeline().seek().pendingSentenceStepTarget());
}

TEST_F(SentenceSteppingTest, SeekWithoutANewHandoffStoresNothing)
{
    playingAt(0, 0.5);
    // The seek settles before the step returns: no hand-off is left to wait for.
    int seeks = 0;
    QObject::connect(&timeline(), &QueueTimeline::playlistLocationReached, &timeline(), [&] {
        ++seeks;
        timeline().seek().finishTimelineSeek(timeline().seek().activeTimelineSeekHandoffID());
    });
    stepping().stepSentence(1);
    EXPECT_EQ(seeks, 1);
    EXPECT_FALSE(timeline().seek().pendingSentenceStepTarget());
}

TEST_F(SentenceSteppingTest, IdleStepMovesTheCursorWithoutPlaying)
{
    PlaylistPlaybackLocation cursor = inPlaylist();
    cursor.chunkIndex = 5; // clamped to the last chunk
    cursor.sourceUTF16Index = 3;
    state().playlist().setCurrentPlaylistLocation(cursor);
    state().playerProgress().setPlaybackTextHighlight(std::nullopt);
    stepping().stepSentence(1);
    EXPECT_FALSE(timeline().seek().activeTimelineSeekHandoffID()); // no seek
    EXPECT_EQ(state().playlist().currentPlaylistLocation(),
              (PlaylistPlaybackLocation{playlistItemID, itemID, 10, 1, 6.5, std::nullopt}));
    // The idle player follows the cursor.
    const auto& idle = state().playerTransport().idleReadNowTransport();
    ASSERT_TRUE(idle);
    ASSERT_EQ(idle->items.size(), 1);
    EXPECT_EQ(idle->items[0].activeChunkIndex, 1);
    EXPECT_EQ(state().playerProgress().playbackTextHighlight(), wordAt(1, 10, 6));

    cursor.chunkIndex = 0;
    cursor.sourceUTF16Index = 2;
    state().playlist().setCurrentPlaylistLocation(cursor);
    stepping().stepSentence(-1);
    EXPECT_EQ(state().playlist().currentPlaylistLocation()->sourceUTF16Index, 0); // offset 0 is recorded
}

TEST_F(SentenceSteppingTest, NothingToStepIn)
{
    const auto before = inPlaylist();
    state().playback().setIsExplicitPlaybackStopPending(true);
    EXPECT_FALSE(stepping().canStepToNextSentence());
    stepping().stepSentence(1);
    EXPECT_EQ(state().playlist().currentPlaylistLocation(), before); // the cursor stays
    state().playback().setIsExplicitPlaybackStopPending(false);
    QueueItem empty;
    empty.id = itemID;
    empty.playbackState = PlaybackTimelineState::playing;
    state().queue().setQueueItems({empty});
    EXPECT_FALSE(stepping().canStepToNextSentence());
    EXPECT_FALSE(stepping().canStepToPreviousSentence());
}

} // namespace
} // namespace vz::test
