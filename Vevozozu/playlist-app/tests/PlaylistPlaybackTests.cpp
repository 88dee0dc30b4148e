// Playing an item, its queue items and saved audio, the durations the rows show, and the saved audio that
// goes with a clear or a removal.

#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/chunking/ReadNowChunker.h"
#include "Vevozozu/playlist-app/tests/PlaylistAppFixture.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/async/tests/HeldLane.h"

#include "platform/async/Errors.h"
#include "platform/async/Threads.h"

#include <QFile>

#include <chrono>
#include <future>
#include <limits>
#include <sqlite3.h>
#include <thread>

namespace vz::test {
namespace {

class PlaylistPlayback : public PlaylistAppTest {
protected:
    PlaylistPlayback()
    {
        // The function reads cache and disk through this when it is called. Both members are
        // initialised before the constructor's body runs, and the maintenance gets the same cache
        // as the services, so a clear and a lookup see one state.
        configureServices = [this](AppStateServices& services) {
            services.playlistAudioCacheStore = cache;
            services.playlistAudioCacheMaintenance =
                std::make_shared<PlaylistAudioCacheMaintenance>(cache, disk);
        };
    }
    // The queue as (id, state, active chunk).
    QList<std::tuple<QUuid, PlaybackTimelineState, std::optional<qint64>>> queue()
    {
        QList<std::tuple<QUuid, PlaybackTimelineState, std::optional<qint64>>> out;
        for (const QueueItem& q : app().queue().queueItems())
            out.append({q.id, q.playbackState, q.activeChunkIndex});
        return out;
    }

    // Shared with the app's services, so a flag set here in the middle of a test changes what the
    // next lookup or removal meets.
    std::shared_ptr<FakePlaylistAudioCache> cache = std::make_shared<FakePlaylistAudioCache>();
    std::shared_ptr<FixedDiskSpace> disk = std::make_shared<FixedDiskSpace>();
};

TEST_F(PlaylistPlayback, playingAnItemQueuesItAndEveryFollowingSegmentWithOnlyTheStartChunked)
{
    seed(3, 2);
    // The second argument asks to go on from the saved cursor, the third to play on even if
    // paused, and the fourth may name a location to start from.
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false));
    using S = PlaybackTimelineState;
    // Of the six segments the two of item 0 are left out: the queue runs from the played item to
    // the end of the Playlist. Just the first entry is playing and has an active chunk.
    const QList<std::tuple<QUuid, PlaybackTimelineState, std::optional<qint64>>> expected{
        {segment(1, 0), S::playing, 0},
        {segment(1, 1), S::upNext, std::nullopt},
        {segment(2, 0), S::upNext, std::nullopt},
        {segment(2, 1), S::upNext, std::nullopt}};
    EXPECT_EQ(queue(), expected);
    // Chunks are cut for the start alone. Code that walks the queue must expect later entries with
    // no chunks.
    EXPECT_FALSE(app().queue().queueItems()[0].playbackChunks.isEmpty());
    EXPECT_TRUE(app().queue().queueItems()[1].playbackChunks.isEmpty());
    EXPECT_EQ(app().timeline().currentPlaybackItemID(), segment(1, 0));
    EXPECT_EQ(playlist().currentPlaylistLocation()->itemID, item(1));
    // Begun, then taken by the timeline's start.
    EXPECT_EQ(clock().begins, 1);
    EXPECT_EQ(clock().pendingCancels, 0);
    EXPECT_EQ(host().starts.size(), 1);
    // By the time playback starts, the first segment has its manifest and its write targets, so
    // that the audio made for it can be saved.
    EXPECT_TRUE(cache->manifests.contains(segment(1, 0)));
    EXPECT_TRUE(coordinator().items().hasWriteTargets(segment(1, 0)));
}

// A saved cursor, a request and the start they should lead to. The elapsed time is kept when the
// cursor is followed and empty when playback starts elsewhere.
struct StartCase {
    std::string name;
    std::optional<PlaylistPlaybackLocation> cursor;
    bool resumes;
    std::optional<ReadNowPlaybackLocation> requested;
    ReadNowPlaybackLocation start;
    std::optional<double> elapsed;
};

class StartLocation : public PlaylistPlayback, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartLocation, followsTheRequestThenTheSavedCursorThenTheStart)
{
    seed(2, 2);
    // The cursor is recorded through the operations, as playback would do it. This call takes the
    // text position before the chunk index, whereas a ReadNowPlaybackLocation lists the chunk
    // first, so the two numbers are easily swapped.
    if (GetParam().cursor)
        ops().recordPlaylistLocation(GetParam().cursor->segmentID, GetParam().cursor->sourceUTF16Index,
                                     GetParam().cursor->chunkIndex,
                                     GetParam().cursor->approximateElapsedSeconds,
                                     GetParam().cursor->terminalCompletion.value_or(false));
    ASSERT_TRUE(ops().playPlaylistItem(item(1), GetParam().resumes, true, GetParam().requested, false));
    ASSERT_EQ(host().starts.size(), 1);
    EXPECT_EQ(host().starts.front(), GetParam().start);
    EXPECT_EQ(playlist().currentPlaylistLocation()->approximateElapsedSeconds, GetParam().elapsed);
}

