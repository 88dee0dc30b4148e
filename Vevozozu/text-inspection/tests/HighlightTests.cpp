// The word highlight from a playback location, and the views' highlight and word-timing reads over the
// live queue, the idle Playlist reading, a scrub, a pause and a joined History replay.

#include "TextInspectionTestSupport.h"

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <QSignalSpy>

namespace vz::test {
namespace {

// Checks both ends of the spoken-word highlight kept in the player progress state:
// applyWordHighlight turns a playback location into a stored highlight, and
// textInspectionPlaybackHighlight reads it back as a chunk and a word range of the displayed text.
// The fixtures fill the queue, playlist and transport state, and the tests then set rival sources
// against each other to see which one wins. Merged word timings are checked likewise, with timings
// of different lengths showing their source. Offsets count UTF-16 units; a stored word range is
// relative to its chunk, a read one to the whole text.
const QString emojiChunk = QStringLiteral("\U0001F600 one two");

class WordHighlightTest : public TextInspectionTest {
protected:
    void SetUp() override
    {
        // Two chunks share id 1 on purpose, so a lookup by id has to choose between them. Chunk 0
        // gets no timing below, which the "without timing" case relies on.
        QList<QueueItemPlaybackChunk> chunks{chunk(0, QStringLiteral("Zero."), 1), chunk(1, emojiChunk, 1),
                                             chunk(1, QStringLiteral("Duplicate id."), 1)};
        chunks[1].retainedWordTiming = wordTiming(emojiChunk);
        chunks[2].retainedWordTiming = wordTiming(QStringLiteral("Duplicate id."));
        state().queue().setQueueItems({queueItem(uuid(1), PlaybackTimelineState::playing, chunks)});
    }
    const std::optional<PlaybackTextHighlight>& highlight()
    {
        return state().playerProgress().playbackTextHighlight();
    }
};

TEST_F(WordHighlightTest, AWordFromTheRetainedTimingMeasuredInUTF16)
{
    QSignalSpy spy(&state().playerProgress(), &PlayerProgress::playbackTextHighlightChanged);
    // In the emoji chunk the emoji takes units 0 and 1, the space unit 2 and "one" units 3 to 5,
    // so index 4 gives {3, 3}. In "Duplicate id." the same index falls inside the first word, so a
    // lookup that took the later chunk would give another range.
    applyWordHighlight(state(), {uuid(1), 1, 4}); // inside "one", after the emoji's two units and a space
    ASSERT_TRUE(highlight());
    EXPECT_EQ(*highlight(), (PlaybackTextHighlight{uuid(1), 1, PlaybackTextHighlightKind::word({3, 3})}))
        << "the first chunk with the id wins";
    applyWordHighlight(state(), {uuid(1), 1, 4});
    EXPECT_EQ(spy.count(), 1) << "the same highlight again notifies nobody";
}

struct UnchangedCase {
    const char* name;
    ReadNowPlaybackLocation location;
};

// Each location fails at a different step of the lookup: no text index, an item id the queue
// lacks, a chunk id the item lacks, and a chunk that has no retained timing.
const UnchangedCase unchangedCases[] = {
    {"no text position", {uuid(1), 1, std::nullopt}},
    {"an item not on the transport", {uuid(5), 1, 0}},
    {"a chunk that is not there", {uuid(1), 9, 0}},
    {"a chunk without timing", {uuid(1), 0, 0}},
};

class UnchangedHighlightTest : public WordHighlightTest,
                               public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(UnchangedHighlightTest, LeavesThePreviousHighlight)
{
    // A highlight is set beforehand because an empty one could not tell "left alone" from
    // "cleared".
    const PlaybackTextHighlight previous{uuid(1), 0, PlaybackTextHighlightKind::chunk()};
    state().playerProgress().setPlaybackTextHighlight(previous);
    applyWordHighlight(state(), GetParam().location);
    EXPECT_EQ(highlight(), previous);
}

// The last argument is the name generator: gtest needs the names it returns to be unique within
// the suite.
INSTANTIATE_TEST_SUITE_P(Locations, UnchangedHighlightTest, ::testing::ValuesIn(unchangedCases), caseName);

TEST_F(WordHighlightTest, ATimingForAnotherTextLengthIsNotUsed)
{
    QList<QueueItemPlaybackChunk> chunks{chunk(0, QStringLiteral("abc"), 1)};
    // The timing has to cover as many UTF-16 units as the chunk's text, here 3, or its word ranges
    // could point at the wrong letters. No highlight was set earlier in this test, so a refused
    // timing leaves it empty.
    chunks[0].retainedWordTiming = wordTiming(QStringLiteral("abc"), 1);
    state().queue().setQueueItems({queueItem(uuid(1), PlaybackTimelineState::playing, chunks)});
    applyWordHighlight(state(), {uuid(1), 0, 0});
    EXPECT_FALSE(highlight());
}

// The views' read: a queue item with chunks 0 to 5 laid out in its text.
class PlaybackReadTest : public TextInspectionTest {
protected:
    void SetUp() override
    {
        item = queueItem(uuid(1), PlaybackTimelineState::playing,
                         sentenceChunks(QStringLiteral("Zero. One. Two. Three \U0001F600 four. Five. Six.")));
        // The full text must contain the chunks' text in order, since the layout finds each
        // chunk's span in it.
        item.fullText = QStringLiteral("Zero. One. Two. Three \U0001F600 four. Five. Six.");
        state().queue().setQueueItems({item});
        spans = textInspectionChunkLayout(QueueItemGroup{item.id, {item}}).chunkSpans;
        // The tests index into spans directly. A fatal failure in SetUp makes gtest skip the test
        // body, so a short layout is reported here instead of being read out of bounds.
        ASSERT_EQ(spans.size(), 6);
    }
    // The callback stands for the playing position and gives the same chunk whatever item it is
    // asked about. It is independent of the stored highlight, so a test can make the two disagree.
    TextInspectionPlaybackHighlight read(qint64 playing = 3)
    {
        return textInspectionPlaybackHighlight(state(), spans,
                                               [playing](const QueueItem&) { return playing; });
    }
    void highlight(qint64 chunk, PlaybackTextHighlightKind kind)
    {
        state().playerProgress().setPlaybackTextHighlight(PlaybackTextHighlight{uuid(1), chunk, kind});
    }

