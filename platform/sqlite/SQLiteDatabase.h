#pragma once
// The one layer over SQLite's C API that the stores share: a connection that closes itself, prepared
// statements with bound parameters only (SQL text never carries a value), a BEGIN IMMEDIATE transaction that
// rolls back unless committed, and errors that name the database file and carry SQLite's own message and
// codes, read right after the failing call. Nothing throws; every failure is a SQLiteError.
//
// A statement and a transaction borrow their connection's handle: they must end before it closes.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vz {

struct SQLiteError {
    int code = 0;         // SQLite's primary result code (SQLITE_BUSY, SQLITE_FULL, ...)
    int extendedCode = 0; // and its extended one (SQLITE_CONSTRAINT_PRIMARYKEY, ...)
    QString path;         // the database file; empty for an in-memory one
    QString message;      // SQLite's own words
    // The errno of the system call that failed under it (a journal that could not be made: EROFS, EACCES),
    // 0 when none did.
    int systemErrno = 0;

    // "<message> (<path>)", for logs and for errors that go no further.
    QString description() const;
    // The connection's last failure.
    static SQLiteError of(sqlite3* db);
    bool operator==(const SQLiteError&) const = default;
};

class SQLiteDatabase {
public:
    static constexpr int defaultBusyTimeoutMilliseconds = 5000;

    // flags as sqlite3_open_v2 takes them. The busy timeout is set before any statement runs, so even the
    // first read waits for another connection's lock.
    static Result<SQLiteDatabase, SQLiteError>
    open(const QString& path, int flags, int busyTimeoutMilliseconds = defaultBusyTimeoutMilliseconds);
    SQLiteDatabase() = default;
    SQLiteDatabase(SQLiteDatabase&& other) noexcept;
    SQLiteDatabase& operator=(SQLiteDatabase&& other) noexcept;
    ~SQLiteDatabase();

    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    void close();

    // Statements without parameters (PRAGMA, CREATE, a schema script).
    Status<SQLiteError> execute(const char* sql) const;
    // Rows the last write changed.
    qint64 changes() const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// Runs statements without parameters on a borrowed handle.
Status<SQLiteError> sqliteExecute(sqlite3* db, const char* sql);

class SQLiteStatement {
public:
    static Result<SQLiteStatement, SQLiteError> prepare(sqlite3* db, QByteArrayView sql);
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&&) = delete;
    SQLiteStatement(const SQLiteStatement&) = delete;
    ~SQLiteStatement();

    // Parameters count from 1. A failed bind is remembered and reported by the next step.
    void bind(int index, const QString& text);
    void bind(int index, const std::optional<QString>& text);
    // The canonical upper-case text form.
    void bind(int index, const QUuid& id);
    void bind(int index, qint64 value);
    void bind(int index, const std::optional<qint64>& value);
    void bind(int index, double value);
    void bind(int index, const std::optional<double>& value);
    void bindBlob(int index, const QByteArray& bytes);
    void bindNull(int index);

    // true for a row, false when the statement is done. A read that stops early is an error, never the
    // end of the rows.
    Result<bool, SQLiteError> step();
    // A write: the step must finish the statement.
    Status<SQLiteError> run();
    // Ready for the next set of parameters.
    void reset();

    bool isNull(int column) const;
    // Empty for NULL.
    QString text(int column) const;
    // The column's text as SQLite holds it, valid until the next step.
    QByteArrayView utf8(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;

private:
    SQLiteStatement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}
    void check(int resultCode);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    std::optional<SQLiteError> m_bindFailure;
};

class SQLiteTransaction {
public:
    // BEGIN IMMEDIATE: the write lock is taken now (waiting up to the busy timeout), not at the first write.
    static Result<SQLiteTransaction, SQLiteError> begin(sqlite3* db);
    SQLiteTransaction(SQLiteTransaction&& other) noexcept;
    SQLiteTransaction& operator=(SQLiteTransaction&&) = delete;
    // ROLLBACK unless committed; the rollback's own failure is dropped, the first failure is what counts.
    ~SQLiteTransaction();

    // A failed commit leaves the transaction to the destructor's rollback.
    Status<SQLiteError> commit();

private:
    explicit SQLiteTransaction(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
};

} // namespace vz
