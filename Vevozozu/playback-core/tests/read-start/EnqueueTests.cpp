/*
 * Reads are put through read start's enqueue on a manual executor, and the tests check what
 * reaches the Playlist, the timeline, the coordinator, the audio cache's write targets and the
 * support capture. The fixture's coordinator records the reads handed to it, so the tests can tell
 * a read that plays from one that waits. What a test needs from the cache or the Playlist file
 * must be set before build(), which makes read start anew from it; switches in the app state can
 * change between reads. One registry test at the end needs no fixture.
 */
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"

#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"

#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "platform/core/tests/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace vz::test {
namespace {

// A request's id is the thread through these tests: the same id names the queue item, the history
// entry of its write targets and the Playlist row. Each call of request() makes a new one, so two
// reads with equal text stay distinct.
class EnqueueTest : public ReadStartTest {
protected:
    ReadNowPlaybackRequest request(const QString& text)
    {
        ReadNowPlaybackRequest r;
        r.id = QUuid::createUuid();
        r.text = text;
        r.source = ContentSource::clipboard;
        r.backendID = kokoro;
        r.voiceID = QStringLiteral("af_sarah");
        return r;
    }
    // Drives the enqueue to its answer before returning. A test that has to look at the state
    // halfway, such as during a held stop, spawns the task itself instead.
    bool enqueue(const ReadNowPlaybackRequest& r,
                 ReadNowConflictMode mode = ReadNowConflictMode::addToPlaylist,
                 std::optional<qint64> resumeChunk = std::nullopt)
    {
        PlaybackEnqueueOptions options;
        options.text = r.text;
        options.conflictMode = mode;
        options.initialResumeChunkIndex = resumeChunk;
        return run(readStart->enqueuePlaybackRequest(r, options));
    }
    // The store must be in place before build(), since read start and its core are made from it. A
    // second call starts over with a cache at the library's present path, and what earlier reads
    // played is no longer listed.
    void useCache()
    {
        cache = std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(library.path()));
        replayCacheStore = cache;
        build();
    }

    QTemporaryDir library;
    std::shared_ptr<PlaylistAudioCacheStore> cache;
};

TEST_F(EnqueueTest, APendingStopRefusesBeforeThePlaylistIsTouched)
{
    // The empty Playlist is the point of this test: a read abandoned later, during its wait for a
    // stop, does leave its entry behind.
    state->playback().setIsExplicitPlaybackStopPending(true);
    EXPECT_FALSE(enqueue(request(QStringLiteral("Refused."))));
    EXPECT_TRUE(state->playlist().playlistItems().isEmpty());
}

TEST_F(EnqueueTest, PlayNowStopsTheReadThatPlaysAndStartsOnlyAfterTheStop)
{
    ASSERT_TRUE(enqueue(request(QStringLiteral("Plays first."))));
    // The coordinator now keeps each stop's completion in heldStop instead of calling it, so the
    // test decides when the stop is over.
    coordinator->holdStops = true;
    const auto second = request(QStringLiteral("Plays now."));
    PlaybackEnqueueOptions options{second.text};
    options.conflictMode = ReadNowConflictMode::playNow;
    std::optional<bool> answer;
    // The task is spawned and its answer stored, because it cannot finish while the stop is held.
    // Its handle is kept for as long as the task may run.
    auto handle = spawn(executor, store(readStart->enqueuePlaybackRequest(second, options), &answer));
    executor.runUntilIdle();
    EXPECT_EQ(coordinator->stops, 1);
    // This asks whether there is an answer at all, not whether it is false: the optional is still
    // empty while the read waits. The later comparison with true needs both an answer and the
    // right one.
    EXPECT_FALSE(answer);
    EXPECT_EQ(played().size(), 1);
    coordinator->heldStop();
    executor.runUntilIdle();
    EXPECT_EQ(answer, true);
    EXPECT_EQ(played().back(), second.id);

    // The user's own stop during the wait abandons the read; its Playlist entry stays.
    const auto third = request(QStringLiteral("Abandoned."));
    PlaybackEnqueueOptions thirdOptions{third.text};
    thirdOptions.conflictMode = ReadNowConflictMode::playNow;
    answer.reset();
    handle = spawn(executor, store(readStart->enqueuePlaybackRequest(third, thirdOptions), &answer));
    executor.runUntilIdle();
    // The generation must change before the held stop completes. It is what parts the user's stop
    // from the one this read asked for itself; completed first, the stop would let the third read
    // start.
    state->playback().advanceExplicitPlaybackStopGeneration();
    coordinator->heldStop();
    executor.runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(played().back(), second.id);
    // The three entries are the first read, the one played now and the abandoned one.
    EXPECT_EQ(state->playlist().playlistItems().size(), 3);
    // The stop took the read that played off the timeline, and nothing took its place.
    EXPECT_TRUE(state->queue().queueItems().isEmpty());
}

