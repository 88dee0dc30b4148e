/*
 * Checks how a lookahead batch is planned, synthesised and applied, using a queue built by hand
 * and scripted speech. A test fills the queue with playing, lets the lookahead plan, and reads the
 * outcome from the batch and from the queued items. Where timing matters the task is spawned and
 * the test moves the executor's clock itself, so that it can look at the state halfway. Tests that
 * go through a table set the fixture up again for each case, which keeps queues and saved settings
 * apart.
 */
#include "Vevozozu/queue-timeline/lookahead/tests/LookaheadFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/replay-cache/tests/FakePlaylistAudioCache.h"
#include "Vevozozu/replay-cache/tests/FixedDiskSpace.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"

namespace vz::test {
namespace {

using S = PlaybackTimelineState;
using Prep = QueueItemPreparationState;

QList<qint64> chunkIndexes(const QueueLookaheadBatch& batch)
{
    QList<qint64> indexes;
    for (const auto& work : batch.chunks)
        indexes << work.chunkIndex;
    return indexes;
}

Task<void> sleeping(double seconds)
{
    co_await sleepFor(seconds);
}

// These are places within the batch, counted from 0, and not chunk indexes: chunks 2 and 3 run in
// slots 0 and 1.
QList<qint64> workerSlots(const QueueLookaheadBatch& batch)
{
    QList<qint64> workerIndexes;
    for (const auto& work : batch.chunks)
        workerIndexes << work.workerIndex;
    return workerIndexes;
}

TEST_F(LookaheadTest, TheFirstWaitingItemWithMissingAudioIsPlannedAndBecomesTheLookaheadItem)
{
    // Only the last item qualifies: the first is playing, the second has all its audio and the
    // third has no chunks. Two of the last one's three chunks are prepared, which leaves index 2.
    playing({item(2, 2, S::playing), item(3, 3), item(0, 0), item(3, 2)});
    const auto batch = run(lookahead->makeQueueLookaheadBatch(1));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->itemID, queued(3).id);
    EXPECT_EQ(chunkIndexes(*batch), QList<qint64>{2});
    EXPECT_EQ(batch->backendID, kokoro);
    EXPECT_EQ(batch->voiceID, QStringLiteral("af_sarah"));
    EXPECT_EQ(work().queueLookaheadItemID(), queued(3).id);
    EXPECT_EQ(queued(3).preparationState, Prep::preparingNext);
    EXPECT_TRUE(queued(3).playbackSettingsLocked); // re-resolved and put back in its place
    EXPECT_EQ(state->queue().queueItems().size(), 4);

