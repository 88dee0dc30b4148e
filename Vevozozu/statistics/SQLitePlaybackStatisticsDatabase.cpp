#include "Vevozozu/statistics/SQLitePlaybackStatisticsDatabase.h"

#include "platform/core/Identifiers.h"
#include "platform/core/OwnerOnlyFiles.h"

#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

#include <sqlite3.h>

#include <utility>

namespace vz {

namespace {

using Error = SQLitePlaybackStatisticsStoreError;
using Kind = SQLitePlaybackStatisticsStoreError::Kind;

const QString unknownError = QStringLiteral("Unknown SQLite error");

constexpr const char* schemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS playback_statistics_schema (\n"
    "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "    version INTEGER NOT NULL\n"
    ");",
    "CREATE TABLE IF NOT EXISTS playback_statistics_records (\n"
    "    id TEXT PRIMARY KEY NOT NULL,\n"
    "    occurred_at REAL NOT NULL,\n"
    "    played_duration_seconds REAL NOT NULL CHECK (played_duration_seconds > 0),\n"
    "    backend_id TEXT NOT NULL,\n"
    "    voice_id TEXT NOT NULL,\n"
    "    backend_display_name TEXT NOT NULL,\n"
    "    voice_display_name TEXT NOT NULL\n"
    ");",
    "CREATE INDEX IF NOT EXISTS playback_statistics_records_occurred_at_idx ON "
    "playback_statistics_records(occurred_at);",
};

constexpr const char* insertStatement =
    "INSERT INTO playback_statistics_records (\n"
    "    id, occurred_at, played_duration_seconds, backend_id, voice_id,\n"
    "    backend_display_name, voice_display_name\n"
    ") VALUES (?, ?, ?, ?, ?, ?, ?);";
constexpr const char* hasRecordsStatement =
    "SELECT EXISTS(SELECT 1 FROM playback_statistics_records LIMIT 1);";
constexpr const char* deleteStatement = "DELETE FROM playback_statistics_records;";
constexpr const char* filteredHead = "WITH filtered AS (\n    SELECT * FROM playback_statistics_records ";

// The window's rows, oldest first: one scan serves the total, the three breakdowns and the day series.
constexpr const char* windowRowsHead =
    "SELECT id, occurred_at, played_duration_seconds, backend_id, voice_id, backend_display_name, "
    "voice_display_name FROM playback_statistics_records ";
constexpr const char* windowRowsTail = " ORDER BY occurred_at ASC;";

QString messageOf(sqlite3* database)
{
    const char* text = database ? sqlite3_errmsg(database) : nullptr;
    return text && *text ? QString::fromUtf8(text) : unknownError;
}

// A prepared statement, finalized however the operation ends.
class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}
    Statement(Statement&& other) noexcept : m_statement(std::exchange(other.m_statement, nullptr)) {}
    Statement& operator=(Statement&&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }
    operator sqlite3_stmt*() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

Result<Statement, Error> prepare(sqlite3* database, const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(database, sql.constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return fail(Error{Kind::prepareFailed, messageOf(database)});
    }
    return Statement(statement);
}

Status<Error> execute(sqlite3* database, const char* sql)
{
    char* handedBack = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &handedBack) == SQLITE_OK)
        return Unit{};
    const QString message = handedBack && *handedBack ? QString::fromUtf8(handedBack) : messageOf(database);
    sqlite3_free(handedBack);
    return fail(Error{Kind::stepFailed, message});
}

double secondsSince1970(const QDateTime& instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime instantFromSecondsSince1970(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC);
}

void bindText(sqlite3_stmt* statement, int position, const QString& text)
{
    sqlite3_bind_text(statement, position, text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

QByteArray whereClause(const PlaybackStatisticsFilter& filter)
{
    return filter.lowerBound && filter.upperBound
               ? QByteArrayLiteral("WHERE occurred_at >= ? AND occurred_at <= ?")
               : QByteArray();
}

void bindFilter(sqlite3_stmt* statement, const PlaybackStatisticsFilter& filter)
{
    if (!filter.lowerBound || !filter.upperBound)
        return;
    sqlite3_bind_double(statement, 1, secondsSince1970(*filter.lowerBound));
    sqlite3_bind_double(statement, 2, secondsSince1970(*filter.upperBound));
}

// Steps through every row; a loop that ends on anything but SQLITE_DONE is the store's error, never a
// shorter result passed off as complete.
template <class Row> Status<Error> eachRow(sqlite3* database, sqlite3_stmt* statement, Row&& row)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    if (rc != SQLITE_DONE)
        return fail(Error{Kind::stepFailed, messageOf(database)});
    return Unit{};
}

} // namespace

