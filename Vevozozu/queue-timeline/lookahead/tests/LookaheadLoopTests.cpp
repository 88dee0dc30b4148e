/*
 * Checks when a lookahead run starts, pauses, ends or is cancelled, and what it leaves in the
 * queue, the speech service and the status texts. The tests queue items with playing(), schedule a
 * run, move the manual clock and drain the loop before reading results. Audio ahead is the
 * prepared audio from the current item on, less what the listener has heard; a run pauses at 60 s
 * and a waiting lookahead resumes only below 45 s. A synthesis takes 1 s of loop time by default,
 * whatever length of audio it yields, so the two times have to be kept apart.
 */
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/lookahead/tests/LookaheadFixture.h"

namespace vz::test {
namespace {

using S = PlaybackTimelineState;
using Prep = QueueItemPreparationState;

TEST_F(LookaheadTest, PreparesUntilAMinuteIsReadyAheadAndResumesBelowFortyFiveSeconds)
{
    playing({item(2, 2, S::playing), item(8, 0)}); // 20 s ahead; every chunk brings 10 s more
    lookahead->scheduleQueueLookaheadIfNeeded(queued(0).id);
    // Ten seconds of loop time would be enough for all eight chunks at 1 s each. Stopping at four
    // therefore comes from the audio ahead: 20 + 4 × 10 = 60 s.
    executor.advance(10);
    executor.runUntilIdle();
    EXPECT_EQ(preparedChunks(1), 4);
    EXPECT_EQ(speech->maxInFlight, 1);
    EXPECT_TRUE(lookahead->isWaitingForResume());
    EXPECT_FALSE(running());
    // A pause ends the task and clears the item in work; the waiting flag is all that tells it
    // from a finished run.
    EXPECT_FALSE(work().queueLookaheadItemID());
    EXPECT_EQ(queued(1).preparationState, Prep::preparedAhead);
    EXPECT_EQ(speech->calls, QStringList{QStringLiteral("prepare tindrel af_sarah 1")});

    listenedFor(15.0); // 45.0 s ahead
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    EXPECT_FALSE(running());
    // 60 - 15.1 leaves 44.9 s, just under the threshold. Exactly 45.0 s, tried above, does not
    // resume, so the comparison is strict.
    listenedFor(15.1);
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    EXPECT_TRUE(running());
    executor.runUntilIdle();
    EXPECT_EQ(queued(1).preparationState, Prep::preparingNext);
    executor.advance(10);
    executor.runUntilIdle();
    EXPECT_EQ(preparedChunks(1), 6); // 44.9 s, 54.9 s, then 64.9 s pauses again
    // A new run prepares the engine for its first batch again.
    EXPECT_EQ(speech->calls.size(), 2);
}

TEST_F(LookaheadTest, WithNothingLeftTheRunEndsAndStopsWaitingForResume)
{
    // Two single chunks bring 20 s up to only 40 s, so the run cannot end by reaching a minute. It
    // has to move on from the first item to the second and then find nothing more to do.
    playing({item(2, 2, S::playing), item(1, 0), item(1, 0)});
    // Sets the waiting flag by hand, so the last checks show that running out of chunks clears it.
    lookahead->waitForBufferToDrain(); // 20 s ahead: below the resume threshold
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.advance(5);
    executor.runUntilIdle();
    EXPECT_EQ(preparedChunks(1), 1);
    EXPECT_EQ(preparedChunks(2), 1);
    EXPECT_FALSE(running());
    EXPECT_FALSE(lookahead->isWaitingForResume());
    EXPECT_FALSE(work().queueLookaheadItemID());
    EXPECT_EQ(queued(1).preparationState, Prep::preparedAhead);
    EXPECT_EQ(queued(2).preparationState, Prep::preparedAhead);
    // The prepared chunks are the speech service's files, measured as it measured them.
    EXPECT_EQ(queued(2).playbackChunks[0].retainedAudioURL, QUrl::fromLocalFile(speech->files[1]));
    EXPECT_EQ(queued(2).playbackChunks[0].actualDurationSeconds, 10.0);
}

TEST_F(LookaheadTest, ACancelledRunRecordsNothingAndItsSuccessorDoesNotRunBesideIt)
{
    playing({item(2, 2, S::playing), item(3, 0)});
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.runUntilIdle();
    // Makes sure the cancel lands while chunk 0 is being synthesised; with nothing in flight the
    // test would prove little.
    ASSERT_EQ(speech->inFlight, 1);
    lookahead->cancelQueueLookahead(); // a seek, a start of that item, a voice change
    EXPECT_FALSE(running());
    EXPECT_EQ(queued(1).preparationState, Prep::idle);
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    // Keeps a copy of the handle, since the state lets go of its own when the run ends and the
    // test still has to ask whether this run finished.
    const auto successor = work().queueLookaheadTask();
    // Half a second is less than one synthesis, so no chunk of the successor can be ready yet. A
    // recorded chunk here could only come from the cancelled run.
    executor.advance(0.5);
    executor.runUntilIdle();
    EXPECT_EQ(speech->maxInFlight, 1);
    EXPECT_EQ(preparedChunks(1), 0);
    executor.advance(5);
    executor.runUntilIdle();
    EXPECT_EQ(preparedChunks(1), 3);
    EXPECT_EQ(speech->maxInFlight, 1);
    EXPECT_EQ(speech->finished, (QList<qint64>{0, 1, 2})); // chunk 0 once, by the successor
    EXPECT_TRUE(successor.isDone());
    EXPECT_FALSE(running());
}

TEST_F(LookaheadTest, AChunkFinishingAfterItsCancelIsDeletedBeforeTheSuccessorStarts)
{
    // The sleep is shielded from cancellation, so the cancelled chunk still finishes at 1 s and
    // writes its file.
    speech->ignoresCancellation = true;
    playing({item(2, 2, S::playing), item(2, 0)});
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.runUntilIdle();
    lookahead->cancelQueueLookahead();
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.advance(0.5);
    EXPECT_EQ(speech->syntheses.size(), 1); // the successor waits for the cancelled run to end
    // The clock now stands at 1.1 s. The late chunk finished at 1 s, its file was deleted without
    // being recorded, and the successor then began its own synthesis, the second in the list.
    executor.advance(0.6);
    ASSERT_EQ(speech->files.size(), 1);
    // The fake's list keeps the path after deletion, which lets the test look for the file on
    // disk.
    EXPECT_FALSE(QFile::exists(speech->files[0]));
    EXPECT_EQ(preparedChunks(1), 0);
    EXPECT_EQ(speech->syntheses.size(), 2);
    executor.advance(5);
    executor.runUntilIdle();
    EXPECT_EQ(preparedChunks(1), 2);
    EXPECT_EQ(speech->maxInFlight, 1);
}

TEST_F(LookaheadTest, ChunksOfAnItemThatLeftTheQueueAreDeletedAndTheNextItemIsPrepared)
{
    playing({item(2, 2, S::playing), item(3, 0), item(1, 0)});
    const QUuid leaving = queued(1).id;
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    // Chunk 0 of the leaving item is now in flight. Removing the item before this point would
    // leave no orphaned file to delete.
    executor.runUntilIdle();
    auto items = state->queue().queueItems();
    items.removeAt(1);
    state->queue().setQueueItems(items);
    executor.advance(1);
    executor.runUntilIdle();
    ASSERT_FALSE(speech->files.isEmpty());
    EXPECT_FALSE(QFile::exists(speech->files[0]));
    // Index 1 now holds the item that stood third, so the count at the end is about that item.
    EXPECT_NE(queued(1).id, leaving);
    executor.advance(5);
    executor.runUntilIdle();
    EXPECT_EQ(preparedChunks(1), 1);
}

TEST_F(LookaheadTest, TheRunEndsWhereItMayNotGoOn)
{
    // recorded is the number of chunks kept and settled the state the item is left in: idle when
    // it gained no audio, preparedAhead when it kept at least one chunk.
    struct Case {
        const char* name;
        std::function<void(LookaheadTest&)> beforeStart;
        std::function<void(LookaheadTest&)> whileSynthesizing;
        qsizetype recorded;
        Prep settled;
    };
    // The last two cases change the state at 0.5 s, halfway through chunk 0. That chunk still
    // finishes at 1 s and is recorded, because its item remains in the queue, but no further chunk
    // follows.
    const Case cases[] = {
        {"the engine cannot be prepared",
         [](LookaheadTest& t) { t.speech->prepareFails = true; },
         {},
         0,
         Prep::idle},
        {"a chunk fails",
         [](LookaheadTest& t) { t.speech->failingChunks = {1}; },
         {},
         1,
         Prep::preparedAhead},
        {"a stop is pending",
         {},
         [](LookaheadTest& t) { t.state->playback().setIsExplicitPlaybackStopPending(true); },
         1,
         Prep::preparedAhead},
        {"another item plays",
         {},
         [](LookaheadTest& t) { t.state->timeline().setCurrentPlaybackItemID(QUuid::createUuid()); },
         1,
         Prep::preparedAhead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds new speech, state, host and lookahead, so a failure set for one case does not
        // reach the next. The case's own lever must be set after this.
        SetUp();
        // Four chunks would bring 20 s exactly to 60 s, so a run that wrongly went on would record
        // four instead of the expected none or one.
        playing({item(2, 2, S::playing), item(4, 0)});
        // With the flag set beforehand and 20 s ahead, the run may still start, and the last check
        // can show that these endings leave the flag alone.
        lookahead->waitForBufferToDrain();
        if (c.beforeStart)
            c.beforeStart(*this);
        lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
        executor.advance(0.5);
        if (c.whileSynthesizing)
            c.whileSynthesizing(*this);
        executor.advance(5);
        executor.runUntilIdle();
        EXPECT_EQ(preparedChunks(1), c.recorded);
        EXPECT_EQ(queued(1).preparationState, c.settled);
        EXPECT_FALSE(running());
        EXPECT_FALSE(work().queueLookaheadItemID());
        EXPECT_TRUE(lookahead->isWaitingForResume()); // only a pause or nothing left changes it
        TearDown();
    }
}

TEST_F(LookaheadTest, APlaylistItemIsBroughtUpToDateOnceBeforeItsChunksArePlanned)
{
    QueueItem next = item(2, 0);
    // The queue holds a copy of next with the same id, and the playlist segment below refers to
    // the item by that id.
    playing({item(2, 2, S::playing), next});
    const auto playlistItem = PlaylistItem::make(
        QUuid::createUuid(), 0, QStringLiteral("A read"), ContentSource::clipboard, std::nullopt,
        executor.wallClock(), {PlaylistSegment{next.id, 0, QStringLiteral("text"), std::nullopt, 20}});
    state->playlist().setPlaylistItems({*playlistItem});
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.advance(5);
    executor.runUntilIdle();
    // One restore for two chunks: it happens per item, not per chunk.
    EXPECT_EQ(host->restored, 1);
    EXPECT_TRUE(queued(1).playbackSettingsLocked);
    EXPECT_EQ(preparedChunks(1), 2);

    // A restore that fails says so and stops the lookahead until the next schedule.
    SetUp();
    next = item(2, 0);
    playing({item(2, 2, S::playing), next});
    const auto failing = PlaylistItem::make(
        QUuid::createUuid(), 0, QStringLiteral("A read"), ContentSource::clipboard, std::nullopt,
        executor.wallClock(), {PlaylistSegment{next.id, 0, QStringLiteral("text"), std::nullopt, 20}});
    state->playlist().setPlaylistItems({*failing});
    // Set after SetUp, which made a new host; on the old one it would have no effect.
    host->restoreFails = true;
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.advance(5);
    executor.runUntilIdle();
    // The restore comes before any chunk is planned, so its failure means that nothing was
    // synthesised.
    EXPECT_TRUE(speech->syntheses.isEmpty());
    EXPECT_FALSE(running());
    // The playback status stays general, while the interaction status carries the error's own
    // message.
    EXPECT_EQ(state->status().playbackStatus(), QStringLiteral("Could not prepare the next Playlist item."));
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral("Playlist lookahead preparation failed: The manifest is damaged."));
}

TEST_F(LookaheadTest, WorkersShrinkAsAudioPilesUpAndAPauseLeavesOneWorker)
{
    speech->chunkDurationSeconds = 2;
    QueueItem next = item(40, 0, S::upNext, pocket);
    next.voiceID = QStringLiteral("pocket_custom:v");
    playing({item(1, 1, S::playing), next}); // 10 s ahead; each chunk 2 s more
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    // Even a single worker needs only 25 s for the 25 chunks that lead from 10 s to 60 s. With 40
    // chunks queued, the run stops for the pause and not for lack of work.
    executor.advance(30);
    executor.runUntilIdle();
    // Three at once after preparation; at 22 s (seven chunks) the second hit shrinks to two, at 30 s the
    // second hit at two (after the cool-down) to one; one worker runs on to 60 s.
    EXPECT_EQ(speech->calls, (QStringList{QStringLiteral("prepare pocket_tts_mlx pocket_custom:v 3"),
                                          QStringLiteral("workers 2 pocket_tts_mlx"),
                                          QStringLiteral("workers 1 pocket_tts_mlx")}));
    EXPECT_EQ(speech->maxInFlight, 3);
    EXPECT_EQ(preparedChunks(1), 25);
    // The engine was already down to one worker when the pause came, so the calls above hold no
    // second reset.
    EXPECT_TRUE(lookahead->isWaitingForResume());
}

TEST_F(LookaheadTest, APauseWithSeveralWorkersResetsTheEngineToOne)
{
    QueueItem next = item(10, 0, S::upNext, pocket);
    next.voiceID = QStringLiteral("pocket_custom:v");
    playing({item(3, 3, S::playing), next}); // 30 s ahead, three chunks of 10 s reach 60 s
    // All three chunks start together and finish at 1 s, taking the audio from 30 s straight to 60
    // s. The pause therefore arrives with three workers still set, and the engine goes from three
    // to one without passing two.
    lookahead->scheduleQueueLookaheadIfNeeded(std::nullopt);
    executor.advance(5);
    executor.runUntilIdle();
    EXPECT_EQ(speech->calls, (QStringList{QStringLiteral("prepare pocket_tts_mlx pocket_custom:v 3"),
                                          QStringLiteral("workers 1 pocket_tts_mlx")}));
    EXPECT_EQ(preparedChunks(1), 3);
    EXPECT_TRUE(lookahead->isWaitingForResume());
}

} // namespace
} // namespace vz::test