// The cursor at unit 3 of chunk 0 gives the start {segment, 0, 3}. A completed cursor counts as
// finished, so even a resume begins at the item's first segment. In the last case chunk 40 comes
// down to 0, the last chunk there is, and unit 500 to 21, the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartLocation,
    ::testing::Values(StartCase{"savedCursorOfThisItem",
                                PlaylistPlaybackLocation{item(1), segment(1, 1), 3, 0, 4.0, std::nullopt},
                                true,
                                std::nullopt,
                                {segment(1, 1), 0, 3},
                                4.0},
                      StartCase{"savedCursorIgnoredWithoutResume",
                                PlaylistPlaybackLocation{item(1), segment(1, 1), 3, 0, 4.0, {}},
                                false,
                                std::nullopt,
                                {segment(1, 0), 0, 0},
                                std::nullopt},
                      StartCase{"aTerminalCursorStartsOver",
                                PlaylistPlaybackLocation{item(1), segment(1, 1), 3, 0, 4.0, true},
                                true,
                                std::nullopt,
                                {segment(1, 0), 0, 0},
                                std::nullopt},
                      StartCase{"theRequestWins",
                                PlaylistPlaybackLocation{item(1), segment(1, 1), 3, 0, 4.0, {}},
                                true,
                                ReadNowPlaybackLocation{segment(1, 0), 0, 2},
                                {segment(1, 0), 0, 2},
                                std::nullopt},
                      StartCase{"aRequestOfAnotherItemIsIgnored",
                                std::nullopt,
                                false,
                                ReadNowPlaybackLocation{segment(0, 0), 0, 2},
                                {segment(1, 0), 0, 0},
                                std::nullopt},
                      StartCase{"aChunkBeyondTheLastIsClamped",
                                std::nullopt,
                                false,
                                ReadNowPlaybackLocation{segment(1, 0), 40, 500},
                                {segment(1, 0), 0, 21},
                                std::nullopt}),
    caseName);

TEST_F(PlaylistPlayback, whileTheTimelinePlaysItSeeksAndKeepsAPauseUnlessAskedToResume)
{
    seed(3);
    ASSERT_TRUE(ops().playPlaylistItem(item(0), false, true, std::nullopt, false));
    // The pause is set before both later calls, so the seeks can differ only through their own
    // arguments: a third argument of false keeps the pause (true in the seek) and true lifts it
    // (false in the seek).
    app().playback().setIsPlaybackPaused(true);
    ASSERT_TRUE(ops().playPlaylistItem(item(2), false, false, std::nullopt, false));
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false));
    ASSERT_EQ(host().seeks.size(), 2);
    EXPECT_EQ(host().seeks[0], (StandInPlaylistAppHost::Seek{{segment(2), 0, 0}, true}));
    EXPECT_EQ(host().seeks[1], (StandInPlaylistAppHost::Seek{{segment(1), 0, 0}, false}));
    // While the timeline is playing, choosing another item becomes a seek, so the first start
    // remains the single one.
    EXPECT_EQ(host().starts.size(), 1);
}

TEST_F(PlaylistPlayback, savedAudioFillsTheStartItemExceptChunksWhoseTimingIsRemade)
{
    seed(1);
    // The first list gives the durations of the saved chunks, the second the chunks whose word
    // timing has to be made again. Chunk 0 therefore brings its 2.5 seconds into the queue item,
    // while chunk 1, though saved with 1.5, must not count as measured.
    cache->saved.insert(segment(0), FakePlaylistAudioCache::complete({2.5, 1.5}, {1}));
    ASSERT_TRUE(ops().playPlaylistItem(item(0), false, true, std::nullopt, false));
    const QueueItem& start = app().queue().queueItems().front();
    ASSERT_FALSE(start.playbackChunks.isEmpty());
    EXPECT_EQ(start.playbackChunks[0].actualDurationSeconds, 2.5);
    // Once saved audio is taken over, the item's settings are locked along with it.
    EXPECT_TRUE(start.playbackSettingsLocked);
    for (qsizetype i = 1; i < start.playbackChunks.size(); ++i)
        EXPECT_FALSE(start.playbackChunks[i].actualDurationSeconds);
}

TEST_F(PlaylistPlayback, anUnreadableCacheRefusesToPlayAndSaysWhy)
{
    seed(2);
    cache->lookupFails = true;
    EXPECT_FALSE(ops().playPlaylistItem(item(0), false, true, std::nullopt, false));
    EXPECT_EQ(app().status().playbackStatus(),
              QStringLiteral("Could not prepare this Playlist item for playback."));
    EXPECT_EQ(app().status().interactionStatus(),
              QStringLiteral("Playlist audio preparation failed: unreadable manifest"));
    EXPECT_TRUE(app().queue().queueItems().isEmpty());
    // The clock was begun before the cache was asked, so the refusal has to cancel it. One begin
    // with one cancel shows that no start is left pending, and the queue and the host stay
    // untouched.
    EXPECT_EQ(clock().begins, 1);
    EXPECT_EQ(clock().pendingCancels, 1);
    EXPECT_TRUE(host().starts.isEmpty());
    // An id that no item has is refused in the same way, with false.
    EXPECT_FALSE(ops().playPlaylistItem(uuid(9), false, true, std::nullopt, false));
}

TEST_F(PlaylistPlayback, aSegmentsWholeSecondsFollowTheSpeedAndStayCountable)
{
    seed(1);
    const PlaylistItem& source = playlist().playlistItems().front();
    // A copy, so the odd estimates below do not reach the Playlist itself.
    PlaylistSegment segment = source.segments().front();
    segment.estimatedDurationSeconds = 10.2;
    // The engine is selected before its speed is set, as the estimate follows the speed of the
    // engine in use.
    app().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                   app().voices().selectedVoiceID());
    app().services().speechSpeeds->setKokoroSpeed(2.0);
    const QueueItem fast = ops().makePlaylistQueueItem(source, segment).value();
    // 10.2 / 2 gives 5.1 seconds, and the whole seconds are rounded up to 6.
    EXPECT_EQ(fast.estimatedDurationSeconds, 6) << "10.2 s at twice the speed, rounded up";
    double chunkSeconds = 0;
    for (const QueueItemPlaybackChunk& chunk : fast.playbackChunks)
        chunkSeconds += chunk.estimatedDurationSeconds;
    // The chunks share out the unrounded 5.1 seconds, but none gets less than a quarter of a
    // second. With more than 20 chunks that minimum would win, and their sum would exceed 5.1.
    EXPECT_NEAR(chunkSeconds, std::max(5.1, 0.25 * double(fast.playbackChunks.size())), 1e-9);
    // Converting an infinite or undefined double to an integer has no defined result in C++, so
    // both are caught first: infinity becomes the largest count and a value that is not a number
    // becomes 1.
    segment.estimatedDurationSeconds = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ops().makePlaylistQueueItem(source, segment).value().estimatedDurationSeconds,
              std::numeric_limits<qint64>::max());
    segment.estimatedDurationSeconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ops().makePlaylistQueueItem(source, segment).value().estimatedDurationSeconds, 1);
}

