#include "CacheTestSupport.h"
#include "platform/core/tests/HostileEntries.h"

#include <QFile>

namespace vz {
namespace {

using Error = PlaylistAudioCacheStoreError;

class PlaylistAudioCacheStoreTest : public test::CacheTest {};

TEST_F(PlaylistAudioCacheStoreTest, ContainmentResolvesLinksAndDotDot)
{
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/audio/original")));
    ASSERT_TRUE(QFile::link(outside, library + QStringLiteral("/audio/original/escape")));
    ASSERT_TRUE(QFile::link(library, root + QStringLiteral("/library-link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/not-yet"), library + QStringLiteral("/dangling")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Playlist-other")));

    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {library, true},
        {library + QStringLiteral("/audio/cache-index.json"), true},
        {library + QStringLiteral("/audio/original/new/deeper/file.wav"), true}, // not made yet
        {library + QStringLiteral("/audio/../audio/x"), true},
        {library + QStringLiteral("/audio/../../outside/x"), false},
        {root + QStringLiteral("/library-link/audio/x"), true}, // the library reached through a link
        {root + QStringLiteral("/Playlist-other/x"), false},    // a sibling named like the library
        {library + QStringLiteral("/audio/original/escape/file.wav"), false},
        {library + QStringLiteral("/audio/original/escape"), false},
        {library + QStringLiteral("/dangling"), false}, // a write through it would land outside
        {outside, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->isInsideLibrary(QUrl::fromLocalFile(c.path)), c.inside) << c.path.toStdString();

    // A store made on the link path sees the same library.
    PlaylistAudioCacheStore throughLink(QUrl::fromLocalFile(root + QStringLiteral("/library-link")));
    EXPECT_TRUE(throughLink.isInsideLibrary(QUrl::fromLocalFile(library + QStringLiteral("/audio"))));
}

TEST_F(PlaylistAudioCacheStoreTest, OutputURLAndRecordingFollowTheManifest)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_TRUE(store->outputURL(id, 0).error().is(Error::manifestNotFound));
    const auto snapshot = test::snapshotFor(QStringLiteral("Hello world."));
    ASSERT_TRUE(store->prepareManifest(id, snapshot,
                                       queueChunks({QStringLiteral("Hello"), QStringLiteral("world.")})));
    EXPECT_TRUE(store->outputURL(id, 7).error().is(Error::cacheIncomplete));

    const auto url = store->outputURL(id, 1);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toLocalFile(), chunkFile(id, 1));

    // The batch form gives the same files and fails as soon as one chunk is unknown.
    const auto urls = store->outputURLs(id, {0, 1});
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->value(0).toLocalFile(), chunkFile(id, 0));
    EXPECT_EQ(urls->value(1), *url);
    EXPECT_TRUE(store->outputURLs(id, {0, 7}).error().is(Error::cacheIncomplete));
    EXPECT_TRUE(store->outputURLs(QUuid::createUuid(), {0}).error().is(Error::manifestNotFound));
    PreparedAudioChunk prepared{
        QUuid::createUuid(), 1, *url, 24000, 0.1, std::nullopt, timing(QStringLiteral("world."), 2400),
        std::nullopt};
    // The engine has not written the file yet.
    EXPECT_TRUE(store->recordWrittenChunk(id, 1, prepared).error().is(Error::cacheIncomplete));
    writeAudio(url->toLocalFile(), 2400);
    PreparedAudioChunk elsewhere = prepared;
    elsewhere.audioURL = QUrl::fromLocalFile(outside + QStringLiteral("/chunk-1.wav"));
    EXPECT_TRUE(store->recordWrittenChunk(id, 1, elsewhere).error().is(Error::cacheIncomplete));

