/*
 * Checks the plan that replays a History group from its saved audio, and the replays and session
 * restores that read start makes. A fake cache answers from tables that each test fills, so saved,
 * missing, stale and unreadable audio can be set up without files. The first tests call the
 * planner directly and look at chunk numbers, durations and write targets; the later ones go
 * through read start and look at the queue, the status text and what was played. The fake must be
 * in place before the base set-up runs, and the tests go on filling the same object afterwards.
 */
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"

#include "Vevozozu/read-policies/OriginalReplayPlan.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"

namespace vz::test {
namespace {

// A cache that answers from tables: saved audio per entry, entries that have a manifest, a failing entry.
class FakeCache final : public PlaylistAudioCaching {
public:
    // The three lists of a value are, in order, the saved chunks, the indexes whose audio is
    // missing and the indexes that wait for new word timing.
    QHash<QUuid, HistoryOriginalCacheValidation> saved;
    // An entry listed here but not in saved has a manifest that validation no longer accepts:
    // outputURL succeeds for it while validatedOriginalCache finds nothing.
    QSet<QUuid> withManifest;
    // While this is empty it equals no entry id, so validation cannot fail.
    std::optional<QUuid> failing;
    // Counts the calls of outputURL, those that end in manifestNotFound included.
    int locationLookups = 0;