// The queue item cut off the loop is the one cut on the loop, whatever the speed and estimate; and
// operations that go while it is cut on a held stores' lane answer nothing.
class PlaylistQueueItemOffTheLoop : public PlaylistPlayback {
protected:
    // A failed assertion can leave a test while the lane is still held, and the work queued there
    // could then not finish. Tests that released it themselves come through here too, so a second
    // release has to do no harm.
    void TearDown() override { release(); }
    void hold() { held.hold(executor); }
    void release() { held.release(); }
    Result<QueueItem, PlaylistStoreError> cut(PlaylistOperations& operations, const PlaylistItem& item,
                                              const PlaylistSegment& segment)
    {
        std::optional<Result<QueueItem, PlaylistStoreError>> made;
        // The task and the result pointer are passed as parameters and not captured. The closure
        // is a temporary that is gone once the coroutine has started, so captures would dangle
        // after the first suspension, while parameters live in the coroutine's frame.
        auto task = spawn(executor,
                          [](Task<Result<QueueItem, PlaylistStoreError>> t,
                             std::optional<Result<QueueItem, PlaylistStoreError>>* out) -> Task<void> {
                              *out = co_await std::move(t);
                          }(operations.makePlaylistQueueItemOffTheLoop(item, segment), &made));
        EXPECT_TRUE(executor.runUntil([&] { return task.isDone(); }));
        EXPECT_TRUE(made);
        // With no answer an error is returned in its place, so the caller's own assertion reports
        // it and no empty optional is read.
        return made ? std::move(*made)
                    : fail(PlaylistStoreError::textUnavailable(QStringLiteral("no answer")));
    }

    vz::testing::HeldLane held;
    // Refers into held, which therefore has to be declared before it.
    const std::shared_ptr<SerialLane>& lane = held.lane();
};

TEST_F(PlaylistQueueItemOffTheLoop, IsTheItemCutOnTheLoop)
{
    seed(1);
    const PlaylistItem source = playlist().playlistItems().front();
    app().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                   app().voices().selectedVoiceID());
    app().services().speechSpeeds->setKokoroSpeed(2.0);
    // Besides an ordinary estimate the list has zero, a negative, infinity and a value that is not
    // a number, so both ways of cutting must agree on the limits as well as on the plain division
    // by the speed.
    for (const double estimate : {10.2, 0.0, -3.0, std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()}) {
        PlaylistSegment segment = source.segments().front();
        segment.estimatedDurationSeconds = estimate;
        const auto made = cut(ops(), source, segment);
        ASSERT_TRUE(made) << estimate;
        EXPECT_EQ(*made, ops().makePlaylistQueueItem(source, segment).value()) << estimate;
        EXPECT_FALSE(made->playbackChunks.isEmpty());
    }
}

TEST_F(PlaylistQueueItemOffTheLoop, OperationsThatGoWhileItIsCutAnswerNothing)
{
    seed(1);
    const PlaylistItem source = playlist().playlistItems().front();
    // The parts are declared before the operations that use them, so they outlive these and can
    // still be looked at after the reset.
    PlaylistPartsBelow below(app());
    auto dependencies =
        playlistOperationsDependencies(app(), below, std::make_shared<StandInPlaylistAppHost>(app()));
    dependencies.storeLane = lane;
    // A second set of operations, separate from the fixture's, that the test can destroy while the
    // app and its Playlist live on.
    auto gone = std::make_unique<PlaylistOperations>(std::move(dependencies));
    // The lane is held before the task is spawned. The cut then waits behind the hold, and the
    // operations can be destroyed at a known point.
    hold();
    bool cancelled = false;
    auto task =
        spawn(executor, [](Task<Result<QueueItem, PlaylistStoreError>> t, bool* cancelled) -> Task<void> {
            try {
                co_await std::move(t);
            } catch (const CancellationError&) {
                *cancelled = true;
            }
        }(gone->makePlaylistQueueItemOffTheLoop(source, source.segments().front()), &cancelled));
    executor.runUntilIdle();
    ASSERT_FALSE(task.isDone()) << "the cut waits on the lane";
    // First the operations go, then the lane runs. The cut now ends with nobody to hand its result
    // to, and the waiting caller has to get a CancellationError and not hang or touch what was
    // destroyed.
    gone.reset();
    release();
    ASSERT_TRUE(executor.runUntil([&] { return task.isDone(); }));
    EXPECT_TRUE(cancelled);
}

// The look-ahead item's saved audio is matched and its manifest written on the lane: operations that go
// meanwhile answer nothing and plan no writes.
TEST_F(PlaylistQueueItemOffTheLoop, ALookaheadItemWhoseOperationsGoWhileItIsMatchedPlansNothing)
{
    seed(1);
    const PlaylistItem source = playlist().playlistItems().front();
    // The item is made by the fixture's operations, before the lane is held, so that the match is
    // the one thing waiting on it.
    const QueueItem next = ops().makePlaylistQueueItem(source, source.segments().front()).value();
    PlaylistPartsBelow below(app());
    auto dependencies =
        playlistOperationsDependencies(app(), below, std::make_shared<StandInPlaylistAppHost>(app()));
    dependencies.storeLane = lane;
    auto gone = std::make_unique<PlaylistOperations>(std::move(dependencies));
    hold();
    bool cancelled = false;
    auto task = spawn(executor, [](Task<QueueItem> t, bool* cancelled) -> Task<void> {
        try {
            co_await std::move(t);
        } catch (const CancellationError&) {
            *cancelled = true;
        }
    }(gone->savedAudio().hydratedLookaheadQueueItem(next), &cancelled));
    executor.runUntilIdle();
    ASSERT_FALSE(task.isDone()) << "the match waits on the lane";
    gone.reset();
    release();
    ASSERT_TRUE(executor.runUntil([&] { return task.isDone(); }));
    EXPECT_TRUE(cancelled);
    // The write targets are looked up in the parts that the destroyed operations were wired to.
    // None may exist, or audio would be written for an item that nobody took.
    EXPECT_FALSE(below.timelineHost.cache.items().writeTargets(next.id));
}