// The lookahead's calls, each with what the timeline held when it came.
class StepLookahead final : public QueueLookaheadScheduling {
public:
    // Must be assigned before the first lookahead call, since calling an empty std::function
    // throws.
    std::function<void(const QString&)> step;
    void startQueueLookahead() override { step(QStringLiteral("lookahead")); }
    void cancelQueueLookahead() override {}
    // The two names record whether a current item was passed, so the list of steps shows the
    // argument as well as the call.
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& current) override
    {
        step(current ? QStringLiteral("schedule after current") : QStringLiteral("schedule from first"));
    }
    void allowQueueLookaheadAfter(const QUuid&) override {}
    void withdrawQueueLookaheadAllowance() override {}
};

// The timeline learns where an item starts before the item joins it, and the lookahead hears of the new
// item before it plays: the steps of an admitted read, in order, with what each carries. Read start runs
// over the core's parts with a lookahead that records its calls.
TEST_F(EnqueueTest, AnAdmittedReadReachesTheTimelineInTheOrderItStarts)
{
    state->diagnostics().setDeveloperPlaybackFlightRecorderEnabled(true);
    PlaybackCore& parts = core->core();
    StepLookahead lookahead;
    // This read start stands beside the fixture's and shares the core's parts, so its reads land
    // in the same state and timeline; only the lookahead is replaced. The lookahead is declared
    // first and so outlives it.
    ReadStart own(ReadStart::Dependencies::fromServices(
        state->services(), *state, parts.replayCache(),
        {parts.timeline(), lookahead, parts.playlistOperations(), parts.transport(), parts.speechText(),
         parts.textInspection(), parts.readActionTiming(), parts.flightRecorder(), core->speech()},
        supportCapture));
    const auto r = request(QStringLiteral("One sentence here. And a second one after it."));
    QStringList steps;
    std::optional<ReadNowPlaybackLocation> chosen;
    std::optional<qsizetype> insertedAt;
    // Each step notes whether the item plays yet.
    const auto note = [&](const QString& name) {
        // The suffix is worked out at the moment of the step, which lets a plain list of strings
        // show when the item became the current one.
        steps << (state->timeline().currentPlaybackItemID() == r.id ? name + QStringLiteral(" (playing)")
                                                                    : name);
    };
    lookahead.step = note;
    // The queue may change again after the insertion, so insertedAt also serves as a latch: only
    // the item's first appearance is noted.
    QObject::connect(&state->queue(), &Queue::queueItemsChanged, [&] {
        const auto& items = state->queue().queueItems();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].id == r.id && !insertedAt) {
                insertedAt = i;
                // The location is looked up while the insertion is being announced. It can be
                // found here only if the timeline was told before the item joined, which is why it
                // is noted ahead of the insert.
                chosen = parts.timeline().positions().initialPlaybackLocation(r.id);
                if (chosen)
                    note(QStringLiteral("location"));
                note(QStringLiteral("insert"));
            }
    });
    QObject::connect(&own, &ReadStart::playbackAdmissionDecided, [&] { note(QStringLiteral("admission")); });
    const auto spied = std::make_unique<QSignalSpy>(&own, &ReadStart::playbackAdmissionDecided);

    PlaybackEnqueueOptions options;
    options.text = r.text;
    options.conflictMode = ReadNowConflictMode::addToPlaylist;
    options.initialResumeChunkIndex = 1;
    ASSERT_TRUE(run(own.enqueuePlaybackRequest(r, options)));
    note(QStringLiteral("end"));
    // Only the last step carries the suffix: the item was not yet current at its admission or at
    // either lookahead call. With no current item, the schedule call comes without an id and is
    // recorded as from first.
    EXPECT_EQ(steps, (QStringList{"location", "insert", "admission", "lookahead", "schedule from first",
                                  "end (playing)"}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->itemID, r.id);
    EXPECT_EQ(chosen->originalChunkIndex, 1);
    EXPECT_EQ(insertedAt, 0);
    ASSERT_EQ(coordinator->enqueued.size(), 1);
    EXPECT_TRUE(coordinator->enqueued[0].appendsToQueue);
    EXPECT_EQ(coordinator->enqueued[0].plan.displayChunkOffset, 1); // it starts where it was placed
    ASSERT_EQ(spied->size(), 1);
    // The signal's third argument, at index 2, holds the decision.
    EXPECT_EQ(spied->at(0).at(2).value<FlightRecorderAdmission>(), FlightRecorderAdmission::started);
}

