/*
 * Sends playback events to the timeline as a coordinator would and checks what they do to the
 * queue, history, status texts, lookahead and support capture. Playing an item enqueues a plan
 * under a new attempt, and send hands an event to the handler of the latest plan unless an index
 * picks an earlier one. Events therefore count for the attempt they were issued under. The last
 * test covers reads owned by a Book reading session, whose ends go to that session instead of
 * advancing the queue.
 */
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/tests/BookReadingSessionStandIn.h"
#include "Vevozozu/queue-timeline/tests/TimelineFixture.h"

namespace vz::test {
namespace {

namespace E = ReadNowPlaybackEvents;
using enum PlaybackTimelineState;

// Starts every test with A (chunks of 2 s and 3 s), B (4 s) and C (1 s and 1 s) queued and A's
// plan already enqueued, so counts of enqueued plans begin at one.
class DispatcherTest : public TimelineTest {
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        a = item("A", {2, 3});
        b = item("B", {4});
        c = item("C", {1, 1});
        queue({a, b, c});
        timeline().playQueueItem(a, false, std::nullopt);
    }

    // A missing attempt becomes a null id, so a comparison with a real one fails as a normal
    // expectation.
    QUuid attempt(const QUuid& id) const { return state->timeline().playbackAttemptID(id).value_or(QUuid()); }

