/*
 * Wraps a SQLite connection, its statements and its transactions in objects that release their
 * handle on destruction and turn result codes into SQLiteError values. SQLiteDatabase::open()
 * makes the connection; statements and transactions work on its raw handle. A statement goes
 * through bind, step and column reads, then reset() before the next set of parameters. Bind
 * failures are held back in the statement and come out of step(), so callers check one place.
 * Errors are read from the connection, which keeps the last failure only, so they are taken before
 * another call is made on it.
 */
#include "platform/sqlite/SQLiteDatabase.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace vz {

namespace {

// SQLite gives an empty name for an in-memory or temporary database, and a missing handle is
// treated the same way.
QString pathOf(sqlite3* db)
{
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file && *file ? QFile::decodeName(file) : QString();
}

} // namespace

SQLiteError SQLiteError::of(sqlite3* db)
{
    // A null handle is what sqlite3_open_v2 leaves when it cannot allocate the connection, so
    // there is nothing to ask for a message.
    if (!db)
        return {SQLITE_NOMEM, SQLITE_NOMEM, QString(), QStringLiteral("out of memory")};
    const char* text = sqlite3_errmsg(db);
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_PRIMARYKEY is 1555,
    // and 1555 & 0xff is 19, SQLITE_CONSTRAINT. The mask keeps code primary even on a connection
    // that reports extended codes.
    return {sqlite3_errcode(db) & 0xff, sqlite3_extended_errcode(db), pathOf(db),
            text && *text ? QString::fromUtf8(text) : QStringLiteral("Unknown SQLite error"),
            sqlite3_system_errno(db)};
}

QString SQLiteError::description() const
{
    return path.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, path);
}

Result<SQLiteDatabase, SQLiteError> SQLiteDatabase::open(const QString& path, int flags,
                                                         int busyTimeoutMilliseconds)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK || !db) {
        SQLiteError error = SQLiteError::of(db);
        error.path = path; // a file that did not open has no name on the connection
        // A failed open usually still hands back a connection that must be closed, and the error
        // has to be read from it first. Closing null does nothing.
        sqlite3_close_v2(db);
        return fail(std::move(error));
    }
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    SQLiteDatabase database;
    database.m_db = db;
    database.m_path = path;
    return database;
}

SQLiteDatabase::SQLiteDatabase(SQLiteDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path))
{
}

// Closes its own connection before taking the other's. Without the self test, moving an object to
// itself would close the connection it is meant to keep.
SQLiteDatabase& SQLiteDatabase::operator=(SQLiteDatabase&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

SQLiteDatabase::~SQLiteDatabase()
{
    close();
}

// The handle is nulled as it is passed on, so an explicit close followed by the destructor's ends
// in a harmless close of null.
void SQLiteDatabase::close()
{
    // _v2: statements a caller still holds keep the connection until they end, rather than failing it.
    sqlite3_close_v2(std::exchange(m_db, nullptr));
}

Status<SQLiteError> SQLiteDatabase::execute(const char* sql) const
{
    return sqliteExecute(m_db, sql);
}

// Counts for the last INSERT, UPDATE or DELETE that completed; a SELECT in between does not change
// it.
qint64 SQLiteDatabase::changes() const
{
    return sqlite3_changes64(m_db);
}

// Runs several statements separated by semicolons and stops at the first that fails; earlier ones
// keep their effect unless a transaction surrounds them. Rows are dropped, as there is no
// callback.
Status<SQLiteError> sqliteExecute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(SQLiteError::of(db));
    return Unit{};
}

Result<SQLiteStatement, SQLiteError> SQLiteStatement::prepare(sqlite3* db, QByteArrayView sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the view needs no terminating zero. Text with nothing but blanks or
    // a comment gives SQLITE_OK and no statement, which the null test also makes a failure.
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &statement, nullptr) != SQLITE_OK || !statement) {
        SQLiteError error = SQLiteError::of(db);
        sqlite3_finalize(statement);
        return fail(std::move(error));
    }
    return SQLiteStatement(db, statement);
}

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)),
      m_bindFailure(std::move(other.m_bindFailure))
{
}

