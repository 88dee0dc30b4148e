// The idle transport: the Playlist at its saved position as a queue, and the accessors that fall back to
// the live queue while a timeline plays.

#include "TransportFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "Vevozozu/app-state/derived/ClockText.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

namespace vz::test {
namespace {

// Tests place the Playlist cursor with at(), build the idle transport from segmentItems() and read
// the result back from the player transport state. No audio plays, except in the last test, which
// starts a live item on top.
class IdleTransportTest : public TransportTest {
protected:
    void SetUp() override
    {
        s().playerTransport().setIdleHugeReadingRequest(makePanelRequest(TextInspectionPanelSource::queue));
        s().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                     s().voices().selectedVoiceID());
    }
    PlaylistItem four = playlistItem(uuid(10), {uuid(1), uuid(2), uuid(3), uuid(4)});
    // 61 is odd on purpose of the speed test: halved it gives 30.5, so the expected 31 shows that
    // the fraction is not dropped.
    PlaylistItem later = playlistItem(uuid(20), {uuid(5), uuid(6)}, QStringLiteral("Later read"), 61);

    // Every item starts as upNext, so a past or playing state in a result was set by the build. At
    // 10 s apiece the four items make the 40 s that the compact remaining label counts down from.
    QList<QueueItem> segmentItems(QList<QueueItemPlaybackChunk> chunks = {})
    {
        QList<QueueItem> items;
        for (const auto& segment : four.segments())
            items.append(queueItem(segment.id, PlaybackTimelineState::upNext, chunks, 10));
        return items;
    }
    // The chunk comes before the index here, the reverse of the location's own field order. The
    // index counts from the start of the chunk's text, and a true terminal marks a place that was
    // played to its end.
    void at(const QUuid& segment, qint64 chunkIndex, qint64 index = 0,
            std::optional<bool> terminal = std::nullopt)
    {
        s().playlist().setCurrentPlaylistLocation(
            PlaylistPlaybackLocation{four.id(), segment, index, chunkIndex, std::nullopt, terminal});
    }
};

TEST_F(IdleTransportTest, TheCurrentItemPlaysBetweenPastAndUpNextItems)
{
    s().playlist().setPlaylistItems({four, later});
    at(uuid(3), 0);
    IdleTransport::setIdleReadNowTransportBaseItems(s(), four, segmentItems());
    const auto& idle = s().playerTransport().idleReadNowTransport();
    ASSERT_TRUE(idle);
    QList<PlaybackTimelineState> states;
    for (const auto& item : idle->items)
        states.append(item.playbackState);
    using P = PlaybackTimelineState;
    // The cursor is on the third of four segments, so two are past and one is still to come. The
    // last two entries are the segments of the later item: the base items passed in hold none of
    // them, so the build adds them from the Playlist.
    EXPECT_EQ(states, (QList<P>{P::past, P::past, P::playing, P::upNext, P::upNext, P::upNext}));
    EXPECT_EQ(idle->currentItemID, uuid(3));
    EXPECT_TRUE(QueueViews::isIdleReadNowTransportActive(s()));
    EXPECT_EQ(QueueViews::readNowTransportItems(s()).size(), 6);
    EXPECT_EQ(idle->items[4].title, QStringLiteral("Later read"));
    EXPECT_EQ(idle->items[4].detail, QStringLiteral("Added from clipboard reading."));
}

TEST_F(IdleTransportTest, ALocationOutsideTheBaseItemsBuildsNothing)
{
    s().playlist().setPlaylistItems({four});
    // No segment of the item has this id, so there is no current item to build around and the
    // transport stays unset instead of falling back to the first segment.
    at(uuid(9), 0);
    IdleTransport::setIdleReadNowTransportBaseItems(s(), four, segmentItems());
    EXPECT_FALSE(s().playerTransport().idleReadNowTransport());
    EXPECT_FALSE(QueueViews::isIdleReadNowTransportActive(s()));
}

TEST_F(IdleTransportTest, TheActiveChunkIsClampedAndThePlayedSecondsFollowTheLocation)
{
    s().playlist().setPlaylistItems({four});
    // The middle chunk has an estimate of 3 s and a second duration of 4 s, and the second one
    // counts: the segment lasts 2 + 4 + 5 = 11 s.
    const QList<QueueItemPlaybackChunk> chunks{chunk(0, QStringLiteral("aaaa"), 2),
                                               chunk(1, QStringLiteral("bbbb"), 3, 4.0),
                                               chunk(2, QStringLiteral("cccc"), 5)};
    const struct {
        const char* name;
        qint64 chunk;
        qint64 index;
        std::optional<bool> terminal;
        qint64 active;
        double elapsed;
    } cases[] = {
        {"past the last chunk", 7, 0, std::nullopt, 2, 6},
        {"half through a chunk", 1, 2, std::nullopt, 1, 4},
        // Play starts a finished item again, so it is shown at its start with all of it remaining.
        {"played to the end", 0, 0, true, 0, 0},
        {"played to the end of its last chunk", 2, 3, true, 2, 0},
    };
    for (const auto& c : cases) {
        at(uuid(1), c.chunk, c.index, c.terminal);
        IdleTransport::setIdleReadNowTransportBaseItems(s(), four, segmentItems(chunks));
        const auto& idle = s().playerTransport().idleReadNowTransport();
        ASSERT_TRUE(idle) << c.name;
        EXPECT_EQ(idle->items.first().activeChunkIndex, c.active) << c.name;
        EXPECT_DOUBLE_EQ(idle->currentMessageElapsedSeconds, c.elapsed) << c.name;
        // The player's remaining times: of the segment (its chunks, 11 s) and of the item (four segments
        // of 10 s estimated), less what was played.
        const PlayerDisplay display(s());
        // The difference is cut to whole seconds before it is formatted. In the first case the
        // labels end in the clock texts for 11 - 6 = 5 s and 40 - 6 = 34 s.
        const auto clock = [&](double total) { return overlayClockText(qint64(total - c.elapsed)); };
        EXPECT_TRUE(display.readNowOverlayCurrentRemainingLabelText().endsWith(clock(11))) << c.name;
        EXPECT_TRUE(display.readNowOverlayCompactRemainingLabelText().endsWith(clock(40))) << c.name;
    }
    // With no chunks there is nothing to clamp to, so an index of 7 becomes 0 and no time counts
    // as played.
    at(uuid(1), 7);
    IdleTransport::setIdleReadNowTransportBaseItems(s(), four, segmentItems());
    EXPECT_EQ(s().playerTransport().idleReadNowTransport()->items.first().activeChunkIndex, 0);
    EXPECT_EQ(s().playerTransport().idleReadNowTransport()->currentMessageElapsedSeconds, 0);
}

TEST_F(IdleTransportTest, LaterSegmentsTakeTheirTitleAndDurationAtTheEnginesSpeed)
{
    // A title of blanks counts as no title and gives way to the segment's text, and an estimate of
    // 0.4 s is shown as 1 s, not 0.
    const PlaylistItem untitled = playlistItem(uuid(30), {uuid(7)}, QStringLiteral("   "), 0.4);
    const QueueItem short_ =
        IdleTransport::makeIdleQueueItem(s(), untitled, untitled.segments().first()).value();
    EXPECT_EQ(short_.title, QStringLiteral("Segment 0."));
    EXPECT_EQ(short_.estimatedDurationSeconds, 1);
    s().services().speechSpeeds->setKokoroSpeed(2.0);
    EXPECT_EQ(
        IdleTransport::makeIdleQueueItem(s(), later, later.segments().first())->estimatedDurationSeconds, 31);
}

TEST_F(IdleTransportTest, WhileATimelinePlaysTheAccessorsReadTheLiveQueue)
{
    s().playlist().setPlaylistItems({four});
    at(uuid(1), 0);
    IdleTransport::setIdleReadNowTransportBaseItems(s(), four, segmentItems());
    ASSERT_TRUE(s().playerTransport().idleReadNowTransport());
    // The idle transport was built first, so the counts tell the two sources apart: the idle queue
    // would give four items, the live one gives one.
    playItem(queueItem(uuid(40)));
    EXPECT_FALSE(QueueViews::isIdleReadNowTransportActive(s()));
    EXPECT_EQ(QueueViews::readNowTransportItems(s()).size(), 1);
}

} // namespace
} // namespace vz::test