TEST_F(PlaylistPlayback, queueItemsSpeakWithTheEngineAndVoiceSelectedNow)
{
    seed(1);
    const PlaylistItem& source = playlist().playlistItems().front();
    PlaylistSegment silent = source.segments().front();
    // With an estimate of zero both kinds of queue item still count 1 whole second, but their
    // labels differ: "1 sec" with chunks, "0 sec" without. The label cannot be derived from the
    // whole seconds.
    silent.estimatedDurationSeconds = 0;
    const QueueItem chunked = ops().makePlaylistQueueItem(source, silent).value();
    const QueueItem unchunked = ops().makeUnchunkedPlaylistQueueItem(source, silent).value();
    EXPECT_EQ(chunked.id, silent.id);
    EXPECT_EQ(chunked.voiceID, app().voices().selectedVoiceID());
    EXPECT_EQ(chunked.detail, QStringLiteral("Added from clipboard reading."));
    EXPECT_EQ(chunked.estimatedDurationSeconds, 1);
    EXPECT_EQ(unchunked.estimatedDurationSeconds, 1);
    EXPECT_EQ(chunked.durationEstimate, QStringLiteral("1 sec"));
    EXPECT_EQ(unchunked.durationEstimate, QStringLiteral("0 sec"));
    EXPECT_TRUE(unchunked.playbackChunks.isEmpty());
    // The request is built twice from one item and must come out equal, as comparing requests is
    // of use only if building one adds nothing that varies.
    EXPECT_EQ(ops().savedAudio().hydrationRequest(chunked).value(),
              ops().savedAudio().hydrationRequest(chunked).value());
    EXPECT_EQ(ops().savedAudio().hydrationRequest(chunked)->snapshot.chunkerVersion,
              ReadNowChunker::chunkerVersion(app().voices().selectedBackendID()));
}

TEST_F(PlaylistPlayback, aMeasuredDurationIsStoredAtNormalSpeed)
{
    seed(2);
    QueueItem measured =
        ops()
            .makePlaylistQueueItem(playlist().playlistItems()[1], playlist().playlistItems()[1].segments()[0])
            .value();
    // The chunks are given equal parts of 60 seconds, whatever their number, so the item measures
    // 60 seconds in total.
    for (auto& c : measured.playbackChunks)
        c.actualDurationSeconds = 60.0 / measured.playbackChunks.size();
    // Audio of 60 seconds heard at 1.5 times the speed lasts 90 at normal speed, and that is the
    // length stored. A later change of speed can then be applied to it without knowing how it was
    // measured.
    coordinator().items().setSpeedMultiplier(measured.id, 1.5);
    // A length for another item's row is put in first, to see that publishing for one segment
    // leaves it there.
    playlist().playlistVisibleDurationByItemIDField().change(
        [](PlaylistVisibleDurations& d) { d.insert(item(0), 5); });
    ops().publishTargetedPlaylistDuration(measured);
    // The length is in memory and in the store once the executor has run, so both are checked.
    executor.runUntilIdle();
    EXPECT_NEAR(playlist().playlistSegment(segment(1))->estimatedDurationSeconds, 90.0, 1e-9);
    EXPECT_NEAR(store().inner().loadSnapshot().value().items[1].segments()[0].estimatedDurationSeconds, 90.0,
                1e-9);
    EXPECT_TRUE(
        playlist().playlistVisibleDurationByItemID().contains(item(0))); // a targeted update keeps them
    // One unmeasured chunk stores nothing.
    measured.playbackChunks.back().actualDurationSeconds.reset();
    // The speed is set to 1.0 so that a mistaken update would show: the chunks still measured add
    // up to less than 60 seconds, which cannot pass for the 90 stored before.
    coordinator().items().setSpeedMultiplier(measured.id, 1.0);
    ops().publishTargetedPlaylistDuration(measured);
    EXPECT_NEAR(playlist().playlistSegment(segment(1))->estimatedDurationSeconds, 90.0, 1e-9);
}

TEST_F(PlaylistPlayback, rowDurationsAreEstimatesAtTheCurrentSpeedUntilSavedAudioSaysOtherwise)
{
    seed(1);
    // Fetches the item afresh at each use, as the Playlist may replace its items when a length is
    // published.
    const auto item0 = [&] { return playlist().playlistItems().front(); };
    app().services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                   app().voices().selectedVoiceID());
    app().services().speechSpeeds->setKokoroSpeed(2.0);
    // The seeded estimate of 10 seconds at twice the speed gives 5.0, marked approximate because
    // no audio has been measured.
    EXPECT_EQ(ops().savedAudio().playlistVisibleDuration(item0()), (PlaylistDurationEstimate{5.0, true}));
    const QueueItem q = ops().makePlaylistQueueItem(item0(), item0().segments().front()).value();
    // The saved audio needs one duration for each chunk the item is cut into, so the number is
    // taken from a real queue item.
    QList<double> durations;
    for (qsizetype i = 0; i < q.playbackChunks.size(); ++i)
        durations.append(1.25);
    cache->saved.insert(segment(0), FakePlaylistAudioCache::complete(durations));
    // Two passes for the same item overlap, as when a row asks twice. Both have to finish, and no
    // pass may be left registered afterwards.
    auto first = spawn(executor, ops().savedAudio().hydratePlaylistVisibleDuration(item(0)));
    auto second = spawn(executor, ops().savedAudio().hydratePlaylistVisibleDuration(item(0)));
    ASSERT_TRUE(executor.runUntil([&] { return first.isDone() && second.isDone(); }));
    // The measured length is the plain sum of the chunks and is not divided by the speed, unlike
    // the estimate above.
    EXPECT_EQ(ops().savedAudio().playlistVisibleDuration(item0()),
              (PlaylistDurationEstimate{1.25 * durations.size(), false}));
    EXPECT_FALSE(ops().savedAudio().hasPlaylistVisibleDurationHydrations());
    // Cancelling after the pass has ended also drops the measured length, so the row is back to an
    // estimate.
    ops().savedAudio().cancelPlaylistVisibleDurationHydration(item(0));
    EXPECT_TRUE(ops().savedAudio().playlistVisibleDuration(item0()).approximate);
}