TEST_F(EnqueueTest, AFinishedTimelineIsEmptiedBeforeTheNewRead)
{
    ASSERT_TRUE(enqueue(request(QStringLiteral("Old read."))));
    auto items = state->queue().queueItems();
    // The old read is marked as past in a copy of the list, which is then set back as a whole. The
    // timeline still holds an item, but none that plays or waits.
    items[0] = items[0].updatingPlaybackState(PlaybackTimelineState::past, std::nullopt);
    state->queue().setQueueItems(items);
    const auto fresh = request(QStringLiteral("New read."));
    ASSERT_TRUE(enqueue(fresh, ReadNowConflictMode::addToPlaylist, 2));
    ASSERT_EQ(state->queue().queueItems().size(), 1);
    EXPECT_EQ(state->queue().queueItems()[0].id, fresh.id);
    // The index is kept as asked, although the new text is a single short sentence.
    EXPECT_EQ(state->queue().queueItems()[0].activeChunkIndex, 2); // it starts where it was asked to
}

TEST_F(EnqueueTest, WithCachingAllowedEveryChunkGetsItsCacheFile)
{
    useCache();
    const auto r =
        request(QStringLiteral("One sentence for the cache. And a second sentence that follows it."));
    ASSERT_TRUE(enqueue(r));
    const QueueItem item = state->queue().queueItems()[0];
    ASSERT_TRUE(replayCache().items().hasWriteTargets(r.id));
    const auto targets = *replayCache().items().writeTargets(r.id);
    // Equal counts together with a target for each chunk mean that no chunk is left out and no
    // target is left over.
    ASSERT_EQ(targets.size(), item.playbackChunks.size());
    for (const auto& chunk : item.playbackChunks) {
        ASSERT_TRUE(targets.contains(chunk.id));
        // The audio is filed under the read's own id, as writesUnderOwnEntry confirms below.
        EXPECT_EQ(targets[chunk.id].historyEntryID, r.id);
        EXPECT_TRUE(cache->isInsideLibrary(targets[chunk.id].outputURL));
    }
    EXPECT_TRUE(replayCache().items().writesUnderOwnEntry(r.id));

    // A chunk the manifest does not list has no place: the whole answer is absent.
    auto extra = item.playbackChunks;
    // The id is worked out before the append and lies past the read's own: with two chunks it is 2
    // + 5 = 7.
    extra.append(QueueItemPlaybackChunk{qint64(extra.size() + 5), QStringLiteral("x"), 1});
    EXPECT_FALSE(readStart->playlistAudioCacheWriteTargets(r.id, extra));
    // No chunks asked for is not a failure: the answer is present and empty, unlike the absent one
    // above.
    EXPECT_EQ(readStart->playlistAudioCacheWriteTargets(r.id, {})->size(), 0);
}

