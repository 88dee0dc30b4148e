// The live queue's request: the cache by timeline and revision, the presentation identity, the panel
// snapshot's metadata line and the read spans with their Playlist positions.

#include "TextInspectionTestSupport.h"

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/text-inspection/TextInspectionProjection.h"

namespace vz::test {
namespace {

class ProjectionTest : public TextInspectionTest {
protected:
    void queue(QList<QueueItem> items) { state().queue().setQueueItems(std::move(items)); }
    TextInspection& inspection() { return state().textInspection(); }
};

TEST_F(ProjectionTest, TheCachedRequestLastsUntilTheRevisionOrTheTimelineMoves)
{
    queue({queueItem(uuid(1), PlaybackTimelineState::playing,
                     sentenceChunks(QStringLiteral("Full text of the item.")))});
    const QUuid timeline = inspection().renewTextInspectionPlaybackTimelineID();
    const auto first = liveTextInspectionRequest(state());
    ASSERT_TRUE(first);
    EXPECT_EQ(liveTextInspectionRequest(state()), first) << "the very same object";
    EXPECT_EQ(first->presentationID, timeline);
    EXPECT_EQ(first->snapshot.source, TextInspectionPanelSource::readNow);
    EXPECT_FALSE(first->onPlay);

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
    inspection().setLiveTextInspectionProjectionRevision(revision); // as before the queue emptied
    EXPECT_NE(liveTextInspectionRequest(state()), first);
}

TEST_F(ProjectionTest, TheRequestPlacesEveryChunkAndReadOfTheQueue)
{
    QueueItem a =
        queueItem(uuid(1), PlaybackTimelineState::playing, sentenceChunks(QStringLiteral("One. Two.")));
    a.fullText = QStringLiteral("One. Two.");
    a.playbackChunks[1].retainedWordTiming = wordTiming(QStringLiteral("Two."));
    QueueItem b = queueItem(uuid(2));
    b.fullText = QStringLiteral("Three \U0001F600.");
    queue({a, b});
    state().playlist().setPlaylistItems(
        {playlistItem(uuid(20), {uuid(9)}), playlistItem(uuid(21), {uuid(2)})});
    const auto request = liveTextInspectionRequest(state());
    EXPECT_EQ(request->snapshot.currentText, QStringLiteral("One. Two.\n\nThree \U0001F600."));
    ASSERT_EQ(request->chunkSpans.size(), 3);
    EXPECT_EQ(request->chunkSpans[2].range, (UTF16TextRange{11, 9}));
    EXPECT_EQ(request->wordTimings.keys(), QList<TextInspectionChunkID>{TextInspectionChunkID({uuid(1), 1})});
    ASSERT_EQ(request->currentItemSpans.size(), 2);
    EXPECT_EQ(request->currentItemSpans[0].playlistPosition, std::nullopt) << "no Playlist entry";
    EXPECT_EQ(request->currentItemSpans[1].playlistPosition, 2) << "its entry is second";
}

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

class MetadataTest : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(MetadataTest, JoinsTheNonEmptyParts)
{
    const QueueItemGroup group{uuid(1), GetParam().items};
    const auto snapshot = makeTextInspectionSnapshot(group, TextInspectionPanelSource::queue);
    EXPECT_EQ(snapshot.metadataText, GetParam().expected);
    EXPECT_EQ(snapshot.currentLabel, QStringLiteral("Final Read Text"));
    EXPECT_EQ(snapshot.sourceSystemImage,
              GetParam().items.isEmpty() ? QStringLiteral("text.alignleft") : QStringLiteral("globe"));
}

INSTANTIATE_TEST_SUITE_P(Lines, MetadataTest, ::testing::ValuesIn(metadataCases), caseName);

TEST_F(ProjectionTest, OriginalSpansNeedAnOriginalTextOfEveryRead)
{
    const QueueItemGroup all{uuid(1),
                             {timed(1, 1, {}, QStringLiteral("A")), timed(2, 1, {}, QStringLiteral("B"))}};
    EXPECT_EQ(originalItemSpans(state(), all).size(), 2);
    const QueueItemGroup oneMissing{
        uuid(1), {timed(1, 1, {}, QStringLiteral("A")), timed(2, 1), timed(3, 1, {}, QStringLiteral("C"))}};
    EXPECT_TRUE(originalItemSpans(state(), oneMissing).isEmpty());
    EXPECT_EQ(makeTextInspectionSnapshot(oneMissing, TextInspectionPanelSource::readNow).originalText,
              QStringLiteral("A\n\nC"));
}

} // namespace
} // namespace vz::test
