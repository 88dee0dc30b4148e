/*
 * Runs the SQLite history store against real files in temporary folders and reads the result
 * through a separate SQLite connection, so what is checked is what reached the database. Besides
 * the row contents after each operation, it covers older schemas, files the store must refuse,
 * failed writes, a lock held by another connection and a folder that cannot be made. The store
 * opens its file with the first operation and not when constructed, so opening errors appear as
 * the result of an ordinary call.
 */
#include "HistoryFixtures.h"

#include "Vevozozu/history/InMemoryHistoryEntryStore.h"
#include "Vevozozu/history/detail/SQLiteHistoryEntryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vz {
namespace {

// Reads the rows back with SQLite itself, as another program would.
class Database {
public:
    // SQLite takes the path as UTF-8 and creates a missing file, which the tests use to build
    // older and foreign databases. The folder must already exist.
    explicit Database(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    // Many tests use a temporary Database, which is closed at the end of its statement and so
    // holds no lock on the file when the store works next.
    ~Database() { sqlite3_close(m_db); }
    void exec(const char* sql)
    {
        // ASSERT can be used here because the method returns nothing. The methods that return a
        // value have to use EXPECT or no check.
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Every value of the first row as text ("NULL" for NULL), and the number of rows.
    std::pair<QStringList, int> rows(const QString& sql)
    {
        sqlite3_stmt* s = nullptr;
        // If the statement does not compile, s stays null. Stepping a null statement returns an
        // error code, not a row, so the loop is skipped and the result is an empty list with count
        // 0.
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK)
            << sql.toStdString();
        QStringList first;
        int count = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Later rows are just counted. The type is asked for before the text, because a NULL
            // column gives a null pointer as text and the conversion to text can change the
            // reported type.
            if (count++ == 0)
                for (int i = 0; i < sqlite3_column_count(s); ++i)
                    first << (sqlite3_column_type(s, i) == SQLITE_NULL
                                  ? QStringLiteral("NULL")
                                  : QString::fromUtf8(
                                        reinterpret_cast<const char*>(sqlite3_column_text(s, i))));
        }
        sqlite3_finalize(s);
        return {first, count};
    }
    QStringList columns(const char* table)
    {
        QStringList names;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            m_db, QStringLiteral("PRAGMA table_info(%1);").arg(QLatin1String(table)).toUtf8().constData(), -1,
            &s, nullptr);
        // Column 1 of table_info is the column's name; column 0 is its position.
        while (sqlite3_step(s) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        return names;
    }

private:
    sqlite3* m_db = nullptr;
};

// Gives each test its own temporary folder, which is deleted with the fixture. Stores made inside
// a test are local to it and are destroyed before that.
class SQLiteHistoryEntryStoreTest : public ::testing::Test {
protected:
    // Neither nested nor History exists at first, so the store has to create both folders before
    // it can open the file.
    QString path() const { return temp.path() + QStringLiteral("/nested/History/history.sqlite"); }
    std::unique_ptr<SQLiteHistoryEntryStore> makeStore()
    {
        return std::make_unique<SQLiteHistoryEntryStore>(QUrl::fromLocalFile(path()));
    }
    // Returns the chosen columns of one row joined by a bar, such as "completed|Played". It opens
    // a new connection on each call and therefore sees committed values alone, even while the
    // store is still open.
    QString entryRow(const QUuid& id, const char* columns)
    {
        return Database(path())
            .rows(QStringLiteral("SELECT %1 FROM history_entries WHERE id = '%2';")
                      .arg(QLatin1String(columns), uuidString(id)))
            .first.join(u'|');
    }
    QTemporaryDir temp;
};

// Follows one entry through every kind of update and compares the row after each, then does the
// same briefly for a session.
TEST_F(SQLiteHistoryEntryStoreTest, RowsFollowEveryOperation)
{
    auto store = makeStore();
    HistoryEntry e = test::entry();
    EXPECT_GE(*store->upsertEntry(e), 0.0);
    EXPECT_EQ(entryRow(e.id,
                       "title, source, status, completed_at, estimated_duration_seconds, resume_chunk_index, "
                       "session_order, is_favorite, source_context_active_title, source_grouping_key"),
              QStringLiteral(
                  "A read|selectedText|inProgress|In progress|12|3|2|0|Chapter 1|org.example.reader|app"));
    // SQLite turns a REAL into text with at least one decimal, so the expected number is formatted
    // as 1700000000.0.
    EXPECT_EQ(entryRow(e.id, "id, started_at"),
              uuidString(e.id) + QStringLiteral("|") + QString::number(1'700'000'000.0, 'f', 1));
    const auto snapshotJson = entryRow(e.id, "synthesis_snapshot_json");
    // The stored JSON is parsed and compared as a snapshot, so the order of its keys does not
    // matter.
    EXPECT_EQ(*PlaylistSynthesisSnapshot::fromJson(nlohmann::json::parse(snapshotJson.toStdString())),
              *e.synthesisSnapshot);
    EXPECT_FALSE(snapshotJson.contains(u'\n')); // compact

    // The second version replaces the row, absent values becoming NULL.
    HistoryEntry second = e;
    second.sourceContext.reset();
    second.originalSourceText.reset();
    second.synthesisSnapshot.reset();
    second.isFavorite = true;
    ASSERT_TRUE(store->upsertEntry(second));
    // Without a source context the grouping key falls back to item and the entry's own id, so such
    // an entry forms a group of its own.
    EXPECT_EQ(
        entryRow(e.id,
                 "original_source_text, source_context_bundle_id, source_context_display_name, "
                 "source_context_active_title, synthesis_snapshot_json, is_favorite, source_grouping_key"),
        QStringLiteral("NULL|NULL|NULL|NULL|NULL|1|item|") + uuidString(e.id));

    // The rows are steps on the same entry and depend on their order. The date 1700000010.0 from
    // the first step is still there after the interruption, chunk 4 from the interruption survives
    // the restart, and the 9.5 set in the second step is still there at the end.
    const struct {
        const char* what;
        std::function<Status<HistoryEntryStoreError>()> operation;
        const char* columns;
        const char* expected;
    } updates[] = {
        {"completed without duration",
         [&] {
             // Completing clears the resume chunk and the elapsed time, and a missing duration
             // becomes NULL instead of 0.
             return store->markCompleted(e.id, test::fixedTime(10), QStringLiteral("Played"), std::nullopt);
         },
         "status, completed_at, completed_at_date, actual_duration_seconds, resume_chunk_index, "
         "approximate_elapsed_seconds",
         "completed|Played|1700000010.0|NULL|NULL|NULL"},
        {"actual duration", [&] { return store->updateActualDuration(e.id, 9.5); }, "actual_duration_seconds",
         "9.5"},
        {"interrupted", [&] { return store->markInterrupted(e.id, QStringLiteral("Interrupted"), 4, 7.25); },
         "status, completed_at, resume_chunk_index, approximate_elapsed_seconds, completed_at_date",
         "interrupted|Interrupted|4|7.25|1700000010.0"},
        {"started",
         [&] { return store->markStarted(e.id, test::fixedTime(20), QStringLiteral("In progress")); },
         "status, started_at, resume_chunk_index", "inProgress|1700000020.0|4"},
        {"resume position cleared",
         [&] { return store->updateResumePosition(e.id, std::nullopt, std::nullopt); },
         "resume_chunk_index, approximate_elapsed_seconds", "NULL|NULL"},
        {"skipped", [&] { return store->markSkipped(e.id, QStringLiteral("Skipped")); },
         "status, completed_at, actual_duration_seconds", "skipped|Skipped|9.5"},
    };
    for (const auto& u : updates) {
        ASSERT_TRUE(u.operation()) << u.what;
        EXPECT_EQ(entryRow(e.id, u.columns), QLatin1String(u.expected)) << u.what;
    }

    // An identifier without a row changes nothing and succeeds.
    EXPECT_TRUE(store->markCompleted(QUuid::createUuid(), test::fixedTime(), QStringLiteral("Played"), 1));
    // The count is still 1, so an update does not insert a row for an unknown id.
    EXPECT_EQ(Database(path()).rows(QStringLiteral("SELECT id FROM history_entries;")).second, 1);

    const HistoryReadSession s = test::session();
    ASSERT_TRUE(store->upsertSession(s));
    // Absent values are written as NULL, while the title and the favourite mark, which this call
    // does not take, keep what upsertSession stored.
    ASSERT_TRUE(
        store->updateSession(s.id, HistoryReadSessionStatus::interrupted, std::nullopt, 99, std::nullopt));
    EXPECT_EQ(Database(path())
                  .rows(QStringLiteral("SELECT title, status, completed_at_date, estimated_duration_seconds, "
                                       "actual_duration_seconds, is_favorite FROM history_sessions;"))
                  .first.join(u'|'),
              QStringLiteral("A session|interrupted|NULL|99|NULL|1"));
}

// The bundle id is trimmed and put in lower case, and in a title runs of spaces shrink to one: "
// Some   Page " becomes "some page". A title does not count for every application: the entry in
// the test above has the title "Chapter 1", and its key still ends in "|app".
TEST_F(SQLiteHistoryEntryStoreTest, GroupingKeys)
{
    HistoryEntry noTitle = test::entry();
    noTitle.sourceContext =
        ReadSourceContext{QStringLiteral(" App.Zen-Browser.Zen "), QStringLiteral("Zen"), std::nullopt};
    HistoryEntry titled = noTitle;
    titled.sourceContext->activeTitle = QStringLiteral("  Some   Page ");
    EXPECT_EQ(SQLiteHistoryEntryStore::groupingKey(noTitle), QStringLiteral("app.zen-browser.zen|app"));
    EXPECT_EQ(SQLiteHistoryEntryStore::groupingKey(titled),
              QStringLiteral("app.zen-browser.zen|title|some page"));
    auto store = makeStore();
    ASSERT_TRUE(store->upsertEntry(noTitle));
    EXPECT_EQ(entryRow(noTitle.id, "source_context_active_title"), QStringLiteral("NULL"));
}

// Older files: history_entries without the columns later versions added, in the order they came.
TEST_F(SQLiteHistoryEntryStoreTest, MigratesEveryOlderSchema)
{
    // The order matters, because each older file below gets the first few of these names.
    const QStringList added{QStringLiteral("synthesis_snapshot_json"),
                            QStringLiteral("is_favorite"),
                            QStringLiteral("resume_chunk_index"),
                            QStringLiteral("approximate_elapsed_seconds"),
                            QStringLiteral("actual_duration_seconds"),
                            QStringLiteral("session_id"),
                            QStringLiteral("session_order")};
    // One older file per step: the base columns and the first `present` added ones.
    for (int present = 0; present < added.size(); ++present) {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/history.sqlite");
        {
            // The block closes this connection before the store opens the same file.
            Database old(file);
            QString columns = QStringLiteral(
                "id TEXT PRIMARY KEY NOT NULL, title TEXT NOT NULL, backend_id TEXT NOT NULL, voice_id TEXT "
                "NOT NULL, "
                "voice_name TEXT NOT NULL, backend_name TEXT NOT NULL, source TEXT NOT NULL, full_text TEXT "
                "NOT NULL, "
                "original_source_text TEXT, source_context_bundle_id TEXT, source_context_display_name TEXT, "
                "source_context_active_title TEXT, source_grouping_key TEXT NOT NULL, started_at REAL NOT "
                "NULL, "
                "completed_at_date REAL, status TEXT NOT NULL, completed_at TEXT NOT NULL, "
                "estimated_duration_seconds INTEGER NOT NULL");
            for (int i = 0; i < present; ++i) {
                columns += QStringLiteral(", ") + added[i];
                // This column needs its default because the insert below does not name it. The row
                // then holds 0, which must survive the migration.
                if (added[i] == QLatin1String("is_favorite"))
                    columns += QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
            }
            // Files with four, five and six added columns all carry version 5, since min(present +
            // 1, 5) stops there. The version alone therefore does not tell which columns a file
            // has.
            old.exec(QStringLiteral("CREATE TABLE history_schema (id INTEGER PRIMARY KEY CHECK (id = 1), "
                                    "version INTEGER NOT NULL);"
                                    "INSERT INTO history_schema VALUES (1, %1);")
                         .arg(std::min(present + 1, 5))
                         .toUtf8()
                         .constData());
            old.exec(QStringLiteral("CREATE TABLE history_entries (%1);").arg(columns).toUtf8().constData());
            old.exec("INSERT INTO history_entries (id, title, backend_id, voice_id, voice_name, "
                     "backend_name, source, "
                     "full_text, source_grouping_key, started_at, status, completed_at, "
                     "estimated_duration_seconds) "
                     "VALUES ('OLD', 'Kept', 'b', 'v', 'V', 'B', 'clipboard', 'Text', 'item|OLD', 1.0, "
                     "'completed', "
                     "'Played', 3);");
        }
        // The second opening meets a file that is already migrated. It must succeed and must not
        // add a column twice.
        for (int opening = 0; opening < 2; ++opening) {
            SQLiteHistoryEntryStore store(QUrl::fromLocalFile(file));
            // Any operation opens the file; an update of a missing id touches no row.
            ASSERT_TRUE(store.markSkipped(QUuid::createUuid(), QStringLiteral("Skipped"))) << present;
        }
        Database db(file);
        const QStringList columns = db.columns("history_entries");
        for (const auto& column : added)
            EXPECT_EQ(columns.count(column), 1) << present << column.toStdString();
        // 18 base columns and the 7 added ones make 25.
        EXPECT_EQ(columns.size(), 25) << present;
        EXPECT_EQ(db.rows(QStringLiteral("SELECT id, version FROM history_schema;")),
                  std::make_pair(QStringList{QStringLiteral("1"), QStringLiteral("6")}, 1))
            << present;
        // The old row is kept. The favourite mark is 0 from its default, and the session id, which
        // no older row had, is NULL.
        EXPECT_EQ(db.rows(QStringLiteral("SELECT title, is_favorite, session_id FROM history_entries;"))
                      .first.join(u'|'),
                  QStringLiteral("Kept|0|NULL"))
            << present;
        // The name pattern leaves out the index SQLite makes itself for the text primary key,
        // whose name starts with sqlite_.
        EXPECT_EQ(
            db.rows(QStringLiteral(
                        "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'history_%';"))
                .second,
            8)
            << present;
        // The write-ahead mode is stored in the file, so this new connection sees what the store
        // has set.
        EXPECT_EQ(db.rows(QStringLiteral("PRAGMA journal_mode;")).first.join(u'|'), QStringLiteral("wal"))
            << present;
    }
}

// Takes three kinds of failure in turn: a file that is no database, an insert refused by SQLite,
// and a value that cannot be encoded.
TEST_F(SQLiteHistoryEntryStoreTest, FailuresLeaveRowsAsTheyWere)
{
    // A file that is no database fails every operation and is never written to.
    const QString junkPath = temp.path() + QStringLiteral("/junk.sqlite");
    {
        QFile junk(junkPath);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    {
        SQLiteHistoryEntryStore junkStore(QUrl::fromLocalFile(junkPath));
        // The second attempt shows that a failed opening does not leave the store believing that
        // the file is open.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto broken = junkStore.upsertEntry(test::entry());
            ASSERT_FALSE(broken);
            EXPECT_TRUE(broken.error().message.contains(QStringLiteral("not a database")))
                << broken.error().message.toStdString();
        }
    }
    // Read after the store is gone, so a write made while closing would be noticed too.
    QFile junk(junkPath);
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    EXPECT_EQ(junk.readAll(), QByteArray(4096, 'x'));

    auto store = makeStore();
    const HistoryEntry e = test::entry();
    ASSERT_TRUE(store->upsertEntry(e));

    // An insert that fails inside the transaction leaves no partial row and the file usable.
    Database(path()).exec("CREATE TRIGGER refuse BEFORE INSERT ON history_entries WHEN NEW.title = 'refused' "
                          "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END;");
    // The trigger fires while the insert runs, so the statement compiles and the error comes from
    // the step. It compares the title and lets other entries through.
    HistoryEntry refused = test::entry();
    refused.title = QStringLiteral("refused");
    const auto failed = store->upsertEntry(refused);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, HistoryEntryStoreError::Kind::stepFailed);
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("refused by trigger")));
    EXPECT_EQ(Database(path()).rows(QStringLiteral("SELECT id FROM history_entries;")).second, 1);
    // Run on the same store right after the failure: its connection must still accept a write.
    ASSERT_TRUE(store->markStarted(e.id, test::fixedTime(1), QStringLiteral("In progress")));