// A row that goes away while its item's saved audio is being read stops the reading: the pass reads no
// further segment's manifest, and a row shown again reads them all anew.
TEST_F(PlaylistPlayback, aCancelledDurationPassReadsNoFurtherSavedAudio)
{
    seed(1, 3);
    const PlaylistItem entry = playlist().playlistItems().front();
    // All three segments get complete saved audio. The count of lookups then depends on the
    // cancelling alone and not on a segment with nothing saved.
    for (const PlaylistSegment& segment : entry.segments()) {
        const QueueItem q = ops().makePlaylistQueueItem(entry, segment).value();
        cache->saved.insert(segment.id,
                            FakePlaylistAudioCache::complete(QList<double>(q.playbackChunks.size(), 2)));
    }
    cache->holdsLookups = true;
    auto cancelled = spawn(executor, ops().savedAudio().hydratePlaylistVisibleDuration(item(0)));
    // The lookup runs on another thread, so the wait is measured in real time and not by the
    // executor's clock. Ten seconds is just the limit for giving up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cache->lookups.load() == 0 && std::chrono::steady_clock::now() < giveUp) {
        executor.runUntilIdle();
        std::this_thread::yield();
    }
    ASSERT_EQ(cache->lookups.load(), 1) << "the pass never read the first segment's audio";
    // The pass is cancelled while its first lookup is held, then the lookup is let go. The count
    // stays at 1, so the pass checks for the cancelling before it turns to the next segment.
    ops().savedAudio().cancelPlaylistVisibleDurationHydration(item(0));
    cache->holdsLookups = false;
    ASSERT_TRUE(executor.runUntil([&] { return cancelled.isDone(); }));
    EXPECT_EQ(cache->lookups.load(), 1);
    EXPECT_FALSE(ops().savedAudio().hasPlaylistVisibleDurationHydrations());

    auto again = spawn(executor, ops().savedAudio().hydratePlaylistVisibleDuration(item(0)));
    ASSERT_TRUE(executor.runUntil([&] { return again.isDone(); }));
    // One lookup from the cancelled pass and three from the new one: the first segment is read
    // again, as the cancelled pass left no partial result.
    EXPECT_EQ(cache->lookups.load(), 1 + 3);
    EXPECT_FALSE(ops().savedAudio().playlistVisibleDuration(playlist().playlistItems().front()).approximate);
}

TEST_F(PlaylistPlayback, aFailedClearCleanupIsFlaggedAndRefusesNewReadsUntilARetryWorks)
{
    seed(1);
    cache->removeAllFails = true;
    // The clear itself succeeds even though the saved audio could not be removed. The items are
    // gone, and the cleanup is remembered by the flag alone.
    ASSERT_TRUE(run(ops().clearPlaylist()));
    EXPECT_TRUE(playlist().playlistCacheCleanupNeedsRetry());
    EXPECT_EQ(app().status().interactionStatus(),
              QStringLiteral(
                  "Playlist items were cleared, but saved replay audio could not be fully removed: folder is "
                  "busy. Retry cleanup from the Edit menu."));
    ReadNowPlaybackRequest request;
    request.id = uuid(7);
    // Adding a read tries the cleanup again first. While that fails the read is refused; once it
    // works, the same call adds the read and lowers the flag.
    EXPECT_FALSE(run(ops().addReadToPlaylist(request, QStringLiteral("x"), std::nullopt, std::nullopt)));
    EXPECT_EQ(app().status().playbackStatus(),
              QStringLiteral("Playlist cache cleanup must finish before adding a new read."));
    cache->removeAllFails = false;
    EXPECT_TRUE(run(ops().addReadToPlaylist(request, QStringLiteral("x"), std::nullopt, std::nullopt)));
    EXPECT_FALSE(playlist().playlistCacheCleanupNeedsRetry());
}

TEST_F(PlaylistPlayback, removingItemsDeletesTheirSavedAudio)
{
    seed(3, 2);
    ASSERT_TRUE(run(ops().removePlaylistItems({item(1)})));
    ASSERT_EQ(cache->removed.size(), 1);
    // The saved audio is keyed by segment, so removing one item has to name both of its segments,
    // in a single request to the cache.
    EXPECT_EQ(cache->removed.front(), (QSet<QUuid>{segment(1, 0), segment(1, 1)}));
    EXPECT_EQ(app().status().interactionStatus(), QStringLiteral("Removed 1 item from the Playlist."));
}

} // namespace
} // namespace vz::test