    // Nothing left once only items without chunks (or without missing audio) wait.
    playing({item(2, 2, S::playing), item(3, 3), item(0, 0)});
    EXPECT_FALSE(run(lookahead->makeQueueLookaheadBatch(1)));
}

TEST_F(LookaheadTest, AnItemRemovedWhileItsVoiceResolvesIsNotPutBack)
{
    playing({item(2, 2, S::playing), item(3, 0)});
    host->resolveSeconds = 1;
    // The outer optional tells whether the task has finished, the inner one whether it produced a
    // batch. Both are needed, since finishing without a batch is the expected outcome.
    std::optional<std::optional<QueueLookaheadBatch>> batch;
    spawn(executor, store(lookahead->makeQueueLookaheadBatch(1), &batch));
    // Halfway through the one second the voice takes, so the removal falls inside the planning's
    // wait.
    executor.advance(0.5);
    auto items = state->queue().queueItems();
    items.removeAt(1);
    state->queue().setQueueItems(items);
    executor.advance(1);
    executor.runUntilIdle();
    ASSERT_TRUE(batch);
    EXPECT_FALSE(*batch);
    // Just the playing item is left; the planning must not bring back the copy it held while it
    // waited.
    EXPECT_EQ(state->queue().queueItems().size(), 1);
    EXPECT_FALSE(work().queueLookaheadItemID());
}

TEST_F(LookaheadTest, TheBatchHoldsAsManyChunksAsTheEngineMayRunSideBySide)
{
    struct Case {
        const char* name;
        QString backendID;
        int chunks, prepared, workers;
        qint64 preferred;
        QList<qint64> indexes, workerIndexes;
    };
    // The batch size is the worker count, raised to at least one and capped by the preferred
    // count. With chunks 0 and 1 prepared, two workers take 2 and 3, while seven are cut to three
    // and take 2, 3 and 4. The preferred count depends on engine and item: Pocket gets three for
    // five chunks but one for two.
    const Case cases[] = {
        {"Kokoro: one chunk at a time", kokoro, 8, 0, 3, 1, {0}, {0}},
        {"Pocket, two workers", pocket, 5, 2, 2, 3, {2, 3}, {0, 1}},
        {"Pocket, more workers than preferred", pocket, 5, 2, 7, 3, {2, 3, 4}, {0, 1, 2}},
        {"Pocket, no worker given", pocket, 5, 0, 0, 3, {0}, {0}},
        {"Pocket, two chunks", pocket, 2, 0, 3, 1, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once before the body and runs TearDown once more after
        // it, so both must bear being called repeatedly.
        SetUp();
        playing({item(2, 2, S::playing), item(c.chunks, c.prepared, S::upNext, c.backendID)});
        const auto batch = run(lookahead->makeQueueLookaheadBatch(c.workers));
        ASSERT_TRUE(batch);
        EXPECT_EQ(batch->preferredWorkerCount, c.preferred);
        EXPECT_EQ(chunkIndexes(*batch), c.indexes);
        EXPECT_EQ(workerSlots(*batch), c.workerIndexes);
        TearDown();
    }
}

TEST_F(LookaheadTest, TheSpeedOfSavedAudioWinsOverTheCurrentSetting)
{
    struct Case {
        const char* name;
        QString backendID;
        std::optional<double> savedSpeed;
        double stored;
    };
    // The current Kokoro speed is 0.9 in every case. A saved 1.2 replaces it, without saved
    // settings 0.9 stands, and Pocket ends at 1.0 because neither Kokoro figure applies to it.
    const Case cases[] = {
        {"saved Kokoro speed", kokoro, 1.2, 1.2},
        {"no saved settings", kokoro, std::nullopt, 0.9},
        {"another engine", pocket, 1.2, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        state->services().speechSpeeds->setKokoroSpeed(0.9);
        playing({item(2, 2, S::playing), item(3, 0, S::upNext, c.backendID)});
        const QUuid id = queued(1).id;
        if (c.savedSpeed) {
            PlaylistSynthesisSettingsPayload payload;
            payload.backendID = c.backendID;
            payload.kokoroSpeechSettings = TindrelSpeechSettings(*c.savedSpeed);
            host->cache().items().setOriginalReplaySettings(id, payload);
        }
        const auto batch = run(lookahead->makeQueueLookaheadBatch(1));
        ASSERT_TRUE(batch);
        EXPECT_EQ(host->cache().items().speedMultiplier(id), c.stored);
        // The saved settings travel with the batch whenever they exist, for the other engine too,
        // although its speed ignores them.
        EXPECT_EQ(batch->synthesisSettingsPayload.has_value(), c.savedSpeed.has_value());
        TearDown();
    }
}

TEST_F(LookaheadTest, ChunkAudioGoesToTheReplayCacheOnlyWhileCachingIsAllowed)
{
    AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
    const auto store = std::make_shared<FakePlaylistAudioCache>();
    env.services.playlistAudioCacheStore = store;
    env.services.playlistAudioCacheMaintenance =
        std::make_shared<PlaylistAudioCacheMaintenance>(store, std::make_shared<FixedDiskSpace>());
    rebuild(std::move(env));
    PlaylistAudioCacheCoordinator& cache = host->cache();
    // The trims the refusals asked for, each run to its end.
    const auto trimsRun = [&] {
        // Moves the clock on so that scheduled maintenance can start, then runs until none is
        // pending. The count returned is a running total, which is why the expectations below go
        // 0, 1, 2.
        executor.advance(0.3);
        EXPECT_TRUE(executor.runUntil([&] { return !cache.isMaintenanceScheduled(); }));
        return cache.scheduledScans;
    };
    playing({item(2, 2, S::playing), item(6, 4)});
    const QUuid id = queued(1).id;
    const QUrl target = QUrl::fromLocalFile(QStringLiteral("/library/audio/original/x/4.wav"));
    // The target is filed under chunk 4, the first one missing when four of six are prepared.
    // Planning leaves that chunk without audio, so each later plan asks for it again.
    cache.items().setWriteTargets(id, {{4, {QUuid::createUuid(), 0, target}}});

    auto batch = run(lookahead->makeQueueLookaheadBatch(1));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->chunks[0].outputURL, target);
    EXPECT_EQ(trimsRun(), 0);

    state->replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);
    batch = run(lookahead->makeQueueLookaheadBatch(1));
    ASSERT_TRUE(batch);
    // The write target is still registered, yet the batch carries no URL: the permission is looked
    // at for every plan.
    EXPECT_FALSE(batch->chunks[0].outputURL);
    EXPECT_EQ(trimsRun(), 1);

    // Each refusal asks again: the cache coordinator follows a run under way with another.
    batch = run(lookahead->makeQueueLookaheadBatch(1));
    EXPECT_EQ(trimsRun(), 2);
}

TEST_F(LookaheadTest, TheEngineHearsTheOverridesAndTheEndMarkOfTheChunk)
{
    struct Case {
        const char* text;
        bool isFinal;
        const char* spoken;
    };
    // A last chunk without an end mark gets a full stop and an earlier one a comma, while a
    // question mark already there stays alone. Trailing spaces are kept, with the mark put after
    // them. The GIF case shows the override and the mark working on the same text.
    const Case cases[] = {
        {"It ends in a word", true, "It ends in a word."}, {"Chapter 12", false, "Chapter 12,"},
        {"Is it a question?", true, "Is it a question?"},  {"Trailing spaces  ", true, "Trailing spaces  ."},
        {"Read the GIF", false, "Read the jiff,"},
    };
    auto applier = std::make_shared<PronunciationOverrideApplier>(std::vector<PronunciationOverride>{
        {QUuid::createUuid(), kokoro, QStringLiteral("GIF"), QStringLiteral("jiff"), true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.services.pronunciationOverrideApplier = applier;
        rebuild(std::move(env));
        // The number of prepared chunks chooses the one planned: with one of two done it is the
        // last, with none done it is the first and therefore not final.
        QueueItem next = item(2, c.isFinal ? 1 : 0);
        next.playbackChunks[c.isFinal ? 1 : 0].text = QString::fromUtf8(c.text);
        playing({item(2, 2, S::playing), next});
        const auto batch = run(lookahead->makeQueueLookaheadBatch(1));
        ASSERT_TRUE(batch);
        EXPECT_EQ(batch->chunks[0].projection.outputText(), QString::fromUtf8(c.spoken));
        // The projection keeps the text as written beside the spoken form, so the replacement does
        // not lose the original.
        EXPECT_EQ(batch->chunks[0].projection.sourceText(), QString::fromUtf8(c.text));
        TearDown();
    }
}

TEST_F(LookaheadTest, SavedAudioIsContinuedWithTheOverridesItWasMadeWith)
{
    // The current overrides say "giff" and the saved ones below "jiff", so the spoken text shows
    // which set was used.
    auto current = std::make_shared<PronunciationOverrideApplier>(std::vector<PronunciationOverride>{
        {QUuid::createUuid(), kokoro, QStringLiteral("GIF"), QStringLiteral("giff"), true}});
    AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
    env.services.pronunciationOverrideApplier = current;
    rebuild(std::move(env));
    QueueItem next = item(2, 0);
    next.playbackChunks[0].text = QStringLiteral("A GIF");
    playing({item(2, 2, S::playing), next});
    PlaylistSynthesisSettingsPayload payload;
    payload.backendID = kokoro;
    payload.pronunciationOverrides = {{kokoro, QStringLiteral("GIF"), QStringLiteral("jiff"), true}};
    host->cache().items().setOriginalReplaySettings(next.id, payload);

    const auto batch = run(lookahead->makeQueueLookaheadBatch(1));
    ASSERT_TRUE(batch);
    // The comma is there because this is the first of two chunks; the end mark is added with saved
    // overrides as well.
    EXPECT_EQ(batch->chunks[0].projection.outputText(), QStringLiteral("A jiff,"));
}

TEST_F(LookaheadTest, ABatchReturnsInChunkOrderWhateverOrderItFinishesIn)
{
    playing({item(2, 2, S::playing), item(3, 0, S::upNext, pocket)});
    auto batch = run(lookahead->makeQueueLookaheadBatch(3));
    ASSERT_TRUE(batch);
    // The durations make the chunks finish in the order 2, 0, 1, after 1, 2 and 3 seconds.
    speech->secondsByChunk = {{0, 2.0}, {1, 3.0}, {2, 1.0}};
    std::optional<QList<PreparedAudioChunk>> prepared;
    spawn(executor, store(lookahead->runQueueLookaheadBatch(*batch), &prepared));
    // Starts the work without moving the clock, so all three chunks must be under way before any
    // can finish.
    executor.runUntilIdle();
    EXPECT_EQ(speech->maxInFlight, 3);
    executor.advance(3);
    executor.runUntilIdle();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(speech->finished, (QList<qint64>{2, 0, 1}));
    QList<qint64> order;
    for (const auto& chunk : *prepared)
        order << chunk.chunkIndex;
    EXPECT_EQ(order, (QList<qint64>{0, 1, 2}));
    // Synthesised with the batch's engine and voice, each chunk its own text.
    EXPECT_EQ(speech->syntheses[1].text, batch->chunks[1].projection.outputText());
}

TEST_F(LookaheadTest, AFailingChunkFailsTheBatchAndCancelsTheOthers)
{
    playing({item(2, 2, S::playing), item(3, 0, S::upNext, pocket)});
    auto batch = run(lookahead->makeQueueLookaheadBatch(3));
    ASSERT_TRUE(batch);
    // Chunk 0 fails after one second while the others need five. The clock moves by one second
    // only, so the batch can be done by then only if the others were cancelled.
    speech->secondsByChunk = {{0, 1.0}, {1, 5.0}, {2, 5.0}};
    speech->failingChunks = {0};
    bool failed = false;
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, whereas captures would live in the lambda object and could be gone after
    // a wait.
    const auto runBatch = [](QueueLookahead* lookahead, QueueLookaheadBatch batch,
                             bool* failed) -> Task<void> {
        try {
            co_await lookahead->runQueueLookaheadBatch(std::move(batch));
        } catch (const DomainError& error) {
            *failed = error.code() == 174;
        }
    };
    auto handle = spawn(executor, runBatch(lookahead.get(), *batch, &failed));
    executor.advance(1);
    executor.runUntilIdle();
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(failed);
    EXPECT_EQ(speech->inFlight, 0); // the other two were cancelled and waited for
    EXPECT_TRUE(speech->finished.isEmpty());
}

TEST_F(LookaheadTest, AChunkLandsOnlyInAnItemThatStillWaits)
{
    playing({item(2, 2, S::playing), item(3, 1), item(2, 0, S::past)});
    // Creates a real, empty file for each chunk, because the test has to see whether the file is
    // kept or deleted.
    const auto write = [&]() {
        const QString path = speech->folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.close();
        PreparedAudioChunk chunk;
        chunk.chunkIndex = 1;
        chunk.audioURL = QUrl::fromLocalFile(path);
        chunk.durationSeconds = 7.5;
        return chunk;
    };
    const PreparedAudioChunk applied = write();
    lookahead->applyQueueLookaheadPreparedChunk(applied, queued(1).id);
    EXPECT_EQ(queued(1).playbackChunks[1].retainedAudioURL, applied.audioURL);
    EXPECT_EQ(queued(1).playbackChunks[1].actualDurationSeconds, 7.5);
    // Chunk 2 of this item still has no audio, so the item goes on being prepared.
    EXPECT_EQ(queued(1).preparationState, Prep::preparingNext);
    EXPECT_TRUE(QFile::exists(applied.audioURL.toLocalFile()));

    // Two ways to come too late: the item has been played already, or its id is not in the queue
    // at all. In both the audio file goes too, since no item would refer to it.
    for (const QUuid& id : {queued(2).id, QUuid::createUuid()}) {
        const PreparedAudioChunk dropped = write();
        lookahead->applyQueueLookaheadPreparedChunk(dropped, id);
        EXPECT_FALSE(QFile::exists(dropped.audioURL.toLocalFile()));
    }
    EXPECT_FALSE(queued(2).playbackChunks[1].retainedAudioURL);
}

} // namespace
} // namespace vz::test