    QUrl libraryURL() const override { return QUrl::fromLocalFile(QStringLiteral("/library")); }
    QUrl originalAudioRootURL() const override { return {}; }
    QUrl manifestURL(const QUuid&) const override { return {}; }
    QUrl metadataIndexURL() const override { return {}; }
    bool isInsideLibrary(const QUrl& url) const override
    {
        // The trailing slash keeps a sibling such as /library-old/a.wav outside, and also the
        // library folder itself.
        return url.path().startsWith(QStringLiteral("/library/"));
    }
    std::optional<AudioFileProbe> probeAudioFile(const QUrl&) const override { return std::nullopt; }
    PlaylistAudioCacheStatusResult saveManifest(const PlaylistAudioManifest&, const QUuid&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheResult<QUrl> outputURL(const QUuid& id, qint64 chunkIndex) override
    {
        ++locationLookups;
        // Being in either table counts as having a manifest. The distinct manifestNotFound error
        // lets a caller tell an entry that was never cached from one whose manifest is stale.
        if (!withManifest.contains(id) && !saved.contains(id))
            return fail(PlaylistAudioCacheFailure::store(PlaylistAudioCacheStoreError::manifestNotFound));
        // Chunk 3 of an entry becomes /library/<its id without braces>/3.wav.
        return QUrl::fromLocalFile(
            QStringLiteral("/library/%1/%2.wav").arg(id.toString(QUuid::WithoutBraces)).arg(chunkIndex));
    }
    PlaylistAudioCacheStatusResult recordWrittenChunk(const QUuid&, qint64,
                                                      const PreparedAudioChunk&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheStatusResult prepareManifest(const QUuid& id, const PlaylistSynthesisSnapshot&,
                                                   const QList<QueueItemPlaybackChunk>&) override
    {
        // From here on outputURL succeeds for this id, though validation still finds nothing until
        // a test fills saved.
        withManifest.insert(id);
        return Unit{};
    }
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validateOriginalCache(const QUuid&, const PlaylistSynthesisSnapshot&, const QList<ReadNowChunk>&,
                          const QUuid&) override
    {
        return std::optional<HistoryOriginalCacheValidation>{};
    }
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validatedOriginalCache(const HistoryEntry& entry, const QList<ReadNowChunk>&, const QUuid&) override
    {
        // Tested before the table, so a failing entry fails even when audio is saved for it.
        if (failing == entry.id)
            return fail(PlaylistAudioCacheFailure::platform(QStringLiteral("unreadable manifest")));
        if (const auto it = saved.constFind(entry.id); it != saved.cend())
            return std::optional<HistoryOriginalCacheValidation>{*it};
        // A success that holds nothing: no usable cache is an ordinary answer, unlike the failure
        // above, which stands for a manifest that could not be read.
        return std::optional<HistoryOriginalCacheValidation>{};
    }
    PlaylistAudioCacheResult<PlaylistAudioCacheStorageSnapshot> storageSnapshot() const override
    {
        return PlaylistAudioCacheStorageSnapshot{};
    }
    // Two separate mutexes, so a caller that holds one can still take the other; std::mutex must
    // not be locked twice by the same thread.
    std::mutex& manifestLock() override { return m_manifest; }
    std::mutex& metadataLock() override { return m_metadata; }
    PlaylistAudioCacheResult<QHash<QUuid, PlaylistAudioCacheMetadata>> loadMetadataIndex() const override
    {
        return QHash<QUuid, PlaylistAudioCacheMetadata>{};
    }
    PlaylistAudioCacheStatusResult saveMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheStatusResult updateLastAccessed(const QUuid&, const QDateTime&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheStatusResult removeMetadata(const QSet<QUuid>&) override { return Unit{}; }
    PlaylistAudioCacheStatusResult removeCachedAudio(const QSet<QUuid>&) override { return Unit{}; }
    PlaylistAudioCacheStatusResult removeAllCachedAudio() override { return Unit{}; }

private:
    std::mutex m_manifest, m_metadata;
};

// Makes an entry whose fields and synthesis snapshot agree on engine, voice, speed and text, so it
// can be replayed until a test spoils one of them. The default voice differs from af_sarah, the
// voice selected in the fixture, which lets a test see whether a replay kept the saved voice or
// took the current one.
HistoryEntry entry(const QString& text, double speed = 1.0, const QString& voice = QStringLiteral("af_heart"))
{
    HistoryEntry e;
    // A new id for each call keeps two entries with the same text apart in the cache tables.
    e.id = QUuid::createUuid();
    e.backendID = kokoro;
    e.voiceID = voice;
    e.backendName = QStringLiteral("Kokoro");
    e.fullText = text;
    e.synthesisSnapshot = makeSynthesisSnapshot(
        makeSynthesisSettingsPayload(kokoro, voice, TindrelSpeechSettings(speed), {}), text);
    return e;
}

// The file name depends on the index alone, so chunk 0 of two entries shares one URL; tests tell
// them apart by duration or entry id. The path lies under /library/, where isInsideLibrary accepts
// it.
PreparedAudioChunk savedChunk(qint64 index, double seconds)
{
    PreparedAudioChunk c;
    c.chunkIndex = index;
    c.durationSeconds = seconds;
    c.sampleRate = 24000;
    c.audioURL = QUrl::fromLocalFile(QStringLiteral("/library/saved-%1.wav").arg(index));
    return c;
}

class OriginalReplayPlanTest : public ReadStartTest {
protected:
    void SetUp() override
    {
        // Has to come before the base set-up, so that the fake is already in replayCacheStore when
        // the fixture is put together.
        replayCacheStore = cache;
        ReadStartTest::SetUp();
    }
    // Made by its initialiser, before SetUp runs. The tests change its tables through this pointer
    // after set-up.
    std::shared_ptr<FakeCache> cache = std::make_shared<FakeCache>();
};

// How many chunks this gives is up to the playback policy; the test that uses it asks the policy
// for the count and needs at least two.
const QString threeChunks =
    QStringLiteral("Hi there. This second sentence is a good deal longer than the first so that it stands "
                   "apart. And a third "
                   "sentence, which is also long enough to be cut into a chunk of its own by the chunker.");

// The group is passed newest first, as History keeps it, and the plan must lay it out oldest first
// with one run of chunk numbers.
TEST_F(OriginalReplayPlanTest, ChunksAreNumberedAcrossTheGroupAndSavedAudioIsReused)
{
    const auto older = entry(threeChunks);
    const auto newer = entry(QStringLiteral("Short newer read. With a second sentence that follows."));
    // Counted with the playback policy itself, as this number is also the plan index at which the
    // newer read must begin.
    const qint64 olderCount = defaultReadNowPlaybackPolicy().chunks(older.fullText, kokoro).size();
    // Two chunks are saved below for the older read, so a cut into fewer would make the rest of
    // the test meaningless.
    ASSERT_GE(olderCount, 2);
    cache->saved.insert(older.id, {{savedChunk(0, 0.1), savedChunk(1, 2.0)}, {}, {}});
    cache->saved.insert(newer.id, {{}, {0, 1}, {}}); // a manifest whose audio is all missing
    auto result = originalReplayCachePlan(cache.get(), {newer, older}, QUuid::createUuid(), true);
    // There are two layers to check: the result says whether the cache could be read, and the
    // optional inside it says whether the group has a plan.
    ASSERT_TRUE(result);
    ASSERT_TRUE(result.value());
    const auto& plan = *result.value();
    // The numbers run on over the border between the two reads instead of starting again at 0.
    for (qsizetype i = 0; i < plan.playbackChunks.size(); ++i)
        EXPECT_EQ(plan.playbackChunks[i].id, i);
    // The estimate is raised to 0.25 s for a very short chunk, while the actual duration keeps the
    // measured 0.1 s.
    EXPECT_DOUBLE_EQ(plan.playbackChunks[0].estimatedDurationSeconds, 0.25); // a 0.1 s chunk
    EXPECT_EQ(plan.playbackChunks[0].actualDurationSeconds, 0.1);
    EXPECT_TRUE(plan.playbackChunks[0].retainedAudioURL);
    // The newer read follows the older one, its targets restart at its own chunk 0.
    const auto& firstOfNewer = plan.writeTargetsByChunkIndex.value(olderCount);
    // The map is keyed by the index in the whole plan, but the target holds the index within its
    // own entry. With three older chunks, plan index 3 leads to chunk 0 of the newer read. A
    // missing key would give a default target, which fails on the entry id.
    EXPECT_EQ(firstOfNewer.historyEntryID, newer.id);
    EXPECT_EQ(firstOfNewer.chunkIndex, 0);
    EXPECT_EQ(plan.backendName, QStringLiteral("Kokoro"));
    EXPECT_EQ(plan.voiceID, QStringLiteral("af_heart"));
    // The older read's saved audio names no missing chunk, so its total is validated.
    if (olderCount == 2) {
        // 0.1 s and 2.0 s make 2.1 s. With a third chunk, for which nothing is saved, this sum
        // would not cover the read, hence the condition.
        EXPECT_DOUBLE_EQ(plan.validatedTotalDurationByEntryID.value(older.id), 2.1);
    }
    // Chunks 0 and 1 of the newer read are listed as missing, so there is no measured total to
    // vouch for.
    EXPECT_FALSE(plan.validatedTotalDurationByEntryID.contains(newer.id));
}

// Each refusal here is a successful result without a plan, not a cache failure, so value() can be
// taken and its optional tested.
TEST_F(OriginalReplayPlanTest, GroupsThatCannotBeReplayedFromOriginalAudio)
{
    // The good partner in the mixed groups. It gets a plan when it is alone, further down, so the
    // refusals come from the entry beside it.
    const auto a = entry(QStringLiteral("First read."));
    EXPECT_FALSE(originalReplayCachePlan(cache.get(), {}, QUuid::createUuid(), false).value());
    // Speed 1.5 beside speed 1.0: the entries of a group must share their synthesis settings.
    EXPECT_FALSE(
        originalReplayCachePlan(cache.get(), {entry(QStringLiteral("Faster."), 1.5), a}, QUuid(), false)
            .value());
    // The same rule for the voice: am_adam beside af_heart gives no plan.
    EXPECT_FALSE(originalReplayCachePlan(
                     cache.get(), {entry(QStringLiteral("Other voice."), 1.0, QStringLiteral("am_adam")), a},
                     QUuid(), false)
                     .value());
    // One entry with nothing but white space is enough to refuse the whole group.
    EXPECT_FALSE(
        originalReplayCachePlan(cache.get(), {entry(QStringLiteral(" \n ")), a}, QUuid(), false).value());
    EXPECT_TRUE(originalReplayCachePlan(cache.get(), {a}, QUuid(), false).value());
    // A manifest that no longer matches this read: no plan rather than overwriting it.
    const auto stale = entry(QStringLiteral("Stale read."));
    // In withManifest but not in saved: the location lookup succeeds while validation returns
    // nothing, which is how a stale manifest shows itself.
    cache->withManifest.insert(stale.id);
    EXPECT_FALSE(originalReplayCachePlan(cache.get(), {stale}, QUuid(), true).value());
}

// No cache at all is no obstacle to a plan, whereas a cache that cannot be read ends the planning
// with its error.
TEST_F(OriginalReplayPlanTest, ANeverCachedReadIsSynthesisedAgainAndCacheFailuresPassThrough)
{
    const auto fresh = entry(QStringLiteral("Never cached."));
    auto result = originalReplayCachePlan(cache.get(), {fresh}, QUuid(), false);
    ASSERT_TRUE(result.value());
    // The last argument is false and there is no manifest, so the plan has nowhere to write the
    // new audio.
    EXPECT_TRUE(result.value()->writeTargetsByChunkIndex.isEmpty());
    EXPECT_FALSE(result.value()->playbackChunks[0].retainedAudioURL);
    // That lookup fails with manifestNotFound, which separates this read from the stale one in the
    // test above.
    EXPECT_EQ(cache->locationLookups, 1); // only the manifest test

    cache->failing = fresh.id;
    const auto failed = originalReplayCachePlan(cache.get(), {fresh}, QUuid(), true);
    // The outer result fails here, and the text of the cache's failure arrives unchanged.
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().description, QStringLiteral("unreadable manifest"));
}

TEST_F(OriginalReplayPlanTest, AChunkWaitingForNewWordTimingIsSynthesisedAgain)
{
    const auto e = entry(QStringLiteral("One sentence only."));
    // Chunk 0 has audio and a duration, but the third list names it as waiting for word timing,
    // and that outweighs the saved audio.
    cache->saved.insert(e.id, {{savedChunk(0, 1.0)}, {}, {0}});
    const auto plan = originalReplayCachePlan(cache.get(), {e}, QUuid(), true).value();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->playbackChunks[0].retainedAudioURL);
    // A chunk that is to be synthesised again has no settled duration, so the read has no
    // validated total.
    EXPECT_FALSE(plan->validatedTotalDurationByEntryID.contains(e.id));
}

// Wraps entries, given newest first, in a group with an id of its own. The start chunk keeps its
// default unless the test sets it.
ReadStart::HistoryGroupReplay groupReplay(QList<HistoryEntry> entries)
{
    ReadStart::HistoryGroupReplay replay;
    replay.groupID = QUuid::createUuid();
    replay.entries = std::move(entries);
    return replay;
}

TEST_F(OriginalReplayPlanTest, AReplayInTheOriginalVoiceStartsFromSavedAudioOrWaitsItsTurn)
{
    auto older = entry(QStringLiteral("Older read B."));
    // Both reads carry the same title, so the status text does not depend on which of them names
    // the group.
    older.title = QStringLiteral("Saved read");
    auto newer = entry(QStringLiteral("Newer read A."));
    newer.title = QStringLiteral("Saved read");
    cache->saved.insert(older.id, {{savedChunk(0, 1.0)}, {}, {}});
    cache->saved.insert(newer.id, {{savedChunk(0, 1.5)}, {}, {}});

    auto replay = groupReplay({newer, older});
    // Far beyond the two chunks of this group, so it is brought back to the last index, 1.
    replay.startChunkIndex = 99;
    // Taken before the replay, so that the check below can demand exactly one step: none would
    // leave the old runtime in use, and two would mean it was retired twice.
    const InteractiveRuntimeEpoch epochBefore = runtimeEpoch();
    EXPECT_TRUE(run(readStart->replayHistoryGroupWithOriginalVoice(replay)));
    ASSERT_EQ(state->queue().queueItems().size(), 1);
    const QueueItem item = state->queue().queueItems()[0];
    EXPECT_EQ(item.fullText, QStringLiteral("Older read B.\n\nNewer read A.")); // chronological
    EXPECT_TRUE(item.playbackSettingsLocked);
    // The item points back to the group as a whole and not to one of its two entries.
    EXPECT_EQ(item.historySourceID, replay.groupID);
    // 1.0 s and 1.5 s make 2.5 s, which the item holds as 3 whole seconds.
    EXPECT_EQ(item.estimatedDurationSeconds, 3); // 2.5 s of saved audio
    EXPECT_EQ(item.activeChunkIndex, 1);         // it starts at the clamped chunk
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral("Replaying Saved read from saved original audio."));
    EXPECT_EQ(runtimeEpoch().value, epochBefore.value + 1); // all saved from the start chunk: retired once
    // The saved settings are filed under the id of the new queue item, not under that of the
    // group.
    EXPECT_TRUE(replayCache().items().originalReplaySettings(item.id));