namespace vz::test {
namespace {

class ReplayAudio : public PlaylistPlayback {
protected:
    // Builds a replay entry whose snapshot names one voice. With the last argument false the
    // payload names a different one, so that the snapshot and its payload contradict each other.
    HistoryEntry entry(const QUuid& id, const QString& text, bool trusted = true)
    {
        HistoryEntry e;
        e.id = id;
        e.backendID = QString(EngineIdentifier::tindrel);
        e.fullText = text;
        PlaylistSynthesisSnapshot snapshot;
        snapshot.backendID = e.backendID;
        snapshot.voiceID = QStringLiteral("af_sarah");
        PlaylistSynthesisSettingsPayload payload;
        payload.backendID = snapshot.backendID;
        payload.voiceID = trusted ? snapshot.voiceID : QStringLiteral("am_adam");
        // The signature is computed once the payload is complete. It fits the payload in either
        // case, so what sets the second kind of entry apart is the voice and not a broken
        // signature.
        snapshot.settingsSignature = settingsSignature(payload);
        snapshot.settingsPayload = payload;
        e.synthesisSnapshot = snapshot;
        return e;
    }
};

TEST_F(ReplayAudio, manifestsAreWrittenOnlyForTrustedReadsWithText)
{
    seed(1);
    // Three entries of which one qualifies: the second has a payload for another voice and the
    // third holds nothing but white space.
    const QList<HistoryEntry> entries{entry(uuid(70), QStringLiteral("A read worth keeping.")),
                                      entry(uuid(71), QStringLiteral("Another voice."), false),
                                      entry(uuid(72), QStringLiteral("  \n "))};
    // The same entries are passed twice. With false no manifest is written even for the good
    // entry, with true it gets one, so the second argument decides whether writing happens at all.
    EXPECT_FALSE(ops().savedAudio().prepareReplayAudioManifests(entries, false));
    EXPECT_TRUE(cache->manifests.isEmpty());
    EXPECT_FALSE(ops().savedAudio().prepareReplayAudioManifests(entries, true));
    EXPECT_EQ(cache->manifests, (QSet<QUuid>{uuid(70)}));
}

TEST_F(ReplayAudio, theLookaheadItemTakesItsSavedAudio)
{
    seed(1);
    const QueueItem next =
        ops()
            .makePlaylistQueueItem(playlist().playlistItems()[0], playlist().playlistItems()[0].segments()[0])
            .value();
    cache->saved.insert(next.id, FakePlaylistAudioCache::complete({3.0}));
    auto hydrating = spawn(executor, ops().savedAudio().hydratedLookaheadQueueItem(next));
    ASSERT_TRUE(executor.runUntil([&] { return hydrating.isDone(); }));
    std::optional<QueueItem> result;
    // The finished task's value is taken by awaiting its handle, which needs a coroutine. The
    // handle and the pointer come in as parameters so that they outlast the lambda.
    spawn(executor, [](TaskHandle<QueueItem> h, std::optional<QueueItem>* out) -> Task<void> {
        *out = co_await h;
    }(hydrating, &result));
    executor.runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->playbackChunks[0].actualDurationSeconds, 3.0);
    cache->lookupFails = true;
    QString failure;
    // An unreadable cache reaches the caller as a DomainError with the cache's own message, so
    // whoever awaits the look-ahead item has to handle it.
    auto failing = spawn(executor, [](Task<QueueItem> lookahead, QString* out) -> Task<void> {
        try {
            co_await std::move(lookahead);
        } catch (const DomainError& error) {
            *out = error.message();
        }
    }(ops().savedAudio().hydratedLookaheadQueueItem(next), &failure));
    ASSERT_TRUE(executor.runUntil([&] { return failing.isDone(); }));
    EXPECT_EQ(failure, QStringLiteral("unreadable manifest"));
}

} // namespace
} // namespace vz::test

namespace vz::test {
namespace {

class IdleReaderHydration : public PlaylistPlayback {
protected:
    // The idle reading view shows item 0; its one segment has saved audio with word timing.
    QList<QueueItem> showItem0()
    {
        seed(2);
        app().playerTransport().setIdleHugeReadingRequest(makePanelRequest(TextInspectionPanelSource::queue));
        // The reading request and the selection are both set before a lookup starts; a result is
        // dropped when the selection is on another item.
        playlist().setSelectedPlaylistItemID(item(0));
        const PlaylistItem& shown = playlist().playlistItems()[0];
        const QueueItem q = ops().makePlaylistQueueItem(shown, shown.segments()[0]).value();
        QList<double> durations(q.playbackChunks.size(), 2.0);
        HistoryOriginalCacheValidation saved = FakePlaylistAudioCache::complete(durations);
        // Each chunk gets a word timing, which the fake's complete audio is given here so that a
        // test can later take it away again.
        for (auto& chunk : saved.retainedChunks)
            chunk.wordTiming = WordTimingTimeline::create(5, 24000, 4800, {{{0, 5}, 0, 4800}}).value();
        cache->saved.insert(q.id, saved);
        return {q};
    }
    // What the hydrated event tells is counted for the lookup started last.
    void start(const QList<QueueItem>& items, int* calls)
    {
        // The previous connection goes first, so a counter hears events only until the next lookup
        // is started. The counter is the caller's local and must outlive the connection's use.
        QObject::disconnect(m_counting);
        m_counting = QObject::connect(&ops().savedAudio(), &PlaylistSavedAudio::idleReaderHydrated, &ops(),
                                      [calls](const QUuid&, const QList<QueueItem>&) { ++*calls; });
        ops().savedAudio().startIdlePlaylistReaderHydration(playlist().playlistItems()[0], items);
    }
    bool settled()
    {
        return executor.runUntil([&] { return !ops().savedAudio().isHydratingIdlePlaylistReader(); });
    }

private:
    QMetaObject::Connection m_counting;
};

TEST_F(IdleReaderHydration, handsTheTimedAudioBackAndPublishesTheMeasuredDuration)
{
    const auto items = showItem0();
    int calls = 0;
    start(items, &calls);
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 1);
    // The lookup does more than hand the items to the reader: it also replaces the segment's
    // estimate by the measured 2 seconds for each chunk.
    EXPECT_NEAR(playlist().playlistSegment(segment(0))->estimatedDurationSeconds,
                2.0 * items.front().playbackChunks.size(), 1e-9);
}

// After a restart the shown item's row and player take the measured length from its saved audio, with or
// without word timing; audio that must be made again leaves the estimate, marked approximate.
TEST_F(IdleReaderHydration, theSavedAudioGivesTheItemItsExactLength)
{
    const struct {
        const char* name;
        bool timed;
        // Indexes of the chunks whose word timing has to be made again; one such chunk is enough
        // to make the whole length inexact.
        QSet<qint64> regenerate;
        bool exact;
    } cases[] = {
        {"timed audio", true, {}, true},
        {"audio without word timing", false, {}, true},
        {"audio whose word timing is made again", true, {0}, false},
    };
    const auto items = showItem0();
    const QUuid id = items.front().id;
    // The fully timed audio is kept aside and each case changes a copy, so that timings removed
    // for one case are back for the next.
    const HistoryOriginalCacheValidation timed = cache->saved.value(id);
    for (const auto& c : cases) {
        HistoryOriginalCacheValidation saved = timed;
        saved.wordTimingRecoveryChunkIndexes = c.regenerate;
        if (!c.timed)
            for (auto& chunk : saved.retainedChunks)
                chunk.wordTiming.reset();
        cache->saved.insert(id, saved);
        // The row's length from the previous case is cleared, or the inexact case would still show
        // the exact length found before it.
        playlist().playlistVisibleDurationByItemIDField().change(
            [](PlaylistVisibleDurations& durations) { durations.clear(); });
        QList<QueueItem> handed;
        const auto told = QObject::connect(&ops().savedAudio(), &PlaylistSavedAudio::idleReaderHydrated,
                                           &ops(), [&](const QUuid& itemID, const QList<QueueItem>& h) {
                                               EXPECT_EQ(itemID, playlist().playlistItems()[0].id());
                                               handed = h;
                                           });
        ops().savedAudio().startIdlePlaylistReaderHydration(playlist().playlistItems()[0], items);
        ASSERT_TRUE(settled()) << c.name;
        // The handler refers to a list that ends with this turn of the loop, so it is disconnected
        // before the next case starts a lookup.
        QObject::disconnect(told);
        const double whole = 2.0 * items.front().playbackChunks.size();
        const PlaylistDurationEstimate row =
            ops().savedAudio().playlistVisibleDuration(playlist().playlistItems()[0]);
        EXPECT_EQ(row.approximate, !c.exact) << c.name;
        // Audio that is not exact is not handed on either: the list stays empty in that case.
        EXPECT_EQ(handed.isEmpty(), !c.exact) << c.name;
        if (c.exact) {
            EXPECT_NEAR(row.seconds, whole, 1e-9) << c.name;
            for (const auto& chunk : handed.front().playbackChunks)
                EXPECT_EQ(chunk.actualDurationSeconds, 2.0) << c.name;
        }
    }
}

// The idle reader's chunks are cut off the loop, with the lookup: they are those a read of the text cuts.
TEST_F(IdleReaderHydration, looksTheSavedAudioUpWithTheChunksOfTheWholeText)
{
    const auto items = showItem0();
    int calls = 0;
    start(items, &calls);
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 1);
    const QueueItem& shown = items.front();
    const auto cut = defaultReadNowPlaybackPolicy().chunks(shown.fullText.load().value(), shown.backendID);
    ASSERT_FALSE(cut.isEmpty());
    // Saved audio is matched by its chunks, so the chunks used off the loop, those of the default
    // policy and those of a hydration request have to be the same. If one were cut differently,
    // good audio would not be recognised.
    EXPECT_EQ(cache->lookedUpChunks(shown.id), cut);
    EXPECT_EQ(cut, ops().savedAudio().hydrationRequest(shown)->expectedChunks);
}

