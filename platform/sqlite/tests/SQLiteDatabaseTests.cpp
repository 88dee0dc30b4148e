/*
 * Checks the SQLite wrapper against a real database file in a temporary folder, with a fresh table
 * t for each test. The tests cover values that go in as parameters and come back, the codes and
 * paths that errors carry, rollback and commit, and a lock held by a second connection. Failed
 * steps are told from finished ones through the default passed to valueOr().
 */
#include "platform/sqlite/SQLiteDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vz {
namespace {

constexpr int create = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// Members are built in this order and destroyed in reverse: the path needs the folder, and the
// connection closes before the folder is removed.
struct SQLiteFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.sqlite"));
    SQLiteDatabase db = SQLiteDatabase::open(path, create).value();

    void SetUp() override
    {
        ASSERT_TRUE(db.execute("CREATE TABLE t (id TEXT PRIMARY KEY, n INTEGER, x REAL, b BLOB);"));
    }
    qint64 rows()
    {
        // COUNT(*) yields one row even for an empty table, so the step must return true.
        auto count = SQLiteStatement::prepare(db.handle(), "SELECT COUNT(*) FROM t;").value();
        EXPECT_TRUE(count.step().valueOr(false));
        return count.integer(0);
    }
};

TEST_F(SQLiteFixture, ValuesGoInAsParametersAndComeBackUnchanged)
{
    // Pasted into the SQL, this text would end the literal and drop the table. Its last character
    // takes two bytes in UTF-8, which checks the length passed to SQLite.
    const QString hostile = QStringLiteral("'); DROP TABLE t; --\u00e9");
    const QUuid id = QUuid::createUuid();
    auto insert = SQLiteStatement::prepare(db.handle(), "INSERT INTO t VALUES (?, ?, ?, ?);").value();
    insert.bind(1, hostile);
    insert.bind(2, std::optional<qint64>());
    insert.bind(3, 0.25);
    // The explicit length keeps the leading zero byte, which would end a C string.
    insert.bindBlob(4, QByteArray("\0\1", 2));
    ASSERT_TRUE(insert.run());
    insert.reset();
    insert.bind(1, id);
    // 2 to the power of 40 does not fit in 32 bits, so a narrowing on the way in or out would
    // show.
    insert.bind(2, qint64(1) << 40);
    insert.bindNull(3);
    insert.bindNull(4);
    ASSERT_TRUE(insert.run());
    EXPECT_EQ(db.changes(), 1);

    auto read = SQLiteStatement::prepare(db.handle(), "SELECT id, n, x, b FROM t ORDER BY rowid;").value();
    ASSERT_TRUE(read.step().valueOr(false));
    EXPECT_EQ(read.text(0), hostile);
    EXPECT_TRUE(read.isNull(1));
    EXPECT_EQ(read.real(2), 0.25);
    EXPECT_EQ(read.blob(3), QByteArray("\0\1", 2));
    ASSERT_TRUE(read.step().valueOr(false));
    EXPECT_EQ(read.utf8(0), id.toByteArray(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(read.integer(1), qint64(1) << 40);
    // The default is true, so a failed step does not pass for the end of the rows.
    EXPECT_EQ(read.step().valueOr(true), false);
}

TEST_F(SQLiteFixture, FailuresCarryTheFileAndSQLitesOwnWords)
{
    // SQLITE_OPEN_CREATE makes a missing file but not its folders, so the open fails. The path in
    // the error is then the one given to open().
    auto missing = SQLiteDatabase::open(dir.filePath(QStringLiteral("no/such/folder/x.sqlite")), create);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, SQLITE_CANTOPEN);
    EXPECT_TRUE(missing.error().description().contains(QStringLiteral("no/such/folder/x.sqlite")));

    auto bad = SQLiteStatement::prepare(db.handle(), "SELEKT 1;");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, SQLITE_ERROR);
    EXPECT_TRUE(bad.error().message.contains(QStringLiteral("syntax error")));
    // SQLite names the file by its full path with links resolved, hence the canonical form.
    EXPECT_EQ(bad.error().path, QFileInfo(path).canonicalFilePath());

    auto insert = SQLiteStatement::prepare(db.handle(), "INSERT INTO t (id) VALUES (?);").value();
    insert.bind(1, QStringLiteral("a"));
    ASSERT_TRUE(insert.run());
    insert.reset();
    insert.bind(1, QStringLiteral("a"));
    auto duplicate = insert.run();
    ASSERT_FALSE(duplicate);
    // The primary code would say just that some constraint failed; the extended one tells which
    // kind.
    EXPECT_EQ(duplicate.error().extendedCode, SQLITE_CONSTRAINT_PRIMARYKEY);

    // A parameter past the statement's is reported by the step, not lost.
    insert.reset();
    insert.bind(2, QStringLiteral("b"));
    auto misbound = insert.step();
    ASSERT_FALSE(misbound);
    EXPECT_EQ(misbound.error().code, SQLITE_RANGE);

    auto select = SQLiteStatement::prepare(db.handle(), "SELECT 1;").value();
    EXPECT_FALSE(select.run()) << "a write that returns rows";
}

TEST_F(SQLiteFixture, ATransactionRollsBackUnlessCommitted)
{
    const auto insert = [&](const char* id) {
        auto s = SQLiteStatement::prepare(db.handle(), "INSERT INTO t (id) VALUES (?);").value();
        s.bind(1, QString::fromUtf8(id));
        ASSERT_TRUE(s.run());
    };
    {
        // The transaction ends at the closing brace, so the rollback is done before rows() counts.
        auto transaction = SQLiteTransaction::begin(db.handle()).value();
        insert("dropped");
    }
    EXPECT_EQ(rows(), 0);
    {
        auto transaction = SQLiteTransaction::begin(db.handle()).value();
        insert("kept");
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(rows(), 1);
}

// The write lock of another connection is waited for up to the busy timeout, then reported as busy.
TEST_F(SQLiteFixture, AnotherConnectionsLockIsWaitedForThenReported)
{
    // 50 ms instead of the default 5000 keeps the wait for the lock short.
    auto other = SQLiteDatabase::open(path, SQLITE_OPEN_READWRITE, 50).value();
    auto held = SQLiteTransaction::begin(db.handle()).value();
    auto blocked = SQLiteTransaction::begin(other.handle());
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().code, SQLITE_BUSY);
    ASSERT_TRUE(held.commit());
    // The lock is free again after the commit. This transaction is a temporary, rolled back at the
    // end of the statement.
    EXPECT_TRUE(SQLiteTransaction::begin(other.handle()));
}

} // namespace
} // namespace vz
