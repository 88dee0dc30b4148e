// The cache index under touches: a touch is one journal line beside the index, a store opened later
// reads both, and whatever a kill or another program leaves in the journal costs at most that touch.

#include "CacheTestSupport.h"
#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "platform/core/tests/HostileEntries.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

namespace vz {
namespace {

constexpr int indexRows = 40; // a quarter of it, ten touches, goes to the journal before a fold

// The store's log lines about its index.
struct IndexLog {
    static inline QStringList lines;
    QtMessageHandler previous;
    IndexLog()
    {
        lines.clear();
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (context.category && QByteArrayView(context.category) == "replay-cache.index")
                    lines << text;
            });
    }
    ~IndexLog() { qInstallMessageHandler(previous); }
    static bool has(const QString& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(part); });
    }
};

class PlaylistAudioCacheIndexJournalTest : public test::CacheTest {
protected:
    void SetUp() override
    {
        test::CacheTest::SetUp();
        for (int r = 0; r < indexRows; ++r) {
            const QUuid id = QUuid::createUuid();
            ids.append(id);
            rows.insert(id, {id, test::fixedTime(r), false});
        }
        std::lock_guard guard(store->metadataLock());
        ASSERT_TRUE(store->saveMetadataIndex(rows));
        indexBytes = read(indexPath());
    }

    QString indexPath() const { return store->metadataIndexURL().toLocalFile(); }
    QString journalPath() const
    {
        return QFileInfo(indexPath()).path() + u'/' + PlaylistAudioCacheStore::metadataJournalFileName;
    }
    // A store opened afresh on the same folder, as the next start of the program makes it.
    QHash<QUuid, PlaylistAudioCacheMetadata> reopened() const
    {
        PlaylistAudioCacheStore fresh(QUrl::fromLocalFile(library));
        std::lock_guard guard(fresh.metadataLock());
        auto index = fresh.loadMetadataIndex();
        EXPECT_TRUE(index) << index.error().description.toStdString();
        return index ? *index : QHash<QUuid, PlaylistAudioCacheMetadata>{};
    }
    void touch(const QUuid& id, qint64 seconds)
    {
        std::lock_guard guard(store->metadataLock());
        ASSERT_TRUE(store->updateLastAccessed(id, test::fixedTime(seconds)));
    }
    static void cut(const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); }
    static void append(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }

    QList<QUuid> ids; // oldest first
    QHash<QUuid, PlaylistAudioCacheMetadata> rows;
    QByteArray indexBytes;
};

TEST_F(PlaylistAudioCacheIndexJournalTest, TouchesAddLinesAndTheNextStartEvictsByThem)
{
    const QUuid unlisted = QUuid::createUuid();
    touch(ids[0], 1000);
    touch(ids[1], 1001);
    touch(ids[0], 1002);
    touch(unlisted, 1003);
    // The index was not written again: the touches are lines beside it.
    EXPECT_EQ(read(indexPath()), indexBytes);
    EXPECT_TRUE(QFile::exists(journalPath()));

    const auto index = reopened();
    EXPECT_EQ(index.size(), indexRows + 1);
    EXPECT_EQ(index.value(ids[0]), (PlaylistAudioCacheMetadata{ids[0], test::fixedTime(1002), false}));
    EXPECT_EQ(index.value(ids[1]).lastAccessedAt, test::fixedTime(1001));
    EXPECT_EQ(index.value(unlisted).lastAccessedAt, test::fixedTime(1003));
    EXPECT_EQ(index.value(ids[2]), rows.value(ids[2]));

    // Eviction goes by the touched times: the two oldest rows, touched since, now go last.
    PlaylistAudioCacheStorageSnapshot storage;
    for (const QUuid& id : ids)
        storage.entries.append({id, 100, test::fixedTime(-1)});
    const auto order = PlaylistAudioCacheMaintenance::trimOrder(storage, index, {});
    ASSERT_EQ(order.size(), indexRows);
    EXPECT_EQ(order.front().historyEntryID, ids[2]);
    EXPECT_EQ(order[indexRows - 2].historyEntryID, ids[1]);
    EXPECT_EQ(order.back().historyEntryID, ids[0]);

    // Past a quarter of the rows the lines are folded into a new index and the journal goes: the
    // eleventh line would be more than a quarter of 41 rows.
    int more = 0;
    while (QFile::exists(journalPath()) && more < indexRows)
        touch(ids[10 + more], 2000 + more), ++more;
    EXPECT_EQ(4 + more, (indexRows + 1) / 4 + 1);
    EXPECT_NE(read(indexPath()), indexBytes);
    const auto folded = reopened();
    EXPECT_EQ(folded.value(ids[0]).lastAccessedAt, test::fixedTime(1002));
    EXPECT_EQ(folded.value(ids[10 + more - 1]).lastAccessedAt, test::fixedTime(2000 + more - 1));
    std::lock_guard guard(store->metadataLock());
    EXPECT_EQ(*store->loadMetadataIndex(), folded);
}