// A text edited while its saved audio was read signs otherwise: what was read for the old text is dropped.
TEST_F(IdleReaderHydration, aTextEditedWhileTheAudioWasReadIsNotHydrated)
{
    const auto items = showItem0();
    int calls = 0;
    cache->holdsLookups = true;
    start(items, &calls);
    // The edit has to fall after the lookup began. Made earlier, it would simply be part of the
    // text that the lookup is for.
    ASSERT_TRUE(executor.runUntil([&] { return cache->lookups > 0; }));
    QList<PlaylistItem> edited = playlist().playlistItems();
    const PlaylistItem& was = edited[0];
    QList<PlaylistSegment> segments = was.segments();
    // The text alone changes. Id, order, title and date are carried over, so the item looks the
    // same to a check by id, and just a comparison of the text's signature can tell that the
    // result is out of date.
    segments[0].fullText = PlaylistText(segments[0].fullText.load().value() + QStringLiteral(" More."));
    edited[0] = *PlaylistItem::make(was.id(), was.order(), was.title(), was.source(), was.sourceContext(),
                                    was.createdAt(), segments);
    playlist().setPlaylistItems(edited);
    cache->holdsLookups = false;
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 0);
}

TEST_F(IdleReaderHydration, aSupersededOrStaleRunChangesNothing)
{
    const auto items = showItem0();
    int first = 0;
    int second = 0;
    start(items, &first);
    // The second start replaces the first for the same item. Events told from here on go to the
    // second counter, so its value of 1 shows that the two runs led to a single announcement.
    start(items, &second);
    ASSERT_TRUE(settled());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Once the selection moved to another item, a result for this one is dropped.
    playlist().setSelectedPlaylistItemID(item(1));
    int third = 0;
    start(items, &third);
    ASSERT_TRUE(settled());
    EXPECT_EQ(third, 0);
}

} // namespace
} // namespace vz::test