// A read that waits behind the one that plays refers to the texts the Playlist's file keeps: it holds
// neither them nor chunks nor places for its audio, so a queue of long articles costs their rows. Its texts
// read back are the ones saved; a row gone by its turn is an error that says so, not an empty read. The
// read that plays, and a read of a Playlist kept in memory, hold theirs whole.
TEST_F(EnqueueTest, AReadThatWaitsRefersToTheTextsThePlaylistFileKeeps)
{
    QTemporaryDir folder;
    const auto file = std::make_shared<SQLitePlaylistStore>(
        QUrl::fromLocalFile(QDir(folder.path()).filePath(SQLitePlaylistStore::fileName)));
    QString text;
    // The sentence with its space has 47 characters, so 86 rounds give 4042, the first length not
    // below 4000.
    while (text.size() < 4000)
        text += QStringLiteral("A long article goes on with one more sentence. ");
    const QString original = QStringLiteral("<article>") + text + QStringLiteral("</article>");
    // The lambda reaches readStart through the test object at each call, so it goes on working
    // after useCache() has built a new one.
    const auto enqueueLong = [&](const ReadNowPlaybackRequest& r) {
        PlaybackEnqueueOptions options{text};
        options.originalSourceText = original;
        options.conflictMode = ReadNowConflictMode::addToPlaylist;
        return run(readStart->enqueuePlaybackRequest(r, options));
    };

    for (const bool onDisk : {true, false}) {
        SCOPED_TRACE(onDisk ? "a Playlist on disk" : "a Playlist in memory");
        // The Playlist file is chosen before useCache(), whose build() takes it up. Null leaves
        // the Playlist in memory, where there is no file to refer to, so the waiting read's
        // expectations below turn round.
        playlistFile = onDisk ? std::shared_ptr<PlaylistStoring>(file) : nullptr;
        useCache();
        const auto plays = request(text);
        ASSERT_TRUE(enqueueLong(plays));
        const auto waits = request(text);
        ASSERT_TRUE(enqueueLong(waits));
        ASSERT_EQ(played(), QList<QUuid>{plays.id});

        const QueueItem& playing = *state->queue().queueItem(plays.id);
        EXPECT_TRUE(playing.fullText.isHeldWhole());
        EXPECT_FALSE(playing.playbackChunks.isEmpty());
        EXPECT_TRUE(replayCache().items().hasWriteTargets(plays.id));

        const QueueItem& queued = *state->queue().queueItem(waits.id);
        ASSERT_TRUE(queued.originalSourceText);
        EXPECT_EQ(queued.fullText.isHeldWhole(), !onDisk);
        EXPECT_EQ(queued.originalSourceText->isHeldWhole(), !onDisk);
        EXPECT_EQ(queued.playbackChunks.isEmpty(), onDisk);
        EXPECT_EQ(replayCache().items().hasWriteTargets(waits.id), !onDisk);
        // The length is checked before the text is loaded: a reference knows its size without
        // holding the text.
        EXPECT_EQ(queued.fullText.size(), text.size());
        EXPECT_EQ(queued.fullText.load().value(), text);
        EXPECT_EQ(queued.originalSourceText->load().value(), original);
        // The duration estimate must survive even where the chunks are not held, so it cannot be
        // summed from the item's chunks later.
        EXPECT_GT(queued.estimatedDurationSeconds, 1);
    }

    // The row goes before the waiting read's turn.
    playlistFile = file;
    useCache();
    const auto plays = request(text);
    ASSERT_TRUE(enqueueLong(plays));
    const auto waits = request(text);
    ASSERT_TRUE(enqueueLong(waits));
    {
        // The row is deleted over a second connection, past the store, so neither the store nor
        // the queue hears of it and the waiting item keeps its reference.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file->databaseURL().toLocalFile()).constData(), &raw),
                  SQLITE_OK);
        // The id must be written as the table keeps it, in upper case without braces. A form that
        // matched no row would still return SQLITE_OK, and only the load below would show that
        // nothing was deleted.
        const QByteArray sql = "DELETE FROM playlist_segments WHERE id = '" +
                               waits.id.toByteArray(QUuid::WithoutBraces).toUpper() + "'";
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    const auto gone = state->queue().queueItem(waits.id)->fullText.load();
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().description(),
              QStringLiteral("The text of this Playlist read could not be loaded: its row is gone."));
}