    QueueItem item;
    QList<TextInspectionChunkSpan> spans;
};

TEST_F(PlaybackReadTest, TheWordOfThePlayingChunkInTheDisplayedText)
{
    // "Three" starts at 16 in the full text, so the emoji at chunk offset 6 is at 22 in the
    // displayed text.
    highlight(3, PlaybackTextHighlightKind::word({6, 2})); // the emoji, after "Three "
    const auto h = read();
    EXPECT_EQ(h.activeChunkID, TextInspectionChunkID({uuid(1), 3}));
    EXPECT_EQ(h.activeWordRange, (UTF16TextRange{spans[3].range.location + 6, 2}));
    EXPECT_TRUE(h.usesWordTiming);
}

// What the read should report for a stored highlight that gives no word to light, while chunk 3 is
// playing.
struct KindCase {
    const char* name;
    qint64 highlightedChunk;
    PlaybackTextHighlightKind kind;
    bool usesWordTiming;
};

// Chunk 3 is 14 units long: "Three " is 6, the emoji 2, a space 1 and "four." 5. The range {10,
// 40} starts inside it but ends at 50, so the whole word is dropped, not cut to fit. Silence
// differs from the other kinds in still counting as word timing, although it has no word either.
const KindCase kindCases[] = {
    {"a stale word of another chunk", 2, PlaybackTextHighlightKind::word({0, 3}), false},
    {"silence lights no word but follows words", 3, PlaybackTextHighlightKind::silence(), true},
    {"a chunk highlight", 3, PlaybackTextHighlightKind::chunk(), false},
    {"a word ending past the span", 3, PlaybackTextHighlightKind::word({10, 40}), false},
};

class HighlightKindTest : public PlaybackReadTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(HighlightKindTest, LightsThePlayingChunkWithoutAWord)
{
    highlight(GetParam().highlightedChunk, GetParam().kind);
    const auto h = read();
    // The chunk comes from the playing position, so it stays 3 even where the stored highlight
    // names chunk 2.
    EXPECT_EQ(h.activeChunkID, TextInspectionChunkID({uuid(1), 3}));
    EXPECT_EQ(h.activeWordRange, std::nullopt);
    EXPECT_EQ(h.usesWordTiming, GetParam().usesWordTiming);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HighlightKindTest, ::testing::ValuesIn(kindCases), caseName);

TEST_F(PlaybackReadTest, APausedAnchorOverridesThePlayingChunk)
{
    highlight(3, PlaybackTextHighlightKind::word({0, 5}));
    // The anchor carries its own word range, {0, 3} in chunk 1, which replaces the word stored for
    // chunk 3. Like a stored word, it is shifted by its chunk's start in the text.
    state().playerProgress().setPausedPlaybackTextAnchor(PausedPlaybackTextAnchor{{uuid(1), 1, 0}, {0, 3}});
    const auto h = read();
    EXPECT_EQ(h.activeChunkID, TextInspectionChunkID({uuid(1), 1}));
    EXPECT_EQ(h.activeWordRange, (UTF16TextRange{spans[1].range.location, 3}));
}

TEST_F(PlaybackReadTest, AScrubbedChunkWinsOverAll)
{
    // The three sources name three different chunks: playback 3, the paused anchor 1 and the scrub
    // 5. The chunk that comes back therefore shows which source was used.
    state().playerProgress().setPausedPlaybackTextAnchor(PausedPlaybackTextAnchor{{uuid(1), 1, 0}, {0, 3}});
    OverlayScrubPreview preview;
    preview.itemID = uuid(1);
    preview.playbackLocation = {uuid(1), 5, std::nullopt};
    preview.previewHighlightKind = PlaybackTextHighlightKind::chunk();
    state().playerTransport().setOverlayScrubPreview(preview);
    EXPECT_EQ(read().activeChunkID, TextInspectionChunkID({uuid(1), 5}));
}

TEST_F(PlaybackReadTest, NothingWhenTheSpansLackTheChunkOrNothingPlays)
{
    // The spans end at chunk 5, so a playing chunk 9 has nowhere to be shown. In the second half
    // the callback would still answer 3, but with an empty queue there is no item to light.
    EXPECT_EQ(read(9), TextInspectionPlaybackHighlight::inactive());
    state().queue().setQueueItems({});
    EXPECT_EQ(read(), TextInspectionPlaybackHighlight::inactive());
}

TEST_F(PlaybackReadTest, AJoinedReplayLightsTheEntryChunkItStandsFor)
{
    // The queue plays the joined read uuid(1); the view shows an entry uuid(30) whose chunk 0 it maps to.
    QList<TextInspectionChunkSpan> entrySpans = spans;
    for (auto& s : entrySpans)
        s.itemID = uuid(30);
    // The stored highlight keeps the id of the played item, uuid(1), while the spans carry
    // uuid(30). This map, registered under the played item's id, is what joins the two: chunk 3 of
    // the joined read leads to chunk 3 of the entry. The word range is then placed from the entry
    // span's start.
    state().textInspection().setActiveChunkIDMap(uuid(1), TextInspectionChunkIDMap{{3, {uuid(30), 3}}});
    highlight(3, PlaybackTextHighlightKind::word({0, 5}));
    const auto h = textInspectionPlaybackHighlight(state(), entrySpans, [](const QueueItem&) { return 3; });
    EXPECT_EQ(h.activeChunkID, TextInspectionChunkID({uuid(30), 3}));
    EXPECT_EQ(h.activeWordRange, (UTF16TextRange{entrySpans[3].range.location, 5}));
}

// An idle player with a playlist cursor on chunk 2: the queue is empty, and the item is offered
// through the idle transport instead.
class IdleReadTest : public PlaybackReadTest {
protected:
    void SetUp() override
    {
        // The base setup must run first, as it builds the item and spans used here; the queue it
        // fills is then emptied so that nothing is playing.
        PlaybackReadTest::SetUp();
        state().queue().setQueueItems({});
        state().playlist().setPlaylistItems({playlistItem(uuid(20), {uuid(1)})});
        cursor = PlaylistPlaybackLocation{uuid(20), uuid(1), 0, 2, std::nullopt, std::nullopt};
        state().playlist().setCurrentPlaylistLocation(cursor);
        IdleReadNowTransport idle;
        // Set before the item is copied into the idle transport's list and map, as later changes
        // to it would not reach those copies.
        item.activeChunkIndex = 2;
        idle.items = {item};
        idle.itemsByID = {{item.id, item}};
        idle.currentItemID = item.id;
        state().playerTransport().setIdleReadNowTransport(idle);
        state().playerTransport().setIdleHugeReadingRequest(
            makePanelRequest(TextInspectionPanelSource::queue));
    }
    PlaylistPlaybackLocation cursor;
};

TEST_F(IdleReadTest, TheIdleCursorIsLitUnlessFinishedOrRewound)
{
    EXPECT_EQ(read(2).activeChunkID, TextInspectionChunkID({uuid(1), 2}));

    PlaylistPlaybackLocation finished = cursor;
    finished.terminalCompletion = true;
    state().playlist().setCurrentPlaylistLocation(finished);
    EXPECT_EQ(read(2), TextInspectionPlaybackHighlight::inactive());

    // The unfinished cursor goes back first, so that only the equal stopped start location can
    // explain the inactive result that follows.
    state().playlist().setCurrentPlaylistLocation(cursor);
    state().playback().setStoppedPlaylistStartLocation(cursor);
    EXPECT_EQ(read(2), TextInspectionPlaybackHighlight::inactive());
    PlaylistPlaybackLocation elsewhere = cursor;
    // The item and chunk stay the same and only the source index differs, which is enough to make
    // the locations unequal and the cursor lit again.
    elsewhere.sourceUTF16Index = 3;
    state().playback().setStoppedPlaylistStartLocation(elsewhere);
    EXPECT_EQ(read(2).activeChunkID, TextInspectionChunkID({uuid(1), 2})) << "only an equal location rewinds";

    // This brings back the rewound state, in which nothing was lit above, so the lit chunk 4 can
    // come only from the scrub.
    state().playback().setStoppedPlaylistStartLocation(cursor);
    OverlayScrubPreview preview;
    preview.playbackLocation = {uuid(1), 4, std::nullopt};
    preview.previewHighlightKind = PlaybackTextHighlightKind::chunk();
    state().playerTransport().setOverlayScrubPreview(preview);
    EXPECT_EQ(read(2).activeChunkID, TextInspectionChunkID({uuid(1), 4})) << "a scrub shows";
}

TEST_F(PlaybackReadTest, WordTimingsComeFromTheBaseTheIdleReadingAndTheQueueLaterWinning)
{
    // The spans decide which timings are kept. With no spans the result is empty even though the
    // base has one for c0, and the entry for uuid(9) is dropped later because no span belongs to
    // it.
    const TextInspectionChunkID c0{uuid(1), 0}, c1{uuid(1), 1}, other{uuid(9), 0};
    EXPECT_TRUE(
        liveTextInspectionWordTimings(state(), {}, {{c0, wordTiming(QStringLiteral("x"))}}).isEmpty());

    // The text lengths identify the source: "base" is 4 units, the idle texts are 5 and "queue1"
    // is 6. For c0 the idle reading beats the base, and for c1 the queue beats the idle reading,
    // leaving two timings.
    const TextInspectionWordTimings base{{c0, wordTiming(QStringLiteral("base"))},
                                         {other, wordTiming(QStringLiteral("elsewhere"))}};
    auto idle = std::make_shared<TextInspectionPanelRequest>();
    idle->wordTimings = {{c0, wordTiming(QStringLiteral("idle0"))},
                         {c1, wordTiming(QStringLiteral("idle1"))}};
    state().playerTransport().setIdleHugeReadingRequest(idle);
    QueueItem played = item;
    played.playbackChunks[1].retainedWordTiming = wordTiming(QStringLiteral("queue1"));
    state().queue().setQueueItems({played});

    const auto timings = liveTextInspectionWordTimings(state(), spans, base);
    EXPECT_EQ(timings.size(), 2);
    TextInspectionPanelRequest request; // the same through a request's own spans and timings
    request.chunkSpans = spans;
    request.wordTimings = base;
    EXPECT_EQ(liveTextInspectionWordTimings(state(), request), timings);
    EXPECT_EQ(timings.constFind(c0)->sourceUTF16Length(), 5) << "the idle reading's over the base's";
    EXPECT_EQ(timings.constFind(c1)->sourceUTF16Length(), 6) << "the queue's over the idle reading's";
}

TEST_F(PlaybackReadTest, TheLaterOfTwoQueueItemsMappedToOneEntryChunkWins)
{
    QList<TextInspectionChunkSpan> entrySpans = {spans[0]};
    entrySpans[0].itemID = uuid(30);
    QueueItem a = queueItem(uuid(41), PlaybackTimelineState::past, {chunk(0, QStringLiteral("a"), 1)});
    QueueItem b = queueItem(uuid(42), PlaybackTimelineState::playing, {chunk(0, QStringLiteral("bb"), 1)});
    a.playbackChunks[0].retainedWordTiming = wordTiming(QStringLiteral("a"));
    b.playbackChunks[0].retainedWordTiming = wordTiming(QStringLiteral("bb"));
    state().queue().setQueueItems({a, b});
    // Both queue items lead to chunk 0 of the same entry, so their timings compete for one key.
    // Item b comes after a in the queue, and its length of 2 against a's 1 shows that it was kept.
    state().textInspection().setActiveChunkIDMap(uuid(41), TextInspectionChunkIDMap{{0, {uuid(30), 0}}});
    state().textInspection().setActiveChunkIDMap(uuid(42), TextInspectionChunkIDMap{{0, {uuid(30), 0}}});
    const auto timings = liveTextInspectionWordTimings(state(), entrySpans, {});
    EXPECT_EQ(timings.constFind(TextInspectionChunkID{uuid(30), 0})->sourceUTF16Length(), 2);
}

} // namespace
} // namespace vz::test
