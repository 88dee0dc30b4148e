// The queue and Playlist indexes after inserts, removals and reorders, duplicate keys, the text-inspection
// revision, the transport metrics and the grouping.

#include "AppStateFixture.h"

#include "Vevozozu/app-state/derived/QueueIndexes.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"

#include <limits>

namespace vz::test {
namespace {

// Checks the lookups and groupings that the state derives from its queue, Playlist and history
// lists. The tests replace a whole list through its setter and then query the derived data, so
// they show what is rebuilt, what is dropped and when the text-inspection revision moves. The
// fixture keeps its own copy of the queue, which tests edit in place and hand over with store();
// until then the state knows nothing of the edit. The last test feeds items straight into the
// transport metrics without a state.
class IndexTest : public AppStateTest {
protected:
    quint64 revision() { return state().textInspection().liveTextInspectionProjectionRevision(); }
    QList<QueueItem>& items() { return m_items; }
    void store() { state().queue().setQueueItems(m_items); }

private:
    QList<QueueItem> m_items;
};

TEST_F(IndexTest, TheQueueIndexFollowsInsertsRemovalsAndReorders)
{
    Queue& queue = state().queue();
    // One past and one playing item leave nothing queued, so the item appended next becomes the
    // next queued one.
    items() = {queueItem(uuid(1), PlaybackTimelineState::past),
               queueItem(uuid(2), PlaybackTimelineState::playing)};
    store();
    EXPECT_EQ(queue.queueItemsByID().keys().size(), 2);

    items().append(queueItem(uuid(3)));
    store();
    EXPECT_TRUE(queue.queueItemsByID().contains(uuid(3)));
    EXPECT_EQ(queue.queueTransportMetrics().nextQueuedItemID, uuid(3));

    // Index 1 is the playing item; with it gone, the metrics must report no playing item rather
    // than keep the old ID.
    items().removeAt(1);
    store();
    EXPECT_FALSE(queue.queueItemsByID().contains(uuid(2)));
    EXPECT_EQ(queue.queueTransportMetrics().firstPlayingItemID, std::nullopt);

    // The list is now items 1 and 3, and the swap puts 3 first. The same items in another order
    // still have to regroup, so the first group carries the ID of item 3.
    items().swapItemsAt(0, 1);
    const quint64 before = revision();
    store();
    EXPECT_EQ(revision(), before + 1) << "a reorder changes what text inspection shows";
    EXPECT_EQ(QueueViews::liveQueueItemGroups(state()).first().id, uuid(3));

    state().queue().setQueueItems({});
    EXPECT_TRUE(queue.queueItemsByID().isEmpty());
    EXPECT_EQ(queue.queueTransportMetrics(), queueTransportMetrics({}));
    // The grouping was built by the liveQueueItemGroups call above, and emptying the queue
    // discards it.
    EXPECT_FALSE(queue.hasLiveGrouping());
}

TEST_F(IndexTest, TheFirstOfTwoItemsWithOneIDWins)
{
    QueueItem first = queueItem(uuid(1));
    first.title = QStringLiteral("First");
    QueueItem second = queueItem(uuid(1));
    second.title = QStringLiteral("Second");
    state().queue().setQueueItems({first, second});
    // Both items share one ID, so the index has a single entry, and a later duplicate does not
    // overwrite it.
    EXPECT_EQ(state().queue().queueItemsByID().value(uuid(1)).title, QStringLiteral("First"));
}

TEST_F(IndexTest, OnlyChangesThatTextInspectionShowsRaiseTheRevision)
{
    QueueItemPlaybackChunk c = chunk(0, QStringLiteral("Chunk."), 2);
    items() = {queueItem(uuid(1), PlaybackTimelineState::playing, {c})};
    // The title starts with the single-character é because the last row replaces it with e plus a
    // combining accent, which counts as the same text.
    items()[0].title = QStringLiteral("Caf\u00e9");
    store();
    // Edits add up on one item: a row is compared with the list that the rows before it left
    // behind, so an edit has to differ from that state to prove something. Playback progress,
    // preparation and measured audio leave the revision alone, while texts, estimates, model name
    // and word timing move it.
    const struct {
        const char* change;
        std::function<void(QueueItem&)> edit;
        bool raises;
    } cases[] = {
        {"playback state", [](QueueItem& i) { i.playbackState = PlaybackTimelineState::past; }, false},
        {"preparation", [](QueueItem& i) { i.preparationState = QueueItemPreparationState::preparedAhead; },
         false},
        {"detail", [](QueueItem& i) { i.detail = QStringLiteral("d"); }, false},
        {"active chunk", [](QueueItem& i) { i.activeChunkIndex = 0; }, false},
        {"measured duration", [](QueueItem& i) { i.playbackChunks[0].actualDurationSeconds = 2.2; }, false},
        {"retained audio",
         [](QueueItem& i) { i.playbackChunks[0].retainedAudioURL = QUrl(QStringLiteral("file:///x")); },
         false},
        {"model name", [](QueueItem& i) { i.modelName = QStringLiteral("Kokoro"); }, true},
        {"estimate", [](QueueItem& i) { i.estimatedDurationSeconds += 1; }, true},
        {"chunk text", [](QueueItem& i) { i.playbackChunks[0].text = QStringLiteral("Other."); }, true},
        {"word timing",
         [](QueueItem& i) {
             i.playbackChunks[0].retainedWordTiming =
                 WordTimingTimeline::create(6, 24000, 100, {{{0, 5}, 0, 50}}).value();
         },
         true},
        {"title spelled another canonical way", [](QueueItem& i) { i.title = QStringLiteral("Cafe\u0301"); },
         false},
    };
    for (const auto& c : cases) {
        // The revision is read afresh for each row, so an earlier rise does not count towards a
        // later one.
        const quint64 before = revision();
        c.edit(items()[0]);
        store();
        EXPECT_EQ(revision(), before + (c.raises ? 1 : 0)) << c.change;
    }
    items().append(queueItem(uuid(2)));
    const quint64 before = revision();
    store();
    EXPECT_EQ(revision(), before + 1) << "appending";
}

TEST_F(IndexTest, TheRevisionWrapsAtItsLargestValue)
{
    state().textInspection().setLiveTextInspectionProjectionRevision(std::numeric_limits<quint64>::max());
    // Assigning the Playlist raises the revision by one even for an empty list. From the largest
    // unsigned value that step gives 0, so the revision is good for telling a change, not for
    // ordering.
    state().playlist().setPlaylistItems({});
    EXPECT_EQ(revision(), 0u);
}

TEST_F(IndexTest, ThePlaylistLookupsFollowItsList)
{
    Playlist& playlist = state().playlist();
    QList<PlaylistItem> list{playlistItem(uuid(10), {uuid(1), uuid(2)}), playlistItem(uuid(20), {uuid(3)})};
    playlist.setPlaylistItems(list);
    EXPECT_EQ(playlist.playlistItemPosition(uuid(20)), 1);
    EXPECT_EQ(playlist.playlistItemID(uuid(2)), uuid(10));
    // Segment 3 belongs to the second of two items, hence index 1 of 2.
    EXPECT_EQ(playlist.playlistPositionAndCount(uuid(3)), (ReadNowOverlayQueueNavigationPosition{1, 2}));
    EXPECT_FALSE(playlist.playlistPositionAndCount(uuid(10))) << "looked up as a segment only";

    // The order becomes 20, 10, 30, and segment 2 now sits in both 10 and 30.
    list.swapItemsAt(0, 1);
    list.append(playlistItem(uuid(30), {uuid(2)})); // a segment held twice: the first holder wins
    playlist.setPlaylistItems(list);
    EXPECT_EQ(playlist.playlistItemPosition(uuid(10)), 1);
    EXPECT_EQ(playlist.playlistItemID(uuid(2)), uuid(10));
    // Order 1 shows that the segment comes from item 10, where it stands second; in item 30 it
    // stands first.
    EXPECT_EQ(playlist.playlistSegment(uuid(2)).value().order, 1);

    // Removing item 20 takes its segment 3 out of the lookup and moves the others up, so item 30
    // goes from position 2 to 1.
    list.removeFirst();
    playlist.setPlaylistItems(list);
    EXPECT_FALSE(playlist.playlistItemID(uuid(3)));
    EXPECT_EQ(playlist.playlistItemPosition(uuid(30)), 1);
}

TEST_F(IndexTest, AChangedPlaylistRegroupsTheQueue)
{
    state().queue().setQueueItems(
        {queueItem(uuid(1)), queueItem(uuid(2)), queueItem(uuid(3)), queueItem(uuid(4))});
    // Without a Playlist the four items stand alone. This call also builds the grouping, so the
    // test shows that a later Playlist change replaces it.
    EXPECT_EQ(QueueViews::liveQueueItemGroups(state()).size(), 4);
    // A1, A2 of item A, then B1, then A3.
    state().playlist().setPlaylistItems(
        {playlistItem(uuid(10), {uuid(1), uuid(2), uuid(4)}), playlistItem(uuid(20), {uuid(3)})});
    const auto& groups = QueueViews::liveQueueItemGroups(state());
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].items.size(), 2);
    // Only neighbours of the same Playlist item join, so item 4 forms its own group although it
    // belongs with 1 and 2. A group takes the ID of its first queue item.
    EXPECT_EQ((QList<QUuid>{groups[0].id, groups[1].id, groups[2].id}),
              (QList<QUuid>{uuid(1), uuid(3), uuid(4)}));
    // The lookup answers with the group after the one that holds the given item: item 2 is in the
    // first group, so the second is returned. Item 4 is in the last group and 99 is unknown, and
    // both give nothing.
    EXPECT_EQ(QueueViews::queueItemGroup(state(), uuid(2))->id, uuid(3));
    EXPECT_FALSE(QueueViews::queueItemGroup(state(), uuid(4)));
    EXPECT_FALSE(QueueViews::queueItemGroup(state(), uuid(99)));
}