TEST_F(EnqueueTest, WithoutCachingNoTargetsAreStored)
{
    // The cache is there on purpose: the missing targets then come from the policy and not from
    // the lack of a store.
    useCache();
    state->replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);
    const auto r = request(QStringLiteral("Not cached."));
    ASSERT_TRUE(enqueue(r));
    EXPECT_FALSE(replayCache().items().hasWriteTargets());
}

// A cache that cannot be prepared keeps no audio of the read, which plays all the same, as without caching;
// the status line says why before any path.
TEST_F(EnqueueTest, ACacheThatCannotBePreparedPlaysTheReadWithoutKeepingItsAudio)
{
    const struct {
        const char* name;
        bool readOnly;
        QString status;
    } cases[] = {
        {"a read-only data folder", true,
         QStringLiteral("The data folder is read-only, so this read plays without keeping its audio.")},
        {"a file where a folder must go", false,
         QStringLiteral("Could not prepare the Playlist audio cache, so this read plays without keeping its "
                        "audio.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Each case gets an empty library. The previous one passes to the local folder object,
        // which removes it at the end of the round.
        library.swap(folder);
        // The store is built while its folder is still in order, so the failure arises when the
        // read's cache is prepared and not at construction.
        useCache();
        std::optional<test::ReadOnlyFolder> readOnly;
        if (c.readOnly) {
            // The optional outlives this block, so the folder stays read-only throughout the
            // enqueue and is released at the end of the case.
            readOnly.emplace(library.path());
            ASSERT_TRUE(readOnly->isReadOnly());
        } else {
            // A plain file takes the name that the cache needs for a folder. It stays on disk
            // after the QFile object closes it.
            QFile blocker(library.filePath(QStringLiteral("audio")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        coordinator->startsSessions = false; // the session's own status lines would follow
        const auto r = request(QStringLiteral("Cannot be cached."));
        EXPECT_TRUE(enqueue(r));
        EXPECT_EQ(state->status().playbackStatus(), c.status);
        // The playback status carries the short sentence for the user, and the interaction status
        // the detailed cause.
        const QString detail = state->status().interactionStatus();
        EXPECT_TRUE(detail.startsWith(QStringLiteral("Playlist audio cache preparation failed: ")))
            << detail.toStdString();
        // Only the read-only case has a fixed wording for its cause; for the other, the test pins
        // no more than the common opening.
        if (c.readOnly)
            EXPECT_TRUE(
                detail.startsWith(QStringLiteral("Playlist audio cache preparation failed: The disk is "
                                                 "read-only: ")))
                << detail.toStdString();
        ASSERT_EQ(state->queue().queueItems().size(), 1);
        EXPECT_EQ(state->queue().queueItems()[0].id, r.id);
        EXPECT_FALSE(replayCache().items().hasWriteTargets());
    }
}

TEST_F(EnqueueTest, SupportCaptureKeepsTheLastThreeReads)
{
    state->diagnostics().setSupportCaptureEnabled(true);
    QList<QUuid> ids;
    for (int i = 0; i < 4; ++i) {
        const auto r = request(QStringLiteral("Read number %1.").arg(i));
        ids.append(r.id);
        ASSERT_TRUE(enqueue(r));
    }
    // Four reads are made and three kept, the oldest dropping out: position 0 holds ids[1] and
    // position 2 holds ids[3], whose text is number 3 because the count starts at 0.
    ASSERT_EQ(supportCapture->reads.size(), 3);
    EXPECT_EQ(supportCapture->reads[0].id, ids[1]);
    EXPECT_EQ(supportCapture->reads[2].id, ids[3]);
    EXPECT_EQ(supportCapture->reads[2].readerHelperResult, QStringLiteral("not_recorded"));
    EXPECT_EQ(QByteArray::fromBase64(supportCapture->reads[2].preparedTextBase64.toLatin1()),
              QByteArray("Read number 3."));
    EXPECT_EQ(supportCapture->reads[2].synthesisSnapshot.backendID, kokoro);
    EXPECT_TRUE(state->diagnostics().isSupportCaptureRead(ids[3]));

    state->diagnostics().setSupportCaptureEnabled(false);
    const auto off = request(QStringLiteral("Not captured."));
    ASSERT_TRUE(enqueue(off));
    // Checked after one more read, so the empty list shows both that the earlier captures are gone
    // and that the new read was not added.
    EXPECT_TRUE(supportCapture->reads.isEmpty());
    EXPECT_FALSE(state->diagnostics().isSupportCaptureRead(off.id));
}

TEST_F(EnqueueTest, TheLargeQueuePresetQueuesTenReadsBehindTheFirst)
{
    // Text of white space alone is refused with a message before anything is queued.
    EXPECT_FALSE(run(readStart->enqueueLargeQueueBenchmark(QStringLiteral(" \n "))));
    EXPECT_EQ(state->status().playbackStatus(),
              QStringLiteral("Add or capture some text before starting playback."));
    EXPECT_TRUE(state->queue().queueItems().isEmpty());

    EXPECT_TRUE(run(readStart->enqueueLargeQueueBenchmark(QStringLiteral("  A benchmark read.  "))));
    const auto& items = state->queue().queueItems();
    // Ten items in all: the first plays and the other nine wait, so the coordinator has been
    // handed one read.
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0].playbackState, PlaybackTimelineState::playing);
    for (qsizetype i = 1; i < items.size(); ++i) {
        EXPECT_EQ(items[i].playbackState, PlaybackTimelineState::upNext);
        EXPECT_EQ(items[i].source, ContentSource::typedText);
        // The spaces around the given text are gone from the queued reads.
        EXPECT_EQ(items[i].fullText, QStringLiteral("A benchmark read."));
    }
    EXPECT_EQ(played().size(), 1);

    // With saves refused, no benchmark read can be kept in the Playlist, and the call answers
    // false.
    refuseSaves(true);
    EXPECT_FALSE(run(readStart->enqueueLargeQueueBenchmark(QStringLiteral("Refused."))));
}

// The static apply() works on the flag and list passed to it, so the steps build on one another:
// a, then a and b, then b and a. Registering a again moves it to the end as the newest and adds no
// duplicate.
TEST(SupportCaptureRegistry, ARegisteredReadReplacesItsEarlierRegistration)
{
    InMemorySupportCaptureRegistry registry;
    bool enabled = false;
    QList<SupportCaptureReadRegistration> reads;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    EXPECT_TRUE(InMemorySupportCaptureRegistry::apply(true, {a}, enabled, reads));
    EXPECT_TRUE(InMemorySupportCaptureRegistry::apply(true, {b}, enabled, reads));
    EXPECT_TRUE(InMemorySupportCaptureRegistry::apply(true, {a}, enabled, reads));
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].id, b);
    EXPECT_EQ(reads[1].id, a);
}

} // namespace
} // namespace vz::test