    // While it plays, another replay waits its turn.
    EXPECT_TRUE(run(readStart->replayHistoryGroupWithOriginalVoice(groupReplay({older}))));
    EXPECT_EQ(state->queue().queueItems().size(), 2);
    // Still one: the second replay was queued without being handed to playback.
    EXPECT_EQ(played().size(), 1);
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral("Added original replay for Saved read to the queue."));
}

// Goes through three refusals in turn, each with its own status text. The queue is checked once at
// the end and covers all three.
TEST_F(OriginalReplayPlanTest, AReplayThatCannotUseOriginalAudioSaysWhy)
{
    EXPECT_FALSE(run(readStart->replayHistoryGroupWithOriginalVoice(groupReplay({}))));
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral("This history group does not have any text to replay."));
    auto noPayload = entry(QStringLiteral("Read."));
    // The snapshot stays and only its settings are removed. The text is readable, so the missing
    // settings alone cause the refusal.
    noPayload.synthesisSnapshot->settingsPayload.reset();
    EXPECT_FALSE(run(readStart->replayHistoryGroupWithOriginalVoice(groupReplay({noPayload}))));
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral(
                  "Original replay needs matching saved synthesis settings and readable Playlist text."));
    const auto failing = entry(QStringLiteral("Unreadable."));
    // Makes validation fail, and the cache's own description ends up behind the colon of the
    // status text.
    cache->failing = failing.id;
    EXPECT_FALSE(run(readStart->replayHistoryGroupWithOriginalVoice(groupReplay({failing}))));
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral("Could not validate original replay audio: unreadable manifest"));
    EXPECT_TRUE(state->queue().queueItems().isEmpty());
}