TEST_F(IndexTest, HistorySessionsGatherTheirEntriesInHistoryOrder)
{
    const auto entry = [](int id, std::optional<int> session) {
        HistoryEntry e;
        e.id = uuid(id);
        if (session)
            e.sessionID = uuid(*session);
        return e;
    };
    const auto session = [](int id) {
        HistoryReadSession s;
        s.id = uuid(id);
        return s;
    };
    History& history = state().history();
    // Sessions 100 and 200 interleaved, an entry without a session, one of an unlisted session, and an
    // empty session 300.
    history.setHistoryEntries(
        {entry(1, 200), entry(2, 100), entry(3, std::nullopt), entry(4, 200), entry(5, 999)});
    history.setHistorySessions({session(100), session(300), session(200)});
    const auto groups = history.historyReadSessionGroups();
    // Groups follow the order of the session list, not of the entries. Session 300 has no entries
    // and yields no group, and entries 3 and 5 have no listed session and are left out.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].session.id, uuid(100));
    EXPECT_EQ(groups[0].entries.size(), 1);
    EXPECT_EQ(groups[1].session.id, uuid(200));
    EXPECT_EQ((QList<QUuid>{groups[1].entries[0].id, groups[1].entries[1].id}),
              (QList<QUuid>{uuid(1), uuid(4)}));
}

