#include "Vevozozu/playlist/QueueItem.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

QueueItemPlaybackChunk chunk(qint64 id, double estimate, std::optional<double> actual = std::nullopt)
{
    return {id,          QStringLiteral("Chunk %1.").arg(id), estimate, actual, std::nullopt, std::nullopt,
            std::nullopt};
}

QueueItem queueItem(QList<QueueItemPlaybackChunk> chunks,
                    PlaybackTimelineState state = PlaybackTimelineState::upNext)
{
    QueueItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Read");
    item.fullText = QStringLiteral("Chunk 0. Chunk 1. Chunk 2.");
    item.estimatedDurationSeconds = 42;
    item.playbackState = state;
    item.playbackChunks = std::move(chunks);
    return item;
}

WordTimingTimeline timing(qint64 length)
{
    auto timeline = WordTimingTimeline::create(length, 24000, 24000, {{{0, length}, 0, 12000}});
    EXPECT_TRUE(timeline.ok());
    return std::move(timeline).value();
}

PreparedAudioChunk prepared(qint64 index, std::optional<WordTimingTimeline> wordTiming = std::nullopt)
{
    PreparedAudioChunk p;
    p.chunkIndex = index;
    p.audioURL = QUrl::fromLocalFile(QStringLiteral("/tmp/chunk-%1.wav").arg(index));
    p.sampleRate = 24000;
    p.durationSeconds = 2.25;
    p.wordTiming = std::move(wordTiming);
    return p;
}

} // namespace

TEST(QueueItem, ResolvedDuration)
{
    EXPECT_EQ(queueItem({}).resolvedDurationSeconds(), 42.0);
    EXPECT_EQ(queueItem({chunk(0, 1, 2.5), chunk(1, 3.0), chunk(2, 1, 4.0)}).resolvedDurationSeconds(), 9.5);
    EXPECT_EQ(queueItem({chunk(0, 1.5), chunk(1, 2.0)}).resolvedDurationSeconds(), 3.5);
}

TEST(QueueItem, RetainedAudio)
{
    EXPECT_FALSE(queueItem({}).hasRetainedAudio());
    auto item = queueItem({chunk(0, 1), chunk(1, 1)});
    EXPECT_FALSE(item.hasRetainedAudio());
    item.playbackChunks[1].retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a.wav"));
    EXPECT_TRUE(item.hasRetainedAudio());
}

TEST(QueueItem, RecordingAPreparedChunk)
{
    struct Case {
        PlaybackTimelineState state;
        qint64 index;
        QueueItemPreparationState expected;
    } cases[] = {
        {PlaybackTimelineState::upNext, 1, QueueItemPreparationState::preparedAhead},
        {PlaybackTimelineState::upNext, 9, QueueItemPreparationState::preparedAhead},
        {PlaybackTimelineState::playing, 1, QueueItemPreparationState::preparingNext},
        {PlaybackTimelineState::past, 9, QueueItemPreparationState::preparingNext},
    };
    for (const auto& c : cases) {
        const auto item = queueItem({chunk(0, 1), chunk(1, 1)}, c.state)
                              .updatingPreparationState(QueueItemPreparationState::preparingNext);
        const auto updated = item.updatingChunk(c.index, prepared(c.index, timing(9)));
        EXPECT_EQ(updated.preparationState, c.expected) << int(c.state);
        EXPECT_EQ(updated.playbackChunks[0], item.playbackChunks[0]);
        if (c.index == 1) {
            const auto& recorded = updated.playbackChunks[1];
            EXPECT_EQ(recorded.actualDurationSeconds, 2.25);
            EXPECT_EQ(recorded.retainedSampleRate, 24000.0);
            EXPECT_EQ(recorded.retainedAudioURL, prepared(1).audioURL);
            EXPECT_EQ(recorded.retainedWordTiming, timing(9));
            EXPECT_EQ(recorded.text, item.playbackChunks[1].text);
            // Audio without word timing drops the timing recorded before.
            EXPECT_FALSE(updated.updatingChunk(1, prepared(1)).playbackChunks[1].retainedWordTiming);
        } else {
            EXPECT_EQ(updated.playbackChunks, item.playbackChunks);
        }
    }
}

TEST(QueueItem, ChangedCopiesAndEquality)
{
    const auto item = queueItem({chunk(0, 1)});
    const auto playing = item.updatingPlaybackState(PlaybackTimelineState::playing, 0);
    EXPECT_EQ(playing.activeChunkIndex, 0);
    EXPECT_FALSE(
        playing.updatingPlaybackState(PlaybackTimelineState::playing, std::nullopt).activeChunkIndex);

    const QUuid session = QUuid::createUuid(), history = QUuid::createUuid();
    EXPECT_EQ(item.updatingCompletionOwner(ReadNowCompletionOwner::bookReading(session))
                  .completionOwner.bookReadingSessionID(),
              session);
    EXPECT_EQ(item.updatingHistorySourceID(history).updatingHistorySourceID(std::nullopt), item);

    auto other = item;
    other.playbackChunks[0].retainedSampleRate = 24000;
    EXPECT_NE(other, item);
    EXPECT_NE(qHash(other), qHash(item));

    EXPECT_EQ(ReadNowCompletionOwner::bookReading(session), ReadNowCompletionOwner::bookReading(session));
    EXPECT_NE(ReadNowCompletionOwner::bookReading(session), ReadNowCompletionOwner::bookReading(history));
    EXPECT_NE(ReadNowCompletionOwner::bookReading(session), ReadNowCompletionOwner::normal());
    EXPECT_EQ(qHash(ReadNowCompletionOwner::normal()), qHash(ReadNowCompletionOwner::normal()));
}

TEST(QueueItem, StateRawValues)
{
    for (auto state : allPlaybackTimelineStates)
        EXPECT_EQ(playbackTimelineStateFromRawValue(rawValue(state)), state);
    for (auto state : allQueueItemPreparationStates)
        EXPECT_EQ(queueItemPreparationStateFromRawValue(rawValue(state)), state);
    EXPECT_EQ(rawValue(PlaybackTimelineState::upNext), QLatin1String("upNext"));
    EXPECT_EQ(rawValue(QueueItemPreparationState::preparedAhead), QLatin1String("preparedAhead"));
    EXPECT_FALSE(playbackTimelineStateFromRawValue(QStringLiteral("Playing")));
    EXPECT_FALSE(queueItemPreparationStateFromRawValue(QStringLiteral("")));
}
