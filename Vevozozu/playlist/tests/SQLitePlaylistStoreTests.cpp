// The SQLite store's file: its schema and column forms, rows it cannot read, files that are not its own,
// locks held elsewhere, failures in the middle of an edit, and a writer killed mid-transaction.

#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "Vevozozu/playlist/detail/StoredOrderKeys.h"
#include "Vevozozu/playlist/tests/PlaylistFixtures.h"
#include "platform/core/tests/ReadOnlyFolder.h"
#include "platform/core/tests/SmallDisk.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vz;
using namespace vz::test;

namespace {

using Kind = PlaylistStoreError::Kind;

// A second connection, as another program (or a damaged disk) would touch the file.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &m_db); }
    ~RawDatabase() { sqlite3_close(m_db); }

    int exec(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Every row's columns as text ("NULL" for NULL).
    QList<QStringList> rows(const QString& sql)
    {
        QList<QStringList> out;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return {{QStringLiteral("error: ") + error()}};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row << (sqlite3_column_type(statement, i) == SQLITE_NULL
                            ? QStringLiteral("NULL")
                            : QString::fromUtf8(
                                  reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            out << row;
        }
        sqlite3_finalize(statement);
        return out;
    }
    QString value(const QString& sql)
    {
        const auto r = rows(sql);
        return r.isEmpty() ? QString() : r[0].value(0);
    }

private:
    sqlite3* m_db = nullptr;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SQLitePlaylistStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path() const { return m_folder.filePath(QStringLiteral("playlist/playlist.sqlite")); }
    std::unique_ptr<SQLitePlaylistStore> open() const
    {
        return std::make_unique<SQLitePlaylistStore>(QUrl::fromLocalFile(path()));
    }
    // A store file holding count items of one long segment each, checkpointed and closed.
    QList<PlaylistItem> storeClosed(int count)
    {
        QList<PlaylistItem> items;
        auto store = open();
        for (int i = 0; i < count; ++i) {
            items.append(
                item(QUuid::createUuid(), i, 1, QStringLiteral("Item %1 ").arg(i) + QString(300, u'x')));
            EXPECT_TRUE(store->appendItem(items.back()).ok());
        }
        return items;
    }
    QList<QStringList> storedOrders()
    {
        return RawDatabase(path()).rows(
            QStringLiteral("SELECT id, item_order FROM playlist_items ORDER BY id"));
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(SQLitePlaylistStoreTest, CreatesItsSchemaOnFirstUse)
{
    auto store = open();
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(store->loadSnapshot().value(), PlaylistSnapshot{});

    RawDatabase raw(path());
    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    const auto tables =
        raw.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0][1],
              QStringLiteral("CREATE TABLE playlist_items(\n    id TEXT PRIMARY KEY,\n    item_order INTEGER "
                             "NOT NULL UNIQUE,\n    title TEXT NOT NULL,\n    source TEXT NOT NULL,\n    "
                             "source_context_json BLOB,\n    created_at REAL NOT NULL\n)"));
    EXPECT_EQ(tables[1][1],
              QStringLiteral(
                  "CREATE TABLE playlist_segments(\n    id TEXT PRIMARY KEY,\n    item_id TEXT NOT NULL "
                  "REFERENCES playlist_items(id) ON DELETE CASCADE,\n    segment_order INTEGER NOT NULL,\n"
                  "    full_text TEXT NOT NULL,\n    original_source_text TEXT,\n    "
                  "estimated_duration_seconds INTEGER NOT NULL,\n    UNIQUE(item_id, segment_order)\n)"));
    EXPECT_EQ(tables[2][1],
              QStringLiteral("CREATE TABLE playlist_state(singleton INTEGER PRIMARY KEY CHECK(singleton = "
                             "1), location_json BLOB NOT NULL)"));
}

TEST_F(SQLitePlaylistStoreTest, ColumnForms)
{
    auto store = open();
    PlaylistSegment whole = segment(0, QStringLiteral("a")), fractional = segment(1, QStringLiteral("b"));
    whole.estimatedDurationSeconds = 12;
    fractional.estimatedDurationSeconds = 12.5;
    const auto withContext =
        *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("T"), ContentSource::pdf,
                            ReadSourceContext{QStringLiteral("b"), QStringLiteral("d"), std::nullopt},
                            QDateTime::fromMSecsSinceEpoch(1'500'000'000'250, Qt::UTC), {whole, fractional});
    const auto without = item(QUuid::createUuid(), 1);
    ASSERT_TRUE(store->appendItem(withContext).ok());
    ASSERT_TRUE(store->appendItem(without).ok());

    RawDatabase raw(path());
    EXPECT_EQ(raw.rows(QStringLiteral(
                  "SELECT id, source, CAST(source_context_json AS TEXT), created_at FROM playlist_items "
                  "ORDER BY item_order")),
              (QList<QStringList>{{uuidString(withContext.id()), "pdf",
                                   R"({"bundleID":"b","displayName":"d"})", "1500000000.25"},
                                  {uuidString(without.id()), "clipboard", "NULL",
                                   QString::number(fixedTime(1).toSecsSinceEpoch()) + ".0"}}));
    EXPECT_EQ(
        raw.rows(QStringLiteral("SELECT typeof(estimated_duration_seconds), estimated_duration_seconds FROM "
                                "playlist_segments WHERE item_id = '%1' ORDER BY segment_order")
                     .arg(uuidString(withContext.id()))),
        (QList<QStringList>{{"integer", "12"}, {"real", "12.5"}}));
    EXPECT_EQ(store->loadSnapshot()->items, (QList<PlaylistItem>{withContext, without}));
}

TEST_F(SQLitePlaylistStoreTest, RowsItCannotReadAreLeftOut)
{
    const auto good = storeClosed(1)[0];
    struct Row {
        const char* name;
        QString id;
        const char* source;
        const char* context;
        bool withSegment;
        bool loads;
    };
    const QString lower = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const Row rows[] = {
        {"older article source", uuidString(QUuid::createUuid()), "'url'", "NULL", true, true},
        {"unknown source", uuidString(QUuid::createUuid()), "'podcast'", "NULL", true, false},
        {"null source", uuidString(QUuid::createUuid()), "NULL", "NULL", true, false},
        {"no uuid", QStringLiteral("{not-a-uuid}"), "'clipboard'", "NULL", true, false},
        {"undecodable context", uuidString(QUuid::createUuid()), "'clipboard'",
         "CAST('{\"bundleID\":3}' AS BLOB)", true, true},
        {"empty context", uuidString(QUuid::createUuid()), "'clipboard'", "X''", true, true},
        {"no segment rows", uuidString(QUuid::createUuid()), "'clipboard'", "NULL", false, false},
        // Its segments are looked up by the canonical (upper-case) id, which they do not carry.
        {"lower-case id", lower, "'epub'", "NULL", true, false},
    };
    QList<QUuid> expected{good.id()};
    {
        RawDatabase raw(path());
        // The store's own tables refuse NULL titles and sources; a foreign writer's copy might not.
        ASSERT_EQ(raw.exec(QStringLiteral(
                      "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                      "replace(replace(sql, 'source TEXT NOT NULL', 'source TEXT'), 'title TEXT NOT "
                      "NULL', 'title TEXT') WHERE name = 'playlist_items'")),
                  SQLITE_OK)
            << raw.error().toStdString();
    }
    RawDatabase raw(path());
    // After the item the store wrote.
    qint64 order = raw.value(QStringLiteral("SELECT MAX(item_order) + 1 FROM playlist_items")).toLongLong();
    for (const auto& row : rows) {
        ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO playlist_items VALUES('%1', %2, NULL, %3, %4, 0)")
                               .arg(row.id)
                               .arg(order++)
                               .arg(QLatin1String(row.source), QLatin1String(row.context))),
                  SQLITE_OK)
            << row.name << raw.error().toStdString();
        if (row.withSegment) {
            ASSERT_EQ(raw.exec(QStringLiteral(
                                   "INSERT INTO playlist_segments VALUES('%1', '%2', 0, 'text', NULL, 1)")
                                   .arg(uuidString(QUuid::createUuid()), row.id)),
                      SQLITE_OK)
                << row.name;
        }
        if (row.loads)
            expected.append(parseUuid(row.id));
    }
    // A segment row without a valid id is passed over; its item still loads with its other segment.
    ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO playlist_segments VALUES('bad', '%1', 1, 'x', NULL, 1)")
                           .arg(rows[0].id)),
              SQLITE_OK);

    const auto items = open()->loadSnapshot().value().items;
    EXPECT_EQ(ids(items), expected);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1].source(), ContentSource::browserArticle);
    EXPECT_EQ(items[1].title(), QString());
    EXPECT_EQ(items[1].segments().size(), 1);
    EXPECT_FALSE(items[2].sourceContext());
    EXPECT_FALSE(items[3].sourceContext());
}