SQLitePlaybackStatisticsDatabase::SQLitePlaybackStatisticsDatabase(QString databasePath,
                                                                   int busyTimeoutMilliseconds)
    : m_databasePath(std::move(databasePath)), m_busyTimeoutMilliseconds(busyTimeoutMilliseconds)
{
}

SQLitePlaybackStatisticsDatabase::~SQLitePlaybackStatisticsDatabase()
{
    sqlite3_close(m_database);
}

QString SQLitePlaybackStatisticsDatabase::connectionMessage() const
{
    return messageOf(m_database);
}

Result<sqlite3*, SQLitePlaybackStatisticsStoreError> SQLitePlaybackStatisticsDatabase::openDatabaseIfNeeded()
{
    if (m_database)
        return m_database;
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    if (!createOwnerOnlyFolder(folder))
        return fail(Error{Kind::openFailed, QStringLiteral("Could not create the folder %1").arg(folder)});
    // Its user's alone (SQLite gives its journals the database's mode); the open says why it cannot.
    (void)createOwnerOnlyFile(m_databasePath);

    sqlite3* database = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(m_databasePath).constData(), &database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK || !database) {
        Error error{Kind::openFailed, messageOf(database)};
        sqlite3_close(database);
        return fail(std::move(error));
    }
    if (auto configured = configure(database); !configured) {
        sqlite3_close(database);
        return fail(configured.error());
    }
    m_database = database;
    return m_database;
}

// The busy timeout comes before any statement, so that reading the schema and switching the journal mode
// also wait for another connection's lock. Nothing is written before the file has been found to be ours
// and no newer than this version; a file that is up to date is not written at all, so a summary reads
// while another connection holds the write lock.
Status<SQLitePlaybackStatisticsStoreError> SQLitePlaybackStatisticsDatabase::configure(sqlite3* database)
{
    sqlite3_busy_timeout(database, m_busyTimeoutMilliseconds);
    auto stored = storedSchemaVersion(database);
    if (!stored)
        return fail(stored.error());
    if (auto done = execute(database, "PRAGMA journal_mode = WAL;"); !done)
        return done;
    // Each statement only creates what is missing; for a table or index that exists it writes nothing.
    for (const char* statement : schemaStatements) {
        if (auto done = execute(database, statement); !done)
            return done;
    }
    if (*stored == schemaVersion)
        return Unit{};
    const QByteArray version = "INSERT OR REPLACE INTO playback_statistics_schema (id, version) VALUES (1, " +
                               QByteArray::number(schemaVersion) + ");";
    return execute(database, version.constData());
}

Result<std::optional<qint64>, SQLitePlaybackStatisticsStoreError>
SQLitePlaybackStatisticsDatabase::storedSchemaVersion(sqlite3* database)
{
    QStringList tables;
    {
        auto list = prepare(database, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                      "'sqlite\\_%' ESCAPE '\\';");
        if (!list)
            return fail(list.error());
        if (auto done = eachRow(database, *list, [&](sqlite3_stmt* row) { tables << columnText(row, 0); });
            !done)
            return fail(done.error());
    }
    const auto ours = [&](const char* name) { return tables.contains(QLatin1String(name)); };
    if (!tables.isEmpty() && !ours("playback_statistics_schema") && !ours("playback_statistics_records"))
        return fail(
            Error{Kind::openFailed, QStringLiteral("The file holds another program's data, so the playback "
                                                   "statistics are not written to it.")});
    if (!ours("playback_statistics_schema"))
        return std::optional<qint64>();
    auto query = prepare(database, "SELECT version FROM playback_statistics_schema WHERE id = 1;");
    if (!query)
        return fail(query.error());
    std::optional<qint64> version;
    if (auto done =
            eachRow(database, *query, [&](sqlite3_stmt* row) { version = sqlite3_column_int64(row, 0); });
        !done)
        return fail(done.error());
    if (version && *version > schemaVersion)
        return fail(
            Error{Kind::openFailed,
                  QStringLiteral("The playback statistics were written by a newer version of Vevozozu "
                                 "(schema version %1; this version reads up to %2).")
                      .arg(*version)
                      .arg(schemaVersion)});
    return version;
}