namespace vz::test {
namespace {

// Over the SQLite store the Playlist holds its reads' lengths and first characters, not their texts: a
// text is read back from the file when a read plays, and one that cannot be read back stops that play
// with the reason.
class StoredPlaylistTexts : public PlaylistAppTest {
protected:
    StoredPlaylistTexts() : PlaylistAppTest(StoreKind::sqlite) {}
    // The cast is not checked at run time. It holds because the constructor asks for the SQLite
    // store.
    SQLitePlaylistStore& sqlite() { return static_cast<SQLitePlaylistStore&>(store().inner()); }
    // As seed() does, with texts of a few thousand characters that the store reads back when they are read.
    void seedLong(int count, int segments = 1)
    {
        for (int i = 0; i < count; ++i) {
            QList<PlaylistSegment> list;
            for (int s = 0; s < segments; ++s) {
                QString text;
                // At least 5000 characters, well above the 1024 that holdsAWholeText takes as
                // short.
                while (text.size() < 5000)
                    text += QStringLiteral("Text %1 %2 of the read. ").arg(i).arg(s);
                // Segment s of item i gets the number 1000 + 10 * i + s, so item 2, segment 1 is
                // 1021. The numbers stay distinct for up to ten segments an item. The original is
                // the text in capitals, so the two cannot be mistaken for one another.
                list.append({uuid(1000 + 10 * i + s), s, text, text.toUpper(), 10});
            }
            EXPECT_TRUE(store()
                            .inner()
                            .appendItem(*PlaylistItem::make(
                                item(i), i, QStringLiteral("Read %1").arg(i), ContentSource::clipboard,
                                std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), list))
                            .ok());
        }
        run(ops().loadSavedPlaylist());
    }
    // Short texts are held whole: they cost no more than the first characters of a long one.
    bool holdsAWholeText()
    {
        const auto whole = [](const PlaylistText& text) { return text.isHeldWhole() && text.size() > 1024; };
        for (const PlaylistItem& item : playlist().playlistItems())
            for (const PlaylistSegment& segment : item.segments())
                if (whole(segment.fullText) ||
                    (segment.originalSourceText && whole(*segment.originalSourceText)))
                    return true;
        return false;
    }
};

TEST_F(StoredPlaylistTexts, theLoadedPlaylistAndANewReadReferToTheFileAndPlayFromIt)
{
    seedLong(3, 2);
    EXPECT_FALSE(holdsAWholeText());
    // Loading the Playlist has read no full text back, so the store's text cache is still empty.
    EXPECT_EQ(sqlite().textCacheFigures().texts, 0);

    QString text;
    while (text.size() < 200'000)
        text += QStringLiteral("An imported article, sentence after sentence. ");
    ReadNowPlaybackRequest request;
    request.id = uuid(7);
    request.source = ContentSource::browserArticle;
    ASSERT_TRUE(run(ops().addReadToPlaylist(request, text, QStringLiteral("<p>") + text, std::nullopt)));
    EXPECT_FALSE(holdsAWholeText()) << "the saved read is not held again";
    // The length is known without the text being loaded, so sizes can be asked for freely.
    EXPECT_EQ(playlist().playlistItems().back().segments()[0].fullText.size(), text.size());

    ASSERT_TRUE(ops().playPlaylistItem(uuid(7), false, true, std::nullopt, false));
    ASSERT_EQ(app().queue().queueItems().size(), 1);
    // The comparison covers all of the 200,000 characters and more, so a text cut short or put
    // together wrongly on its way back from the file would fail.
    EXPECT_EQ(app().queue().queueItems()[0].fullText, text);
    EXPECT_EQ(app().queue().queueItems()[0].originalSourceText, QStringLiteral("<p>") + text);
    EXPECT_FALSE(app().queue().queueItems()[0].playbackChunks.isEmpty());
}

TEST_F(StoredPlaylistTexts, aReadWhoseTextIsGoneDoesNotPlayAndSaysWhy)
{
    seedLong(2);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(
            sqlite3_open(QFile::encodeName(QDir(folder.path()).filePath(QStringLiteral("playlist.sqlite")))
                             .constData(),
                         &raw),
            SQLITE_OK);
        // The id has to be spelled as the rows hold it, in capitals and without braces. A DELETE
        // that matches no row still returns SQLITE_OK, so a wrong spelling would show up only in
        // the checks further down.
        const QByteArray sql = "DELETE FROM playlist_segments WHERE id = '" +
                               uuid(1000).toByteArray(QUuid::WithoutBraces).toUpper() + "'";
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // The second connection is closed before the play, so the store does not meet a file that
        // is in use elsewhere.
        sqlite3_close(raw);
    }
    EXPECT_FALSE(ops().playPlaylistItem(item(0), false, true, std::nullopt, false));
    EXPECT_TRUE(app().queue().queueItems().isEmpty());
    EXPECT_EQ(app().status().playbackStatus(),
              QStringLiteral("Could not prepare this Playlist item for playback."));
    EXPECT_EQ(app().status().interactionStatus(),
              QStringLiteral("Playlist audio preparation failed: The text of this Playlist read could not be "
                             "loaded: its row is gone."));
    EXPECT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false)) << "the others still play";
}

// Playing an item queues every later one; only the read that plays now is read back from the file, the
// queued ones refer to their rows (and their originals) until their turn.
TEST_F(StoredPlaylistTexts, playingAnItemReadsOnlyItsOwnTextAndTheQueuedOnesReferToTheFile)
{
    seedLong(4);
    ASSERT_TRUE(ops().playPlaylistItem(item(1), false, true, std::nullopt, false));
    const QList<QueueItem>& queue = app().queue().queueItems();
    ASSERT_EQ(queue.size(), 3);
    EXPECT_EQ(sqlite().textCacheFigures().texts, 1) << "the played text alone was read back";
    EXPECT_TRUE(queue[0].fullText.isHeldWhole());
    EXPECT_FALSE(queue[0].playbackChunks.isEmpty());
    for (qsizetype i = 1; i < queue.size(); ++i) {
        // Playback began at item 1, so queue entry i belongs to item i + 1; entry 0 is the one
        // being played.
        const PlaylistSegment& segment = playlist().playlistItems()[i + 1].segments()[0];
        EXPECT_FALSE(queue[i].fullText.isHeldWhole()) << i;
        ASSERT_TRUE(queue[i].originalSourceText);
        EXPECT_FALSE(queue[i].originalSourceText->isHeldWhole()) << i;
        // Compares what the two texts refer to. The queued entry shares the segment's reference to
        // its row, and the comparison itself does not have to load the text.
        EXPECT_TRUE(queue[i].fullText.isSameAs(segment.fullText)) << i;
        EXPECT_EQ(queue[i].title, QStringLiteral("Read %1").arg(i + 1));
        EXPECT_TRUE(queue[i].playbackChunks.isEmpty());
    }
    // Counted again after the loop: neither queueing the later items nor looking at their titles
    // and texts has read another one back.
    EXPECT_EQ(sqlite().textCacheFigures().texts, 1);
}

// A removal keeps the removed reads' texts in the file, so its undo puts them back without holding them.
TEST_F(StoredPlaylistTexts, anUndoneRemovalAndClearBringTheTextsBack)
{
    seedLong(3, 2);
    // The text is loaded before the edits, as a plain string to compare with afterwards.
    const QString expected = playlist().playlistItems()[1].segments()[1].fullText.load().value();
    ASSERT_TRUE(run(ops().removePlaylistItems({item(1)})));
    ASSERT_TRUE(run(ops().undoPlaylistEdit()));
    // The clear comes after the undone removal, so the restored item goes through a second round
    // of leaving and returning.
    ASSERT_TRUE(run(ops().clearPlaylist()));
    ASSERT_TRUE(run(ops().undoPlaylistEdit()));
    ASSERT_EQ(memoryOrder(), (QList<QUuid>{item(0), item(1), item(2)}));
    EXPECT_FALSE(holdsAWholeText());
    EXPECT_EQ(playlist().playlistItems()[1].segments()[1].fullText.load().value(), expected);
    // The store is asked separately from the Playlist in memory, so the undo has to have restored
    // the rows themselves and not just the references to them.
    const auto stored = store().inner().loadSnapshot().value().items;
    EXPECT_EQ(stored[1].segments()[1].fullText.load().value(), expected);
}

} // namespace
} // namespace vz::test