TEST_F(SQLitePlaylistStoreTest, ConstraintViolationsStoreNothing)
{
    auto store = open();
    const auto a = item(QUuid::createUuid(), 0, 2);
    ASSERT_TRUE(store->appendItem(a).ok());
    const auto before = store->loadSnapshot().value();

    auto sameID = *PlaylistItem::make(a.id(), 1, QStringLiteral("again"), ContentSource::ocr, std::nullopt,
                                      fixedTime(), {segment(0, QStringLiteral("new segment"))});
    auto sharedSegment =
        *PlaylistItem::make(QUuid::createUuid(), 1, QStringLiteral("s"), ContentSource::ocr, std::nullopt,
                            fixedTime(), {segment(0, QStringLiteral("x")), a.segments()[1]});
    for (const auto& bad : {sameID, sharedSegment}) {
        const auto result = store->appendItem(bad);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, Kind::statementFailed);
        EXPECT_TRUE(result.error().description().contains(QStringLiteral("constraint"), Qt::CaseInsensitive))
            << result.error().description().toStdString();
    }
    PlaylistSegment sameSegmentID = a.segments()[0];
    sameSegmentID.order = 5;
    EXPECT_EQ(store->appendSegment(sameSegmentID, a.id()).error().kind, Kind::statementFailed);
    EXPECT_EQ(store->loadSnapshot().value(), before);
    EXPECT_EQ(RawDatabase(path()).value(QStringLiteral("SELECT count(*) FROM playlist_segments")),
              QStringLiteral("2"));
}

TEST_F(SQLitePlaylistStoreTest, AnUnreadableCursorFailsTheLoad)
{
    storeClosed(1);
    RawDatabase(path()).exec(
        QStringLiteral("INSERT INTO playlist_state VALUES(1, CAST('{\"itemID\":1}' AS BLOB))"));
    const auto result = open()->loadSnapshot();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::decodingFailed);
}

TEST_F(SQLitePlaylistStoreTest, FilesThatAreNotItsOwnStayUntouched)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"random bytes", [](const QString& p) { writeFile(p, QByteArray(8192, '\x5a')); }},
        {"other program",
         [](const QString& p) {
             RawDatabase(p).exec(
                 QStringLiteral("CREATE TABLE users(name TEXT); INSERT INTO users VALUES('a')"));
         }},
        {"same name, other columns",
         [](const QString& p) {
             RawDatabase(p).exec(QStringLiteral("CREATE TABLE playlist_items(id TEXT, position INTEGER)"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        QDir().mkpath(QFileInfo(path()).absolutePath());
        c.make(path());
        const QByteArray before = readFile(path());
        auto store = open();
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto result = store->appendItem(item(QUuid::createUuid(), 0));
            ASSERT_FALSE(result.ok());
            EXPECT_FALSE(result.error().description().isEmpty());
            EXPECT_FALSE(store->loadSnapshot().ok());
        }
        EXPECT_EQ(readFile(path()), before);
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
    }
}

TEST_F(SQLitePlaylistStoreTest, FolderThatCannotBeMade)
{
    writeFile(m_folder.filePath(QStringLiteral("playlist")), "a file where the folder should be");
    const auto result = open()->loadSnapshot();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::fileSystemFailed);
}

