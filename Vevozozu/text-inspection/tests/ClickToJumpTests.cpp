// Click-to-jump: the outcomes per panel source and situation, the clamped chunks and offsets, the
// Playlist's start or cursor move, History navigation into a joined replay, and the outcome's equality.

#include "TextInspectionTestSupport.h"

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"

namespace vz::test {
namespace {

using Outcome = TextInspectionClickNavigationOutcome;

// The text and range stay empty, so a click is identified by its item and chunk index alone.
TextInspectionChunkSpan clicked(const QUuid& item, qint64 chunk)
{
    return {item, chunk, QString(), {0, 0}, std::nullopt};
}

// The sentences of the first segment begin at units 0, 11 and 22; the offsets 14 and 25 used below
// count on these positions. The result of make is dereferenced unchecked, so the segments must be
// ones it accepts.
PlaylistItem twoSegmentEntry()
{
    QList<PlaylistSegment> segments{
        {uuid(1), 0, QStringLiteral("Alpha one. Alpha two. Alpha three."), std::nullopt, 9},
        {uuid(2), 1, QStringLiteral("Beta."), std::nullopt, 3}};
    return *PlaylistItem::make(uuid(20), 0, QStringLiteral("Entry"), ContentSource::clipboard, std::nullopt,
                               QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), segments);
}

class ClickTest : public TextInspectionTest {
protected:
    // The default owner, uuid(77), is no item, session or group set up in these tests, so a test
    // about ownership has to pass its own.
    Outcome click(const QUuid& item, qint64 chunk, std::optional<qint64> offset = std::nullopt,
                  TextInspectionPanelSource source = TextInspectionPanelSource::readNow,
                  QUuid owner = uuid(77))
    {
        return operations().navigateTextInspectionClick(clicked(item, chunk), offset, source, owner);
    }
    // Puts one playing item on the queue with chunks numbered from 0, so the highest valid index
    // is one less than the count given.
    void playing(const QUuid& id, int chunks)
    {
        QList<QueueItemPlaybackChunk> list;
        for (int i = 0; i < chunks; ++i)
            list.append(chunk(i, QStringLiteral("Chunk %1.").arg(i), 1));
        state().queue().setQueueItems({queueItem(id, PlaybackTimelineState::playing, list)});
    }
    QList<TextInspectionSignals::Seek> seeks() { return told().seeks(); }
};

TEST_F(ClickTest, OffIgnoresEveryClick)
{
    playing(uuid(5), 3);
    state().textInspection().setTextInspectionClickToJumpEnabled(false);
    // The item is playing and has a chunk 1, so the switch is what makes both panel sources ignore
    // the click.
    EXPECT_EQ(click(uuid(5), 1), Outcome::ignored());
    EXPECT_EQ(click(uuid(5), 1, 0, TextInspectionPanelSource::history), Outcome::ignored());
    EXPECT_TRUE(seeks().isEmpty());
}

struct QueueSeekCase {
    const char* name;
    qint64 chunk;
    std::optional<qint64> offset;
    qint64 expectedChunk;
    std::optional<qint64> expectedOffset;
};

// With three chunks the valid indexes are 0 to 2: 7 becomes 2 and -1 becomes 0. An offset of -5
// becomes 0, but an absent offset stays absent instead of turning into 0.
const QueueSeekCase queueSeekCases[] = {
    {"a chunk past the end", 7, 4, 2, 4},
    {"a negative chunk", -1, std::nullopt, 0, std::nullopt},
    {"a negative offset", 1, -5, 1, 0},
};

class QueueSeekTest : public ClickTest, public ::testing::WithParamInterface<QueueSeekCase> {};

TEST_P(QueueSeekTest, SeeksTheClampedChunkAndReportsIt)
{
    const QueueSeekCase& c = GetParam();
    playing(uuid(5), 3);
    // Playback is paused here, and the expected seek ends in true; the History tests below do not
    // pause and expect false there.
    state().playback().setIsPlaybackPaused(true);
    EXPECT_EQ(click(uuid(5), c.chunk, c.offset), Outcome::activeDestination({uuid(5), c.expectedChunk}));
    const QList<TextInspectionSignals::Seek> expected{{{uuid(5), c.expectedChunk, c.expectedOffset}, true}};
    EXPECT_EQ(seeks(), expected);
}

INSTANTIATE_TEST_SUITE_P(Clamps, QueueSeekTest, ::testing::ValuesIn(queueSeekCases), caseName);

// Each test starts with the two-segment entry in the Playlist; those that need a playing read put
// it on the queue themselves.
class PlaylistClickTest : public ClickTest {
protected:
    void SetUp() override { state().playlist().setPlaylistItems({twoSegmentEntry()}); }
};

TEST_F(PlaylistClickTest, ASegmentOnTheQueueIsSoughtLikeAnyItem)
{
    playing(uuid(1), 3);
    // The segment's ID doubles as the ID of the queue item, so index 9 is clamped to 2, the last
    // of the three chunks playing.
    EXPECT_EQ(click(uuid(1), 9), Outcome::activeDestination({uuid(1), 2}));
    EXPECT_EQ(seeks().size(), 1);
}

TEST_F(PlaylistClickTest, WithTimelinePlaybackASegmentOffTheQueueStartsItsEntry)
{
    playing(uuid(5), 1);                        // another read plays
    const auto outcome = click(uuid(1), 0, 14); // "Alpha two." begins at 11
    // The click names chunk 0, yet offset 14 decides the destination: it lies 3 units into the
    // sentence that begins at 11, hence chunk 1 and offset 3. The outcome also carries the
    // identifier of the timeline the host started.
    EXPECT_EQ(outcome, Outcome::activeDestination({uuid(1), 1}, host().startedTimelineID));
    ASSERT_EQ(host().playedPlaylistItems.size(), 1);
    const StandInTextInspectionHost::PlayedItem expected{uuid(20), ReadNowPlaybackLocation{uuid(1), 1, 3},
                                                         false, false, false};
    EXPECT_EQ(host().playedPlaylistItems[0], expected) << "the offset counts in the segment's whole text";

    // The same click is repeated with a host that refuses to start, so the outcome depends on the
    // start succeeding and not just on the segment being found.
    host().playStarts = false;
    EXPECT_EQ(click(uuid(1), 0, 14), Outcome::ignored()) << "a failed start";
}

TEST_F(PlaylistClickTest, WithNothingPlayingTheCursorMovesAndTheIdleReadingFollows)
{
    // Offset 25 lies 3 units into the sentence that begins at 22, which is chunk 2. The expected
    // location below lists the offset before the chunk index, so 3 precedes 2.
    EXPECT_EQ(click(uuid(1), 0, 25), Outcome::idlePlaylistCursor({uuid(1), 2}));
    ASSERT_FALSE(told().recordedLocations().isEmpty());
    const TextInspectionSignals::RecordedLocation expected{uuid(1), 3, 2, std::nullopt, false};
    EXPECT_EQ(told().recordedLocations().front(), expected);
    ASSERT_TRUE(state().playerTransport().idleHugeReadingRequest()) << "rebuilt around the cursor";
    EXPECT_TRUE(host().playedPlaylistItems.isEmpty());
}

TEST_F(PlaylistClickTest, TheIdleReadingsOwnChunksTakeTheClickedIndexAndCutTheOffset)
{
    // The order matters: the cursor is set first, then the idle reading is shown for it, and its
    // base items then supply the transport. The assertion further down confirms that the idle
    // transport counts as active before the click is made.
    state().playlist().setCurrentPlaylistLocation(
        PlaylistPlaybackLocation{uuid(20), uuid(1), 0, 0, std::nullopt, std::nullopt});
    operations().showIdleHugeReadingForPlaylist(std::nullopt);
    IdleReadNowTransport idle; // as the player's transport makes it from the base items
    idle.items = state().playerTransport().idleReadNowTransportBaseItems();
    idle.currentItemID = uuid(1);
    state().playerTransport().setIdleReadNowTransport(idle);
    ASSERT_TRUE(QueueViews::isIdleReadNowTransportActive(state()));
    // Locations recorded during the set-up are dropped, so front() below belongs to the click.
    told().locationChosen.clear();
    // Here the offset counts within the clicked chunk, unlike in the test before: index 1 is kept,
    // and 500 is cut to 10, the length of "Alpha two.".
    EXPECT_EQ(click(uuid(1), 1, 500), Outcome::idlePlaylistCursor({uuid(1), 1}));
    const TextInspectionSignals::RecordedLocation expected{uuid(1), 10, 1, std::nullopt, false};
    EXPECT_EQ(told().recordedLocations().front(), expected) << "cut to the chunk's ten units";
}

TEST_F(PlaylistClickTest, ASegmentWhoseRebuiltItemHasNoChunksIsIgnored)
{
    // The host is told to rebuild the second segment without chunks, which leaves the click no
    // destination; no location may be recorded either.
    host().unchunkedSegments.insert(uuid(2));
    EXPECT_EQ(click(uuid(2), 0), Outcome::ignored());
    EXPECT_TRUE(told().recordedLocations().isEmpty());
}

// Sets up one session with the newer read B listed before A. A joined replay runs the other way:
// A's sentence is chunk 0 and B's three are chunks 1 to 3, so a click on B is shifted by one.
class HistoryClickTest : public ClickTest {
protected:
    void SetUp() override
    {
        HistoryReadSession s;
        s.id = uuid(100);
        state().history().setHistorySessions({s});
        state().history().setHistoryEntries({sessionRead(2, QStringLiteral("B one. B two. B three."), 1),
                                             sessionRead(1, QStringLiteral("A one."), 0)});
    }
};

TEST_F(HistoryClickTest, AHistoryPanelStartsTheJoinedReplayAndReportsTheClickUnclamped)
{
    // The outcome repeats index 7 as clicked, while the replay itself is clamped: B's last chunk
    // is 2, and A's one chunk before it makes 3.
    EXPECT_EQ(click(uuid(2), 7, 3, TextInspectionPanelSource::history, uuid(100)),
              Outcome::activeDestination({uuid(2), 7}));
    // The loop has to run before the replay is looked for, since the click returns its outcome
    // first.
    runLoop();
    ASSERT_EQ(host().replays.size(), 1);
    const auto& replay = host().replays[0].replay;
    EXPECT_EQ(replay.group.id, uuid(2));
    EXPECT_EQ(replay.startChunkIndex, 3) << "B's last chunk, after A's one";
    EXPECT_EQ(replay.startSourceUTF16Index, 3);
    EXPECT_EQ(replay.joinsActivePlayback, false);
    EXPECT_EQ(operations().runningReplays(), 0u);
}

TEST_F(HistoryClickTest, AJoinedReplayOnTheQueueIsSoughtAndItsMapStored)
{
    // Four chunks match the joined text of A and B, so A's chunk 0 stays 0 in the replay.
    playing(uuid(2), 4); // the joined replay's item is the group: the newest entry's id
    const quint64 revision = state().textInspection().liveTextInspectionProjectionRevision();
    click(uuid(1), 0, std::nullopt, TextInspectionPanelSource::history, uuid(100));
    const QList<TextInspectionSignals::Seek> expected{{{uuid(2), 0, std::nullopt}, false}};
    EXPECT_EQ(seeks(), expected);
    EXPECT_EQ(state().textInspection().liveTextInspectionProjectionRevision(), revision + 1);
    // An identical click produces an equal map, and the revision must not rise a second time.
    click(uuid(1), 0, std::nullopt, TextInspectionPanelSource::history, uuid(100));
    EXPECT_EQ(state().textInspection().liveTextInspectionProjectionRevision(), revision + 1)
        << "the same map";
    EXPECT_TRUE(host().replays.isEmpty());
}

TEST_F(HistoryClickTest, AJoinedReplayIsFoundByTheGroupItKeepsAsItsHistorySource)
{
    // The queue item has an ID of its own, so the link to the clicked group is its
    // historySourceID. B's chunk 1 becomes chunk 2 of the replay, and the map is stored under the
    // item's ID, not the group's.
    QueueItem replay =
        queueItem(uuid(60), PlaybackTimelineState::playing, sentenceChunks(QStringLiteral("A. B. C. D.")));
    replay.historySourceID = uuid(2);
    state().queue().setQueueItems({replay});
    click(uuid(2), 1, 2, TextInspectionPanelSource::history, uuid(100));
    const QList<TextInspectionSignals::Seek> expected{{{uuid(60), 2, 2}, false}};
    EXPECT_EQ(seeks(), expected);
    EXPECT_TRUE(state().textInspection().activeChunkIDMaps().contains(uuid(60)));
}

TEST_F(HistoryClickTest, WithoutASessionAnItemOnTheQueueIsSoughtAsClicked)
{
    // The owner uuid(55) is no session here, so no joined replay is worked out and index 7 goes on
    // unchanged although the item has three chunks.
    playing(uuid(9), 3);
    EXPECT_EQ(click(uuid(9), 7, std::nullopt, TextInspectionPanelSource::history, uuid(55)),
              Outcome::activeDestination({uuid(9), 7}));
    const QList<TextInspectionSignals::Seek> expected{{{uuid(9), 7, std::nullopt}, false}};
    EXPECT_EQ(seeks(), expected) << "the seek clamps it itself";
}

TEST_F(HistoryClickTest, AQueueClickOnAReadThatLeftTheQueueReplaysItsSessionYetIsIgnored)
{
    // The ignored outcome is returned before the loop runs, and the replay appears afterwards, so
    // this outcome does not mean that nothing will play.
    EXPECT_EQ(click(uuid(1), 0, std::nullopt, TextInspectionPanelSource::readNow, uuid(77)),
              Outcome::ignored());
    runLoop();
    ASSERT_EQ(host().replays.size(), 1);
    EXPECT_EQ(host().replays[0].replay.startChunkIndex, 0);
}

TEST_F(HistoryClickTest, AGroupOwnerWithoutASessionReplaysTheGroup)
{
    // The entry is taken out of its session and the owner is its own ID, so the group alone is
    // replayed. Index 4 passes unclamped although the text is one sentence, and neither a chunk
    // map nor a joining choice is set.
    HistoryEntry alone = sessionRead(8, QStringLiteral("Alone."), 0);
    alone.sessionID.reset();
    state().history().setHistoryEntries({alone});
    host().originalAudioAvailable = true;
    click(uuid(8), 4, 2, TextInspectionPanelSource::history, uuid(8));
    runLoop();
    ASSERT_EQ(host().replays.size(), 1);
    EXPECT_TRUE(host().replays[0].fromOriginalAudio);
    EXPECT_EQ(host().replays[0].replay.startChunkIndex, 4);
    EXPECT_EQ(host().replays[0].replay.joinsActivePlayback, std::nullopt);
    EXPECT_FALSE(host().replays[0].replay.activeChunkIDMap);
}

TEST(ClickOutcome, Equality)
{
    // Equality takes in the kind of outcome, the destination and the timeline identifier; each
    // unequal pair below differs in one of these.
    const TextInspectionChunkID a{uuid(1), 2};
    EXPECT_EQ(Outcome::activeDestination(a), Outcome::activeDestination(a));
    EXPECT_NE(Outcome::activeDestination(a), Outcome::activeDestination(a, uuid(3)));
    EXPECT_NE(Outcome::idlePlaylistCursor(a), Outcome::activeDestination(a));
    EXPECT_NE(Outcome::idlePlaylistCursor(a), Outcome::idlePlaylistCursor({uuid(1), 3}));
    EXPECT_EQ(Outcome::ignored(), Outcome::ignored());
}

} // namespace
} // namespace vz::test