SQLiteStatement::~SQLiteStatement()
{
    sqlite3_finalize(m_statement);
}

// Keeps the first failure: a later bind that fails must not hide the one that came before it.
void SQLiteStatement::check(int resultCode)
{
    if (resultCode != SQLITE_OK && !m_bindFailure)
        m_bindFailure = SQLiteError::of(m_db);
}

void SQLiteStatement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now; the local array is gone before the
    // statement runs.
    check(sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SQLiteStatement::bind(int index, const std::optional<QString>& text)
{
    text ? bind(index, *text) : bindNull(index);
}

void SQLiteStatement::bind(int index, const QUuid& id)
{
    // 36 characters with hyphens. SQLite compares text by case unless told otherwise, so a lookup
    // must bind its id in this same form.
    const QByteArray text = id.toByteArray(QUuid::WithoutBraces).toUpper();
    check(sqlite3_bind_text64(m_statement, index, text.constData(), sqlite3_uint64(text.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SQLiteStatement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
}

void SQLiteStatement::bind(int index, const std::optional<qint64>& value)
{
    value ? bind(index, *value) : bindNull(index);
}

void SQLiteStatement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
}

void SQLiteStatement::bind(int index, const std::optional<double>& value)
{
    value ? bind(index, *value) : bindNull(index);
}

void SQLiteStatement::bindBlob(int index, const QByteArray& bytes)
{
    check(sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                              SQLITE_TRANSIENT));
}

void SQLiteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
}

Result<bool, SQLiteError> SQLiteStatement::step()
{
    // The statement does not run with a parameter missing, which SQLite would take as NULL. The
    // failure stays until reset().
    if (m_bindFailure)
        return fail(*m_bindFailure);
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        return fail(SQLiteError::of(m_db));
    }
}

Status<SQLiteError> SQLiteStatement::run()
{
    auto stepped = step();
    if (!stepped)
        return fail(stepped.error());
    // The misuse is found here and not by SQLite, so the codes are filled in by hand and the path
    // is empty.
    if (*stepped)
        return fail(SQLiteError{SQLITE_MISUSE, SQLITE_MISUSE, QString(),
                                QStringLiteral("The statement returned rows.")});
    return Unit{};
}

// SQLite refuses binds on a statement that has been stepped and not reset. sqlite3_reset repeats
// the error of the last step, which step() has already returned. Clearing the bindings makes a
// parameter that is not bound again NULL instead of its old value.
void SQLiteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_bindFailure.reset();
}

// Ask before reading the column as another type: after a conversion SQLite no longer defines what
// the type call returns.
bool SQLiteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString SQLiteStatement::text(int column) const
{
    // The text call comes first because it may convert the value to UTF-8, and the byte count must
    // be that of the converted form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column)) : QString();
}

QByteArrayView SQLiteStatement::utf8(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

// Copies the bytes, so the result outlives the next step. NULL gives an empty array.
QByteArray SQLiteStatement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

// NULL reads as 0, so isNull() is needed to tell the two apart; the same holds for real().
qint64 SQLiteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SQLiteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

Result<SQLiteTransaction, SQLiteError> SQLiteTransaction::begin(sqlite3* db)
{
    if (auto begun = sqliteExecute(db, "BEGIN IMMEDIATE"); !begun)
        return fail(begun.error());
    return SQLiteTransaction(db);
}

// The source loses its handle; otherwise its destructor would roll back the transaction that has
// just been handed on.
SQLiteTransaction::SQLiteTransaction(SQLiteTransaction&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
{
}

SQLiteTransaction::~SQLiteTransaction()
{
    if (m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Status<SQLiteError> SQLiteTransaction::commit()
{
    if (auto committed = sqliteExecute(m_db, "COMMIT"); !committed)
        return committed;
    // Cleared after a successful COMMIT alone, so the destructor still rolls back when the commit
    // failed.
    m_db = nullptr;
    return Unit{};
}

} // namespace vz