TEST_F(SQLitePlaylistStoreTest, ReadOnlyFolder)
{
    const auto items = storeClosed(2);
    const QString folder = QFileInfo(path()).absolutePath();
    const QByteArray before = readFile(path());
    {
        ReadOnlyFolder readOnly(folder);
        ASSERT_TRUE(readOnly.isReadOnly());
        auto store = open();
        const auto result = store->appendItem(item(QUuid::createUuid(), 2));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().cause, QStringLiteral("the file is read-only"))
            << result.error().description().toStdString();
        EXPECT_EQ(readFile(path()), before);
    }
    EXPECT_EQ(open()->loadSnapshot()->items, items);
}

// A lock held elsewhere is waited for: one released within the timeout passes, one held longer fails
// with its reason; reads pass under it all along (the write-ahead journal).
TEST_F(SQLitePlaylistStoreTest, ALockHeldElsewhereIsWaitedFor)
{
    const auto items = storeClosed(2);
    auto store = std::make_unique<SQLitePlaylistStore>(QUrl::fromLocalFile(path()), 100);
    ASSERT_TRUE(store->loadSnapshot().ok());
    RawDatabase other(path());
    ASSERT_EQ(other.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);

    const auto blocked = store->reorderItems({items[1].id(), items[0].id()});
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().kind, Kind::statementFailed);
    EXPECT_EQ(
        blocked.error().description(),
        QStringLiteral("The Playlist database could not be used: another program holds it locked (database "
                       "is locked)."));
    EXPECT_FALSE(store->saveLocation(locationIn(items[0])).ok());
    EXPECT_EQ(store->loadSnapshot()->items, items);
    ASSERT_EQ(other.exec(QStringLiteral("COMMIT")), SQLITE_OK);

    // The default wait outlasts a writer that lets go after a moment.
    auto waiting = open();
    ASSERT_TRUE(waiting->loadSnapshot().ok());
    std::atomic<bool> locked = false;
    std::thread writer([&] {
        RawDatabase briefly(path());
        briefly.exec(QStringLiteral("BEGIN IMMEDIATE"));
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        briefly.exec(QStringLiteral("COMMIT"));
    });
    while (!locked)
        std::this_thread::yield();
    const auto appended = waiting->appendItem(item(QUuid::createUuid(), 2));
    writer.join();
    EXPECT_TRUE(appended.ok()) << appended.error().description().toStdString();
    EXPECT_EQ(open()->loadSnapshot()->items.size(), 3);
}

// A lock taken before the store's first use: the first operation fails, a later one opens the file
// properly (write-ahead journal and all) instead of keeping a half set-up connection.
TEST_F(SQLitePlaylistStoreTest, ALockAtOpeningIsRetriedLater)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    RawDatabase other(path());
    ASSERT_EQ(other.exec(QStringLiteral(
                  "CREATE TABLE playlist_items(id TEXT PRIMARY KEY, item_order INTEGER NOT NULL "
                  "UNIQUE, title TEXT NOT NULL, source TEXT NOT NULL, source_context_json BLOB, "
                  "created_at REAL NOT NULL)")),
              SQLITE_OK);
    ASSERT_EQ(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), SQLITE_OK);
    auto store = std::make_unique<SQLitePlaylistStore>(QUrl::fromLocalFile(path()), 50);
    const auto locked = store->loadSnapshot();
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error().kind, Kind::openFailed);
    EXPECT_EQ(
        locked.error().description(),
        QStringLiteral("Could not open the Playlist database: another program holds it locked (database is "
                       "locked)."));

    ASSERT_EQ(other.exec(QStringLiteral("COMMIT")), SQLITE_OK);
    ASSERT_TRUE(store->appendItem(item(QUuid::createUuid(), 0)).ok());
    EXPECT_EQ(RawDatabase(path()).value(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(other.value(QStringLiteral("SELECT count(*) FROM playlist_segments")), QStringLiteral("1"));
}

// A file the store cannot use fails with what is wrong with it, and is left as it was.
TEST_F(SQLitePlaylistStoreTest, AFileThatCannotBeReadSaysWhy)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* reason;
    } cases[] = {
        {"truncated",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         "the file is damaged"},
        {"random bytes", [](const QString& p) { writeFile(p, QByteArray(8192, '\x5a')); },
         "the file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        storeClosed(200);
        c.spoil(path());
        const QByteArray before = readFile(path());
        auto store = open();
        const auto loaded = store->loadSnapshot();
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().description().contains(QLatin1String(c.reason)))
            << loaded.error().description().toStdString();
        const auto appended = store->appendItem(item(QUuid::createUuid(), 0));
        ASSERT_FALSE(appended.ok());
        EXPECT_TRUE(appended.error().description().contains(QLatin1String(c.reason)))
            << appended.error().description().toStdString();
        // The cause alone, for the sentences that name it.
        EXPECT_EQ(loaded.error().cause, QLatin1String(c.reason));
        EXPECT_EQ(readFile(path()), before);
    }
}

