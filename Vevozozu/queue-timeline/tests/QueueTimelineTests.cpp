/*
 * Drives the queue timeline through inserts, starts, seeks and session events over the fixture's
 * recording coordinator and hand-run executor, then compares the queue, the History and the plans
 * that were handed over. A start goes out at once, or waits on the executor when a voice or a long
 * text has to be resolved first. A seek moves the queue and the History immediately but starts
 * playback only after a settling time, so tests advance the clock before they look for a plan.
 * Session events sent back then end the seek, move on to the next item and update the
 * measurements. Smaller fixtures swap in a failing History store or a real audio cache.
 */
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "Vevozozu/queue-timeline/tests/TimelineFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace vz::test {
namespace {

// Keeps the queue's order, so comparing the result checks places as well as membership.
QList<QUuid> ids(const QList<QueueItem>& items)
{
    QList<QUuid> list;
    for (const QueueItem& item : items)
        list.append(item.id);
    return list;
}

// One state for each item in queue order, so a single comparison shows how past, playing and
// waiting items are laid out.
QList<PlaybackTimelineState> states(const QList<QueueItem>& items)
{
    QList<PlaybackTimelineState> list;
    for (const QueueItem& item : items)
        list.append(item.playbackState);
    return list;
}

using enum PlaybackTimelineState;

TEST_F(TimelineTest, InsertingReplacesTheSameItemAtAClampedIndex)
{
    const QueueItem a = item("A", {1}), b = item("B", {1}), c = item("C", {1});
    timeline().insertQueueItem(a, 0);
    const auto identity = state->textInspection().textInspectionPlaybackTimelineID();
    ASSERT_TRUE(identity);
    // With one item queued, 99 is clamped to the end and -4 to the front, which gives C, A, B.
    timeline().insertQueueItem(b, 99);
    timeline().insertQueueItem(c, -4);
    EXPECT_EQ(ids(state->queue().queueItems()), (QList<QUuid>{c.id, a.id, b.id}));
    // The copy keeps A's id, so inserting it moves A instead of adding a fourth item. A is taken
    // out first, leaving C and B, and index 5 is then clamped to the end.
    QueueItem moved = a;
    moved.title = QStringLiteral("A again");
    timeline().insertQueueItem(moved, 5);
    EXPECT_EQ(ids(state->queue().queueItems()), (QList<QUuid>{c.id, b.id, a.id}));
    EXPECT_EQ(live(a.id).title, QStringLiteral("A again"));
    EXPECT_EQ(state->textInspection().textInspectionPlaybackTimelineID(),
              identity); // only a first item renews it
}

TEST_F(TimelineTest, ResetEmptiesTheTimelineAndForgetsOnlyItsItems)
{
    const QueueItem a = item("A", {1, 1});
    queue({a});
    // An id that is never queued. Its cache mark and its invalidated voice must outlive the reset,
    // which may only forget what belongs to the items it removes.
    const QUuid elsewhere = QUuid::createUuid();
    auto& cacheItems = host->cache.items();
    cacheItems.writeUnderOwnEntry(a.id);
    cacheItems.writeUnderOwnEntry(elsewhere);
    timeline().resolution().invalidateVoiceOf({a.id, elsewhere});
    state->timeline().startPlaybackAttempt(a.id, QUuid::createUuid());
    state->timeline().setCurrentPlaybackItemID(a.id);
    state->timeline().setCurrentPlaybackBaseOffsetSeconds(4);
    // Together with the clear that follows, this amounts to one show of the idle player, and the
    // later clears must not add another.
    timeline().restoreIdlePlaylistPlayerAfterCleanup();

    timeline().clearTimelinePlaybackState();
    EXPECT_TRUE(state->queue().queueItems().isEmpty());
    EXPECT_FALSE(state->queue().queueTransportMetrics().hasActiveTimelinePlayback);
    EXPECT_FALSE(state->timeline().hasPlaybackAttempts());
    EXPECT_FALSE(state->timeline().currentPlaybackItemID());
    EXPECT_EQ(state->timeline().currentPlaybackBaseOffsetSeconds(), 0);
    EXPECT_FALSE(cacheItems.writesUnderOwnEntry(a.id));
    EXPECT_TRUE(cacheItems.writesUnderOwnEntry(elsewhere));
    EXPECT_FALSE(timeline().resolution().isVoiceInvalidated(a.id));
    EXPECT_TRUE(timeline().resolution().isVoiceInvalidated(elsewhere));
    EXPECT_EQ(host->idlePlaylistPlayerShows, 1);
    EXPECT_EQ(lookahead->cancels, 1);

    // The idle Playlist player comes back once; text inspection hears of it only when it showed a chunk map.
    state->textInspection().setActiveChunkIDMap(a.id, TextInspectionChunkIDMap{});
    // The first of the next two clears finds a chunk map and raises the revision by one. The
    // second finds none and must leave it there, so repeated clears cause no needless refresh.
    const auto revision = state->textInspection().liveTextInspectionProjectionRevision();
    timeline().clearTimelinePlaybackState();
    EXPECT_EQ(state->textInspection().liveTextInspectionProjectionRevision(), revision + 1);
    timeline().clearTimelinePlaybackState();
    EXPECT_EQ(state->textInspection().liveTextInspectionProjectionRevision(), revision + 1);
    EXPECT_EQ(host->idlePlaylistPlayerShows, 1);
}

TEST_F(TimelineTest, HistoryCompletionUsesTheMeasuredDurationElseTheChunkMeasurements)
{
    // The chunks' own 9 + 9 seconds differ from the 12.5 measured below, so the check shows which
    // source was used.
    QueueItem measured = item("M", {9, 9});
    QueueItem chunksMeasured = item("C", {1, 1});
    chunksMeasured.playbackChunks[0].actualDurationSeconds = 2.5;
    chunksMeasured.playbackChunks[1].actualDurationSeconds = 3.0;
    QueueItem partly = chunksMeasured;
    // A copy shares its original's id, and queuing it unchanged would replace that item, so it
    // needs an id of its own.
    partly.id = QUuid::createUuid();
    partly.playbackChunks[1].actualDurationSeconds.reset();
    QueueItem replayed = item("R", {1});
    replayed.historySourceID = QUuid::createUuid();
    queue({measured, chunksMeasured, partly, replayed});

    // Zero and negative amounts add nothing, and the two real ones accumulate: 6.25 + 6.25 = 12.5.
    timeline().history().addMeasuredPlaybackDuration(0, measured.id);
    timeline().history().addMeasuredPlaybackDuration(-1, measured.id);
    timeline().history().addMeasuredPlaybackDuration(6.25, measured.id);
    timeline().history().addMeasuredPlaybackDuration(6.25, measured.id);
    for (const QueueItem& done : {measured, chunksMeasured, partly, replayed})
        timeline().history().markHistoryEntryCompleted(done.id);

    EXPECT_EQ(entry(measured.id).actualDurationSeconds, 12.5);
    // Without a measurement of the session the chunks are added up, 2.5 + 3.0 = 5.5, but only if
    // each of them is measured. The partly measured item gets no duration, not the misleading 2.5.
    EXPECT_EQ(entry(chunksMeasured.id).actualDurationSeconds, 5.5);
    EXPECT_EQ(entry(partly.id).actualDurationSeconds, std::nullopt);
    EXPECT_EQ(entry(*replayed.historySourceID).status, HistoryEntryStatus::completed); // the source's entry
    EXPECT_EQ(entry(measured.id).completedAt, QStringLiteral("Played"));
}

TEST_F(TimelineTest, AResumePointIsThePlayingPlaceElseTheActiveChunkElseTheHistorys)
{
    // Chunks of 3, 4 and 5 s; the entries say chunk 2 at 9.5 s.
    const auto entryAt = [](const QueueItem& item) {
        HistoryEntry entry = entryFor(item);
        entry.resumeChunkIndex = 2;
        entry.approximateElapsedSeconds = 9.5;
        return entry;
    };
    // All four items have chunks starting at 0, 3 and 7 seconds and ending at 12, which the
    // expected values below derive from.
    QueueItem playing = item("P", {3, 4, 5}, PlaybackTimelineState::playing);
    playing.activeChunkIndex = 1;
    QueueItem active = item("A", {3, 4, 5});
    active.activeChunkIndex = 1;
    QueueItem waiting = item("W", {3, 4, 5});
    const QueueItem gone = item("G", {3, 4, 5}); // its entry stays, the item left the timeline
    for (const QueueItem& queued : {playing, active, waiting})
        timeline().insertQueueItem(queued, state->queue().queueItems().size());
    state->history().setHistoryEntries({entryAt(playing), entryAt(active), entryAt(waiting), entryAt(gone)});
    // The playing item's active chunk is the second, which ends at 7 seconds, so its expected
    // index of 1 comes from the item and is not worked out from the clamped time.
    state->timeline().setCurrentPlaybackItemID(playing.id);
    state->timeline().setCurrentPlaybackBaseOffsetSeconds(40); // past its end: clamped to its 12 s

    // The rows go down the order of preference. An active chunk 1 gives its start, 3.0, and hides
    // the entry's 9.5. A queued item without an active chunk takes the entry's time but not its
    // chunk index, while an item that has left the queue takes both. An unknown id gives an empty
    // position.
    const struct {
        const char* name;
        QUuid itemID;
        ResumePosition expected;
    } cases[] = {
        {"the playing item, where it plays", playing.id, {1, 12.0}},
        {"a queued item, at its active chunk's start", active.id, {1, 3.0}},
        {"a queued item without one, at its entry's time", waiting.id, {std::nullopt, 9.5}},
        {"an item no longer queued, at its entry's place", gone.id, {2, 9.5}},
        {"an item with neither", QUuid::createUuid(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeline().positions().resumePosition(c.itemID), c.expected) << c.name;
}

TEST_F(TimelineTest, ASessionsMeasurementStartsFromTheAudioTheItemKeeps)
{
    // Three chunks for three situations: measured with audio kept, measured only, and kept only.
    // Just the first has both and counts, which makes 2.5 and not 6.0.
    QueueItem a = item("A", {3, 4, 5});
    a.playbackChunks[0].actualDurationSeconds = 2.5;
    a.playbackChunks[0].retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/kept/0.wav"));
    a.playbackChunks[1].actualDurationSeconds = 3.5; // measured, but its audio is not kept
    a.playbackChunks[2].retainedAudioURL = QUrl::fromLocalFile(QStringLiteral("/kept/2.wav")); // unmeasured
    queue({a});
    // The start opens the attempt that the session event below belongs to. The 30 is set between
    // the two, so it is the session's start that has to replace it.
    timeline().playQueueItem(a, false, std::nullopt);
    timeline().history().setMeasuredPlaybackDuration(30, a.id); // an earlier session's
    send(ReadNowPlaybackEvents::SessionStarting{3});
    EXPECT_EQ(timeline().history().measuredPlaybackDuration(a.id), std::optional(2.5));
}

TEST_F(TimelineTest, SessionTotalsFollowTheirEntries)
{
    const QUuid sessionID = QUuid::createUuid();
    HistoryReadSession session{sessionID, QStringLiteral("Session"), executor.wallClock()};
    state->history().setHistorySessions({session});
    const QueueItem a = item("A", {1}), b = item("B", {1}), c = item("C", {1});
    HistoryEntry ea = entryFor(a, sessionID, 30), eb = entryFor(b, sessionID, 45),
                 ec = entryFor(c, sessionID, 20);
    ea.actualDurationSeconds = 29.0;
    ec.actualDurationSeconds = 19.5;
    state->history().setHistoryEntries({ea, eb, ec});

    // The estimates add up to 30 + 45 + 20 = 95. The second entry has no actual duration, so the
    // session gets none either, where a sum of the other two would pass for the whole.
    timeline().history().refreshHistoryReadSession(sessionID, HistoryReadSessionStatus::interrupted,
                                                   std::nullopt);
    auto refreshed = *timeline().history().historySession(sessionID);
    EXPECT_EQ(refreshed.estimatedDurationSeconds, 95);
    EXPECT_EQ(refreshed.actualDurationSeconds, std::nullopt);
    EXPECT_EQ(refreshed.completedAtDate, std::nullopt); // kept
    // Lets the work begun by the first refresh run out before the second part changes the same
    // entries.
    executor.runUntilIdle();

    // A skip refresh derives the status: completed once every entry is played or skipped.
    timeline().insertQueueItem(a, 0);
    timeline().insertQueueItem(b, 1);
    timeline().insertQueueItem(c, 2);
    // B is marked as played before the skip passes over it, which is what its check below relies
    // on.
    timeline().history().markHistoryEntryCompleted(b.id);
    // Marks the entries ahead of C in the queue and leaves C itself alone. C is therefore still
    // open, and the session stays in progress.
    timeline().history().markHistoryEntriesSkipped(c.id);
    EXPECT_EQ(entry(a.id).status, HistoryEntryStatus::skipped);
    EXPECT_EQ(entry(b.id).completedAt, QStringLiteral("Played")); // a played entry is never skipped
    EXPECT_EQ(timeline().history().historySession(sessionID)->status, HistoryReadSessionStatus::inProgress);
    timeline().history().markHistoryEntriesSkipped(QUuid::createUuid());
    timeline().insertQueueItem(item("D", {1}), 3);
    // D belongs to no session and only serves as a later item to skip to. Passing over C closes
    // the last open entry, so the session becomes completed and gets its completion time.
    timeline().history().markHistoryEntriesSkipped(state->queue().queueItems()[3].id);
    refreshed = *timeline().history().historySession(sessionID);
    EXPECT_EQ(refreshed.status, HistoryReadSessionStatus::completed);
    EXPECT_TRUE(refreshed.completedAtDate);
}

// A History store whose every write fails.
class FailingHistoryStore final : public HistoryEntryStoring {
public:
    int writes = 0;
    HistoryEntryStoreError error{HistoryEntryStoreError::Kind::stepFailed, QStringLiteral("disk full")};
    Result<double, HistoryEntryStoreError> upsertEntry(const HistoryEntry&) override
    {
        // The comma operator counts first and returns the failure second. The other overrides do
        // the same.
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> upsertSession(const HistoryReadSession&) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> updateSession(const QUuid&, HistoryReadSessionStatus,
                                                 const std::optional<QDateTime>&, qint64,
                                                 std::optional<double>) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> markCompleted(const QUuid&, const QDateTime&, const QString&,
                                                 std::optional<double>) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> updateActualDuration(const QUuid&, double) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> markInterrupted(const QUuid&, const QString&, std::optional<qint64>,
                                                   std::optional<double>) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> markStarted(const QUuid&, const QDateTime&, const QString&) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> markSkipped(const QUuid&, const QString&) override
    {
        return ++writes, fail(error);
    }
    Status<HistoryEntryStoreError> updateResumePosition(const QUuid&, std::optional<qint64>,
                                                        std::optional<double>) override
    {
        return ++writes, fail(error);
    }
};

class FailingStoreTest : public TimelineTest {
protected:
    // The member is initialised before the constructor's body although it is declared below it, so
    // the base gets a real store. Doing this in the constructor puts the store in place before
    // gtest calls SetUp.
    FailingStoreTest() { historyStore = store; }
    std::shared_ptr<FailingHistoryStore> store = std::make_shared<FailingHistoryStore>();
};

TEST_F(FailingStoreTest, TheHistoryInMemoryIsUpdatedAnyway)
{
    QueueItem a = item("A", {4, 4});
    queue({a});
    // Two entries that are not in the queue, one with an actual duration of zero and one with a
    // real duration, to show which of them a repair may overwrite.
    HistoryEntry zero = entryFor(item("Z", {1}));
    zero.actualDurationSeconds = 0.0;
    HistoryEntry five = zero;
    five.id = QUuid::createUuid();
    five.actualDurationSeconds = 5.0;
    // The new entries are added to the ones the queue call made, because setting the list replaces
    // it as a whole.
    auto entries = state->history().historyEntries();
    entries << zero << five;
    state->history().setHistoryEntries(entries);

    timeline().history().markHistoryEntryInProgress(a.id);
    timeline().history().recordHistoryResumePosition(a.id, 9);
    // The writes run on the executor, so they are counted only after it is idle. The two marks
    // give two tries, and both fail.
    executor.runUntilIdle();
    EXPECT_EQ(store->writes, 2);
    EXPECT_EQ(entry(a.id).status, HistoryEntryStatus::inProgress);
    // The item has two chunks of 4 seconds, so index 9 becomes 1 and the elapsed time is that
    // chunk's start, 4.0.
    EXPECT_EQ(entry(a.id).resumeChunkIndex, 1); // clamped to the last chunk
    EXPECT_EQ(entry(a.id).approximateElapsedSeconds, 4.0);

    // Three found durations: one for an entry holding zero, one for an entry that already has a
    // duration, and one that is not a number. The zero counts as unknown and becomes 31.0, while
    // 5.0 is kept over the found 8.0.
    auto repair = spawn(executor, timeline().history().repairHistoryDurations(
                                      {{zero.id, 31.0}, {five.id, 8.0}, {a.id, std::nan("")}}));
    executor.runUntilIdle();
    EXPECT_EQ(entry(zero.id).actualDurationSeconds, 31.0);
    EXPECT_EQ(entry(five.id).actualDurationSeconds, 5.0);
    // Only the beginning is compared, because the store's own error text follows it.
    EXPECT_TRUE(state->status().interactionStatus().startsWith(
        QStringLiteral("Original replay found the History duration, but could not save the repair: ")));
}

TEST_F(TimelineTest, PlanStartsAtTheClampedChunkAndReusesRetainedAudio)
{
    QTemporaryDir folder;
    QueueItem a = item("A", {1, 1, 1, 1, 1});
    // Chunks 1 to 3 get files that exist, since retained audio is used only if its file is still
    // there.
    for (qint64 i : {1, 2, 3}) {
        const QString path = folder.filePath(QStringLiteral("%1.wav").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        a.playbackChunks[i].retainedAudioURL = QUrl::fromLocalFile(path);
        a.playbackChunks[i].retainedSampleRate = 24000;
        a.playbackChunks[i].actualDurationSeconds = 1.5;
    }
    // Chunk 3 keeps its duration and sample rate but now points to a file that was never made, so
    // it has to be synthesized again.
    a.playbackChunks[3].retainedAudioURL = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.wav")));
    PlaylistAudioCacheChunkWriteTargets targets;
    // Each chunk gets a target, including those before the start and the one with usable audio, so
    // the plan has to leave some of them out.
    for (qint64 i = 0; i < 5; ++i)
        targets.insert(i, {a.id, i, QUrl::fromLocalFile(folder.filePath(QStringLiteral("t%1.wav").arg(i)))});
    host->cache.items().setWriteTargets(a.id, targets);
    const QUuid request = QUuid::createUuid();

    const auto plan = timeline().makePlaybackPlan(a, request, {a.id, 2, 7});
    ASSERT_TRUE(plan);
    // Starting at chunk 2 of 5 leaves three chunks, which the plan numbers from 0 again: plan
    // index n is the item's chunk n + 2. The offset and the full total are kept for display.
    EXPECT_EQ(plan->displayChunkOffset, 2);
    EXPECT_EQ(plan->displayTotalChunks, 5);
    ASSERT_EQ(plan->chunks.size(), 3);
    EXPECT_EQ(plan->chunks[0].index, 0);
    EXPECT_EQ(plan->chunks[0].text, a.playbackChunks[2].text);
    EXPECT_EQ(plan->chunks[0].phase, ReadNowChunk::Phase::sentence);
    ASSERT_EQ(plan->retainedChunks.size(), 1); // chunk 1 lies before the start, chunk 3's file is gone
    EXPECT_EQ(plan->retainedChunks[0].chunkIndex, 0);
    EXPECT_EQ(plan->retainedChunks[0].requestID, request);
    EXPECT_EQ(plan->retainedChunks[0].durationSeconds, 1.5);
    // Retained audio is never written again.
    EXPECT_EQ(plan->outputURLsByChunkIndex.size(), 2u);
    EXPECT_EQ(plan->outputURLsByChunkIndex.at(1), targets[3].outputURL);
    EXPECT_EQ(plan->initialChunkSourceUTF16Index, 7);
    EXPECT_EQ(plan->request.text, a.fullText);

    // Chunk 7 is clamped to the last one, index 4, so one chunk is left to play.
    const auto past = timeline().makePlaybackPlan(a, request, {a.id, 7, std::nullopt});
    EXPECT_EQ(past->displayChunkOffset, 4);
    EXPECT_EQ(past->chunks.size(), 1);
    // With no text and no chunks there is no last chunk to clamp to. A plan still comes back, with
    // a total of 0 and nothing in it.
    QueueItem empty = item("E", {});
    empty.fullText = QString();
    const auto none = timeline().makePlaybackPlan(empty, request, {empty.id, 3, std::nullopt});
    EXPECT_EQ(none->displayTotalChunks, 0);
    EXPECT_TRUE(none->chunks.isEmpty());
}

TEST_F(TimelineTest, StartingOpensANewAttemptAndTheSpeedOfTheEngine)
{
    QueueItem a = item("A", {1, 1});
    queue({a});
    PlaylistSynthesisSettingsPayload saved;
    // With settings saved for an original replay, the plan has to carry an override.
    host->cache.items().setOriginalReplaySettings(a.id, saved);
    timeline().playQueueItem(a, false, std::nullopt);
    // The item is started a second time while its first attempt is open. The attempt id and the
    // awaited timing must both follow the second request, so that late events of the first are not
    // taken for it.
    timeline().playQueueItem(a, true, std::nullopt);
    ASSERT_EQ(coordinator->enqueued.size(), 2);
    EXPECT_EQ(state->timeline().playbackAttemptID(a.id).value_or(QUuid()),
              coordinator->enqueued[1].plan.request.id);
    EXPECT_TRUE(coordinator->enqueued[1].appendsToQueue);
    EXPECT_TRUE(coordinator->enqueued[1].plan.synthesisSettingsOverride);
    EXPECT_EQ(host->cache.items().speedMultiplier(a.id),
              state->speech().kokoroSpeechSettings().speedMultiplier());
    EXPECT_EQ(state->readTiming().awaitingReadActionTimingAttemptID(),
              coordinator->enqueued[1].plan.request.id);

    // With a stop pending nothing starts.
    state->playback().setIsExplicitPlaybackStopPending(true);
    timeline().playQueueItem(a, false, std::nullopt);
    EXPECT_EQ(coordinator->enqueued.size(), 2);
}

// A start whose voice must be resolved again waits for the loop, and starts only if nothing superseded it.
TEST_F(TimelineTest, ADeferredStartChecksWhatHappenedMeanwhile)
{
    enum class Meanwhile { nothing, explicitStop, newerSeek, itemLeftDuringSeek, itemLeftOutsideSeek };
    // Just one row expects a start and just one expects a message: losing the item during a seek
    // is reported, while a start overtaken by a stop or by a newer seek ends in silence.
    const struct {
        Meanwhile meanwhile;
        bool starts;
        QString status;
    } cases[] = {
        {Meanwhile::nothing, true, {}},
        {Meanwhile::explicitStop, false, {}},
        {Meanwhile::newerSeek, false, {}},
        {Meanwhile::itemLeftDuringSeek, false,
         QStringLiteral("The selected item is no longer available in the playback timeline.")},
        {Meanwhile::itemLeftOutsideSeek, false, {}},
    };
    for (const auto& c : cases) {
        // The rounds share one fixture, so the timeline, the seek, the status and the recorded
        // starts are cleared first. Finishing without a hand-off id ends whatever seek the last
        // round left.
        timeline().clearTimelinePlaybackState();
        timeline().seek().finishTimelineSeek(std::nullopt);
        state->status().setPlaybackStatus({});
        coordinator->enqueued.clear();
        const QueueItem a = item("A", {1}), b = item("B", {1});
        queue({a, b});
        // The invalidated voice is what defers the start. Without it the plan would go out inside
        // the call and nothing could happen in between.
        timeline().resolution().invalidateVoiceOf({b.id});
        std::optional<QUuid> handoff;
        if (c.meanwhile != Meanwhile::itemLeftOutsideSeek && c.meanwhile != Meanwhile::nothing) {
            // A seek in flight whose settling navigation is left to the case.
            timeline().seekTimeline({b.id, 0, std::nullopt}, false);
            // Cancelling only the navigation keeps the hand-off active. A start seen later can
            // then come only from the deferred call and not from the seek itself.
            timeline().seek().cancelTimelineNavigation();
            handoff = timeline().seek().activeTimelineSeekHandoffID();
        }
        // Outside a seek the hand-off is empty, and this is how the two rows where the item leaves
        // come to differ.
        timeline().playQueueItem(b, false, std::nullopt, handoff, true, true);
        EXPECT_TRUE(coordinator->enqueued.isEmpty());
        switch (c.meanwhile) {
        case Meanwhile::nothing:
            break;
        case Meanwhile::explicitStop:
            state->playback().advanceExplicitPlaybackStopGeneration();
            break;
        case Meanwhile::newerSeek:
            // A second seek takes over with a hand-off of its own, so the one held by the deferred
            // start is out of date.
            timeline().seekTimeline({b.id, 0, std::nullopt}, false);
            timeline().seek().cancelTimelineNavigation();
            break;
        case Meanwhile::itemLeftDuringSeek:
        case Meanwhile::itemLeftOutsideSeek:
            // Writes the queue directly, so B disappears without the timeline being told.
            state->queue().setQueueItems({a});
            break;
        }
        executor.runUntilIdle();
        const int index = int(&c - cases);
        EXPECT_EQ(coordinator->enqueued.size(), c.starts ? 1 : 0) << index;
        EXPECT_EQ(state->status().playbackStatus(), c.status) << index;
        // The voice is resolved whether or not the start goes ahead, so the mark is gone in each
        // case and does not defer the next start again.
        EXPECT_FALSE(timeline().resolution().isVoiceInvalidated(b.id)) << index;
        // Only a failed seek clears the timeline and ends the seek.
        const bool failedSeek = c.meanwhile == Meanwhile::itemLeftDuringSeek;
        EXPECT_EQ(state->queue().queueItems().isEmpty(), failedSeek) << index;
        if (failedSeek) {
            EXPECT_FALSE(state->timeline().isTimelineSeekInProgress());
        }
    }
}

// An item of a text too long to cut on the loop is read back and cut on the stores' lane (here the loop's
// next turn) when it is asked to play, and starts then only if nothing came meanwhile: no stop, no other
// item asked to play (a later long one included), and it is still in the queue.
TEST_F(TimelineTest, ALongItemCutOffTheLoopStartsOnlyIfNothingCameMeanwhile)
{
    enum class Meanwhile { nothing, explicitStop, shortItemPlays, laterLongItemPlays, itemLeft };
    // The titles name which start got through. In the two rows where another item plays, that
    // item's title alone must be there, since the long read must not start after it.
    const struct {
        Meanwhile meanwhile;
        QStringList started; // the titles of the plans handed to the coordinator
    } cases[] = {
        {Meanwhile::nothing, {QStringLiteral("Long")}},
        {Meanwhile::explicitStop, {}},
        {Meanwhile::shortItemPlays, {QStringLiteral("Short")}},
        {Meanwhile::laterLongItemPlays, {QStringLiteral("Later")}},
        {Meanwhile::itemLeft, {}},
    };
    // The item is unlocked so that it is cut when asked to play, and the text grows until it is
    // just past the limit for cutting on the loop. A text at the limit or below would be cut at
    // once, and the wait under test would not occur.
    const auto longItem = [](const QString& title) {
        QueueItem item = lockedKokoroItem(title);
        item.playbackSettingsLocked = false;
        QString text;
        while (text.size() <= PlaybackItemResolution::textCutOnTheLoop)
            text += title + QStringLiteral(" goes on, sentence after sentence, for a long while. ");
        item.fullText = text;
        item.estimatedDurationSeconds = 20000;
        return item;
    };
    for (const auto& c : cases) {
        const int index = int(&c - cases);
        timeline().clearTimelinePlaybackState();
        state->status().setPlaybackStatus({});
        coordinator->enqueued.clear();
        const QueueItem shortOne = item("Short", {1}), long1 = longItem(QStringLiteral("Long")),
                        later = longItem(QStringLiteral("Later"));
        queue({shortOne, long1, later});
        // The reference cut, made here in one go. More than one chunk is required, or the
        // comparison below would say little about where the text was divided.
        const QList<QueueItemPlaybackChunk> cutOnTheLoop =
            timeline().resolution().queueItemResolvedForPlayback(long1, true).value().playbackChunks;
        ASSERT_GT(cutOnTheLoop.size(), 1);

        // Still empty right after the call, which shows that the text was not cut inside it.
        timeline().playQueueItem(long1, false, std::nullopt, std::nullopt, true, true);
        EXPECT_TRUE(coordinator->enqueued.isEmpty()) << index;
        switch (c.meanwhile) {
        case Meanwhile::nothing:
            break;
        case Meanwhile::explicitStop:
            state->playback().advanceExplicitPlaybackStopGeneration();
            break;
        case Meanwhile::shortItemPlays:
            // A short item starts within this call, so it is recorded before the long one's cut
            // comes back.
            timeline().playQueueItem(shortOne, false, std::nullopt, std::nullopt, true, true);
            break;
        case Meanwhile::laterLongItemPlays:
            // Now two cuts are pending at once, and only the later request may lead to a start.
            timeline().playQueueItem(later, false, std::nullopt, std::nullopt, true, true);
            break;
        case Meanwhile::itemLeft:
            state->queue().setQueueItems({shortOne, later});
            break;
        }
        // The waiting work, including any that has been overtaken, runs here. Starts are looked at
        // only afterwards.
        executor.runUntilIdle();
        QStringList started;
        for (const auto& enqueued : coordinator->enqueued)
            started << enqueued.plan.request.titleOverride.value_or(QString());
        EXPECT_EQ(started, c.started) << index;
        // Count and last text are compared with the reference, and the queued item must hold the
        // same number of chunks, so what is shown and what is played stay aligned.
        if (c.meanwhile == Meanwhile::nothing) {
            // It plays the cut the loop would have made, locked in the queue with it.
            const auto& plan = coordinator->enqueued.front().plan;
            ASSERT_EQ(plan.chunks.size(), cutOnTheLoop.size()) << index;
            EXPECT_EQ(plan.chunks.back().text, cutOnTheLoop.back().text) << index;
            EXPECT_TRUE(live(long1.id).playbackSettingsLocked) << index;
            EXPECT_EQ(live(long1.id).playbackChunks.size(), cutOnTheLoop.size()) << index;
        }
        // No case leaves a message: a start that was overtaken is not an error.
        EXPECT_TRUE(state->status().playbackStatus().isEmpty()) << index;
    }
}

TEST_F(TimelineTest, WorkLeftPendingEndsQuietlyWithTheTimeline)
{
    const QueueItem a = item("A", {1}), b = item("B", {1});
    queue({a, b});
    // Leaves two kinds of work waiting: a start for A, deferred by its voice, and a seek to B that
    // is still settling.
    timeline().resolution().invalidateVoiceOf({a.id});
    timeline().playQueueItem(a, false, std::nullopt);
    timeline().seekTimeline({b.id, 0, std::nullopt}, false);
    // The timeline goes away before either has run. Advancing the clock then wakes them, and they
    // must end without touching it. The coordinator belongs to the fixture and can still be asked.
    host.reset();
    executor.advance(1);
    EXPECT_TRUE(coordinator->enqueued.isEmpty());
}

TEST_F(TimelineTest, SeekMovesThePlayingItemAndRecordsThePosition)
{
    QueueItem a = item("A", {1, 1}), b = item("B", {1, 1, 1}), c = item("C", {1});
    // The first chunk's measured 4.0 replaces its estimate of 1 and the second counts with its
    // estimate of 3.5, so chunk 2 starts at 7.5.
    b.playbackChunks[0].actualDurationSeconds = 4.0;
    b.playbackChunks[1].estimatedDurationSeconds = 3.5;
    queue({a, b, c});
    // The scrub shown points to chunk 0 of B, and the seek below goes to chunk 2, so it no longer
    // matches.
    state->playerTransport().setOverlayCommittedScrubPresentation(OverlayScrubPreview{b.id, {b.id, 0, {}}});

    timeline().seekTimeline({b.id, 2, std::nullopt}, false);
    EXPECT_EQ(states(state->queue().queueItems()), (QList<PlaybackTimelineState>{past, playing, upNext}));
    EXPECT_EQ(live(b.id).activeChunkIndex, 2);
    EXPECT_EQ(state->timeline().currentPlaybackItemID(), b.id);
    EXPECT_EQ(state->timeline().currentPlaybackBaseOffsetSeconds(), 7.5);
    EXPECT_FALSE(state->playerTransport().overlayCommittedScrubPresentation()); // it pointed elsewhere
    // The seek passed over A, which had not been played, so its entry becomes skipped. B's entry
    // gets the new place at once, before any session starts.
    EXPECT_EQ(entry(a.id).status, HistoryEntryStatus::skipped);
    EXPECT_EQ(entry(b.id).resumeChunkIndex, 2);
    EXPECT_EQ(entry(b.id).approximateElapsedSeconds, 7.5);

    // Back to the first item, past its last chunk: it plays from its last chunk and the rest waits.
    timeline().seekTimeline({a.id, 7, std::nullopt}, false);
    // Seeking backwards turns the items after the target into waiting ones again, and B loses its
    // active chunk so that two items never show one.
    EXPECT_EQ(states(state->queue().queueItems()), (QList<PlaybackTimelineState>{playing, upNext, upNext}));
    EXPECT_EQ(live(a.id).activeChunkIndex, 1);
    EXPECT_EQ(live(b.id).activeChunkIndex, std::nullopt);

    // Nothing happens for an item not in the queue, or one without chunks.
    const auto before = state->queue().queueItems();
    timeline().seekTimeline({QUuid::createUuid(), 0, std::nullopt}, false);
    EXPECT_EQ(state->queue().queueItems(), before);
}

TEST_F(TimelineTest, ABurstOfSeeksEndsInOneStartOfTheLastTarget)
{
    const QueueItem a = item("A", {1, 1}), b = item("B", {1, 1}), c = item("C", {1, 1});
    queue({a, b, c});
    timeline().playQueueItem(a, false, std::nullopt);
    // The count before the seeks, so that the checks below see only the starts they cause.
    const qsizetype started = coordinator->enqueued.size();

    timeline().seekTimeline({b.id, 1, std::nullopt}, false);
    // Each step of 0.1 is shorter than the settling time, and each new seek begins it anew. After
    // 0.3 in all nothing has started, and 0.1 more, 0.2 after the last seek, is enough.
    executor.advance(0.1);
    timeline().seekTimeline({c.id, 0, std::nullopt}, true);
    executor.advance(0.1);
    timeline().seekTimeline({b.id, 0, 4}, false);
    executor.advance(0.1);
    EXPECT_EQ(coordinator->enqueued.size(), started); // still settling
    EXPECT_EQ(coordinator->interrupts, 1);            // only the first seek stops playback
    // A read queued behind the stopped one would otherwise start during the settling.
    EXPECT_EQ(coordinator->stops,
              (QStringList{QStringLiteral("discardQueued"), QStringLiteral("interrupt")}));
    EXPECT_FALSE(state->timeline().hasPlaybackAttempts());
    executor.advance(0.1);

    ASSERT_EQ(coordinator->enqueued.size(), started + 1);
    const auto& start = coordinator->enqueued.back();
    // Item, chunk and text position all come from the third seek, and nothing is left over from
    // the first two.
    EXPECT_EQ(start.plan.request.titleOverride, QStringLiteral("B"));
    EXPECT_EQ(start.plan.displayChunkOffset, 0);
    EXPECT_EQ(start.plan.initialChunkSourceUTF16Index, 4);
    EXPECT_FALSE(start.appendsToQueue); // it replaces what the coordinator holds
    EXPECT_FALSE(timeline().seek().holdsTimelineNavigation());
    EXPECT_TRUE(state->timeline().isTimelineSeekInProgress()); // until the new session starts

    // Its session start ends the seek.
    send(ReadNowPlaybackEvents::SessionStarting{2});
    EXPECT_FALSE(state->timeline().isTimelineSeekInProgress());
    // A navigation left over from the earlier seeks would fire by now and raise the count.
    executor.advance(1);
    EXPECT_EQ(coordinator->enqueued.size(), started + 1);
}

TEST_F(TimelineTest, ASeekThatEndedOrLostItsTargetStartsNothing)
{
    const QueueItem a = item("A", {1}), b = item("B", {1});
    queue({a, b});
    timeline().seekTimeline({b.id, 0, std::nullopt}, false);
    // A seek is finished by its own hand-off, so a late event of an older seek cannot end it. An
    // empty id ends whichever is active.
    timeline().seek().finishTimelineSeek(QUuid::createUuid()); // a stale handoff changes nothing
    EXPECT_TRUE(state->timeline().isTimelineSeekInProgress());
    timeline().seek().finishTimelineSeek(std::nullopt);
    // Long enough for the settling to be over, so an empty list means the navigation was dropped
    // and is not merely waiting.
    executor.advance(0.2);
    EXPECT_TRUE(coordinator->enqueued.isEmpty());

    // The second way to start nothing: the seek is still active, but its item is removed while it
    // settles, so the target has to be looked up again when the wait is over.
    timeline().seekTimeline({b.id, 0, std::nullopt}, false);
    auto items = state->queue().queueItems();
    items.removeLast();
    state->queue().setQueueItems(items);
    executor.advance(0.2);
    EXPECT_TRUE(coordinator->enqueued.isEmpty());
    EXPECT_TRUE(timeline().seek().holdsTimelineNavigation()); // the finished task stays
}

TEST_F(TimelineTest, ASentenceStepHoldsThePlayingOffsetUntilItsSessionPlaysAChunk)
{
    const QueueItem a = item("A", {2, 2}), b = item("B", {2, 2});
    queue({a, b});
    timeline().playQueueItem(a, false, std::nullopt);
    timeline().seekTimeline({b.id, 1, std::nullopt}, false);
    const auto handoff = timeline().seek().activeTimelineSeekHandoffID();
    ASSERT_TRUE(handoff);
    // The step aims at 2.5 seconds, inside B's second chunk, which starts at 2.0. The offset takes
    // that value at once, and the active hand-off ties the step to the session this seek will
    // start.
    timeline().seek().rememberSentenceStep({b.id, {b.id, 1, 3}, 2.5, *handoff, false});
    EXPECT_EQ(state->timeline().currentPlaybackBaseOffsetSeconds(), 2.5);

    executor.advance(0.2); // the seek's navigation starts B under its hand-off
    send(ReadNowPlaybackEvents::SessionStarting{2});
    ASSERT_TRUE(timeline().seek().pendingSentenceStepTarget());
    // The session's start only marks the step as started. It is still needed, because an offset
    // taken from the chunk would jump back to 2.0.
    EXPECT_TRUE(timeline().seek().pendingSentenceStepTarget()->sessionStarted);
    EXPECT_EQ(state->timeline().currentPlaybackBaseOffsetSeconds(), 2.5); // the step's, not the chunk's start
    // The first chunk playing after that start uses the step up.
    send(ReadNowPlaybackEvents::ChunkPlaying{2, 2, b.playbackChunks[1].text, 2});
    EXPECT_FALSE(timeline().seek().pendingSentenceStepTarget());

    // A step whose session has not started stays through chunks; a new seek drops it.
    timeline().seek().rememberSentenceStep({b.id, {b.id, 0, 0}, 0.5, QUuid::createUuid(), false});
    send(ReadNowPlaybackEvents::ChunkPlaying{2, 2, b.playbackChunks[1].text, 2});
    EXPECT_TRUE(timeline().seek().pendingSentenceStepTarget());
    timeline().seekTimeline({a.id, 3, 40}, false); // its old cut's place is gone
    EXPECT_FALSE(timeline().seek().pendingSentenceStepTarget());
}

// The Playlist's texts as its store keeps them, counting each read back.
class CountingTextSource final : public PlaylistTextSource {
public:
    QHash<QUuid, QString> texts;
    QHash<QUuid, int> loads;
    Result<QString, PlaylistStoreError> loadText(const QUuid& segmentID, PlaylistTextField field) override
    {
        // Counted before the lookup, so a read of an unknown id counts too and gives an empty
        // text.
        ++loads[segmentID];
        const QString& text = texts[segmentID];
        // The original source is the text with three more characters in front, which is the extra
        // 3 in the length the test gives for it.
        return field == PlaylistTextField::fullText ? text : QStringLiteral("<p>") + text;
    }
};

// Playlist reads that played go back to referring to their stored texts once the next read starts, so a
// session of long reads holds the one that plays, not every one it played; going back to one, by a seek or
// by playing it again, reads it back and cuts it as it was cut the first time.
TEST_F(TimelineTest, APlayedPlaylistReadLetsGoOfItsTextAndIsReadBackWhenItPlaysAgain)
{
    const auto source = std::make_shared<CountingTextSource>();
    QList<PlaylistItem> playlistItems;
    QList<QueueItem> items;
    for (int i = 0; i < 3; ++i) {
        QueueItem queued = lockedKokoroItem(QStringLiteral("Read %1").arg(i));
        // Unlocked and without a cut of its own, so each item is read back and cut when it is
        // asked to play.
        queued.playbackSettingsLocked = false;
        QString text;
        while (text.size() < 3000)
            text += QStringLiteral("Read %1 goes on with one more sentence. ").arg(i);
        source->texts.insert(queued.id, text);
        // The reference is made from the length and the first 240 characters. The whole text of
        // over 3000 stays in the source until something loads it.
        const PlaylistText full =
            PlaylistText::stored(source, queued.id, PlaylistTextField::fullText, text.size(), text.left(240));
        const PlaylistText original = PlaylistText::stored(
            source, queued.id, PlaylistTextField::originalSourceText, text.size() + 3, text.left(240));
        queued.fullText = full;
        queued.originalSourceText = original;
        queued.estimatedDurationSeconds = 30;
        items.append(queued);
        // The Playlist gets the same references under the queue item's id, so both lead to the
        // same stored text.
        playlistItems.append(*PlaylistItem::make(QUuid::createUuid(), i, queued.title,
                                                 ContentSource::clipboard, std::nullopt, executor.wallClock(),
                                                 {{queued.id, 0, full, original, 30}}));
    }
    state->playlist().setPlaylistItems(playlistItems);
    queue(items);
    const QueueItem &a = items[0], &b = items[1], &c = items[2];
    // Reduces a plan to its chunk texts, so that two cuts can be compared whole.
    const auto chunkTexts = [](const ReadNowPlaybackPlan& plan) {
        QStringList texts;
        for (const ReadNowChunk& chunk : plan.chunks)
            texts.append(chunk.text);
        return texts;
    };

    timeline().playQueueItem(a, false, std::nullopt);
    ASSERT_EQ(coordinator->enqueued.size(), 1);
    // Kept as the reference for both ways of going back, because the item's own chunks are dropped
    // later.
    const QStringList firstCut = chunkTexts(coordinator->enqueued[0].plan);
    send(ReadNowPlaybackEvents::SessionStarting{qint64(firstCut.size())});
    const qsizetype firstChunks = live(a.id).playbackChunks.size();
    ASSERT_GT(firstChunks, 1);
    EXPECT_TRUE(live(a.id).fullText.isHeldWhole());
    // No test code starts the second and third reads: each completion has to hand over the next
    // plan, which makes three in all. The chunk counts of 1 in these events are only placeholders
    // for reads whose cut is not checked.
    send(ReadNowPlaybackEvents::SessionCompleted{qint64(firstCut.size())});
    send(ReadNowPlaybackEvents::SessionStarting{1});
    send(ReadNowPlaybackEvents::SessionCompleted{1});
    ASSERT_EQ(coordinator->enqueued.size(), 3);
    send(ReadNowPlaybackEvents::SessionStarting{1});
    ASSERT_EQ(state->timeline().currentPlaybackItemID(), c.id);

    EXPECT_EQ(states(state->queue().queueItems()), (QList<PlaybackTimelineState>{past, past, playing}));
    // Both played reads are checked after the third has started. They have dropped their texts and
    // chunks but still refer to the same stored text, and their resolved duration must not fall to
    // zero with the chunks, or the timeline would shrink.
    for (const QueueItem* played : {&a, &b}) {
        const QueueItem& item = live(played->id);
        EXPECT_FALSE(item.fullText.isHeldWhole()) << qPrintable(item.title);
        EXPECT_TRUE(item.fullText.isSameAs(played->fullText)) << qPrintable(item.title);
        ASSERT_TRUE(item.originalSourceText);
        EXPECT_FALSE(item.originalSourceText->isHeldWhole()) << qPrintable(item.title);
        EXPECT_TRUE(item.playbackChunks.isEmpty()) << qPrintable(item.title);
        EXPECT_GT(item.resolvedDurationSeconds(), 0)
            << qPrintable(item.title) << ": the timeline keeps its length";
    }
    EXPECT_TRUE(live(c.id).fullText.isHeldWhole()) << "the read that plays holds its text";

    // Each way gives the chunk and the text position its plan must begin with. Since the item
    // holds no chunks when the seek arrives, chunk 3 makes sense only after the text is cut again,
    // and it fits only if that cut equals the first.
    const struct {
        const char* way;
        std::function<void()> goBack;
        qsizetype fromChunk;
        std::optional<qint64> fromPosition;
    } ways[] = {
        {"a seek back to a place in its first cut",
         [&] {
             timeline().seekTimeline({a.id, 3, 40}, false);
             // Past the settling time. Playing the item again needs no wait, because that start
             // goes out within the call.
             executor.advance(0.2);
         },
         3, 40},
        {"playing it again", [&] { timeline().playQueueItem(live(a.id), false, std::nullopt); }, 0,
         std::nullopt},
    };
    for (const auto& way : ways) {
        // Loads and plans carry over from one way to the next, so each is judged by its increase.
        const int loadsBefore = source->loads[a.id];
        const qsizetype plansBefore = coordinator->enqueued.size();
        way.goBack();
        ASSERT_EQ(coordinator->enqueued.size(), plansBefore + 1) << way.way;
        const auto plan = coordinator->enqueued.back().plan;
        EXPECT_EQ(plan.request.titleOverride, a.title) << way.way;
        EXPECT_EQ(plan.request.text, source->texts[a.id]) << way.way;
        // From the seek the plan holds the first cut without its first three chunks, and from
        // playing again it holds all of it.
        EXPECT_EQ(chunkTexts(plan), firstCut.mid(way.fromChunk)) << way.way << ": cut as the first time";
        EXPECT_EQ(plan.initialChunkSourceUTF16Index, way.fromPosition) << way.way;
        EXPECT_GT(source->loads[a.id], loadsBefore) << way.way << ": its text was read back";
        send(ReadNowPlaybackEvents::SessionStarting{qint64(plan.chunks.size())});
        EXPECT_EQ(state->timeline().currentPlaybackItemID(), a.id) << way.way;
        EXPECT_TRUE(live(a.id).fullText.isHeldWhole()) << way.way;
        // The queue gets the whole cut back even when the plan begins at chunk 3, so this count
        // does not depend on the way.
        EXPECT_EQ(live(a.id).playbackChunks.size(), firstChunks) << way.way;
        // It plays through and lets go again once the next read starts.
        send(ReadNowPlaybackEvents::SessionCompleted{qint64(plan.chunks.size())});
        send(ReadNowPlaybackEvents::SessionStarting{1});
        EXPECT_EQ(state->timeline().currentPlaybackItemID(), b.id) << way.way;
        EXPECT_FALSE(live(a.id).fullText.isHeldWhole()) << way.way;
    }
}

// The timeline over a replay-audio cache in a folder of its own.
class CachedTimelineTest : public TimelineTest {
protected:
    // Hands the cache to the base from the constructor, ahead of gtest's SetUp, as the fixture
    // with the failing store does.
    CachedTimelineTest() { replayCacheStore = cache; }
    // Declared before the cache, whose initialiser reads this folder's path. The folder is removed
    // again with the fixture.
    QTemporaryDir library;
    std::shared_ptr<PlaylistAudioCacheStore> cache =
        std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(library.path()));
};

TEST_F(CachedTimelineTest, AChunkFileTheCacheCannotNameStartsNothing)
{
    // Marked for the cache, but the cache holds no manifest for it.
    const QueueItem orphan = item("Orphan", {1, 1});
    queue({orphan});
    // The mark asks for the audio to be written under the item's own cache entry, and for that the
    // start needs file paths from the cache.
    host->cache.items().writeUnderOwnEntry(orphan.id);
    timeline().playQueueItem(orphan, false, std::nullopt);
    EXPECT_TRUE(coordinator->enqueued.isEmpty());
    // The start must not leave an attempt behind, or the item would look as if it were playing
    // with nothing handed to the coordinator.
    EXPECT_FALSE(state->timeline().playbackAttemptID(orphan.id).has_value());
    EXPECT_EQ(state->status().playbackStatus(),
              QStringLiteral("Could not prepare the Playlist audio cache, so playback was not started."));
    // The playback status gives the plain message, while the cause goes into the interaction
    // status after a fixed beginning, which is the only part compared.
    EXPECT_TRUE(state->status().interactionStatus().startsWith(
        QStringLiteral("Playlist audio cache path preparation failed: ")));
}

} // namespace
} // namespace vz::test