TEST_F(PlaylistAudioCacheIndexJournalTest, AKillCutsAtMostTheTouchBeingWritten)
{
    touch(ids[0], 1000);
    const qint64 before = QFileInfo(journalPath()).size();
    touch(ids[1], 1001);
    const QByteArray whole = read(journalPath());
    for (qint64 size = before; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(QFile::remove(journalPath()));
        writeText(journalPath(), whole.left(size));
        const auto index = reopened();
        EXPECT_EQ(index.size(), indexRows);
        EXPECT_EQ(index.value(ids[0]).lastAccessedAt, test::fixedTime(1000));
        EXPECT_EQ(index.value(ids[1]).lastAccessedAt,
                  size == whole.size() ? test::fixedTime(1001) : test::fixedTime(1));
        EXPECT_EQ(index.value(ids[2]), rows.value(ids[2]));
        EXPECT_EQ(read(indexPath()), indexBytes);
    }

    // A store that goes on after the cut line adds its own on a line of its own.
    ASSERT_TRUE(QFile::remove(journalPath()));
    writeText(journalPath(), whole.left(whole.size() - 3));
    PlaylistAudioCacheStore next(QUrl::fromLocalFile(library));
    {
        std::lock_guard guard(next.metadataLock());
        ASSERT_TRUE(next.updateLastAccessed(ids[2], test::fixedTime(1002)));
    }
    const auto index = reopened();
    EXPECT_EQ(index.value(ids[0]).lastAccessedAt, test::fixedTime(1000));
    EXPECT_EQ(index.value(ids[1]).lastAccessedAt, test::fixedTime(1));
    EXPECT_EQ(index.value(ids[2]).lastAccessedAt, test::fixedTime(1002));
}

TEST_F(PlaylistAudioCacheIndexJournalTest, AFoldStoppedBeforeTheJournalWentAppliesNoLineTwice)
{
    // The removal of a touched row, with the journal of the index before it left behind.
    touch(ids[0], 1000);
    const QByteArray journal = read(journalPath());
    {
        std::lock_guard guard(store->metadataLock());
        ASSERT_TRUE(store->removeMetadata({ids[0]}));
    }
    EXPECT_FALSE(QFile::exists(journalPath()));
    writeText(journalPath(), journal);
    IndexLog log;
    const auto index = reopened();
    EXPECT_FALSE(index.contains(ids[0]));
    EXPECT_EQ(index.size(), indexRows - 1);
    EXPECT_TRUE(IndexLog::has(QStringLiteral("kept for an earlier index")));

    // The journal is replaced by the first touch after; the stale lines never come back.
    touch(ids[1], 1001);
    const auto touched = reopened();
    EXPECT_FALSE(touched.contains(ids[0]));
    EXPECT_EQ(touched.value(ids[1]).lastAccessedAt, test::fixedTime(1001));

    // Saving the very rows of the index file (its bytes again) still drops the journal's lines.
    QHash<QUuid, PlaylistAudioCacheMetadata> same = touched;
    same.insert(ids[1], rows.value(ids[1]));
    std::lock_guard guard(store->metadataLock());
    ASSERT_TRUE(store->saveMetadataIndex(same));
    EXPECT_EQ(reopened().value(ids[1]), rows.value(ids[1]));
}

