/*
 * Checks how the playlist audio cache store judges a read it already holds on disk. Each fixture
 * test prepares a manifest and chunk files, often alters one of them behind the store's back, then
 * validates the read and compares both the returned sorting and the manifest left on disk. Write
 * counts taken before and after a call show whether it saved anything. The last test covers the
 * plain list filter and needs no store.
 */
#include "CacheTestSupport.h"

#include <QFile>

namespace vz {
namespace {

using Error = PlaylistAudioCacheStoreError;

// One read of three chunks. GoogleTest builds a new fixture object for each test, so the entry id
// and the request id differ between tests while the texts stay the same.
class PlaylistAudioCacheValidationTest : public test::CacheTest {
protected:
    const QUuid id = QUuid::createUuid();
    const QStringList texts{QStringLiteral("First chunk."), QStringLiteral("Second one."),
                            QStringLiteral("Third.")};
    // Built from texts, so it must stay declared after it: members are initialised in the order of
    // declaration.
    const PlaylistSynthesisSnapshot snapshot = test::snapshotFor(texts.join(u' '));

    // A prepared read whose three chunks were written and recorded, with word timing.
    void recordRead(const PlaylistSynthesisSnapshot& s)
    {
        // A failed ASSERT leaves just this helper, and the calling test goes on. A broken setup
        // can therefore show up as later failures in the test body too.
        ASSERT_TRUE(store->prepareManifest(id, s, queueChunks(texts)));
        for (qint64 i = 0; i < texts.size(); ++i) {
            const auto url = store->outputURL(id, i);
            ASSERT_TRUE(url);
            // 2400 frames at 24000 a second last 0.1 s, the rate and duration recorded with the
            // chunk below. File and record must agree for the chunk to count as intact.
            writeAudio(url->toLocalFile(), 2400);
            ASSERT_TRUE(store->recordWrittenChunk(id, i,
                                                  {QUuid::createUuid(), i, *url, 24000, 0.1, std::nullopt,
                                                   timing(texts[i], 2400), std::nullopt}));
        }
    }
    // Changes the stored manifest without going through prepareManifest or validation, which gives
    // tests states those calls would not write. The manifest lock is held around saveManifest.
    void editManifest(const std::function<void(PlaylistAudioManifest&)>& edit)
    {
        auto manifest = manifestOf(id);
        edit(manifest);
        std::lock_guard guard(store->manifestLock());
        ASSERT_TRUE(store->saveManifest(manifest, id));
    }
    // The result has three levels: an error, success without a value when the stored read does not
    // match, and success with the sorted chunks. Tests therefore check the result, then has_value,
    // and then use a double dereference.
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validate(const QList<ReadNowChunk>& chunks)
    {
        return store->validateOriginalCache(id, snapshot, chunks, requestID);
    }
    // Keeps the order of the list, so a comparison checks the sequence as well as which chunks are
    // present.
    static QList<qint64> indexes(const QList<PreparedAudioChunk>& chunks)
    {
        QList<qint64> out;
        for (const auto& c : chunks)
            out.append(c.chunkIndex);
        return out;
    }
    const QUuid requestID = QUuid::createUuid();
};

// Goes through three states in turn: the same read again, one changed chunk, and an unreadable
// manifest. The first must leave everything alone, the other two must give a new manifest.
TEST_F(PlaylistAudioCacheValidationTest, PrepareManifestKeepsAMatchAndRenewsAnythingElse)
{
    ASSERT_TRUE(store->prepareManifest(id, snapshot, queueChunks(texts)));
    const auto fresh = manifestOf(id);
    EXPECT_EQ(fresh.schemaVersion, 2);
    EXPECT_EQ(fresh.chunks[2].relativePath, QStringLiteral("chunk-2.wav"));
    writeAudio(chunkFile(id, 0), 100);

    // Taken after the first prepare and the audio file, so the comparison covers the second
    // prepare alone.
    const int writesBefore = files->writes;
    ASSERT_TRUE(store->prepareManifest(id, snapshot, queueChunks(texts)));
    EXPECT_EQ(files->writes, writesBefore); // the same read again writes and deletes nothing
    EXPECT_TRUE(QFile::exists(chunkFile(id, 0)));

    QStringList changed = texts;
    // Just the third text differs. Chunk 0 has the same text as before, yet its file is expected
    // to go, since a match is decided for the whole manifest and not chunk by chunk.
    changed[2] = QStringLiteral("Third, changed.");
    ASSERT_TRUE(store->prepareManifest(id, snapshot, queueChunks(changed)));
    EXPECT_FALSE(QFile::exists(chunkFile(id, 0))); // files of unchanged chunks go too
    EXPECT_EQ(manifestOf(id).chunks[2].text, changed[2]);

    // A manifest that is not JSON counts as missing.
    writeText(store->manifestURL(id).toLocalFile(), "not json {");
    ASSERT_TRUE(store->prepareManifest(id, snapshot, queueChunks(texts)));
    // Equality with the first manifest also shows that it depends on the id, snapshot and chunks,
    // and holds nothing that varies from one call to the next.
    EXPECT_EQ(manifestOf(id), fresh);
}

// A read that does not match is an ordinary answer: the call succeeds and carries no value. The
// caller can tell this from a real failure such as a path outside the library.
TEST_F(PlaylistAudioCacheValidationTest, ResultsForReadsThatDoNotMatch)
{
    recordRead(snapshot);
    QList<ReadNowChunk> otherText = readChunks(texts);
    otherText[1].text = QStringLiteral("Second two.");
    // The joined text is the same as in the snapshot, but split into two chunks instead of three.
    // Equal text is not enough, because the stored files follow the chunk boundaries.
    QList<ReadNowChunk> otherSplit = readChunks({texts[0] + u' ' + texts[1], texts[2]});
    const struct {
        const char* what;
        QUuid entry;
        PlaylistSynthesisSnapshot snapshot;
        QList<ReadNowChunk> chunks;
    } cases[] = {
        {"another entry", QUuid::createUuid(), snapshot, readChunks(texts)},
        {"other settings", id,
         test::snapshotFor(texts.join(u' '), test::kokoroBackendID(), QStringLiteral("bf_emma")),
         readChunks(texts)},
        {"other chunking", id, snapshot, otherSplit},
        {"other text", id, snapshot, otherText},
        {"an index not asked for", id, snapshot, readChunks(texts, 1)},
    };
    for (const auto& c : cases) {
        const auto result = store->validateOriginalCache(c.entry, c.snapshot, c.chunks, requestID);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(*result, std::nullopt) << c.what;
    }
    // Done last because it destroys the recorded manifest, which the cases above need intact to
    // show that their own difference is what rules them out.
    writeText(store->manifestURL(id).toLocalFile(), "[1, 2");
    EXPECT_EQ(*validate(readChunks(texts)), std::nullopt);
}

TEST_F(PlaylistAudioCacheValidationTest, SortsChunksIntoRetainedMissingAndRecovery)
{
    recordRead(snapshot);
    // Chunk 0: intact. Chunk 1: file gone. Chunk 2: file no longer audio.
    QFile::remove(chunkFile(id, 1));
    writeText(chunkFile(id, 2), "this is not a wave file");
    const auto result = validate(readChunks(texts));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->has_value());
    const auto& v = **result;
    EXPECT_EQ(indexes(v.retainedChunks), QList<qint64>{0});
    // Both kinds of damage end in the same set. Neither chunk is listed for timing recovery as
    // well, since its audio has to be made again anyway.
    EXPECT_EQ(v.missingChunkIndexes, (QSet<qint64>{1, 2})); // never scheduled, synthesised again
    EXPECT_TRUE(v.wordTimingRecoveryChunkIndexes.isEmpty());
    const PreparedAudioChunk& kept = v.retainedChunks[0];
    // recordRead gave every chunk a random request id, so this value can come only from the
    // validate call.
    EXPECT_EQ(kept.requestID, requestID);
    EXPECT_EQ(kept.audioURL.toLocalFile(), chunkFile(id, 0));
    EXPECT_EQ(kept.sampleRate, 24000);
    EXPECT_EQ(kept.wordTiming, timing(texts[0], 2400));
    EXPECT_EQ(kept.backendDiagnostics, std::nullopt);

