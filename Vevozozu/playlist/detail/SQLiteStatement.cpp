#include "Vevozozu/playlist/detail/SQLiteStatement.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace vz::sqlite {

namespace {

void rollback(sqlite3* db)
{
    // The first failure is what the caller reports; the rollback's own error would only hide it.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

std::optional<QString> failureReason(sqlite3* db)
{
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds it locked");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("the file is read-only");
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file cannot be opened");
    case SQLITE_NOTADB:
        return QStringLiteral("the file is not a database");
    case SQLITE_CORRUPT:
        return QStringLiteral("the file is damaged");
    case SQLITE_FULL:
        if (const char* file = sqlite3_db_filename(db, "main"); file && *file)
            return QStringLiteral("no space is left on the disk that holds %1")
                .arg(QFileInfo(QFile::decodeName(file)).absolutePath());
        return QStringLiteral("the disk is full");
    case SQLITE_IOERR:
        return QStringLiteral("the disk could not read or write it");
    default:
        return std::nullopt;
    }
}

QString failureMessage(sqlite3* db)
{
    const QString own = QString::fromUtf8(sqlite3_errmsg(db));
    const auto reason = failureReason(db);
    if (!reason)
        return own;
    return QStringLiteral("The Playlist database could not be used: %1 (%2).").arg(*reason, own);
}

PlaylistStoreError statementFailure(sqlite3* db)
{
    return PlaylistStoreError::statementFailed(failureMessage(db), failureReason(db).value_or(QString()));
}

void throwStatementFailed(sqlite3* db)
{
    throw StoreFailure{statementFailure(db)};
}

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throwStatementFailed(db);
}

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK || !m_statement) {
        const auto failure = StoreFailure{statementFailure(db)};
        sqlite3_finalize(m_statement);
        throw failure;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::check(int resultCode) const
{
    if (resultCode != SQLITE_OK)
        throwStatementFailed(m_db);
}

void Statement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    check(sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind(int index, const QUuid& id)
{
    const QByteArray text = id.toByteArray(QUuid::WithoutBraces).toUpper();
    check(sqlite3_bind_text64(m_statement, index, text.constData(), sqlite3_uint64(text.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
}

void Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
}

void Statement::bindBlob(int index, const QByteArray& bytes)
{
    check(sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                              SQLITE_TRANSIENT));
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
}

bool Statement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // A read that stops early must never look like the end of the rows.
    throwStatementFailed(m_db);
}

void Statement::run()
{
    if (sqlite3_step(m_statement) != SQLITE_DONE)
        throwStatementFailed(m_db);
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView Statement::utf8(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArray Statement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

Transaction::Transaction(sqlite3* db) : m_db(db)
{
    execute(db, "BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (m_open)
        rollback(m_db);
}

void Transaction::commit()
{
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwStatementFailed(m_db); // the destructor rolls back
    m_open = false;
}

} // namespace vz::sqlite