TEST(QueueMetricsTest, DurationsStatesAndEstimates)
{
    const QueueItem measured =
        queueItem(uuid(1), PlaybackTimelineState::playing,
                  {chunk(0, QStringLiteral("A."), 5, 4.0), chunk(1, QStringLiteral("B."), 5, 6.0)});
    QueueItem pastItem = queueItem(uuid(2), PlaybackTimelineState::past, {}, 30);
    QueueItem unsplit = queueItem(uuid(3), PlaybackTimelineState::upNext, {}, 20);

    auto metrics = queueTransportMetrics({pastItem});
    EXPECT_FALSE(metrics.hasActiveTimelinePlayback);
    // With nothing but a past item, the past duration equals the whole.
    EXPECT_EQ(metrics.pastDurationSeconds, metrics.totalDurationSeconds);

    metrics = queueTransportMetrics({pastItem, measured, unsplit});
    EXPECT_TRUE(metrics.hasActiveTimelinePlayback);
    EXPECT_EQ(metrics.firstPlayingItemID, uuid(1));
    EXPECT_EQ(metrics.nextQueuedItemID, uuid(3));
    // The past item counts with its estimate of 30, the playing one with its chunks' 4 + 6, and
    // the item without chunks with its estimate of 20.
    EXPECT_DOUBLE_EQ(metrics.totalDurationSeconds, 30 + 10 + 20);
    EXPECT_DOUBLE_EQ(metrics.pastDurationSeconds, 30);
    EXPECT_TRUE(metrics.hasApproximateRemainingDuration);

    // Giving the waiting item a measured chunk makes the remaining time exact. The past item still
    // has just an estimate, but it is no longer part of what remains.
    unsplit.playbackChunks = {chunk(0, QStringLiteral("C."), 9, 8.0)};
    EXPECT_FALSE(queueTransportMetrics({pastItem, measured, unsplit}).hasApproximateRemainingDuration);
}

} // namespace
} // namespace vz::test