    // A snapshot JSON cannot hold is refused before anything is written.
    HistoryEntry notEncodable = test::entry();
    // JSON has no number for NaN, so the snapshot cannot be written as text.
    notEncodable.synthesisSnapshot->settingsPayload->kokoroSpeechSettings =
        TindrelSpeechSettings(std::nan(""));
    EXPECT_EQ(store->upsertEntry(notEncodable).error().kind, HistoryEntryStoreError::Kind::encodingFailed);
    EXPECT_EQ(Database(path()).rows(QStringLiteral("SELECT id FROM history_entries;")).second, 1);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files the store must not take over: another program's database, and ours as a newer version left it.
// Every operation is refused with the reason, and the file keeps every byte (no tables, no write-ahead
// journal, no version written back). Our tables beside others are ours.
TEST_F(SQLiteHistoryEntryStoreTest, FilesItMustNotTakeOverStayUntouched)
{
    // The reason is the part of the error message to look for. An empty one marks the case in
    // which the store must accept the file.
    const struct {
        const char* name;
        const char* sql;
        const char* reason; // empty: the store uses the file
    } cases[] = {
        {"another program's", "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('a');",
         "another program's data"},
        {"a newer version's",
         "CREATE TABLE history_schema (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL);"
         "INSERT INTO history_schema VALUES (1, 99);",
         "newer version of Vevozozu (schema version 99"},
        {"ours beside others",
         "CREATE TABLE notes(text TEXT); CREATE TABLE history_schema (id INTEGER PRIMARY KEY CHECK (id = 1), "
         "version INTEGER NOT NULL); INSERT INTO history_schema VALUES (1, 6);",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/history.sqlite");
        // The temporary connection closes at the end of this statement, so the bytes read next are
        // those of a finished file.
        Database(file).exec(c.sql);
        const QByteArray before = fileBytes(file);
        SQLiteHistoryEntryStore store(QUrl::fromLocalFile(file));
        // This file already says version 6 but has no history_entries table. The write succeeds
        // just the same, so the store creates missing tables even when the version is current.
        if (!*c.reason) {
            EXPECT_TRUE(store.upsertEntry(test::entry()));
            EXPECT_EQ(Database(file).rows(QStringLiteral("SELECT count(*) FROM history_entries;")).first,
                      QStringList{QStringLiteral("1")});
            continue;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto refused = store.upsertEntry(test::entry());
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().kind, HistoryEntryStoreError::Kind::openFailed);
            EXPECT_TRUE(refused.error().message.contains(QLatin1String(c.reason)))
                << refused.error().message.toStdString();
            // On a usable file this update of an unknown id succeeds, so the failure here comes
            // from the refused file.
            EXPECT_FALSE(store.markSkipped(QUuid::createUuid(), QStringLiteral("Skipped")));
        }
        // Checked while the store still exists. SQLite removes the write-ahead file when the last
        // connection closes, so a later check could miss one.
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    }
}

// The busy timeout is set before the first statement: a lock another connection holds while the store
// opens the file is waited out, not met by the schema reads or the switch to the write-ahead journal.
TEST_F(SQLiteHistoryEntryStoreTest, ALockAtOpeningIsWaitedFor)
{
    // The other connection opens the file before the store does, so the folder has to be made
    // here.
    QDir().mkpath(QFileInfo(path()).path());
    Database other(path());
    // The table is committed at once, the version row stays inside the exclusive transaction.
    // Until the commit, no other connection can read the file.
    other.exec(
        "CREATE TABLE history_schema (id INTEGER PRIMARY KEY CHECK (id = 1), version INTEGER NOT NULL);"
        "BEGIN EXCLUSIVE; INSERT INTO history_schema VALUES (1, 6);");
    // Uses the other connection by reference, so the thread must be joined before that connection
    // goes out of scope.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT;");
    });
    auto store = makeStore();
    // The first operation opens the file, so it runs into the lock and has to wait about 300 ms
    // for the commit.
    const auto written = store->upsertSession(test::session());
    // Joined before the ASSERT below, which may leave the test early: destroying a thread that is
    // still joinable ends the whole program.
    release.join();
    ASSERT_TRUE(written) << written.error().message.toStdString();
    EXPECT_EQ(Database(path()).rows(QStringLiteral("PRAGMA journal_mode;")).first,
              QStringList{QStringLiteral("wal")});
}

// Making the store does not fail. The error comes with the first operation, which tries to create
// nested/History where nested is a plain file.
TEST_F(SQLiteHistoryEntryStoreTest, FolderThatCannotBeMade)
{
    QFile blocker(temp.path() + QStringLiteral("/nested"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
    blocker.close();
    auto store = makeStore();
    EXPECT_EQ(store->upsertSession(test::session()).error().kind,
              HistoryEntryStoreError::Kind::folderCreationFailed);
}

} // namespace
} // namespace vz