TEST_F(OriginalReplayPlanTest, AReplayInTheCurrentVoiceIsANewReadOfTheSelectedVoice)
{
    // Saved with am_adam, so the af_sarah expected below can only come from the present selection.
    auto e = entry(QStringLiteral("Read in another voice."), 1.0, QStringLiteral("am_adam"));
    e.title = QStringLiteral("Earlier read");
    // Passed along with the replay as its ready-made chunk, with the entry's full text and an
    // estimate below one second.
    QueueItemPlaybackChunk shown;
    shown.id = 0;
    shown.text = e.fullText;
    shown.estimatedDurationSeconds = 0.3;
    EXPECT_TRUE(run(readStart->replayHistoryGroupWithCurrentVoice(groupReplay({e}), QList{shown})));
    ASSERT_EQ(state->queue().queueItems().size(), 1);
    const QueueItem& item = state->queue().queueItems()[0];
    EXPECT_EQ(item.voiceID, QStringLiteral("af_sarah"));
    // The item holds whole seconds, and a read of 0.3 s counts as 1 rather than 0.
    EXPECT_EQ(item.estimatedDurationSeconds, 1);
    EXPECT_EQ(item.playbackState, PlaybackTimelineState::playing);
    EXPECT_EQ(state->status().interactionStatus(), QStringLiteral("Started reading Earlier read."));
}