    // No regular file of its own (a FIFO, a link to a device or to a good file elsewhere, a link to
    // nothing) is never read and is synthesised again too.
    const QByteArray good = read(chunkFile(id, 0));
    for (const test::HostileEntry entry :
         {test::HostileEntry::fifo, test::HostileEntry::linkToDevZero,
          test::HostileEntry::linkToGoodFileElsewhere, test::HostileEntry::danglingLink}) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        ASSERT_TRUE(test::placeHostileEntry(entry, chunkFile(id, 0), good, 0, outside));
        const auto again = validate(readChunks(texts));
        ASSERT_TRUE(again && again->has_value());
        EXPECT_TRUE((*again)->missingChunkIndexes.contains(0));
        // Chunks 1 and 2 are still unusable from the steps above, so with chunk 0 refused nothing
        // is left to retain.
        EXPECT_TRUE(indexes((*again)->retainedChunks).isEmpty());
    }
}

// Mixes chunks whose stored duration must be measured with one whose values are taken as they are,
// and checks that the measurements are written back in a single save.
TEST_F(PlaylistAudioCacheValidationTest, MeasuresUntrustedValuesAndSavesOnce)
{
    ASSERT_TRUE(store->prepareManifest(id, snapshot, queueChunks(texts)));
    // 4800 frames at 48000 a second last 0.1 s. The files differ on purpose from the 22050 and 7
    // stored for chunk 2, so keeping those values proves that its file was not measured.
    for (qint64 i = 0; i < 3; ++i)
        writeAudio(chunkFile(id, i), 4800, 48000);
    editManifest([](PlaylistAudioManifest& m) {
        m.chunks[1].sampleRate = 48000;
        m.chunks[1].durationSeconds = 0; // zero counts only once verified
        m.chunks[2].sampleRate = 22050;
        m.chunks[2].durationSeconds = 7;     // trusted: kept without measuring
        // From here on the positions in the manifest are 2, 1, 0. The validation must return 0, 1,
        // 2, while the saved manifest keeps the swapped order.
        std::swap(m.chunks[0], m.chunks[2]); // stored out of order
    });
    const int writesBefore = files->writes;
    const auto result = validate(readChunks(texts));
    ASSERT_TRUE(result && result->has_value());
    // One save covers the whole validation, however many chunks were measured.
    EXPECT_EQ(files->writes, writesBefore + 1);
    const auto& v = **result;
    EXPECT_EQ(indexes(v.retainedChunks), (QList<qint64>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(v.retainedChunks[1].durationSeconds, 0.1);
    EXPECT_DOUBLE_EQ(v.retainedChunks[2].sampleRate, 22050);
    EXPECT_DOUBLE_EQ(v.retainedChunks[2].durationSeconds, 7);
    // A Kokoro read without timing asks for it back.
    EXPECT_EQ(v.wordTimingRecoveryChunkIndexes, (QSet<qint64>{0, 1, 2}));
    const auto saved = manifestOf(id);
    EXPECT_EQ(saved.chunks[2].index, 0); // the order on disk stays as it was
    // The zero has been replaced by the measured 0.1 and marked as verified, which lets the next
    // validation accept it without another write.
    EXPECT_EQ(saved.chunks[1].durationWasVerified, true);
    EXPECT_DOUBLE_EQ(*saved.chunks[1].durationSeconds, 0.1);
    // Position 0 holds chunk 2 after the swap, the one with the trusted 22050 and 7.
    EXPECT_EQ(saved.chunks[0].durationWasVerified, std::nullopt); // trusted values are not rewritten

    // Nothing changed since: a second validation writes nothing.
    const int writesAfter = files->writes;
    ASSERT_TRUE(validate(readChunks(texts)));
    EXPECT_EQ(files->writes, writesAfter);
}

// The audio rate is 24000 in each row. A timing rate of 24000.4 is close enough to be taken over,
// 24000.5 is not. Rejected timing is asked for again on a Kokoro read with fewer than two
// attempts, and just then is it cleared from the manifest; otherwise it stays stored but is not
// handed out.
TEST_F(PlaylistAudioCacheValidationTest, WordTimingTakenOverDroppedOrRecovered)
{
    const QString other = QStringLiteral("other_engine");
    const struct {
        const char* what;
        double timingRate;
        std::optional<qint64> attempts;
        bool kokoro;
        bool takenOver;
        bool recovery;
        bool clearedInManifest;
    } cases[] = {
        {"rate 0.4 apart", 24000.4, std::nullopt, true, true, false, false},
        {"rate 0.5 apart", 24000.5, std::nullopt, true, false, true, true},
        {"attempts used up", 24000.5, 2, true, false, false, false},
        {"one attempt left", 24000.5, 1, true, false, true, true},
        {"not a Kokoro read", 24000.5, std::nullopt, false, false, false, false},
    };
    for (const auto& c : cases) {
        const PlaylistSynthesisSnapshot s = c.kokoro ? snapshot : test::snapshotFor(texts.join(u' '), other);
        ASSERT_TRUE(store->prepareManifest(id, s, queueChunks(texts)));
        for (qint64 i = 0; i < 3; ++i)
            writeAudio(chunkFile(id, i), 2400);
        editManifest([&](PlaylistAudioManifest& m) {
            for (auto& chunk : m.chunks) {
                chunk.sampleRate = 24000;
                chunk.durationSeconds = 0.1;
                // Rate and duration are settled here so that the word timing is the one thing left
                // to judge.
                chunk.durationWasVerified = true;
                chunk.wordTiming = timing(chunk.text, 2400, c.timingRate);
                chunk.wordTimingRegenerationAttempts = c.attempts;
            }
        });
        // Called directly because the validate helper passes the fixture's snapshot, which is
        // wrong for the row with the other engine.
        const auto result = store->validateOriginalCache(id, s, readChunks(texts), requestID);
        ASSERT_TRUE(result && result->has_value()) << c.what;
        const auto& v = **result;
        EXPECT_EQ(v.retainedChunks.size(), 3) << c.what;
        EXPECT_EQ(v.retainedChunks[0].wordTiming.has_value(), c.takenOver) << c.what;
        EXPECT_EQ(v.wordTimingRecoveryChunkIndexes.contains(0), c.recovery) << c.what;
        EXPECT_EQ(manifestOf(id).chunks[0].wordTiming.has_value(), !c.clearedInManifest) << c.what;
        // The Kokoro rows share id, snapshot and chunks, so a manifest left behind would match and
        // be kept by the next prepareManifest.
        QFile::remove(store->manifestURL(id).toLocalFile());
    }
}

TEST_F(PlaylistAudioCacheValidationTest, EmptyReadsPathsOutsideAndHistoryEntries)
{
    ASSERT_TRUE(store->prepareManifest(id, snapshot, {}));
    const auto empty = validate({});
    ASSERT_TRUE(empty && empty->has_value());
    // A read without chunks still matches: it gives a value with nothing in it, which is not the
    // same as no value.
    EXPECT_EQ(**empty, HistoryOriginalCacheValidation{});

    recordRead(snapshot);
    editManifest([](PlaylistAudioManifest& m) {
        // A path that leaves the library fails the whole validation instead of counting as one
        // missing chunk.
        m.chunks[1].relativePath = QStringLiteral("../../../../outside/chunk-1.wav");
        m.chunks[0].durationSeconds.reset(); // would be measured and saved
    });
    const QByteArray before = read(store->manifestURL(id).toLocalFile());
    EXPECT_TRUE(validate(readChunks(texts)).error().is(Error::outputPathOutsideHistoryLibrary));
    EXPECT_EQ(read(store->manifestURL(id).toLocalFile()), before); // nothing saved

    // From a History entry: only a snapshot whose settings digest to its signature is trusted.
    QFile::remove(store->manifestURL(id).toLocalFile());
    // The manifest with the outside path was removed first, so this starts from a new one.
    recordRead(snapshot);
    HistoryEntry entry = test::entry(id);
    entry.synthesisSnapshot = snapshot;
    auto fromEntry = [&](const HistoryEntry& e) {
        return store->validatedOriginalCache(e, readChunks(texts), requestID);
    };
    EXPECT_EQ(indexes((**fromEntry(entry)).retainedChunks), (QList<qint64>{0, 1, 2}));

    const std::vector<std::pair<const char*, std::function<void(HistoryEntry&)>>> untrusted{
        {"no snapshot", [](HistoryEntry& e) { e.synthesisSnapshot.reset(); }},
        {"no payload", [](HistoryEntry& e) { e.synthesisSnapshot->settingsPayload.reset(); }},
        {"payload of another voice",
         [](HistoryEntry& e) { e.synthesisSnapshot->settingsPayload->voiceID = QStringLiteral("x"); }},
        {"payload of another engine",
         [](HistoryEntry& e) { e.synthesisSnapshot->settingsPayload->backendID = QStringLiteral("x"); }},
        {"signature that does not match",
         [](HistoryEntry& e) {
             // The payload changes while the snapshot keeps its old signature, so the two no
             // longer agree.
             e.synthesisSnapshot->settingsPayload->kokoroSpeechSettings = TindrelSpeechSettings(2);
         }},
    };
    for (const auto& [what, change] : untrusted) {
        // Each change works on its own copy, so one row cannot spoil the entry for the next.
        HistoryEntry e = entry;
        change(e);
        const auto result = fromEntry(e);
        ASSERT_TRUE(result) << what;
        EXPECT_EQ(*result, std::nullopt) << what;
    }
}

// The input order 4, 1, 3 is deliberately unsorted: getting 4, 3 back shows that the filter does
// not sort. Index 9 is not in the list and is ignored.
TEST(FilterPreparedChunks, KeepsOrderAndDropsListedIndexes)
{
    QList<PreparedAudioChunk> chunks;
    for (qint64 i : {4, 1, 3})
        chunks.append({{}, i, {}, 24000, 1});
    EXPECT_EQ(filterPreparedChunks(chunks, {}), chunks);
    const auto kept = filterPreparedChunks(chunks, {1, 9});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].chunkIndex, 4);
    EXPECT_EQ(kept[1].chunkIndex, 3);
}

} // namespace
} // namespace vz
