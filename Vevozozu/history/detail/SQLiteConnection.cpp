#include "Vevozozu/history/detail/SQLiteConnection.h"

#include <sqlite3.h>

namespace vz::history_sqlite {

QString message(sqlite3* db)
{
    const char* text = db ? sqlite3_errmsg(db) : nullptr;
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("Unknown SQLite error");
}

Status<Error> execute(sqlite3* db, const QString& script)
{
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(Error{Error::Kind::stepFailed, message(db)});
    return Unit{};
}

Result<std::unique_ptr<Statement>, Error> Statement::prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        Error error{Error::Kind::prepareFailed, message(db)};
        sqlite3_finalize(statement);
        return fail(error);
    }
    return std::unique_ptr<Statement>(new Statement(db, statement));
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK &&
        !m_bindFailure)
        m_bindFailure = Error{Error::Kind::stepFailed, message(m_db)};
}

void Statement::bind(int index, const std::optional<QString>& text)
{
    text ? bind(index, *text) : bindNull(index);
}

void Statement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void Statement::bind(int index, const std::optional<qint64>& value)
{
    value ? bind(index, *value) : bindNull(index);
}

void Statement::bind(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

void Statement::bind(int index, const std::optional<double>& value)
{
    value ? bind(index, *value) : bindNull(index);
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

Result<bool, Error> Statement::step()
{
    if (m_bindFailure)
        return fail(*m_bindFailure);
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        return fail(Error{Error::Kind::stepFailed, message(m_db)});
    }
}

Status<Error> Statement::run()
{
    auto stepped = step();
    if (!stepped)
        return fail(stepped.error());
    if (*stepped)
        return fail(Error{Error::Kind::stepFailed, QStringLiteral("The statement returned rows.")});
    return Unit{};
}

QString Statement::text(int column) const
{
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return value ? QString::fromUtf8(value, sqlite3_column_bytes(m_statement, column)) : QString();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

} // namespace vz::history_sqlite