// The History shows a group by its source label; a replay names and titles it the same way.
TEST_F(OriginalReplayPlanTest, AReplayIsNamedByTheGroupsSourceLabel)
{
    // Each context gives identifier, name and title in that order. The title wins if there is one,
    // then the name, then the identifier. A name of two blanks counts as none, and white space
    // around the chosen label is cut, so "  Page one " becomes "Page one".
    const struct {
        const char* name;
        ReadSourceContext context;
        const char* title;
    } cases[] = {
        {"a page of the browser told apart by title",
         {QStringLiteral(" App.Zen-Browser.Zen "), QStringLiteral("Zen"), QStringLiteral("  Page one ")},
         "Page one"},
        {"an application by its name",
         {QStringLiteral("org.example.editor"), QStringLiteral(" Editor \n"), std::nullopt},
         "Editor"},
        {"an unnamed application by its identifier",
         {QStringLiteral("org.example.tool"), QStringLiteral("  "), std::nullopt},
         "org.example.tool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = entry(QStringLiteral("Read from somewhere."));
        // Differs from each expected label, so the test fails if the entry's own title is used in
        // place of the source.
        e.title = QStringLiteral("Stored title");
        e.sourceContext = c.context;
        const QString title = QString::fromUtf8(c.title);
        // The same entry seen as a waiting replay holds it, to show that both ways lead to one
        // name.
        HistoryEntryGroup conflictGroup;
        conflictGroup.id = e.id;
        conflictGroup.entries.append({e.id, e.title, e.fullText, e.sourceContext, std::nullopt});
        EXPECT_EQ(conflictGroup.sourceGroupingKey(), title); // as a waiting replay names it
        EXPECT_TRUE(run(readStart->replayHistoryGroupWithCurrentVoice(groupReplay({e}))));
        // The queue is kept from case to case, so the item just added is the last one.
        EXPECT_EQ(state->queue().queueItems().back().title, title);
        EXPECT_TRUE(state->status().interactionStatus().contains(title))
            << state->status().interactionStatus().toStdString();
        // Saved only now, after the replay in the current voice, so that the replay in the
        // original voice has audio to use.
        cache->saved.insert(e.id, {{savedChunk(0, 1.0)}, {}, {}});
        EXPECT_TRUE(run(readStart->replayHistoryGroupWithOriginalVoice(groupReplay({e}))));
        EXPECT_EQ(state->queue().queueItems().back().title, title);
        // The replay made just before is already in the queue, so this one is added behind it and
        // the wording is the same in each case.
        EXPECT_EQ(state->status().interactionStatus(),
                  QStringLiteral("Added original replay for ") + title + QStringLiteral(" to the queue."));
    }
}

// Three reads of which the middle one was interrupted: the first must count as played, the second
// resumes and the third waits.
TEST_F(OriginalReplayPlanTest, ASessionIsRestoredAtItsCheckpointWithTheEarlierReadsPlayed)
{
    QList<HistoryEntry> entries;
    for (int i = 0; i < 3; ++i) {
        // Two sentences, so that there is something after the first chunk for the checkpoint to
        // point at.
        auto e = entry(QStringLiteral("Session read %1. It has a second sentence to cut.").arg(i));
        e.title = QStringLiteral("Read %1").arg(i);
        e.sessionOrder = i;
        e.estimatedDurationSeconds = 10;
        entries.append(e);
    }
    // Only this entry has a checkpoint, at chunk 1 and about 4 of its 10 seconds, which makes it
    // the one to resume.
    entries[1].status = HistoryEntryStatus::interrupted;
    entries[1].resumeChunkIndex = 1;
    entries[1].approximateElapsedSeconds = 4;
    HistoryReadSession session;
    session.id = QUuid::createUuid();
    session.title = QStringLiteral("Morning session");
    // Stored newest first; the session order puts them back.
    const QList<HistoryEntry> stored{entries[2], entries[1], entries[0]};
    const auto resume = readStart->resumeEntry(stored, HistoryReplayStartPosition::savedCheckpoint);
    ASSERT_TRUE(resume);
    EXPECT_EQ(resume->id, entries[1].id);
    // A start from the beginning ignores the checkpoint, so there is no entry to resume.
    EXPECT_FALSE(readStart->resumeEntry(stored, HistoryReplayStartPosition::beginning));

    // The flag is false here and the items take the selected voice, af_sarah. The next test passes
    // true and gets the messages about replaying original audio.
    EXPECT_TRUE(run(readStart->restoreQueueSession(
        session, stored, resume, false, HistoryReplayStartPosition::savedCheckpoint, std::nullopt)));
    const auto& items = state->queue().queueItems();
    ASSERT_EQ(items.size(), 3);
    // The entry stored last comes first in the queue because its session order is 0.
    EXPECT_EQ(items[0].historySourceID, entries[0].id);
    EXPECT_EQ(items[0].playbackState, PlaybackTimelineState::past);
    EXPECT_EQ(items[1].playbackState, PlaybackTimelineState::playing);
    EXPECT_EQ(items[2].playbackState, PlaybackTimelineState::upNext);
    EXPECT_EQ(items[1].voiceID, QStringLiteral("af_sarah"));
    // Only the resumed read is handed to playback, neither the past one nor the one that is up
    // next.
    EXPECT_EQ(played(), QList<QUuid>{items[1].id});
    EXPECT_EQ(state->history().activeHistorySessionID(), session.id);
    EXPECT_EQ(state->status().interactionStatus(), QStringLiteral("Started reading Morning session."));
}

// A session is restored whole or not at all: the first read could be replayed, yet it is not
// queued when the second cannot.
TEST_F(OriginalReplayPlanTest, ASessionWhoseReadHasNoPlanAddsNothing)
{
    auto first = entry(QStringLiteral("First read."));
    auto second = entry(QStringLiteral("Second read."));
    second.title = QStringLiteral("The second");
    second.synthesisSnapshot->settingsPayload.reset();
    first.sessionOrder = 0;
    second.sessionOrder = 1;
    // Nothing to write: the first read needs no manifest.
    state->replayCache().setPlaylistAudioCachePolicy(PlaylistAudioCachePolicy::disabled);
    EXPECT_FALSE(run(readStart->restoreQueueSession(HistoryReadSession{}, {second, first}, std::nullopt, true,
                                                    HistoryReplayStartPosition::beginning, std::nullopt)));
    // The message ends with the title of the read that stood in the way, so the user can find it
    // in the session.
    EXPECT_EQ(state->status().interactionStatus(),
              QStringLiteral("Original replay needs matching saved synthesis settings and readable Playlist "
                             "text for The second."));
    EXPECT_TRUE(state->queue().queueItems().isEmpty());

    auto gone = entry(QStringLiteral("Other engine."));
    // Only the entry's engine changes and its snapshot still names Kokoro, so the entry's own
    // engine is enough to refuse the session.
    gone.backendID = QString(EngineIdentifier::pocketTTS);
    EXPECT_FALSE(run(readStart->restoreQueueSession(HistoryReadSession{}, {gone}, std::nullopt, true,
                                                    HistoryReplayStartPosition::beginning, std::nullopt)));
    EXPECT_EQ(
        state->status().interactionStatus(),
        QStringLiteral("This History session contains an engine that is no longer available, so its original "
                       "audio cannot be replayed."));
}

} // namespace
} // namespace vz::test