    const std::optional<qint64> none;
    const struct {
        const char* what;
        std::optional<WordTimingTimeline> timing;
        bool kept;
        std::optional<qint64> attempts;
    } recordings[] = {
        {"first recording", timing(QStringLiteral("world."), 2400), true, none},
        {"again: timing of another text length", timing(QStringLiteral("world"), 2400), false, 1},
        {"again: sample rate 0.5 apart", timing(QStringLiteral("world."), 2400, 24000.5), false, 2},
        {"again: rate 0.4 apart", timing(QStringLiteral("world."), 2400, 24000.4), true, 3},
        {"again: other frame count", timing(QStringLiteral("world."), 2401), false, 4},
    };
    for (const auto& r : recordings) {
        prepared.wordTiming = r.timing;
        ASSERT_TRUE(store->recordWrittenChunk(id, 1, prepared)) << r.what;
        const auto chunk = manifestOf(id).chunks[1];
        EXPECT_EQ(chunk.wordTiming.has_value(), r.kept) << r.what;
        EXPECT_EQ(chunk.wordTimingRegenerationAttempts, r.attempts) << r.what;
        EXPECT_EQ(chunk.durationWasVerified, true) << r.what;
        EXPECT_EQ(chunk.sampleRate, 24000.0) << r.what;
    }
    EXPECT_EQ(manifestOf(id).chunks[0].durationWasVerified, std::nullopt); // the other chunk untouched
}

TEST_F(PlaylistAudioCacheStoreTest, AWrittenChunkAddsItsRecordWithoutRewritingTheManifest)
{
    const QUuid id = QUuid::createUuid();
    const QStringList texts{QStringLiteral("One."), QStringLiteral("Two."), QStringLiteral("Three.")};
    ASSERT_TRUE(store->prepareManifest(id, test::snapshotFor(texts.join(u' ')), queueChunks(texts)));
    const QString manifestFile = store->manifestURL(id).toLocalFile();
    const QString lines = entryFolder(id) + u'/' + PlaylistAudioCacheStore::writtenChunksFileName;
    const QByteArray planned = read(manifestFile);
    const auto record = [&](qint64 index) {
        writeAudio(chunkFile(id, index), 2400);
        const PreparedAudioChunk prepared{QUuid::createUuid(),
                                          index,
                                          QUrl::fromLocalFile(chunkFile(id, index)),
                                          24000,
                                          0.1,
                                          std::nullopt,
                                          timing(texts[index], 2400),
                                          std::nullopt};
        return store->recordWrittenChunk(id, index, prepared);
    };
    const auto verified = [&](const PlaylistAudioManifest& manifest) {
        QList<qint64> out;
        for (const auto& chunk : manifest.chunks)
            if (chunk.durationWasVerified == true && chunk.wordTiming && chunk.sampleRate == 24000.0)
                out.append(chunk.index);
        return out;
    };

    ASSERT_TRUE(record(0));
    ASSERT_TRUE(record(1));
    EXPECT_EQ(read(manifestFile), planned); // each chunk costs one line, not the whole read
    EXPECT_EQ(verified(manifestOf(id)), (QList<qint64>{0, 1}));
    // Another store (the next run) reads the same, and an interrupted last line costs only that line.
    const QByteArray whole = read(lines);
    writeText(lines, whole + whole.left(whole.size() / 2 + 3));
    PlaylistAudioCacheStore later(QUrl::fromLocalFile(library), files);
    EXPECT_EQ(verified(*later.storedManifest(id)), (QList<qint64>{0, 1}));
    // A line is added after it: the file changed, so the store reads it again before adding.
    ASSERT_TRUE(record(2));
    EXPECT_EQ(verified(*later.storedManifest(id)), (QList<qint64>{0, 1, 2}));

    // A line of an earlier plan (other text at that index) is not applied; saving a manifest folds the
    // lines in and removes their file.
    ASSERT_TRUE(store->prepareManifest(id, test::snapshotFor(QStringLiteral("Other.")),
                                       queueChunks({QStringLiteral("Other.")})));
    writeText(lines, whole);
    EXPECT_EQ(verified(manifestOf(id)), QList<qint64>{});
    auto manifest = manifestOf(id);
    {
        std::lock_guard guard(store->manifestLock());
        ASSERT_TRUE(store->saveManifest(manifest, id));
    }
    EXPECT_FALSE(QFile::exists(lines));

    // A link where the lines go is not followed.
    ASSERT_TRUE(store->prepareManifest(id, test::snapshotFor(texts.join(u' ')), queueChunks(texts)));
    writeText(outside + QStringLiteral("/target"), "kept");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/target"), lines));
    EXPECT_FALSE(record(0));
    EXPECT_EQ(read(outside + QStringLiteral("/target")), "kept");
}

TEST_F(PlaylistAudioCacheStoreTest, ManifestPathsOutOfTheEntryAreRefused)
{
    const QUuid id = QUuid::createUuid(), neighbour = QUuid::createUuid();
    writeAudio(chunkFile(neighbour, 0), 100);
    const auto neighbourAudio = read(chunkFile(neighbour, 0));
    const struct {
        const char* what;
        QString relativePath;
    } cases[] = {
        {"climbs out of the library", QStringLiteral("../../../../outside/chunk-0.wav")},
        {"another entry's file",
         QStringLiteral("../") + uuidString(neighbour) + QStringLiteral("/chunk-0.wav")},
        {"the entry folder itself", QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        PlaylistAudioManifest manifest{
            2, id, test::snapshotFor(QStringLiteral("x")), {{0, QStringLiteral("x"), c.relativePath}}};
        {
            std::lock_guard guard(store->manifestLock());
            ASSERT_TRUE(store->saveManifest(manifest, id));
        }
        EXPECT_TRUE(store->outputURL(id, 0).error().is(Error::outputPathOutsideHistoryLibrary)) << c.what;
        const PreparedAudioChunk prepared{
            {}, 0, QUrl::fromLocalFile(entryFolder(id) + u'/' + c.relativePath), 24000, 1};
        EXPECT_TRUE(
            store->recordWrittenChunk(id, 0, prepared).error().is(Error::outputPathOutsideHistoryLibrary))
            << c.what;
        EXPECT_EQ(manifestOf(id), manifest) << c.what;
    }
    EXPECT_EQ(read(chunkFile(neighbour, 0)), neighbourAudio);
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(PlaylistAudioCacheStoreTest, StorageWalkCountsAudioOnly)
{
    EXPECT_EQ(store->storageSnapshot()->entries.size(), 0); // no audio folder yet
    const QUuid a = test::parseUuidOrDie("0A000000-0000-0000-0000-000000000000");
    const QUuid b = test::parseUuidOrDie("B0000000-0000-0000-0000-000000000000");
    const QUuid c = test::parseUuidOrDie("50000000-0000-0000-0000-000000000000");
    writeText(chunkFile(a, 0), QByteArray(100, 'a'));
    writeText(entryFolder(a) + QStringLiteral("/nested/chunk-9.wav"), QByteArray(20, 'a'));
    writeText(entryFolder(a) + QStringLiteral("/manifest.json"), QByteArray(1000, '{'));
    writeText(entryFolder(a) + QStringLiteral("/.hidden"), QByteArray(7, 'h'));
    writeText(entryFolder(b) + QStringLiteral("/manifest.json"), "{}");
    writeText(outside + QStringLiteral("/big.wav"), QByteArray(5000, 'o'));
    ASSERT_TRUE(QDir().mkpath(entryFolder(c)));
    ASSERT_TRUE(
        QFile::link(outside + QStringLiteral("/big.wav"), entryFolder(c) + QStringLiteral("/chunk-0.wav")));
    writeText(store->originalAudioRootURL().toLocalFile() + QStringLiteral("/loose.wav"), "x");
    ASSERT_TRUE(QDir().mkpath(store->originalAudioRootURL().toLocalFile() + QStringLiteral("/not-a-uuid")));
    ASSERT_TRUE(QFile::link(outside, entryFolder(QUuid::createUuid()))); // a linked entry is no folder

    const auto snapshot = store->storageSnapshot();
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->entries.size(), 3);
    EXPECT_EQ(snapshot->entries[0].historyEntryID, a);
    EXPECT_EQ(snapshot->entries[0].byteCount, 120);
    EXPECT_EQ(snapshot->entries[1].historyEntryID, c);
    EXPECT_EQ(snapshot->entries[1].byteCount, 0); // a link's target is not this cache's audio
    EXPECT_EQ(snapshot->entries[2].historyEntryID, b);
    EXPECT_EQ(snapshot->entries[2].byteCount, 0);
    EXPECT_TRUE(snapshot->entries[2].lastModifiedAt.has_value()); // the folder's own date
}

TEST_F(PlaylistAudioCacheStoreTest, IndexOperations)
{
    std::lock_guard guard(store->metadataLock());
    EXPECT_TRUE(store->loadMetadataIndex()->isEmpty());
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    ASSERT_TRUE(store->updateLastAccessed(a, test::fixedTime(1)));
    ASSERT_TRUE(store->updateLastAccessed(b, test::fixedTime(2)));
    ASSERT_TRUE(store->updateLastAccessed(a, test::fixedTime(3)));
    auto index = store->loadMetadataIndex();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->value(a), (PlaylistAudioCacheMetadata{a, test::fixedTime(3), false}));
    EXPECT_EQ(index->size(), 2);

    // A pinned row stays pinned through a stamp.
    (*index)[b].keepAudio = true;
    ASSERT_TRUE(store->saveMetadataIndex(*index));
    ASSERT_TRUE(store->updateLastAccessed(b, test::fixedTime(4)));
    EXPECT_TRUE(store->loadMetadataIndex()->value(b).keepAudio);

    ASSERT_TRUE(store->removeMetadata({a, QUuid::createUuid()}));
    EXPECT_EQ(store->loadMetadataIndex()->keys(), QList<QUuid>{b});
}

TEST_F(PlaylistAudioCacheStoreTest, BadIndexFullDiskAndReadOnlyFolderLoseNothing)
{
    std::lock_guard guard(store->metadataLock());
    const QString indexPath = store->metadataIndexURL().toLocalFile();
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(store->updateLastAccessed(id, test::fixedTime()));
    const QByteArray good = read(indexPath);

    // A truncated index fails the operation and is not overwritten.
    writeText(indexPath, good.left(good.size() / 2));
    EXPECT_FALSE(store->loadMetadataIndex());
    EXPECT_FALSE(store->updateLastAccessed(id, test::fixedTime(5)));
    EXPECT_EQ(read(indexPath), good.left(good.size() / 2));
    writeText(indexPath, good);

    // A full disk: the old index stays whole.
    files->failWritesUnder = library;
    const auto full = store->updateLastAccessed(id, test::fixedTime(9));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().storeError, std::nullopt);
    EXPECT_TRUE(full.error().description.contains(QStringLiteral("No space left")));
    EXPECT_EQ(read(indexPath), good);
    const QUuid fresh = QUuid::createUuid();
    EXPECT_FALSE(store->prepareManifest(fresh, test::snapshotFor(QStringLiteral("a")),
                                        queueChunks({QStringLiteral("a")})));
    EXPECT_FALSE(store->outputURL(fresh, 0));
    files->failWritesUnder.clear();