// A read that does not fit on the disk is refused with the folder named, and the Playlist keeps what it
// held.
TEST_F(SQLitePlaylistStoreTest, AFullDiskIsNamedAndTheRowsStay)
{
    SmallDisk disk(400);
    if (!disk.isMounted())
        GTEST_SKIP() << "a small file system of its own needs root";
    const QString file = disk.filePath(QStringLiteral("playlist/playlist.sqlite"));
    auto store = std::make_unique<SQLitePlaylistStore>(QUrl::fromLocalFile(file));
    const PlaylistItem kept = item(QUuid::createUuid(), 0, 1, QStringLiteral("Kept"));
    ASSERT_TRUE(store->appendItem(kept).ok());
    {
        QFile filler(disk.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
    }
    const auto refused = store->appendItem(item(QUuid::createUuid(), 1, 1, QString(200'000, u'w')));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().cause, QStringLiteral("no space is left on the disk that holds ") +
                                         disk.path() + QStringLiteral("/playlist"));
    EXPECT_EQ(store->loadSnapshot()->items, QList<PlaylistItem>{kept});
}

// A file of a later version (its stamp above this version's, or a column every insert must fill that
// this version does not know) is refused with that said, and never written; a file the store makes is
// stamped, and one from before the stamp opens as it is.
TEST_F(SQLitePlaylistStoreTest, AFileOfANewerVersionIsRefusedAndLeftAsItWas)
{
    ASSERT_TRUE(open()->loadSnapshot().ok());
    EXPECT_EQ(RawDatabase(path()).value(QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));

    const struct {
        const char* name;
        const char* change;
        const char* cause;
    } cases[] = {
        {"stamped newer", "PRAGMA user_version = 3",
         "the file was written by a newer version of Vevozozu, schema version 3; this version reads up to 1"},
        {"a required column",
         // One with a default would do no harm; one without makes every insert fail.
         "ALTER TABLE playlist_segments ADD COLUMN voice_id TEXT NOT NULL DEFAULT 'x'; "
         "PRAGMA writable_schema = 1; "
         "UPDATE sqlite_master SET sql = replace(sql, 'full_text TEXT NOT NULL,', "
         "'full_text TEXT NOT NULL, language TEXT NOT NULL,') WHERE name = 'playlist_segments'; "
         "PRAGMA writable_schema = 0",
         "the file was written by a newer version of Vevozozu; its column playlist_segments.language is "
         "unknown to this version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        storeClosed(3);
        {
            RawDatabase raw(path());
            ASSERT_EQ(raw.exec(QString::fromLatin1(c.change)), SQLITE_OK) << raw.error().toStdString();
        }
        const QByteArray before = readFile(path());
        auto store = open();
        const auto loaded = store->loadSnapshot();
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().kind, Kind::openFailed);
        EXPECT_EQ(loaded.error().cause, QLatin1String(c.cause));
        EXPECT_EQ(loaded.error().description(),
                  QStringLiteral("Could not open the Playlist database: ") + QLatin1String(c.cause) + u'.');
        EXPECT_FALSE(store->appendItem(item(QUuid::createUuid(), 0)).ok());
        EXPECT_FALSE(store->saveLocation(std::nullopt).ok());
        store.reset();
        EXPECT_EQ(readFile(path()), before);
    }

    // Written before the stamp: version 0 opens, loads and takes new reads, and stays unstamped.
    QFile::remove(path());
    const auto items = storeClosed(2);
    RawDatabase(path()).exec(QStringLiteral("PRAGMA user_version = 0"));
    auto store = open();
    EXPECT_EQ(store->loadSnapshot()->items, items);
    EXPECT_TRUE(store->appendItem(item(QUuid::createUuid(), 2)).ok());
    EXPECT_EQ(RawDatabase(path()).value(QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
}

// A row the store cannot read (a source of a later version, say) between readable ones: adds, reorders,
// removals and restorations all go on around it, and it stays in the file as it was, after the readable rows.
TEST_F(SQLitePlaylistStoreTest, ARowItCannotReadBreaksNoLaterEdit)
{
    ASSERT_TRUE(open()->loadSnapshot().ok()); // the schema
    const QUuid a = QUuid::createUuid(), unknown = QUuid::createUuid(), b = QUuid::createUuid(),
                c = QUuid::createUuid();
    {
        RawDatabase raw(path());
        const std::pair<QUuid, const char*> rows[] = {
            {a, "clipboard"}, {unknown, "podcast"}, {b, "clipboard"}, {c, "clipboard"}};
        int order = 0;
        for (const auto& [id, source] : rows) {
            ASSERT_EQ(
                raw.exec(QStringLiteral("INSERT INTO playlist_items VALUES('%1', %2, 'T', '%3', NULL, 0)")
                             .arg(uuidString(id))
                             .arg(order++)
                             .arg(QLatin1String(source))),
                SQLITE_OK);
            ASSERT_EQ(raw.exec(QStringLiteral(
                                   "INSERT INTO playlist_segments VALUES('%1', '%2', 0, 'text', NULL, 1)")
                                   .arg(uuidString(QUuid::createUuid()), uuidString(id))),
                      SQLITE_OK);
        }
    }
    auto store = open();
    const auto loaded = store->loadSnapshot().value().items;
    ASSERT_EQ(ids(loaded), (QList<QUuid>{a, b, c}));

    // Counted from the three items read, the caller's order is the one a stored row holds.
    const auto d = item(QUuid::createUuid(), 3);
    const auto appended = store->appendItem(d);
    ASSERT_TRUE(appended.ok()) << appended.error().description().toStdString();
    const auto e = item(QUuid::createUuid(), 4);
    const QList<PlaylistItem> stored = store->loadSnapshot()->items;
    const auto inB = stored[1];
    for (const auto& order : {QList<QUuid>{d.id(), c, b, a}, QList<QUuid>{a, b, c, d.id()}})
        ASSERT_TRUE(store->reorderItems(order).ok());
    ASSERT_TRUE(store->removeItems({b}, std::nullopt).ok());
    ASSERT_TRUE(store->restoreItems({inB}, {a, b, c, d.id()}, std::nullopt).ok());
    for (const auto& order : {QList<QUuid>{b, a, c, d.id()}, QList<QUuid>{a, b, c, d.id()}})
        ASSERT_TRUE(store->reorderItems(order).ok());
    ASSERT_TRUE(store->appendItem(e).ok());
    ASSERT_TRUE(store->removeItems({a, b, c, d.id(), e.id()}, std::nullopt).ok());
    ASSERT_TRUE(store->restoreItems({inB}, {b}, std::nullopt).ok());
    ASSERT_TRUE(store->appendItem(e).ok());

    EXPECT_EQ(ids(store->loadSnapshot()->items), (QList<QUuid>{b, e.id()}));
    RawDatabase raw(path());
    // No key negative, so that the negation of a renumbering (here or in an earlier version) cannot bring
    // one row onto another.
    EXPECT_EQ(
        raw.rows(QStringLiteral("SELECT source, item_order >= 0 FROM playlist_items ORDER BY item_order")),
        (QList<QStringList>{{"clipboard", "1"}, {"podcast", "1"}, {"clipboard", "1"}}));
    EXPECT_EQ(raw.value(QStringLiteral("SELECT count(*) FROM playlist_segments WHERE item_id = '%1'")
                            .arg(uuidString(unknown))),
              QStringLiteral("1"));
}

// The Playlist's edits as its callers make them (a move to the top, a drag, the undo of either, a removal
// and its undo, which puts items back at their places), on a file of this store and on a file of the same
// version whose orders run 0..n-1 without room, as files written before the room existed do. After each
// edit a fresh store reads the expected order, and the edit changed the keys of the rows it moved and of no
// other, unless no room was left and the whole Playlist was spaced out again.
TEST_F(SQLitePlaylistStoreTest, EditsKeepTheOrderAndRewriteOnlyTheRowsThatMove)
{
    enum class Op { reorder, remove, restore };
    constexpr int respaced = -1;      // every row at renumberedKey(position)
    constexpr int oneOrRespaced = -2; // one row moved, or the room ran out and every row did
    struct Step {
        Op op;
        QString order; // the letters after the edit; for a restoration, the order before the removal
        QString items; // removed or restored letters
        int changed;   // rows stored before and after whose key changed, or one of the above
    };
    struct Case {
        const char* name;
        bool withoutRoom;          // the file's orders run 0..n-1
        QString unreadableBetween; // two letters: a row the store cannot read sits between their keys
        QList<Step> steps;
        int respacings; // steps that spaced the Playlist out
        int count = 6;  // items A, B, ...
    };
    // Each move puts an item between A and its neighbour, halving that room, until none is left.
    QList<Step> halving;
    for (int i = 0; i < 40; ++i)
        halving.append({Op::reorder, i % 2 ? "ABC" : "ACB", "", oneOrRespaced});
    const Case cases[] = {
        {"move to the top and undo",
         false,
         "",
         {{Op::reorder, "FABCDE", "", 1}, {Op::reorder, "ABCDEF", "", 1}, {Op::reorder, "FABCDE", "", 1}},
         0},
        {"drag down, drag to the bottom, undo both",
         false,
         "",
         {{Op::reorder, "ACDBEF", "", 1},
          {Op::reorder, "ACDEFB", "", 1},
          {Op::reorder, "ACDBEF", "", 1},
          {Op::reorder, "ABCDEF", "", 1}},
         0},
        // Each time all but the longest run of items whose keys already rise.
        {"blocks swapped, reversed",
         false,
         "",
         {{Op::reorder, "DEFABC", "", 3}, {Op::reorder, "CBAFED", "", 5}, {Op::reorder, "ABCDEF", "", 4}},
         0},
        {"removal and its undo",
         false,
         "",
         {{Op::remove, "ACDF", "BE", 0},
          {Op::restore, "ABCDEF", "BE", 0},
          {Op::remove, "BCDEF", "A", 0},
          {Op::restore, "ABCDEF", "A", 0},
          {Op::remove, "ABCDE", "F", 0},
          {Op::restore, "ABCDEF", "F", 0}},
         0},
        {"clear and its undo",
         false,
         "",
         {{Op::remove, "", "ABCDEF", 0}, {Op::restore, "ABCDEF", "ABCDEF", respaced}},
         1},
        {"a gap runs out", false, "", halving, 1, 3},
        {"moves next to a row it cannot read",
         false,
         "BC",
         {{Op::reorder, "ABFCDE", "", 1},
          {Op::reorder, "ABCDEF", "", 1},
          {Op::remove, "ADEF", "BC", 0},
          {Op::restore, "ABCDEF", "BC", 0}},
         0},
        {"a file without room: removal and undo, then a move",
         true,
         "",
         {{Op::remove, "ABDEF", "C", 0},
          {Op::restore, "ABCDEF", "C", 0},
          {Op::reorder, "FABCDE", "", respaced},
          {Op::reorder, "ABCDEF", "", 1}},
         1},
        {"a file without room: a drag and its undo",
         true,
         "",
         {{Op::reorder, "ACBDEF", "", respaced}, {Op::reorder, "ABCDEF", "", 1}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral("-wal"));
        QFile::remove(path() + QStringLiteral("-shm"));
        const int count = c.count;
        std::map<QChar, PlaylistItem> byLetter;
        std::map<QUuid, QChar> letterOf;
        {
            auto store = open();
            ASSERT_TRUE(store->loadSnapshot().ok());
            RawDatabase raw(path());
            for (int i = 0; i < count; ++i) {
                const QChar letter(u'A' + i);
                const auto made = item(QUuid::createUuid(), i, 1, QString(letter));
                byLetter.emplace(letter, made);
                letterOf.emplace(made.id(), letter);
                if (!c.withoutRoom) {
                    ASSERT_TRUE(store->appendItem(made).ok());
                    continue;
                }
                ASSERT_EQ(
                    raw.exec(QStringLiteral(
                                 "INSERT INTO playlist_items VALUES('%1', %2, '%3', 'clipboard', NULL, 0)")
                                 .arg(uuidString(made.id()))
                                 .arg(i)
                                 .arg(letter)),
                    SQLITE_OK);
                ASSERT_EQ(
                    raw.exec(QStringLiteral("INSERT INTO playlist_segments VALUES('%1', '%2', 0, 'text', "
                                            "NULL, 1)")
                                 .arg(uuidString(made.segments()[0].id), uuidString(made.id()))),
                    SQLITE_OK);
            }
        }
        // Key and id text of every row, in stored order.
        const auto storedRows = [&] {
            return RawDatabase(path()).rows(
                QStringLiteral("SELECT id, item_order FROM playlist_items ORDER BY item_order"));
        };
        const auto keyOf = [](const QList<QStringList>& rows, const QUuid& id) {
            for (const auto& row : rows)
                if (row[0] == uuidString(id))
                    return row[1];
            return QString();
        };
        QString unreadableKey;
        if (!c.unreadableBetween.isEmpty()) {
            const auto rows = storedRows();
            const qint64 low = keyOf(rows, byLetter.at(c.unreadableBetween[0]).id()).toLongLong();
            const qint64 high = keyOf(rows, byLetter.at(c.unreadableBetween[1]).id()).toLongLong();
            // Where a move between the two would go.
            unreadableKey = QString::number(low + (high - low) / 2);
            ASSERT_EQ(
                RawDatabase(path()).exec(
                    QStringLiteral("INSERT INTO playlist_items VALUES('%1', %2, 'T', 'podcast', NULL, 0)")
                        .arg(uuidString(QUuid::createUuid()), unreadableKey)),
                SQLITE_OK);
        }
        const auto lettersOf = [&](const QList<PlaylistItem>& items) {
            QString letters;
            for (const auto& i : items)
                letters += letterOf.at(i.id());
            return letters;
        };

        auto store = open();
        const auto before = storedRows();
        ASSERT_EQ(lettersOf(store->loadSnapshot()->items), QStringView(u"ABCDEF").left(count));
        EXPECT_EQ(storedRows(), before) << "reading rewrites nothing";

        int respacings = 0;
        for (qsizetype s = 0; s < c.steps.size(); ++s) {
            const Step& step = c.steps[s];
            SCOPED_TRACE(QStringLiteral("step %1 to %2").arg(s).arg(step.order).toStdString());
            QList<PlaylistItem> named;
            for (QChar letter : step.items)
                named.append(byLetter.at(letter));
            QList<QUuid> order;
            for (QChar letter : step.order)
                order.append(byLetter.at(letter).id());
            const auto rowsBefore = storedRows();
            QSet<QUuid> removed;
            for (const auto& i : named)
                removed.insert(i.id());
            const auto result = step.op == Op::reorder  ? store->reorderItems(order)
                                : step.op == Op::remove ? store->removeItems(removed, std::nullopt)
                                                        : store->restoreItems(named, order, std::nullopt);
            ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
            EXPECT_EQ(lettersOf(result->items), step.order);

            const auto reread = open()->loadSnapshot();
            ASSERT_TRUE(reread.ok());
            EXPECT_EQ(lettersOf(reread->items), step.order);
            EXPECT_EQ(reread->items, result->items);
            QList<qint64> positions;
            for (qsizetype i = 0; i < step.order.size(); ++i)
                positions.append(i);
            EXPECT_EQ(orders(reread->items), positions);

            const auto rowsAfter = storedRows();
            int changed = 0;
            bool spacedOut = !rowsAfter.isEmpty();
            for (qsizetype i = 0; i < rowsAfter.size(); ++i) {
                const QString key = keyOf(rowsBefore, parseUuid(rowsAfter[i][0]));
                changed += !key.isEmpty() && key != rowsAfter[i][1];
                spacedOut = spacedOut && rowsAfter[i][1].toLongLong() == orderkeys::renumberedKey(i);
                EXPECT_GE(rowsAfter[i][1].toLongLong(), 0);
            }
            if (step.changed == respaced) {
                EXPECT_TRUE(spacedOut);
                ++respacings;
            } else if (step.changed == oneOrRespaced) {
                EXPECT_TRUE(changed == 1 || spacedOut) << changed << " rows changed";
                respacings += changed > 1;
            } else {
                EXPECT_EQ(changed, step.changed);
            }
            if (!unreadableKey.isEmpty() && !spacedOut)
                EXPECT_EQ(RawDatabase(path()).value(QStringLiteral(
                              "SELECT item_order FROM playlist_items WHERE source = 'podcast'")),
                          unreadableKey);
        }
        EXPECT_EQ(respacings, c.respacings);
    }
}

// Another connection's commit between two edits: the next edit works on the file as it now is.
TEST_F(SQLitePlaylistStoreTest, EditsSeeWhatAnotherConnectionCommitted)
{
    const auto items = storeClosed(3);
    auto mine = open(), theirs = open();
    ASSERT_TRUE(mine->loadSnapshot().ok());
    ASSERT_TRUE(theirs->removeItems({items[1].id()}, std::nullopt).ok());

    const auto reordered = mine->reorderItems({items[2].id(), items[0].id()});
    ASSERT_TRUE(reordered.ok()) << reordered.error().description().toStdString();
    EXPECT_EQ(ids(reordered->items), (QList<QUuid>{items[2].id(), items[0].id()}));
    EXPECT_EQ(reordered->items, theirs->loadSnapshot()->items);

    ASSERT_TRUE(theirs->updateEstimatedDuration(items[0].segments()[0].id, 42).ok());
    const auto removed = mine->removeItems({items[2].id()}, std::nullopt);
    ASSERT_TRUE(removed.ok());
    ASSERT_EQ(removed->items.size(), 1);
    EXPECT_EQ(removed->items[0].segments()[0].estimatedDurationSeconds, 42);
}

// A damaged page in the middle of the segments: a read must not end there as if the rows were done
// (a shorter Playlist reported as loaded), and a removal that reads through it fails and leaves the
// stored orders as they were.
TEST_F(SQLitePlaylistStoreTest, AReadThatFailsMidwayFailsTheOperation)
{
    const auto items = storeClosed(120);
    QString page;
    {
        RawDatabase raw(path());
        page = raw.value(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'playlist_segments' AND pagetype = 'leaf' "
                           "ORDER BY pageno LIMIT 1 OFFSET 3"));
    }
    ASSERT_FALSE(page.isEmpty());
    const auto ordersBefore = storedOrders();
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek((page.toLongLong() - 1) * 4096);
        file.write(QByteArray(4096, '\0'));
    }

    auto store = open();
    const auto load = store->loadSnapshot();
    ASSERT_FALSE(load.ok()) << "loaded " << load->items.size() << " of " << items.size();
    EXPECT_EQ(load.error().kind, Kind::statementFailed);
    EXPECT_FALSE(load.error().description().isEmpty());

    const auto removal = store->removeItems({items.back().id()}, std::nullopt);
    ASSERT_FALSE(removal.ok());
    EXPECT_EQ(removal.error().kind, Kind::statementFailed);
    EXPECT_EQ(storedOrders(), ordersBefore);
}

// A statement failing after other rows have moved (here a trigger refusing to move one item) rolls the
// whole reorder back.
TEST_F(SQLitePlaylistStoreTest, AFailedReorderLeavesTheOrdersAsTheyWere)
{
    const auto items = storeClosed(4);
    const auto ordersBefore = storedOrders();
    ASSERT_EQ(RawDatabase(path()).exec(
                  QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF item_order ON playlist_items "
                                 "WHEN NEW.id = '%1' AND NEW.item_order >= 0 BEGIN SELECT RAISE(ABORT, "
                                 "'refused'); END")
                      .arg(uuidString(items[2].id()))),
              SQLITE_OK);
    auto store = open();
    const auto result = store->reorderItems({items[3].id(), items[2].id(), items[1].id(), items[0].id()});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description(), QStringLiteral("refused"));
    EXPECT_EQ(storedOrders(), ordersBefore);
    EXPECT_EQ(store->loadSnapshot()->items, items);
}

// A writer killed at random points of its reorders leaves one of its committed states.
TEST_F(SQLitePlaylistStoreTest, AKilledWriterLeavesTheLastCommittedState)
{
    const int count = 400;
    auto items = storeClosed(count);
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(vz::test::treePath(VZ_PLAYLIST_WRITER), {path()});
        ASSERT_TRUE(child.waitForStarted());
        qint64 committed = 0; // reorders the writer reported as done
        QByteArray pending;
        while (committed < 5 + run * 7 && child.waitForReadyRead(20'000)) {
            pending += child.readAllStandardOutput();
            while (pending.contains('\n')) {
                const qsizetype end = pending.indexOf('\n');
                committed = pending.left(end).toLongLong();
                pending.remove(0, end + 1);
            }
        }
        ASSERT_GT(committed, 0) << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        pending += child.readAllStandardOutput();
        for (const auto& line : pending.split('\n'))
            if (!line.isEmpty())
                committed = line.toLongLong();

        // The writer moves the last item to the front on each reorder: the stored order is a rotation.
        const auto snapshot = open()->loadSnapshot();
        ASSERT_TRUE(snapshot.ok()) << snapshot.error().description().toStdString();
        ASSERT_EQ(snapshot->items.size(), count);
        const qsizetype shift = ids(items).indexOf(snapshot->items[0].id());
        QList<QUuid> rotated;
        for (int i = 0; i < count; ++i)
            rotated.append(items[(shift + i) % count].id());
        EXPECT_EQ(ids(snapshot->items), rotated);
        QList<qint64> expectedOrders;
        for (int i = 0; i < count; ++i)
            expectedOrders.append(i);
        EXPECT_EQ(orders(snapshot->items), expectedOrders);
        // Either the last reported reorder or the one after it, if it committed before the kill.
        const qint64 total = (count - shift) % count;
        EXPECT_TRUE(total == committed % count || total == (committed + 1) % count)
            << "shift " << total << " after " << committed << " reported reorders";
        for (const auto& i : snapshot->items)
            EXPECT_EQ(i.segments().size(), 1);
        // The next run's writer starts from this state.
        items = snapshot->items;
    }
}

// The keys an edit plans: the longest run of rising keys stays, the others go into the room between their
// neighbours, never onto a row the store does not read, and with no room (or nothing to keep, or a key
// out of range) every item is renumbered.
TEST(StoredOrderKeys, PlansKeepTheRisingRunAndAvoidUnreadRows)
{
    using orderkeys::renumberedKey;
    constexpr qint64 s = orderkeys::spacing;
    const std::optional<qint64> none;
    struct Case {
        const char* name;
        QList<std::optional<qint64>> current;
        QList<qint64> obstacles;
        QList<qint64> keys; // empty with renumbered: renumberedKey(position)
        bool renumbered;
    };
    const Case cases[] = {
        {"unchanged", {s, 2 * s, 3 * s}, {}, {s, 2 * s, 3 * s}, false},
        {"last to the top", {3 * s, s, 2 * s}, {}, {0, s, 2 * s}, false},
        {"first to the bottom", {2 * s, 3 * s, s}, {}, {2 * s, 3 * s, 4 * s}, false},
        {"into the middle of a gap", {s, 3 * s, 2 * s}, {}, {s, s + s / 2, 2 * s}, false},
        {"two new in one gap", {s, none, none, 4 * s}, {}, {s, 2 * s, 3 * s, 4 * s}, false},
        {"top, a row not read below", {3 * s, s, 2 * s}, {s / 2}, {s / 2 + s / 4, s, 2 * s}, false},
        {"bottom, a row not read above", {2 * s, 3 * s, s}, {3 * s + 10}, {2 * s, 3 * s, 3 * s + 5}, false},
        {"middle, a row not read in the gap", {s, 3 * s, 2 * s}, {s + 2}, {s, s + 1, 2 * s}, false},
        {"no room between 0 and 1", {0, 2, 1}, {}, {}, true},
        {"no room below 0", {5, 0, 1}, {}, {}, true},
        {"a key below 0", {-5, 10}, {}, {}, true},
        {"a moving key below 0", {10, 20, -3}, {}, {}, true},
        {"a key above the range", {10, orderkeys::highestKey + 1}, {}, {}, true},
        {"nothing to keep", {none, none}, {}, {}, true},
        {"empty", {}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = orderkeys::plan(c.current, c.obstacles);
        EXPECT_EQ(plan.renumbered, c.renumbered);
        QList<qint64> expected = c.keys;
        if (c.renumbered)
            for (qsizetype i = 0; i < c.current.size(); ++i)
                expected.append(renumberedKey(i));
        EXPECT_EQ(plan.keys, expected);
    }
}

namespace {

// A long article: numbered sentences, outside the BMP now and then, so lengths count UTF-16 units.
QString article(int seed, qsizetype size)
{
    QString out;
    for (int i = 0; out.size() < size; ++i)
        out += QStringLiteral("Sentence %1 of article %2 \U0001F4D6 ").arg(i).arg(seed);
    out.truncate(size);
    return out;
}

PlaylistItem articleItem(const QString& text, const std::optional<QString>& original = std::nullopt)
{
    return *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("Article"),
                               ContentSource::browserArticle, std::nullopt, fixedTime(),
                               {{QUuid::createUuid(), 0, text, original, 60}});
}

} // namespace

// A run that opens the file holds the segments' lengths and first characters, not their texts; each text
// is read back, whole and exact, when it is loaded.
TEST_F(SQLitePlaylistStoreTest, OpensWithoutTheTextsAndReadsEachBackWhenLoaded)
{
    const QList<PlaylistItem> written{articleItem(article(1, 300'000), article(2, 310'000)),
                                      articleItem(article(3, 5)), articleItem(QString())};
    {
        auto store = open();
        for (const auto& item : written)
            ASSERT_TRUE(store->appendItem(item).ok());
    }
    auto store = open();
    const auto loaded = store->loadSnapshot().value().items;
    ASSERT_EQ(loaded.size(), written.size());
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        const PlaylistSegment& segment = loaded[i].segments()[0];
        const PlaylistSegment& original = written[i].segments()[0];
        EXPECT_EQ(segment.fullText.isHeldWhole(), original.fullText.size() <= 1000)
            << "short texts whole, " << i;
        EXPECT_EQ(segment.fullText.size(), original.fullText.size()) << i;
        EXPECT_EQ(segment.fullText.preview(), original.fullText.preview()) << i;
        EXPECT_EQ(segment.originalSourceText.has_value(), original.originalSourceText.has_value()) << i;
    }
    EXPECT_EQ(store->textCacheFigures().texts, 0) << "opening reads no text";
    EXPECT_EQ(store->textCacheFigures().bytes, 0);

    EXPECT_EQ(loaded[0].segments()[0].fullText.load().value(), article(1, 300'000));
    EXPECT_EQ(loaded[0].segments()[0].originalSourceText->load().value(), article(2, 310'000));
    EXPECT_EQ(store->textCacheFigures().texts, 2);
    EXPECT_EQ(store->textCacheFigures().bytes, (300'000 + 310'000) * 2);
    for (qsizetype i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded[i].segments(), written[i].segments()) << "the texts as read back, " << i;
}

// The cache keeps the texts read last within its bound; one over the bound is read, never kept.
TEST_F(SQLitePlaylistStoreTest, TheTextCacheKeepsTheTextsReadLastWithinItsBound)
{
    constexpr qsizetype size = 100'000; // 200,000 bytes each
    const auto store = std::make_unique<SQLitePlaylistStore>(
        QUrl::fromLocalFile(path()), SQLitePlaylistStore::defaultBusyTimeoutMilliseconds, 2 * size * 2 + 10);
    QList<PlaylistItem> written;
    for (int i = 0; i < 4; ++i) {
        written.append(articleItem(article(i, size)));
        ASSERT_TRUE(store->appendItem(written.back()).ok());
    }
    written.append(articleItem(article(9, 3 * size)));
    ASSERT_TRUE(store->appendItem(written.back()).ok());
    const auto loaded = store->loadSnapshot().value().items;
    const auto read = [&](int i) { return loaded[i].segments()[0].fullText.load().value(); };

    struct Step {
        int item;
        qsizetype texts;
    };
    for (const Step step : {Step{0, 1}, Step{1, 2}, Step{2, 2}, Step{0, 2}, Step{3, 2}, Step{4, 2}}) {
        EXPECT_EQ(read(step.item), written[step.item].segments()[0].fullText.load().value()) << step.item;
        EXPECT_EQ(store->textCacheFigures().texts, step.texts) << "after reading " << step.item;
        EXPECT_LE(store->textCacheFigures().bytes, 2 * size * 2 + 10);
    }
}

// A text that cannot be read back is an error that says so, never an empty text.
TEST_F(SQLitePlaylistStoreTest, ATextThatCannotBeReadBackIsAnError)
{
    auto store = open();
    const auto gone = articleItem(article(1, 5000)), changed = articleItem(article(2, 5000));
    ASSERT_TRUE(store->appendItem(gone).ok());
    ASSERT_TRUE(store->appendItem(changed).ok());
    const auto loaded = store->loadSnapshot().value().items;
    {
        RawDatabase raw(path());
        ASSERT_EQ(raw.exec(QStringLiteral("DELETE FROM playlist_segments WHERE id = '%1'")
                               .arg(uuidString(gone.segments()[0].id))),
                  SQLITE_OK);
        ASSERT_EQ(raw.exec(QStringLiteral("UPDATE playlist_segments SET full_text = 'short' WHERE id = '%1'")
                               .arg(uuidString(changed.segments()[0].id))),
                  SQLITE_OK);
    }
    for (const auto& [item, cause] : {std::pair{loaded[0], QStringLiteral("its row is gone")},
                                      std::pair{loaded[1], QStringLiteral("its stored row has changed")}}) {
        const auto text = item.segments()[0].fullText.load();
        ASSERT_FALSE(text) << cause.toStdString();
        EXPECT_EQ(text.error().kind, Kind::textUnavailable);
        EXPECT_EQ(text.error().description(),
                  QStringLiteral("The text of this Playlist read could not be loaded: %1.").arg(cause));
    }
}

// A removed item's texts stay in the file for its restoration, and only until the next run opens it.
TEST_F(SQLitePlaylistStoreTest, ARemovalKeepsTheTextsForItsUndoUntilTheNextRun)
{
    const auto kept = articleItem(article(1, 50'000), article(2, 40'000));
    {
        auto store = open();
        ASSERT_TRUE(store->appendItem(kept).ok());
        const auto loaded = store->loadSnapshot().value().items;
        ASSERT_TRUE(store->removeItems({kept.id()}, std::nullopt).ok());
        EXPECT_EQ(loaded[0].segments()[0].fullText.load().value(), article(1, 50'000));
        ASSERT_TRUE(store->restoreItems(loaded, {kept.id()}, std::nullopt).ok());
        EXPECT_EQ(store->loadSnapshot().value().items, QList<PlaylistItem>{kept});
        ASSERT_TRUE(store->removeItems({kept.id()}, std::nullopt).ok());
    }
    auto store = open();
    EXPECT_TRUE(store->loadSnapshot().value().items.isEmpty());
    EXPECT_EQ(RawDatabase(path()).value(
                  QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'playlist_removed_texts'")),
              QStringLiteral("0"));
}