TEST_F(PlaylistAudioCacheIndexJournalTest, DamagedJournalsAreLoggedAndSkipped)
{
    touch(ids[0], 1000);
    touch(ids[1], 1001);
    const QByteArray good = read(journalPath());
    const QByteArray header = good.left(good.indexOf('\n'));
    const QByteArray lines = good.mid(header.size());
    const struct {
        const char* name;
        QByteArray journal;
        bool linesApply;
        const char* logged;
    } cases[] = {
        {"a line of garbage between", header + "\n{not json" + lines, true, "lines skipped"},
        {"a row that does not decode", header + "\n{\"historyEntryID\":\"x\"}" + lines, true,
         "lines skipped"},
        {"zeros where a line was lost", good + QByteArray(64, '\0'), true, nullptr},
        {"a line that is no object", good + "\n[1,2]", true, "lines skipped"},
        {"a damaged header", "{\"indexDig" + lines, false, "damaged header"},
        {"no header at all", lines.mid(1), false, "damaged header"},
        {"the header of another index", "{\"indexDigest\":\"00\"}" + lines, false,
         "kept for an earlier index"},
        {"nesting without end", QByteArray(100'000, '['), false, "damaged header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(journalPath()));
        writeText(journalPath(), c.journal);
        IndexLog log;
        const auto index = reopened();
        EXPECT_EQ(index.size(), indexRows);
        EXPECT_EQ(index.value(ids[0]).lastAccessedAt,
                  c.linesApply ? test::fixedTime(1000) : test::fixedTime(0));
        EXPECT_EQ(index.value(ids[1]).lastAccessedAt,
                  c.linesApply ? test::fixedTime(1001) : test::fixedTime(1));
        if (c.logged)
            EXPECT_TRUE(IndexLog::has(QString::fromLatin1(c.logged)));

        // Touches go on, and a start after them reads them.
        PlaylistAudioCacheStore next(QUrl::fromLocalFile(library));
        {
            std::lock_guard guard(next.metadataLock());
            ASSERT_TRUE(next.updateLastAccessed(ids[5], test::fixedTime(3000)));
        }
        EXPECT_EQ(reopened().value(ids[5]).lastAccessedAt, test::fixedTime(3000));
        EXPECT_EQ(read(indexPath()), indexBytes);
    }
}

TEST_F(PlaylistAudioCacheIndexJournalTest, AJournalThatIsNoRegularFileIsNeitherReadNorWrittenThrough)
{
    touch(ids[0], 1000);
    const QByteArray good = read(journalPath());
    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        ASSERT_TRUE(test::placeHostileEntry(entry, journalPath(), good, maximumMetadataIndexBytes,
                                            outside + QStringLiteral("/journals")));
        const test::Watchdog watchdog(test::hostileEntryName(entry));
        IndexLog log;
        PlaylistAudioCacheStore next(QUrl::fromLocalFile(library));
        std::lock_guard guard(next.metadataLock());
        const auto index = next.loadMetadataIndex();
        ASSERT_TRUE(index);
        EXPECT_EQ(index->value(ids[0]).lastAccessedAt, test::fixedTime(0));
        EXPECT_TRUE(IndexLog::has(QStringLiteral("unreadable")));
        // The touch lands in a journal of the cache's own, or in the index itself.
        ASSERT_TRUE(next.updateLastAccessed(ids[1], test::fixedTime(1001)));
        EXPECT_EQ(reopened().value(ids[1]).lastAccessedAt, test::fixedTime(1001));
    }
    EXPECT_EQ(read(outside + QStringLiteral("/journals/") + PlaylistAudioCacheStore::metadataJournalFileName),
              good);
}

TEST_F(PlaylistAudioCacheIndexJournalTest, AnIndexFromBeforeTheJournalIsReadAndKept)
{
    // As an earlier release left the folder: the index alone, as it wrote it.
    ASSERT_TRUE(QFile::remove(indexPath()));
    QByteArray old = "[\n";
    for (int r = 0; r < 8; ++r)
        old += "  {\n    \"historyEntryID\" : \"" + uuidString(ids[r]).toLatin1() +
               "\",\n    \"keepAudio\" : " + (r == 3 ? "true" : "false") +
               ",\n    \"lastAccessedAt\" : " + QByteArray::number(720'000'000 + r) + "\n  }" +
               (r < 7 ? "," : "") + "\n";
    old += "]\n";
    writeText(indexPath(), old);

    PlaylistAudioCacheStore earlier(QUrl::fromLocalFile(library));
    std::lock_guard guard(earlier.metadataLock());
    const auto index = earlier.loadMetadataIndex();
    ASSERT_TRUE(index) << index.error().description.toStdString();
    ASSERT_EQ(index->size(), 8);
    EXPECT_TRUE(index->value(ids[3]).keepAudio);
    EXPECT_EQ(index->value(ids[7]).lastAccessedAt, dateFromReferenceSeconds(720'000'007));

    ASSERT_TRUE(earlier.updateLastAccessed(ids[3], test::fixedTime(1000)));
    EXPECT_EQ(read(indexPath()), old);
    const auto after = reopened();
    EXPECT_EQ(after.value(ids[3]), (PlaylistAudioCacheMetadata{ids[3], test::fixedTime(1000), true}));
    EXPECT_EQ(after.value(ids[0]).lastAccessedAt, dateFromReferenceSeconds(720'000'000));
}

TEST_F(PlaylistAudioCacheIndexJournalTest, AFullDiskLosesTheTouchButNeitherFile)
{
    touch(ids[0], 1000);
    const QByteArray journal = read(journalPath());
    files->failWritesUnder = library;
    std::lock_guard guard(store->metadataLock());
    const auto full = store->updateLastAccessed(ids[1], test::fixedTime(1001));
    ASSERT_FALSE(full);
    EXPECT_TRUE(full.error().description.contains(QStringLiteral("No space left")));
    EXPECT_EQ(read(journalPath()), journal);
    EXPECT_EQ(read(indexPath()), indexBytes);
    // What the store answers stays what is on disk.
    EXPECT_EQ(store->loadMetadataIndex()->value(ids[1]).lastAccessedAt, test::fixedTime(1));
    files->failWritesUnder.clear();
    ASSERT_TRUE(store->updateLastAccessed(ids[1], test::fixedTime(1002)));
    EXPECT_EQ(reopened().value(ids[1]).lastAccessedAt, test::fixedTime(1002));
}

} // namespace
} // namespace vz
