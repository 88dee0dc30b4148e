// History reads in inspected text: one read's chunks, the joined text's two chunkings and their map,
// and a read session restored from one of its reads at its start or its saved position.

#include "TextInspectionTestSupport.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"

namespace vz::test {
namespace {

// Checks how History reads are laid out as one joined text and replayed from a chosen read. A test
// either asks operations() for a group layout or a read's chunks, or calls session() and then
// restore(), whose outcome is found in host().replays in the order of the calls. session() has to
// come first, because restore() picks its read from the list stored there. Chunk indexes in a
// replay count across the whole joined text, so a read's own index is shifted by the chunks of the
// reads before it.
class HistoryTest : public TextInspectionTest {
protected:
    void session(QList<HistoryEntry> entries)
    {
        HistoryReadSession s;
        s.id = uuid(100);
        s.title = QStringLiteral("Session");
        state().history().setHistorySessions({s});
        state().history().setHistoryEntries(entries);
        // The list is moved only after the state has been given it; the other way round the state
        // would receive a moved-from list. Indexes passed to entry() and restore() follow this
        // listed order, not the reading order.
        m_entries = std::move(entries);
    }
    const HistoryEntry& entry(qsizetype i) const { return m_entries[i]; }
    // Turns reading order into the group's newest-first order, so {a, b} becomes {b, a} and the
    // group takes b's id. The list must not be empty, since the id is read from its front.
    TextInspectionHistoryGroup newestFirst(QList<HistoryEntry> readingOrder)
    {
        TextInspectionHistoryGroup group;
        group.entries = QList<HistoryEntry>(readingOrder.crbegin(), readingOrder.crend());
        group.id = group.entries.front().id;
        return group;
    }
    // Runs the restore to its end and returns whether it succeeded. The reads of the session go
    // along with the chosen one because the replay covers them all.
    bool restore(int index, HistoryReplayStartPosition start, bool original,
                 std::optional<bool> joins = std::nullopt)
    {
        return run(operations().restoreQueueSession(entry(index), m_entries, start, original, joins));
    }

private:
    QList<HistoryEntry> m_entries;
};

TEST_F(HistoryTest, AOneEntryGroupMapsEachJoinedChunkToItsOwnChunk)
{
    const HistoryEntry a = sessionRead(1, QStringLiteral("One. Two. Three."), 0);
    const auto layout = operations().historyGroupTextInspectionLayout(newestFirst({a}), {a}, false);
    ASSERT_EQ(layout.entryChunkSpans.size(), 3);
    ASSERT_EQ(layout.joinedChunkSpans.size(), 3);
    for (qint64 i = 0; i < 3; ++i)
        EXPECT_EQ(layout.activeChunkIDMap.value(i), TextInspectionChunkID({a.id, i}));
    // Without saved audio the joined text is cut afresh, and the layout hands those chunks over
    // for the replay to use.
    ASSERT_TRUE(layout.joinedChunks);
    EXPECT_EQ(layout.joinedChunks->size(), 3);
}

TEST_F(HistoryTest, TwoEntriesJoinInReadingOrderWithChunksNumberedAcrossBoth)
{
    const HistoryEntry a = sessionRead(1, QStringLiteral("A one. A two."), 0);
    const HistoryEntry b = sessionRead(2, QStringLiteral("B one. B two."), 1);
    const auto group = newestFirst({a, b});
    EXPECT_EQ(group.id, b.id);
    const auto layout = operations().historyGroupTextInspectionLayout(group, {a, b}, false);
    ASSERT_EQ(layout.joinedChunkSpans.size(), 4);
    // "A one. A two." is 13 units and the blank line between the reads adds 2, giving 15.
    EXPECT_EQ(layout.joinedChunkSpans[2].range.location, 15) << "after A's text and the blank line";
    EXPECT_EQ(layout.joinedChunkSpans[3].itemID, b.id) << "the joined read is the group";
    // Joined chunks 0 and 1 belong to a, so chunk 2 is b's chunk 0 and chunk 3 its chunk 1.
    EXPECT_EQ(layout.activeChunkIDMap.value(2), TextInspectionChunkID({b.id, 0}));
    EXPECT_EQ(layout.activeChunkIDMap.value(3), TextInspectionChunkID({b.id, 1}));
}

TEST_F(HistoryTest, SavedAudioOfTheWholeGroupGivesTheJoinedChunksAndNoCopy)
{
    const HistoryEntry a = sessionRead(1, QStringLiteral("A one. A two."), 0);
    const HistoryEntry b = sessionRead(2, QStringLiteral("B one. B two."), 1);
    // The saved joined read cut differently: the middle straddles both reads.
    host().savedChunks.insert({b.id, a.id}, {chunk(0, QStringLiteral("A one."), 1),
                                             chunk(1, QStringLiteral("A two.\n\nB one."), 1),
                                             chunk(2, QStringLiteral("B two."), 1)});
    const auto layout = operations().historyGroupTextInspectionLayout(newestFirst({a, b}), {a, b}, true);
    EXPECT_FALSE(layout.joinedChunks);
    // The middle chunk starts at 7 in the joined text, where a's second sentence begins, so it
    // maps to a's chunk 1 although it runs on into b. No joined chunk then maps to b's chunk 0.
    EXPECT_EQ(layout.activeChunkIDMap.value(1), TextInspectionChunkID({a.id, 1})) << "by its start";
    EXPECT_EQ(layout.activeChunkIDMap.value(2), TextInspectionChunkID({b.id, 1}));
}

TEST_F(HistoryTest, AnEntryThatCannotBePlacedEmptiesTheLayout)
{
    const HistoryEntry a = sessionRead(1, QStringLiteral("A one."), 0);
    HistoryEntry b = sessionRead(2, QStringLiteral("B one."), 1);
    // The saved chunk's text does not occur in b, so b has no spans. The first read could be
    // placed on its own, yet the layout comes back wholly empty and not half filled.
    host().savedChunks.insert({b.id}, {chunk(0, QStringLiteral("Not in the text."), 1)});
    const auto layout = operations().historyGroupTextInspectionLayout(newestFirst({a, b}), {a, b}, true);
    EXPECT_TRUE(layout.entryChunkSpans.isEmpty());
    EXPECT_TRUE(layout.joinedChunkSpans.isEmpty());
    EXPECT_TRUE(layout.activeChunkIDMap.isEmpty());
}

TEST_F(HistoryTest, OneReadsChunksPreferTheSavedAudioAndChunkTheTrimmedTextOtherwise)
{
    HistoryEntry e = sessionRead(1, QStringLiteral("  Alpha. Beta.  "), 0);
    // A duration of 0 is raised to 1 second before it is divided, so the two chunks get 0.5 each.
    e.estimatedDurationSeconds = 0;
    const auto fresh = operations().textInspectionPlaybackChunks(e, true);
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_EQ(fresh[0].text, QStringLiteral("Alpha."));
    EXPECT_EQ(fresh[0].estimatedDurationSeconds, 0.5) << "a duration of at least one second shared";
    host().savedChunks.insert({e.id}, {chunk(0, QStringLiteral("Alpha. Beta."), 1)});
    // The flag decides whether saved audio counts: with it the one saved chunk is used, without it
    // the text is cut into two again. The earlier call with the flag set gave fresh chunks only
    // because nothing had been saved yet.
    EXPECT_EQ(operations().textInspectionPlaybackChunks(e, true).size(), 1);
    EXPECT_EQ(operations().textInspectionPlaybackChunks(e, false).size(), 2);
}

TEST_F(HistoryTest, ASessionReplaysWholeFromTheChosenReadInSessionOrder)
{
    // Listed out of order; the third has no order and goes last.
    session({sessionRead(2, QStringLiteral("Second one. Second two."), 1),
             sessionRead(3, QStringLiteral("Third."), std::nullopt),
             sessionRead(1, QStringLiteral("First."), 0)});
    // Index 0 is read 2, the first one listed. In reading order the joined chunks are "First." as
    // 0, "Second one." as 1, "Second two." as 2 and "Third." as 3, which gives the start index,
    // the map entry and the count of 4 checked below.
    EXPECT_TRUE(restore(0, HistoryReplayStartPosition::beginning, false, true));
    ASSERT_EQ(host().replays.size(), 1);
    const auto& r = host().replays[0];
    EXPECT_FALSE(r.fromOriginalAudio);
    QList<QUuid> order;
    for (const HistoryEntry& e : r.replay.group.entries)
        order.append(e.id);
    EXPECT_EQ(order, (QList<QUuid>{uuid(3), uuid(2), uuid(1)})) << "newest first: the text reads 1, 2, 3";
    EXPECT_EQ(r.replay.group.id, uuid(3));
    // The beginning asked for is that of read 2, not of the joined text, so the replay is given a
    // checkpoint start together with a chunk index.
    EXPECT_EQ(r.replay.start, HistoryReplayStartPosition::savedCheckpoint);
    EXPECT_EQ(r.replay.startChunkIndex, 1) << "the second read's first chunk in the joined read";
    EXPECT_EQ(r.replay.startSourceUTF16Index, std::nullopt);
    EXPECT_EQ(r.replay.joinsActivePlayback, true);
    EXPECT_EQ(r.replay.activeChunkIDMap->value(2), TextInspectionChunkID({uuid(2), 1}));
    ASSERT_TRUE(r.replay.joinedChunks);
    EXPECT_EQ(r.replay.joinedChunks->size(), 4);
}

TEST_F(HistoryTest, EqualOrdersGoByStartTime)
{
    // Both reads have order 0, and the last argument sets their start times, 5 and 1. Read 2 is
    // listed first but started later, so read 1 goes before it and moves its only chunk to index
    // 1.
    session(
        {sessionRead(2, QStringLiteral("Later."), 0, 5), sessionRead(1, QStringLiteral("Earlier."), 0, 1)});
    EXPECT_TRUE(restore(0, HistoryReplayStartPosition::beginning, false));
    EXPECT_EQ(host().replays[0].replay.startChunkIndex, 1);
}

TEST_F(HistoryTest, AnInterruptedReadResumesAtItsSavedChunk)
{
    HistoryEntry interrupted = sessionRead(2, QStringLiteral("S one. S two. S three."), 1);
    interrupted.status = HistoryEntryStatus::interrupted;
    interrupted.resumeChunkIndex = 9;          // beyond its chunks
    interrupted.approximateElapsedSeconds = 5; // in its second chunk of 4 s each
    // The read before it has a single chunk, which adds 1 to every start index below.
    session({sessionRead(1, QStringLiteral("First."), 0), interrupted});

    host().originalAudioAvailable = true;
    // With the original voice the saved chunk index counts, and 9 is held to the read's last
    // chunk, 2. With the current voice the elapsed time counts instead: 5 s lies between 4 and 8,
    // which is chunk 1.
    EXPECT_TRUE(restore(1, HistoryReplayStartPosition::savedCheckpoint, true));
    EXPECT_TRUE(host().replays[0].fromOriginalAudio);
    EXPECT_EQ(host().replays[0].replay.startChunkIndex, 1 + 2) << "original voice: its last chunk";
    EXPECT_FALSE(host().replays[0].replay.joinedChunks);

    EXPECT_TRUE(restore(1, HistoryReplayStartPosition::savedCheckpoint, false));
    EXPECT_EQ(host().replays[1].replay.startChunkIndex, 1 + 1) << "current voice: where 5 s fall";

    EXPECT_TRUE(restore(1, HistoryReplayStartPosition::beginning, false));
    EXPECT_EQ(host().replays[2].replay.startChunkIndex, 1);

    // The call is the same as the first restore and only the host's answer differs, so the
    // fallback to a new voice comes from that alone.
    host().originalAudioAvailable = false;
    EXPECT_TRUE(restore(1, HistoryReplayStartPosition::savedCheckpoint, true));
    EXPECT_FALSE(host().replays[3].fromOriginalAudio) << "no usable saved audio: synthesised afresh";
}

TEST_F(HistoryTest, ACompletedReadRestoresFromItsStart)
{
    HistoryEntry completed = sessionRead(1, QStringLiteral("A. B. C."), 0);
    // Both saved positions point past the start and the saved checkpoint is asked for, yet the
    // replay begins at chunk 0: a saved position is used only for a read that was interrupted.
    completed.resumeChunkIndex = 2;
    completed.approximateElapsedSeconds = 9;
    session({completed});
    EXPECT_TRUE(restore(0, HistoryReplayStartPosition::savedCheckpoint, true));
    EXPECT_EQ(host().replays[0].replay.startChunkIndex, 0);
}

TEST_F(HistoryTest, AReadNotInItsSessionIsReportedAndNothingPlays)
{
    session({sessionRead(1, QStringLiteral("First."), 0)});
    // Its id, uuid(7), is in neither the stored session nor the list passed in, so there is no
    // place in the joined text to start from. The restore returns false and leaves a status
    // message naming the read.
    HistoryEntry stranger = sessionRead(7, QStringLiteral("Elsewhere."), 0);
    EXPECT_FALSE(
        run(operations().restoreQueueSession(stranger, {sessionRead(1, QStringLiteral("First."), 0)},
                                             HistoryReplayStartPosition::beginning, true, std::nullopt)));
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Could not restore this queue session from Read 7."));
    EXPECT_TRUE(host().replays.isEmpty());
}

} // namespace
} // namespace vz::test
