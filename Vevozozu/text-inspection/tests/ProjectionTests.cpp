// The live queue's request: the cache by timeline and revision, the presentation identity, the panel
// snapshot's metadata line, the read spans with their Playlist positions, and a queue of long stored
// texts projected within its budget around the current read.

#include "TextInspectionTestSupport.h"

#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionProjection.h"

namespace vz::test {
namespace {

// The helpers write straight to the state's groups, so these tests never build the operations,
// host and spies that the base fixture makes on demand. A call to queue replaces the whole list.
class ProjectionTest : public TextInspectionTest {
protected:
    void queue(QList<QueueItem> items) { state().queue().setQueueItems(std::move(items)); }
    TextInspection& inspection() { return state().textInspection(); }
};

TEST_F(ProjectionTest, TheCachedRequestLastsUntilTheRevisionOrTheTimelineMoves)
{
    queue({queueItem(uuid(1), PlaybackTimelineState::playing,
                     sentenceChunks(QStringLiteral("Full text of the item.")))});
    // The timeline identity is set before the first request, because the request takes its
    // presentation identity from the timeline when there is one.
    const QUuid timeline = inspection().renewTextInspectionPlaybackTimelineID();
    const auto first = liveTextInspectionRequest(state());
    ASSERT_TRUE(first);
    EXPECT_EQ(liveTextInspectionRequest(state()), first) << "the very same object";
    EXPECT_EQ(first->presentationID, timeline);
    EXPECT_EQ(first->snapshot.source, TextInspectionPanelSource::readNow);
    EXPECT_FALSE(first->onPlay);

    // The queue stays as it was and the revision moves, so a new object here shows that the
    // revision alone is enough to force a rebuild. The presentation identity comes from the
    // timeline and outlives it.
    inspection().bumpLiveTextInspectionProjectionRevision();
    const auto second = liveTextInspectionRequest(state());
    EXPECT_NE(second, first);
    EXPECT_EQ(second->presentationID, timeline) << "the same presentation";

    inspection().renewTextInspectionPlaybackTimelineID();
    EXPECT_NE(liveTextInspectionRequest(state()), second);
}

TEST_F(ProjectionTest, WithoutATimelineTheRandomPresentationLastsAsLongAsTheRevision)
{
    queue({queueItem(uuid(1))});
    const auto first = liveTextInspectionRequest(state());
    // Identities are compared here, not objects. With a random identity, a second equal answer
    // means the first one was kept; making it again on each call would give another.
    EXPECT_EQ(liveTextInspectionRequest(state())->presentationID, first->presentationID);
    inspection().bumpLiveTextInspectionProjectionRevision();
    EXPECT_NE(liveTextInspectionRequest(state())->presentationID, first->presentationID);
}

TEST_F(ProjectionTest, AnEmptyQueueHasNoRequestAndDropsTheCache)
{
    queue({queueItem(uuid(1))});
    const auto first = liveTextInspectionRequest(state());
    const quint64 revision = inspection().liveTextInspectionProjectionRevision();
    queue({});
    EXPECT_FALSE(liveTextInspectionRequest(state()));
    EXPECT_FALSE(inspection().hasLiveProjection());
    queue({queueItem(uuid(1))});
    // With the old revision back, the revision cannot tell this queue from the first one. A cache
    // kept through the empty queue could then answer with the first request.
    inspection().setLiveTextInspectionProjectionRevision(revision); // as before the queue emptied
    EXPECT_NE(liveTextInspectionRequest(state()), first);
}

TEST_F(ProjectionTest, TheRequestPlacesEveryChunkAndReadOfTheQueue)
{
    // This text is cut into chunk 0, "One.", and chunk 1, "Two.". Chunk 1 alone gets a word timing
    // below, so the request must hold exactly one timing key.
    QueueItem a =
        queueItem(uuid(1), PlaybackTimelineState::playing, sentenceChunks(QStringLiteral("One. Two.")));
    a.fullText = QStringLiteral("One. Two.");
    a.playbackChunks[1].retainedWordTiming = wordTiming(QStringLiteral("Two."));
    QueueItem b = queueItem(uuid(2));
    // The emoji takes two UTF-16 code units, so the text is 5 + 1 + 2 + 1 = 9 units long. Counting
    // characters would give 8 and a wrong range.
    b.fullText = QStringLiteral("Three \U0001F600.");
    queue({a, b});
    // Neither entry holds the first read, so it has no position although it heads the queue. The
    // second read's segment is in the second entry, and positions count from 1.
    state().playlist().setPlaylistItems(
        {playlistItem(uuid(20), {uuid(9)}), playlistItem(uuid(21), {uuid(2)})});
    const auto request = liveTextInspectionRequest(state());
    EXPECT_EQ(request->snapshot.currentText, QStringLiteral("One. Two.\n\nThree \U0001F600."));
    ASSERT_EQ(request->chunkSpans.size(), 3);
    // The first text takes 9 units and the separator 2, so the second read starts at 11. One span
    // covers its 9 units.
    EXPECT_EQ(request->chunkSpans[2].range, (UTF16TextRange{11, 9}));
    EXPECT_EQ(request->wordTimings.keys(), QList<TextInspectionChunkID>{TextInspectionChunkID({uuid(1), 1})});
    ASSERT_EQ(request->currentItemSpans.size(), 2);
    EXPECT_EQ(request->currentItemSpans[0].playlistPosition, std::nullopt) << "no Playlist entry";
    EXPECT_EQ(request->currentItemSpans[1].playlistPosition, 2) << "its entry is second";
}

// An empty model name drops that part of the metadata line, and a missing original text stays
// distinct from an empty one. The source is fixed, which is why the expected lines of non-empty
// groups start alike.
QueueItem timed(int n, qint64 seconds, QString modelName = QStringLiteral("Kokoro"),
                std::optional<QString> original = std::nullopt)
{
    QueueItem item = queueItem(uuid(n));
    item.estimatedDurationSeconds = seconds;
    item.modelName = std::move(modelName);
    item.originalSourceText = std::move(original);
    item.source = ContentSource::webArticle;
    return item;
}

struct MetadataCase {
    const char* name;
    QList<QueueItem> items;
    QString expected;
};

// The durations of a group are added up before they are labelled: 70 + 80 = 150 seconds gives 2
// whole minutes, the remaining 30 seconds being dropped. Minutes start at exactly 60 seconds, a
// sum of 0 is shown as 1 second, and the singular "selection" is for a count of one.
const MetadataCase metadataCases[] = {
    {"one item of 45 seconds",
     {timed(1, 45)},
     QStringLiteral("Web Article \u2022 Kokoro \u2022 45 sec \u2022 1 selection")},
    {"at least one second",
     {timed(1, 0)},
     QStringLiteral("Web Article \u2022 Kokoro \u2022 1 sec \u2022 1 selection")},
    {"two items of 150 seconds",
     {timed(1, 70), timed(2, 80)},
     QStringLiteral("Web Article \u2022 Kokoro \u2022 2 min \u2022 2 selections")},
    {"sixty seconds",
     {timed(1, 60)},
     QStringLiteral("Web Article \u2022 Kokoro \u2022 1 min \u2022 1 selection")},
    {"no model name, no separator",
     {timed(1, 45, QString())},
     QStringLiteral("Web Article \u2022 45 sec \u2022 1 selection")},
    {"no items", {}, QStringLiteral("Unknown Source \u2022 1 sec \u2022 0 selections")},
};

// A snapshot is made from a group and a panel source alone, so this suite needs no application
// state and derives from the plain parameterized test.
class MetadataTest : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(MetadataTest, JoinsTheNonEmptyParts)
{
    const QueueItemGroup group{uuid(1), GetParam().items};
    const auto snapshot = makeTextInspectionSnapshot(group, TextInspectionPanelSource::queue);
    EXPECT_EQ(snapshot.metadataText, GetParam().expected);
    EXPECT_EQ(snapshot.currentLabel, QStringLiteral("Final Read Text"));
    // The source image comes from the group's items, so the empty group falls back to the plain
    // text image.
    EXPECT_EQ(snapshot.sourceSystemImage,
              GetParam().items.isEmpty() ? QStringLiteral("text.alignleft") : QStringLiteral("globe"));
}

INSTANTIATE_TEST_SUITE_P(Lines, MetadataTest, ::testing::ValuesIn(metadataCases), caseName);

TEST_F(ProjectionTest, OriginalSpansNeedAnOriginalTextOfEveryRead)
{
    const QueueItemGroup all{uuid(1),
                             {timed(1, 1, {}, QStringLiteral("A")), timed(2, 1, {}, QStringLiteral("B"))}};
    EXPECT_EQ(originalItemSpans(state(), all).size(), 2);
    // The middle read has no original text. The spans are all or nothing, so one gap empties them,
    // while the joined original text below just skips the gap and leaves no blank part for it.
    const QueueItemGroup oneMissing{
        uuid(1), {timed(1, 1, {}, QStringLiteral("A")), timed(2, 1), timed(3, 1, {}, QStringLiteral("C"))}};
    EXPECT_TRUE(originalItemSpans(state(), oneMissing).isEmpty());
    EXPECT_EQ(makeTextInspectionSnapshot(oneMissing, TextInspectionPanelSource::readNow).originalText,
              QStringLiteral("A\n\nC"));
}

// Texts kept apart from the items, as the Playlist store keeps them, counting each read back.
class CountingTexts final : public PlaylistTextSource {
public:
    // The field asked for is ignored, and an unknown segment gives an empty text, not an error.
    // Repeated loads of one segment count again, so a test on the count also notices a text read
    // back twice.
    Result<QString, PlaylistStoreError> loadText(const QUuid& segmentID, PlaylistTextField) override
    {
        ++loads;
        return texts.value(segmentID);
    }
    QHash<QUuid, QString> texts;
    int loads = 0;
};

// Sentences of article n up to at least `size` code units.
QString article(int n, qsizetype size)
{
    QString text;
    // The last sentence may run past the size asked for, and the extra room covers it.
    text.reserve(size + 64);
    for (int k = 0; text.size() < size; ++k)
        text += QStringLiteral("Article %1 says thing number %2. ").arg(n).arg(k);
    // Drops the space after the last sentence. With it, sentenceChunks would split at that last ".
    // " too and leave the final chunk without its period.
    text.chop(1);
    return text;
}

class LongQueueProjectionTest : public ProjectionTest {
protected:
    // A read whose text is in the store only, as queued Playlist reads are.
    QueueItem stored(int n, qsizetype size)
    {
        const QString text = article(n, size);
        m_texts->texts.insert(uuid(n), text);
        QueueItem item = queueItem(uuid(n));
        // The length and the preview are handed over up front, so both are known without a load.
        // The count of loads then tells which reads had their whole text fetched.
        item.fullText = PlaylistText::stored(m_texts, uuid(n), PlaylistTextField::fullText, text.size(),
                                             text.left(PlaylistText::previewLength));
        return item;
    }
    // A read held whole with its chunks, as the playing, prepared and played ones are.
    QueueItem held(int n, qsizetype size, PlaybackTimelineState state)
    {
        const QString text = article(n, size);
        QueueItem item = queueItem(uuid(n), state, sentenceChunks(text));
        item.fullText = text;
        return item;
    }
    void play(QList<QueueItem> items, const QUuid& current)
    {
        queue(std::move(items));
        state().timeline().setCurrentPlaybackItemID(current);
    }
    // The id must belong to a read of the request. The result refers into the request, which has
    // to outlive it.
    const TextInspectionItemSpan& spanOf(const TextInspectionPanelRequest& request, const QUuid& id)
    {
        const auto& spans = request.currentItemSpans;
        const auto found =
            std::find_if(spans.cbegin(), spans.cend(),
                         [&](const TextInspectionItemSpan& span) { return span.itemID == id; });
        EXPECT_NE(found, spans.cend());
        return *found;
    }
    // Ranges are half open: with a span at 11 of length 9, location 19 is inside and 20 is not. A
    // location that no chunk covers gives null, and a hit points into the request.
    static const TextInspectionChunkSpan* chunkAt(const TextInspectionPanelRequest& request, qint64 location)
    {
        for (const TextInspectionChunkSpan& span : request.chunkSpans)
            if (span.range.location <= location && location < span.range.upperBound())
                return &span;
        return nullptr;
    }
    int loads() const { return m_texts->loads; }

private:
    // One store serves a whole test and its count is not reset, so loads() is the total over the
    // test's requests.
    std::shared_ptr<CountingTexts> m_texts = std::make_shared<CountingTexts>();
};

// Reads of 2/5 of the budget: the playing read and the next fit, the read after them and the played
// ones do not.
TEST_F(LongQueueProjectionTest, ALongQueueIsProjectedWithinTheBudgetAroundThePlayingRead)
{
    // Two such reads take 4/5 of the budget and a third would make 6/5, so the third cannot be
    // whole.
    const qsizetype size = liveTextInspectionCharacterBudget * 2 / 5;
    QueueItem playing = held(3, size, PlaybackTimelineState::playing);
    playing.playbackChunks[2].retainedWordTiming = wordTiming(playing.playbackChunks[2].text);
    // Refers into the playing item, so it is taken after that item's last change.
    const QueueItemPlaybackChunk& spoken = playing.playbackChunks[2];

    // The playing read alone, where everything fits.
    play({playing}, playing.id);
    const auto alone = liveTextInspectionRequest(state());
    ASSERT_TRUE(alone);
    // No chunk may be missing here, since this request is the yardstick for the comparisons
    // further down.
    ASSERT_EQ(alone->chunkSpans.size(), playing.playbackChunks.size());

    play({held(1, size, PlaybackTimelineState::past), held(2, size, PlaybackTimelineState::past), playing,
          stored(4, size), stored(5, size)},
         playing.id);
    const auto request = liveTextInspectionRequest(state());
    ASSERT_TRUE(request);
    EXPECT_EQ(loads(), 1) << "only the next read is read back";
    // Three shortened reads add their preview and one ellipsis unit each, and five reads have four
    // separators of two units between them. These may come on top of the budget.
    const qsizetype previews = 3 * (PlaylistText::previewLength + 1) + 4 * 2;
    EXPECT_LE(request->snapshot.currentText.size(), liveTextInspectionCharacterBudget + previews);
    EXPECT_TRUE(request->snapshot.metadataText.endsWith(u"50 sec \u2022 5 selections"));

    ASSERT_EQ(request->currentItemSpans.size(), 5) << "every read keeps its span";
    // Two shortened reads and their separators come before the playing read. Subtracting this
    // start turns a location of the long projection into one comparable with the request that
    // holds the playing read alone.
    const qint64 start = spanOf(*request, playing.id).range.location;
    // The comparison sits inside EXPECT_TRUE, so a failure does not print two very long texts.
    EXPECT_TRUE(spanOf(*request, uuid(4)).text == article(4, size)) << "the next read is whole";
    for (const int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        const TextInspectionItemSpan& span = spanOf(*request, uuid(n));
        EXPECT_TRUE(span.text == article(n, size).left(PlaylistText::previewLength) + QChar(0x2026));
        // A click in it lands in its first chunk, at the offset clicked.
        const TextInspectionChunkSpan* clicked = chunkAt(*request, span.range.location + 3);
        ASSERT_TRUE(clicked);
        EXPECT_EQ(clicked->id(), (TextInspectionChunkID{uuid(n), 0}));
        EXPECT_EQ(clicked->chunkTextLocation(span.range.location + 3), 3);
    }

    // The playing read's chunks, clicks, word timings and highlight, measured from its start, are those
    // of the playing read alone.
    const qsizetype length = playing.fullText.size();
    // The offsets are the first unit, one in the second sentence, the middle and the last unit. In
    // article 3 the first sentence takes 30 units and a space, so offset 40 belongs to chunk 1.
    // The length itself would already be outside the half-open range.
    for (const qsizetype offset : {qsizetype(0), qsizetype(40), length / 2, length - 1}) {
        SCOPED_TRACE(offset);
        const TextInspectionChunkSpan* here = chunkAt(*request, start + offset);
        const TextInspectionChunkSpan* there = chunkAt(*alone, offset);
        ASSERT_TRUE(here && there);
        EXPECT_EQ(here->id(), there->id());
        EXPECT_EQ(here->range.location - start, there->range.location);
        EXPECT_EQ(here->chunkTextLocation(start + offset), there->chunkTextLocation(offset));
    }
    const TextInspectionChunkID spokenID{playing.id, spoken.id};
    // Both keys are checked before the lookups below, which dereference what they find.
    ASSERT_TRUE(request->wordTimings.contains(spokenID) && alone->wordTimings.contains(spokenID));
    EXPECT_EQ(request->wordTimings.find(spokenID).value(), alone->wordTimings.find(spokenID).value());
    // The word range counts from the start of the chunk's text, not of the projection, so mapping
    // it has to go through the chunk's span.
    state().playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{playing.id, spoken.id, PlaybackTextHighlightKind::word({8, 2})});
    const auto at = [](const QueueItem& item) { return item.activeChunkIndex.value_or(0); };
    // The queue now holds just the playing read, with the spoken chunk as its active one. The two
    // requests keep the spans they were built with, so one state can be highlighted against both.
    queue({playing.updatingPlaybackState(PlaybackTimelineState::playing, spoken.id)});
    const auto highlighted = textInspectionPlaybackHighlight(state(), request->chunkSpans, at);
    const auto highlightedAlone = textInspectionPlaybackHighlight(state(), alone->chunkSpans, at);
    ASSERT_TRUE(highlighted.activeWordRange && highlightedAlone.activeWordRange);
    EXPECT_EQ(highlighted.activeChunkID, spokenID);
    EXPECT_EQ(highlighted.activeWordRange->location - start, highlightedAlone.activeWordRange->location);
    EXPECT_EQ(highlighted.activeWordRange->length, highlightedAlone.activeWordRange->length);
}

// Reads of 3/5 of the budget: only the current one fits, and whichever read becomes current is
// projected whole, although the queue's texts did not change.
TEST_F(LongQueueProjectionTest, TheReadThatBecomesCurrentIsProjectedWhole)
{
    // Two such reads would take 6/5 of the budget, so one whole read leaves no room for a second.
    const qsizetype size = liveTextInspectionCharacterBudget * 3 / 5;
    const QueueItem first = held(1, size, PlaybackTimelineState::playing);
    const QueueItem prepared = held(2, size, PlaybackTimelineState::upNext);
    const QueueItem last = stored(3, size);
    // Whole, or its first characters and an ellipsis.
    const auto shows = [&](const TextInspectionPanelRequest& request, const QueueItem& item) {
        // Comparing sizes is enough, as a shortened read is far shorter than its item. The size of
        // a stored text was given when it was made, so asking for it adds no load.
        return spanOf(request, item.id).text.size() == item.fullText.size();
    };

    play({first, prepared, last}, first.id);
    const auto before = liveTextInspectionRequest(state());
    EXPECT_TRUE(shows(*before, first));
    EXPECT_FALSE(shows(*before, prepared));
    EXPECT_FALSE(shows(*before, last));

    // The next step changes playback states and the current read but no text. The revision stays
    // put, so the new request below shows that the cache also depends on which read is current.
    const quint64 revision = inspection().liveTextInspectionProjectionRevision();
    play({first.updatingPlaybackState(PlaybackTimelineState::past, std::nullopt),
          prepared.updatingPlaybackState(PlaybackTimelineState::playing, 0), last},
         prepared.id);
    EXPECT_EQ(inspection().liveTextInspectionProjectionRevision(), revision) << "nothing shown changed";
    const auto after = liveTextInspectionRequest(state());
    EXPECT_NE(after, before);
    EXPECT_FALSE(shows(*after, first)) << "the played read is elided";
    EXPECT_TRUE(shows(*after, prepared));
    // The read must bring its full set of chunks along with its text, so that clicks and
    // highlights work throughout it.
    EXPECT_EQ(std::count_if(after->chunkSpans.cbegin(), after->chunkSpans.cend(),
                            [&](const TextInspectionChunkSpan& span) { return span.itemID == prepared.id; }),
              prepared.playbackChunks.size());
    EXPECT_EQ(liveTextInspectionRequest(state()), after) << "cached while the current read stays";

    // The stored read, once it is the current one, is read back for the projection.
    play({first.updatingPlaybackState(PlaybackTimelineState::past, std::nullopt),
          prepared.updatingPlaybackState(PlaybackTimelineState::past, std::nullopt),
          last.updatingPlaybackState(PlaybackTimelineState::playing, std::nullopt)},
         last.id);
    const auto end = liveTextInspectionRequest(state());
    EXPECT_TRUE(shows(*end, last));
    EXPECT_FALSE(shows(*end, prepared));
    // The count covers all the projections of this test: the earlier ones showed the stored read
    // from its preview, and only the last one fetched it.
    EXPECT_EQ(loads(), 1);
}

} // namespace
} // namespace vz::test
