// Sentence stepping on the state: the origin of a step (pending target, live position, Playlist cursor),
// the targets forward and backward with the 1 s and 0.25 s rules, and what a step does while playing and
// while idle.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/read-actions/SentenceStepping.h"
#include "Vevozozu/read-actions/tests/ReadActionsFixture.h"

using namespace vz;
using namespace vz::test;
using Location = SentenceStepping::Location;

namespace {

struct FakeHost final : SentenceStepHost {
    std::optional<QUuid> seekHandoffID;
    std::optional<PendingSentenceStepTarget> step;
    qint64 chunkIndex = 0;
    QList<std::pair<ReadNowPlaybackLocation, bool>> seeks;
    QList<std::tuple<QUuid, qint64, qint64, double>> cursors;
    QList<ReadNowPlaybackLocation> highlights;
    int idleRefreshes = 0;
    bool seekStartsHandoff = true;

    std::optional<qint64> currentPlaybackChunkIndex(const QueueItem&) const override { return chunkIndex; }
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override
    {
        seeks.push_back({location, preservesPause});
        step.reset();
        if (seekStartsHandoff)
            seekHandoffID = QUuid::createUuid();
    }
    std::optional<QUuid> activeTimelineSeekHandoffID() const override { return seekHandoffID; }
    std::optional<PendingSentenceStepTarget> pendingSentenceStepTarget() const override { return step; }
    void rememberSentenceStep(const PendingSentenceStepTarget& target) override { step = target; }
    void markSentenceStepSessionStarted(const std::optional<QUuid>& handoff) override
    {
        if (step && handoff == step->seekHandoffID)
            step->sessionStarted = true;
    }
    void forgetSentenceStep() override { step.reset(); }
    void recordPlaylistLocation(const QUuid& segment, qint64 offset, qint64 chunk, double seconds) override
    {
        cursors.push_back({segment, offset, chunk, seconds});
    }
    void refreshIdleReadNowTransport() override { ++idleRefreshes; }
    void applyWordHighlight(const ReadNowPlaybackLocation& location) override
    {
        highlights.push_back(location);
    }
    void syncMiniStripLiveLocation(const ReadNowPlaybackLocation&) override {}
    QString refreshPlayer() override { return QStringLiteral("detail line"); }
};

class SentenceSteppingTest : public ReadActionsTest {
protected:
    void SetUp() override
    {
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
        item.fullText = QStringLiteral("One two. Three four. Five six. Seven.");
        state().queue().setQueueItems({item});
        state().timeline().setCurrentPlaybackItemID(itemID);
        // Idle until a test says the timeline plays.
        auto metrics = state().queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = false;
        state().queue().setQueueTransportMetrics(metrics);
    }
    void playingAt(qint64 chunk, double seconds)
    {
        auto metrics = state().queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = true;
        state().queue().setQueueTransportMetrics(metrics);
        host.chunkIndex = chunk;
        state().timeline().setCurrentPlaybackBaseOffsetSeconds(seconds);
    }
    SentenceStepping& stepping()
    {
        if (!m_stepping)
            m_stepping = std::make_unique<SentenceStepping>(state(), host);
        return *m_stepping;
    }
    std::optional<Location> target(qint64 count)
    {
        return stepping().sentenceStepTarget(*QueueViews::currentQueueItem(state()), count);
    }

    const QUuid itemID = QUuid::createUuid();
    FakeHost host;

private:
    std::unique_ptr<SentenceStepping> m_stepping;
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
    stepping().stepSentence(-1);
    ASSERT_EQ(host.seeks.size(), 1);
    EXPECT_EQ(host.seeks[0].first, (ReadNowPlaybackLocation{itemID, 1, std::nullopt})); // offset 0: no index
    EXPECT_TRUE(host.seeks[0].second);                                                  // the pause is kept
    ASSERT_TRUE(host.step);
    EXPECT_DOUBLE_EQ(host.step->elapsedSeconds, 4.0); // where the timeline's playing offset moves
    EXPECT_EQ(state().player().readNowOverlayDetail(), QStringLiteral("detail line"));

    stepping().stepSentence(-1); // from (1,0) at 4 s, not from the old position
    ASSERT_EQ(host.seeks.size(), 2);
    EXPECT_EQ(host.seeks[1].first, (ReadNowPlaybackLocation{itemID, 0, 9}));

    // The session starts, then its chunk plays: the live position is the origin again.
    const auto handoff = host.seekHandoffID;
    stepping().markPendingSentenceStepSessionStarted(QUuid::createUuid());
    EXPECT_FALSE(host.step->sessionStarted);
    stepping().markPendingSentenceStepSessionStarted(handoff);
    EXPECT_TRUE(host.step->sessionStarted);
    host.seekHandoffID.reset();
    EXPECT_TRUE(stepping().pendingSentenceStepTarget(itemID)); // a started target outlives its hand-off
    stepping().clearPendingSentenceStepTarget(QUuid::createUuid());
    EXPECT_TRUE(host.step);
    stepping().clearPendingSentenceStepTarget(itemID);
    EXPECT_FALSE(host.step);
}

TEST_F(SentenceSteppingTest, SeekWithoutANewHandoffStoresNothing)
{
    playingAt(0, 0.5);
    host.seekStartsHandoff = false;
    stepping().stepSentence(1);
    EXPECT_EQ(host.seeks.size(), 1);
    EXPECT_FALSE(host.step);
}

TEST_F(SentenceSteppingTest, IdleStepMovesTheCursorWithoutPlaying)
{
    PlaylistPlaybackLocation cursor;
    cursor.segmentID = itemID;
    cursor.chunkIndex = 5; // clamped to the last chunk
    cursor.sourceUTF16Index = 3;
    state().playlist().setCurrentPlaylistLocation(cursor);
    stepping().stepSentence(1);
    EXPECT_TRUE(host.seeks.isEmpty());
    ASSERT_EQ(host.cursors.size(), 1);
    EXPECT_EQ(host.cursors[0], std::make_tuple(itemID, qint64(10), qint64(1), 6.5));
    EXPECT_EQ(host.idleRefreshes, 1);
    EXPECT_EQ(host.highlights, (QList<ReadNowPlaybackLocation>{{itemID, 1, 10}}));

    cursor.chunkIndex = 0;
    cursor.sourceUTF16Index = 2;
    state().playlist().setCurrentPlaylistLocation(cursor);
    stepping().stepSentence(-1);
    EXPECT_EQ(std::get<1>(host.cursors.back()), 0); // offset 0 is recorded
}

TEST_F(SentenceSteppingTest, NothingToStepIn)
{
    state().playback().setIsExplicitPlaybackStopPending(true);
    EXPECT_FALSE(stepping().canStepToNextSentence());
    stepping().stepSentence(1);
    EXPECT_TRUE(host.cursors.isEmpty());
    state().playback().setIsExplicitPlaybackStopPending(false);
    QueueItem empty;
    empty.id = itemID;
    empty.playbackState = PlaybackTimelineState::playing;
    state().queue().setQueueItems({empty});
    EXPECT_FALSE(stepping().canStepToNextSentence());
    EXPECT_FALSE(stepping().canStepToPreviousSentence());
}

} // namespace