    // A read-only entry folder: nothing in it is removed, and the error says so.
    ASSERT_TRUE(store->prepareManifest(id, test::snapshotFor(QStringLiteral("a")),
                                       queueChunks({QStringLiteral("a")})));
    writeAudio(chunkFile(id, 0), 100);
    files->failRemovalsUnder = entryFolder(id);
    EXPECT_FALSE(store->removeCachedAudio({id}));
    EXPECT_FALSE(store->prepareManifest(id, test::snapshotFor(QStringLiteral("b")),
                                        queueChunks({QStringLiteral("b")})));
    EXPECT_FALSE(store->removeAllCachedAudio());
    EXPECT_TRUE(QFile::exists(chunkFile(id, 0)));
    EXPECT_EQ(manifestOf(id).snapshot, test::snapshotFor(QStringLiteral("a")));
}

TEST_F(PlaylistAudioCacheStoreTest, AManifestOrIndexThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Any program of the user can write below the Library: a FIFO must not block, a link to /dev/zero
    // must not be read without end, and a link to a good file elsewhere is no file of the cache.
    std::lock_guard guard(store->metadataLock());
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(store->prepareManifest(id, test::snapshotFor(QStringLiteral("a")),
                                       queueChunks({QStringLiteral("a")})));
    ASSERT_TRUE(store->updateLastAccessed(id, test::fixedTime()));
    const QString manifestPath = store->manifestURL(id).toLocalFile();
    const QString indexPath = store->metadataIndexURL().toLocalFile();
    const QByteArray goodManifest = read(manifestPath);
    const QByteArray goodIndex = read(indexPath);
    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        ASSERT_TRUE(test::placeHostileEntry(entry, manifestPath, goodManifest,
                                            PlaylistAudioManifest::maximumFileBytes,
                                            outside + QStringLiteral("/manifests")));
        EXPECT_FALSE(store->outputURL(id, 0));
        ASSERT_TRUE(test::placeHostileEntry(entry, indexPath, goodIndex, maximumMetadataIndexBytes,
                                            outside + QStringLiteral("/indexes")));
        EXPECT_FALSE(store->loadMetadataIndex());
    }
    // The last entry was a regular file over the cap: replaced by the real files, both read again.
    ASSERT_TRUE(QFile::remove(manifestPath) && QFile::remove(indexPath));
    writeText(manifestPath, goodManifest);
    writeText(indexPath, goodIndex);
    EXPECT_TRUE(store->outputURL(id, 0));
    EXPECT_EQ(store->loadMetadataIndex()->keys(), QList<QUuid>{id});
}

