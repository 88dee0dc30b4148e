// Read start over the real timeline: its reads reach the coordinator one after another, with their
// replay-audio cache files, and the chunks that come back land in the cache.

#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include <QFile>
#include <QTemporaryDir>

namespace vz::test {
namespace {

namespace E = ReadNowPlaybackEvents;

class ReadStartTimelineTest : public ReadStartTest {
protected:
    ReadStartTimelineTest()
    {
        replayCacheStore = cache;
        chooser->available = false; // later reads queue behind the first
    }
    void SetUp() override
    {
        ReadStartTest::SetUp();
        coordinator->startsSessions = false; // the test plays the coordinator's part
    }

    bool startRead(const QString& text)
    {
        return run(readStart->startReadNow(text, ContentSource::clipboard, std::nullopt, std::nullopt,
                                           std::nullopt, ReadActionOrigin::currentWindow)) ==
               ReadNowPlaybackAdmission::admitted;
    }

    QTemporaryDir library;
    std::shared_ptr<PlaylistAudioCacheStore> cache =
        std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(library.path()));
    QueueItem live(const QUuid& id) const
    {
        for (const QueueItem& item : state->queue().queueItems())
            if (item.id == id)
                return item;
        return {};
    }
};

TEST_F(ReadStartTimelineTest, ReadsPlayOneAfterAnotherWithTheirCacheFiles)
{
    ASSERT_TRUE(
        startRead(QStringLiteral("The first read of three plays at once. Its second sentence is long enough "
                                 "to be a chunk of its own, after the short opening chunk.")));
    ASSERT_TRUE(startRead(QStringLiteral("The second read waits.")));
    ASSERT_TRUE(startRead(QStringLiteral("The third read waits too.")));
    const auto items = state->queue().queueItems();
    ASSERT_EQ(items.size(), 3);
    ASSERT_EQ(coordinator->enqueued.size(), 1); // the others wait their turn on the timeline

    const auto& first = coordinator->enqueued[0].plan;
    ASSERT_GE(items[0].playbackChunks.size(), 2);
    EXPECT_EQ(first.request.text, items[0].fullText);
    EXPECT_EQ(qsizetype(first.outputURLsByChunkIndex.size()), items[0].playbackChunks.size());
    EXPECT_TRUE(first.outputURLGate);
    EXPECT_TRUE(replayCache().hasPlaylistAudioCacheWriteGate(items[0].id));
    EXPECT_TRUE(replayCache().plannedEntryIDs().contains(items[0].id));

    send(E::SessionStarting{first.displayTotalChunks});
    // The engine wrote chunk 1 where the cache asked; chunk 0's audio went elsewhere, which the cache
    // refuses.
    const QUrl target = first.outputURLsByChunkIndex.at(1);
    QFile written(target.toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    // The cache records each chunk behind the other store writes; its answer comes on a later turn.
    send(E::ChunkReady{2, 2, items[0].playbackChunks[1].text, {QUuid(), 0, target, 24000, 1.25}});
    executor.runUntilIdle();
    EXPECT_FALSE(state->status().interactionStatus().startsWith(QStringLiteral("Playlist audio cache")));
    send(E::ChunkReady{1,
                       2,
                       items[0].playbackChunks[0].text,
                       {QUuid(), 0, QUrl::fromLocalFile(library.filePath("elsewhere.wav")), 24000, 1.0}});
    executor.runUntilIdle();
    EXPECT_TRUE(state->status().interactionStatus().startsWith(
        QStringLiteral("Playlist audio cache update failed: ")));
    EXPECT_EQ(live(items[0].id).playbackChunks[0].actualDurationSeconds,
              1.0); // the item keeps the audio anyway

    send(E::SessionCompleted{first.displayTotalChunks});
    ASSERT_EQ(coordinator->enqueued.size(), 2);
    EXPECT_EQ(coordinator->enqueued[1].plan.request.text, items[1].fullText);
    EXPECT_TRUE(coordinator->enqueued[1].appendsToQueue);
    // The finished read's reservation goes (its targets stay with the item).
    EXPECT_FALSE(replayCache().plannedEntryIDs().contains(items[0].id));
}

TEST_F(ReadStartTimelineTest, AnUnlockedItemIsResolvedForTheSelectedVoiceAndSpeed)
{
    ASSERT_TRUE(
        startRead(QStringLiteral("A saved read. It has a segment in the Playlist with an estimate.")));
    QueueItem item = state->queue().queueItems()[0];
    item.playbackSettingsLocked = false;
    item.voiceID = QStringLiteral("gone_voice");
    state->services().speechSpeeds->setKokoroSpeed(2.0);

    const QueueItem resolved = timeline().resolution().queueItemResolvedForPlayback(item, false).value();
    EXPECT_EQ(resolved.voiceID, QStringLiteral("af_sarah"));
    EXPECT_EQ(resolved.detail, QStringLiteral("Added from clipboard reading."));
    EXPECT_FALSE(resolved.playbackSettingsLocked);
    double planned = 0;
    for (const auto& chunk : resolved.playbackChunks)
        planned += chunk.estimatedDurationSeconds;
    const double segment =
        state->playlist().playlistSegment(item.id).value_or(PlaylistSegment{}).estimatedDurationSeconds;
    EXPECT_NEAR(planned, segment / 2.0, 0.3);

    item.playbackSettingsLocked = true; // a locked item keeps its engine, chunks and (offered) voice
    item.voiceID = QStringLiteral("af_bella");
    const QueueItem locked = timeline().resolution().queueItemResolvedForPlayback(item, false).value();
    EXPECT_EQ(locked.voiceID, QStringLiteral("af_bella"));
    EXPECT_EQ(locked.playbackChunks, item.playbackChunks);
}

} // namespace
} // namespace vz::test