Status<SQLitePlaybackStatisticsStoreError>
SQLitePlaybackStatisticsDatabase::insert(const PlaybackStatisticsRecord& record)
{
    auto database = openDatabaseIfNeeded();
    if (!database)
        return fail(database.error());
    auto statement = prepare(*database, insertStatement);
    if (!statement)
        return fail(statement.error());
    bindText(*statement, 1, uuidString(record.id));
    sqlite3_bind_double(*statement, 2, secondsSince1970(record.occurredAt));
    sqlite3_bind_double(*statement, 3, record.playedDurationSeconds);
    bindText(*statement, 4, record.backendID);
    bindText(*statement, 5, record.voiceID);
    bindText(*statement, 6, record.backendDisplayName);
    bindText(*statement, 7, record.voiceDisplayName);
    if (sqlite3_step(*statement) != SQLITE_DONE) {
        const bool duplicate = sqlite3_extended_errcode(*database) == SQLITE_CONSTRAINT_PRIMARYKEY;
        return fail(Error{Kind::stepFailed, connectionMessage(), duplicate});
    }
    return Unit{};
}

Result<bool, SQLitePlaybackStatisticsStoreError> SQLitePlaybackStatisticsDatabase::hasRecords()
{
    auto database = openDatabaseIfNeeded();
    if (!database)
        return fail(database.error());
    auto statement = prepare(*database, hasRecordsStatement);
    if (!statement)
        return fail(statement.error());
    if (sqlite3_step(*statement) != SQLITE_ROW)
        return fail(Error{Kind::stepFailed, connectionMessage()});
    return sqlite3_column_int64(*statement, 0) != 0;
}

template <class T, class Row>
Result<std::vector<T>, SQLitePlaybackStatisticsStoreError>
SQLitePlaybackStatisticsDatabase::filteredRows(const QByteArray& sql, const PlaybackStatisticsFilter& filter,
                                               Row readRow)
{
    auto database = openDatabaseIfNeeded();
    if (!database)
        return fail(database.error());
    auto statement = prepare(*database, sql);
    if (!statement)
        return fail(statement.error());
    bindFilter(*statement, filter);
    std::vector<T> rows;
    auto done = eachRow(*database, *statement, [&](sqlite3_stmt* row) { rows.push_back(readRow(row)); });
    if (!done)
        return fail(done.error());
    return rows;
}

Result<std::vector<PlaybackStatisticsRecord>, SQLitePlaybackStatisticsStoreError>
SQLitePlaybackStatisticsDatabase::windowRecords(const PlaybackStatisticsFilter& filter)
{
    // Identifiers and names repeat from row to row: each distinct text is decoded once.
    QHash<QByteArray, QString> texts;
    const auto text = [&](sqlite3_stmt* row, int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        if (!bytes)
            return QString();
        const QByteArray key = QByteArray::fromRawData(bytes, sqlite3_column_bytes(row, column));
        auto it = texts.find(key);
        if (it == texts.end()) // the key is copied: SQLite reuses its buffer for the next row
            it = texts.insert(QByteArray(key.constData(), key.size()), QString::fromUtf8(key));
        return *it;
    };
    return filteredRows<PlaybackStatisticsRecord>(
        windowRowsHead + whereClause(filter) + windowRowsTail, filter, [&](sqlite3_stmt* row) {
            const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            return PlaybackStatisticsRecord{
                QUuid::fromString(QLatin1StringView(id, sqlite3_column_bytes(row, 0))),
                instantFromSecondsSince1970(sqlite3_column_double(row, 1)),
                sqlite3_column_double(row, 2),
                text(row, 3),
                text(row, 4),
                text(row, 5),
                text(row, 6)};
        });
}

Result<PlaybackStatisticsSummary, SQLitePlaybackStatisticsStoreError>
SQLitePlaybackStatisticsDatabase::summary(PlaybackStatisticsPeriod period, const QDateTime& now,
                                          const PlaybackStatisticsCalendar& calendar)
{
    auto records = windowRecords(makeFilter(period, now, calendar));
    if (!records)
        return fail(records.error());
    return summarizePlaybackStatistics(*records, period, now, calendar);
}

Status<SQLitePlaybackStatisticsStoreError> SQLitePlaybackStatisticsDatabase::deleteAllRecords()
{
    auto database = openDatabaseIfNeeded();
    if (!database)
        return fail(database.error());
    return execute(*database, deleteStatement);
}

} // namespace vz