    // Copies from set-up: good for ids, titles and texts, but later changes show only through
    // live().
    QueueItem a, b, c;
};

TEST_F(DispatcherTest, SessionStartMakesTheItemCurrentAndInProgress)
{
    send(E::SessionStarting{2});
    EXPECT_EQ(state->timeline().currentPlaybackItemID(), a.id);
    EXPECT_EQ(live(a.id).playbackState, playing);
    EXPECT_EQ(live(b.id).playbackState, upNext);
    EXPECT_EQ(entry(a.id).status, HistoryEntryStatus::inProgress);
    EXPECT_EQ(state->status().captureStatus(), QStringLiteral("Reading typed text with Kokoro."));
    EXPECT_EQ(lookahead->cancels, 1);

    // Chunk numbers in this event start at 1 while the state's indexes start at 0, so chunk 2
    // becomes index 1. The 2.0 s elapsed are the first chunk's length.
    send(E::ChunkPlaying{2, 2, a.playbackChunks[1].text, 3});
    EXPECT_EQ(live(a.id).activeChunkIndex, 1);
    EXPECT_EQ(entry(a.id).resumeChunkIndex, 1);
    EXPECT_EQ(entry(a.id).approximateElapsedSeconds, 2.0);

    PreparedAudioChunk prepared{QUuid(), 0, QUrl::fromLocalFile(QStringLiteral("/tmp/none.wav")), 24000,
                                2.75};
    // The 2.75 s of the prepared audio are stored as the actual duration beside the 3 s estimate.
    send(E::ChunkReady{2, 2, a.playbackChunks[1].text, prepared});
    EXPECT_EQ(live(a.id).playbackChunks[1].actualDurationSeconds, 2.75);
    EXPECT_EQ(live(a.id).playbackChunks[1].retainedSampleRate, 24000);

    // The index in this event starts at 0, so the base offset is the 2 s of the chunk before it.
    // The negative offset is not subtracted, or the result would be 1.5.
    send(E::PlaybackLocationResolved{1, -0.5});
    EXPECT_EQ(state->timeline().currentPlaybackBaseOffsetSeconds(), 2.0);
    // The lookahead is both allowed and scheduled for this item once its last chunk is prepared.
    send(E::AllChunksPrepared{2});
    EXPECT_EQ(lookahead->allowedAfter, a.id);
    EXPECT_EQ(lookahead->scheduled, (QList<std::optional<QUuid>>{a.id}));
}

// Every kind of event of a superseded attempt changes nothing, not even the status texts.
TEST_F(DispatcherTest, EventsOfAStaleAttemptAreDropped)
{
    const ReadNowPlaybackEvent events[] = {
        E::Queued{1},
        E::SessionStarting{2},
        E::ChunkReady{1, 2, "x", {QUuid(), 0, QUrl(), 24000, 1}},
        E::AllChunksPrepared{2},
        E::ChunkPlaying{1, 2, "x", 1},
        E::PlaybackLocationResolved{1, 3},
        E::PlaybackStarved{1, 2},
        E::SessionCompleted{2},
        E::SessionFailed{QStringLiteral("broken")},
        E::SessionInterrupted{},
        E::SessionStopped{},
    };
    timeline().playQueueItem(a, false, std::nullopt); // a newer attempt of the same item
    const auto queueBefore = state->queue().queueItems();
    const auto historyBefore = state->history().historyEntries();
    const QString statusBefore = state->status().playbackStatus();
    const QUuid current = attempt(a.id);
    for (const auto& event : events) {
        // Index 0 is the plan from set-up, whose attempt the second play has replaced.
        send(event, 0);
        EXPECT_EQ(state->queue().queueItems(), queueBefore) << event.index();
        EXPECT_EQ(state->history().historyEntries(), historyBefore) << event.index();
        EXPECT_EQ(state->status().playbackStatus(), statusBefore) << event.index();
        EXPECT_EQ(attempt(a.id), current) << event.index();
    }
    // The plan from set-up and the replay. A completion that got through would have advanced to B
    // and made it three.
    EXPECT_EQ(coordinator->enqueued.size(), 2);
}

TEST_F(DispatcherTest, CompletionAdvancesToTheNextItemUnderANewAttempt)
{
    send(E::SessionStarting{2});
    // The history takes this measured time as the actual duration, not the 5 s that the chunks add
    // up to.
    timeline().history().addMeasuredPlaybackDuration(4.5, a.id);
    send(E::SessionCompleted{2});
    EXPECT_EQ(entry(a.id).status, HistoryEntryStatus::completed);
    EXPECT_EQ(entry(a.id).actualDurationSeconds, 4.5);
    EXPECT_EQ(live(a.id).playbackState, past);
    EXPECT_EQ(live(a.id).activeChunkIndex, 1);
    EXPECT_FALSE(state->timeline().playbackAttemptID(a.id).has_value());
    ASSERT_EQ(coordinator->enqueued.size(), 2);
    EXPECT_EQ(coordinator->enqueued[1].plan.request.titleOverride, QStringLiteral("B"));
    // An automatic advance appends its plan, and the new attempt's id is the id of that plan's
    // request.
    EXPECT_TRUE(coordinator->enqueued[1].appendsToQueue);
    EXPECT_EQ(attempt(b.id), coordinator->enqueued[1].plan.request.id);
    EXPECT_EQ(state->status().captureStatus(),
              QStringLiteral("Finished reading the latest typed text request."));
    // The outcome is written by work on the executor, so it can be read only after this. It is
    // filed under the item's id, not the attempt's.
    executor.runUntilIdle();
    ASSERT_EQ(supportCapture->outcomes.size(), 1);
    EXPECT_EQ(supportCapture->outcomes[0].readID, a.id);
    EXPECT_EQ(supportCapture->outcomes[0].outcome, SupportCaptureOutcome::completed);
}

TEST_F(DispatcherTest, CompletingTheLastItemClearsTheTimeline)
{
    const QUuid sessionID = QUuid::createUuid();
    state->history().setHistorySessions(
        {HistoryReadSession{sessionID, QStringLiteral("S"), executor.wallClock()}});
    auto entries = state->history().historyEntries();
    // A single entry joins the session, so the session's completion checked at the end depends on
    // that entry alone.
    entries.last().sessionID = sessionID;
    state->history().setHistoryEntries(entries);
    timeline().positions().setInitialPlaybackLocation(c.id, ReadNowPlaybackLocation{c.id, 1, 3});

    // The list names the item expected next: ending A enqueues B, and ending B enqueues C.
    for (const QueueItem& next : {b, c}) {
        send(E::SessionStarting{1});
        send(E::SessionCompleted{1});
        ASSERT_EQ(coordinator->enqueued.back().plan.request.titleOverride, next.title);
    }
    EXPECT_EQ(coordinator->enqueued.back().plan.displayChunkOffset, 1); // C starts at its recorded location
    send(E::SessionStarting{1});
    send(E::SessionCompleted{1});
    // Still the plans of A, B and C. With nothing left to play, the queue is emptied of its past
    // items too.
    EXPECT_EQ(coordinator->enqueued.size(), 3);
    EXPECT_TRUE(state->queue().queueItems().isEmpty());
    EXPECT_FALSE(state->timeline().currentPlaybackItemID());
    EXPECT_EQ(entry(c.id).status, HistoryEntryStatus::completed);
    EXPECT_EQ(timeline().history().historySession(sessionID)->status, HistoryReadSessionStatus::completed);
}

TEST_F(DispatcherTest, TerminalEventsReleaseTheAttemptExceptAnInterruption)
{
    const struct {
        ReadNowPlaybackEvent event;
        bool keepsAttempt;
    } cases[] = {
        {E::SessionFailed{QStringLiteral("engine failed")}, false},
        {E::SessionStopped{}, false},
        {E::SessionInterrupted{}, true},
    };
    for (const auto& c : cases) {
        timeline().playQueueItem(a, false, std::nullopt);
        send(E::SessionStarting{2});
        // Set only so that its removal by the terminal event can be seen.
        timeline().history().setMeasuredPlaybackDuration(1, a.id);
        // Read after the session start, because a start cancels the lookahead as well and would
        // hide a missing cancel here.
        const int cancels = lookahead->cancels;
        send(c.event);
        EXPECT_EQ(state->timeline().playbackAttemptID(a.id).has_value(), c.keepsAttempt) << c.event.index();
        EXPECT_FALSE(timeline().history().measuredPlaybackDuration(a.id)) << c.event.index();
        EXPECT_GT(lookahead->cancels, cancels) << c.event.index();
        // One plan from set-up and one for each row so far: the first row (index 0) expects 1 + 0
        // + 1 = 2. An advance to B would add another.
        EXPECT_EQ(coordinator->enqueued.size(), 1 + (&c - cases) + 1)
            << "no advance after " << c.event.index();
    }
}

TEST_F(DispatcherTest, AnInterruptionBeforeTheSessionStartedConcernsTheCurrentItem)
{
    // The coordinator interrupts B's queued plan before it started while A is current.
    send(E::SessionStarting{2});
    // Appended, so B's plan waits behind A and A stays the current item.
    timeline().playQueueItem(b, true, std::nullopt);
    timeline().history().setMeasuredPlaybackDuration(2, a.id);
    // The event arrives through B's handler, yet the measured time dropped is A's, and B keeps its
    // attempt.
    send(E::SessionInterrupted{});
    EXPECT_FALSE(timeline().history().measuredPlaybackDuration(a.id)); // A was released
    EXPECT_TRUE(state->timeline().playbackAttemptID(b.id).has_value());
}

// Always answers that it is reading, so the timeline finds a live session when a region ends or a
// seek comes.
class ActiveBookSession final : public test::BookReadingSessionStandIn {
public:
    BookReadingPhase phase() const override { return BookReadingPhase::Kind::reading; }
};

// Reads of a Book reading session go back to it when they end; only an explicit stop is the timeline's.
TEST_F(TimelineTest, BookRegionsAreHandedBackToTheirSession)
{
    const QUuid sessionID = QUuid::createUuid();
    state->capture().setActiveBookReadingSession(sessionID, std::make_shared<ActiveBookSession>());
    QueueItem first = item("Page 1", {1}), second = item("Page 2", {1});
    // Both regions name the session by its id, and that id decides later whether an end still
    // belongs to the state's reading.
    first.completionOwner = second.completionOwner = ReadNowCompletionOwner::bookReading(sessionID);
    queue({first, second});
    using Call = RecordingTimelineHost::BookCall;

    timeline().playQueueItem(first, false, std::nullopt);
    send(E::SessionStarting{1});
    send(E::SessionCompleted{1});
    EXPECT_EQ(host->bookCalls, (QList<Call>{{"finished", first.id, {}}}));
    EXPECT_EQ(host->playlistLocations.back(), (RecordingTimelineHost::PlaylistLocation{first.id, 0, false}));
    EXPECT_TRUE(
        state->timeline().playbackAttemptID(first.id).has_value()); // the session decides what follows
    // The second region waits in the queue, but the timeline does not enqueue it by itself.
    EXPECT_EQ(coordinator->enqueued.size(), 1);

    // A failed region stops the preparation of what follows it.
    const int cancels = lookahead->cancels;
    // The attempt outlived the completion, so this further event under it is still accepted.
    send(E::SessionFailed{QStringLiteral("engine failed")});
    EXPECT_EQ(host->bookCalls.back(), (Call{"failed", first.id, "engine failed"}));
    EXPECT_EQ(lookahead->cancels, cancels + 1);
    EXPECT_TRUE(state->timeline().playbackAttemptID(first.id).has_value());
    // Unlike the completion and the failure, a stop does release the attempt.
    send(E::SessionStopped{});
    EXPECT_FALSE(state->timeline().playbackAttemptID(first.id).has_value());
    executor.runUntilIdle();
    // Each end is written for the region's read, the failure with its message.
    ASSERT_EQ(supportCapture->outcomes.size(), 3);
    EXPECT_EQ(supportCapture->outcomes[0].readID, first.id);
    EXPECT_EQ(supportCapture->outcomes[0].outcome, SupportCaptureOutcome::completed);
    EXPECT_EQ(supportCapture->outcomes[1].outcome, SupportCaptureOutcome::failed);
    EXPECT_EQ(supportCapture->outcomes[1].failureDiagnostic, QStringLiteral("engine failed"));
    EXPECT_EQ(supportCapture->outcomes[2].outcome, SupportCaptureOutcome::stopped);

    // A seek to an earlier region pauses the session; one to its last captured region does not. (The stop
    // emptied the timeline.)
    host->bookCalls.clear();
    timeline().insertQueueItem(first, 0);
    timeline().insertQueueItem(second, 1);
    // The first region is not the last captured one, so the session is paused. The seek to the
    // second adds no call.
    timeline().seekTimeline({first.id, 0, std::nullopt}, false);
    EXPECT_EQ(host->bookCalls, (QList<Call>{{"pause", {}, {}}}));
    timeline().seekTimeline({second.id, 0, std::nullopt}, false);
    EXPECT_EQ(host->bookCalls.size(), 1);
    // The clock moves on between the seek and its start event, which gives a delayed seek time to
    // begin its read.
    executor.advance(0.2);
    // The start of the seek's target resumes the session.
    send(E::SessionStarting{1});
    EXPECT_EQ(host->bookCalls, (QList<Call>{{"pause", {}, {}}, {"resume", {}, {}}}));

    // The end of a region whose reading is no longer the state's is not written.
    // Another id with the session still live: only the id tells the readings apart.
    state->capture().setActiveBookReadingSession(QUuid::createUuid(),
                                                 state->capture().activeBookReadingSession());
    // The host is still told that the region finished, but the outcomes stay at three because the
    // region's owner id no longer matches the state's reading.
    send(E::SessionCompleted{1});
    executor.runUntilIdle();
    EXPECT_EQ(host->bookCalls.back().kind, QStringLiteral("finished"));
    EXPECT_EQ(supportCapture->outcomes.size(), 3);
}

} // namespace
} // namespace vz::test