TEST_F(PlaylistAudioCacheStoreTest, RemovalStaysInsideTheLibrary)
{
    const QUuid kept = QUuid::createUuid(), removed = QUuid::createUuid(), linked = QUuid::createUuid();
    writeAudio(chunkFile(kept, 0), 10);
    writeAudio(chunkFile(removed, 0), 10);
    writeText(outside + QStringLiteral("/precious.txt"), "keep me");
    // A link inside an entry is removed as a link; what it points at stays.
    ASSERT_TRUE(QFile::link(outside, entryFolder(removed) + QStringLiteral("/link-to-outside")));
    ASSERT_TRUE(store->removeCachedAudio({removed, QUuid::createUuid()}));
    EXPECT_FALSE(QFileInfo::exists(entryFolder(removed)));
    EXPECT_TRUE(QFile::exists(chunkFile(kept, 0)));
    EXPECT_EQ(read(outside + QStringLiteral("/precious.txt")), "keep me");

    // An entry folder that is a link out of the library is never deleted through.
    ASSERT_TRUE(QFile::link(outside, entryFolder(linked)));
    EXPECT_TRUE(store->removeCachedAudio({linked}).error().is(Error::outputPathOutsideHistoryLibrary));
    EXPECT_EQ(read(outside + QStringLiteral("/precious.txt")), "keep me");

    ASSERT_TRUE(store->removeAllCachedAudio());
    EXPECT_FALSE(QFileInfo::exists(library + QStringLiteral("/audio")));
    EXPECT_TRUE(store->removeAllCachedAudio()); // nothing there: nothing to do
    EXPECT_EQ(read(outside + QStringLiteral("/precious.txt")), "keep me");

    // The whole cache folder linked out of the library is refused too.
    ASSERT_TRUE(QFile::link(outside, library + QStringLiteral("/audio")));
    EXPECT_TRUE(store->removeAllCachedAudio().error().is(Error::outputPathOutsideHistoryLibrary));
    EXPECT_TRUE(store->saveMetadataIndex({}).error().is(Error::outputPathOutsideHistoryLibrary));
    EXPECT_TRUE(store->storageSnapshot().error().is(Error::outputPathOutsideHistoryLibrary));
    EXPECT_EQ(read(outside + QStringLiteral("/precious.txt")), "keep me");
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/cache-index.json")));
}

} // namespace
} // namespace vz
