#include "Vevozozu/statistics/SQLitePlaybackStatisticsDatabase.h"

#include "platform/core/Identifiers.h"
#include "platform/core/OwnerOnlyFiles.h"
#include "platform/sqlite/SQLiteDatabase.h"

#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

#include <sqlite3.h>

#include <utility>

namespace vz {

namespace {

using Error = SQLitePlaybackStatisticsStoreError;
using Kind = SQLitePlaybackStatisticsStoreError::Kind;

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

Error failure(Kind kind, const SQLiteError& error)
{
    return Error{kind, error.message};
}

Result<SQLiteStatement, Error> prepare(sqlite3* database, const QByteArray& sql)
{
    auto statement = SQLiteStatement::prepare(database, sql);
    if (!statement)
        return fail(failure(Kind::prepareFailed, statement.error()));
    return std::move(statement).value();
}

Status<Error> execute(sqlite3* database, const char* sql)
{
    if (auto done = sqliteExecute(database, sql); !done)
        return fail(failure(Kind::stepFailed, done.error()));
    return Unit{};
}

double secondsSince1970(const QDateTime& instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime instantFromSecondsSince1970(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC);
}

QByteArray whereClause(const PlaybackStatisticsFilter& filter)
{
    return filter.lowerBound && filter.upperBound
               ? QByteArrayLiteral("WHERE occurred_at >= ? AND occurred_at <= ?")
               : QByteArray();
}

void bindFilter(SQLiteStatement& statement, const PlaybackStatisticsFilter& filter)
{
    if (!filter.lowerBound || !filter.upperBound)
        return;
    statement.bind(1, secondsSince1970(*filter.lowerBound));
    statement.bind(2, secondsSince1970(*filter.upperBound));
}

// Steps through every row; a loop that ends on anything but the last row is the store's error, never a
// shorter result passed off as complete.
template <class Row> Status<Error> eachRow(SQLiteStatement& statement, Row&& row)
{
    for (;;) {
        auto stepped = statement.step();
        if (!stepped)
            return fail(failure(Kind::stepFailed, stepped.error()));
        if (!*stepped)
            return Unit{};
        row(statement);
    }
}

} // namespace

SQLitePlaybackStatisticsDatabase::SQLitePlaybackStatisticsDatabase(QString databasePath,
                                                                   int busyTimeoutMilliseconds)
    : m_databasePath(std::move(databasePath)), m_busyTimeoutMilliseconds(busyTimeoutMilliseconds)
{
}

SQLitePlaybackStatisticsDatabase::~SQLitePlaybackStatisticsDatabase() = default;

Result<sqlite3*, SQLitePlaybackStatisticsStoreError> SQLitePlaybackStatisticsDatabase::openDatabaseIfNeeded()
{
    if (m_database.isOpen())
        return m_database.handle();
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    if (!createOwnerOnlyFolder(folder))
        return fail(Error{Kind::openFailed, QStringLiteral("Could not create the folder %1").arg(folder)});
    // Its user's alone (SQLite gives its journals the database's mode); the open says why it cannot.
    (void)createOwnerOnlyFile(m_databasePath);

    auto database = SQLiteDatabase::open(m_databasePath,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                         m_busyTimeoutMilliseconds);
    if (!database)
        return fail(failure(Kind::openFailed, database.error()));
    // Kept only once configured: the next call opens the file anew.
    if (auto configured = configure(database->handle()); !configured)
        return fail(configured.error());
    m_database = std::move(database).value();
    return m_database.handle();
}

// The busy timeout (set by the open) comes before any statement, so that reading the schema and switching
// the journal mode also wait for another connection's lock. Nothing is written before the file has been found
// to be ours and no newer than this version; a file that is up to date is not written at all, so a summary
// reads while another connection holds the write lock.
Status<SQLitePlaybackStatisticsStoreError> SQLitePlaybackStatisticsDatabase::configure(sqlite3* database)
{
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
        if (auto done = eachRow(*list, [&](SQLiteStatement& row) { tables << row.text(0); }); !done)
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
    if (auto done = eachRow(*query, [&](SQLiteStatement& row) { version = row.integer(0); }); !done)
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
    statement->bind(1, uuidString(record.id));
    statement->bind(2, secondsSince1970(record.occurredAt));
    statement->bind(3, record.playedDurationSeconds);
    statement->bind(4, record.backendID);
    statement->bind(5, record.voiceID);
    statement->bind(6, record.backendDisplayName);
    statement->bind(7, record.voiceDisplayName);
    if (auto inserted = statement->run(); !inserted) {
        const bool duplicate = inserted.error().extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
        return fail(Error{Kind::stepFailed, inserted.error().message, duplicate});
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
    auto stepped = statement->step();
    if (!stepped || !*stepped)
        return fail(stepped ? Error{Kind::stepFailed, QStringLiteral("The query returned no row.")}
                            : failure(Kind::stepFailed, stepped.error()));
    return statement->integer(0) != 0;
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
    auto done = eachRow(*statement, [&](SQLiteStatement& row) { rows.push_back(readRow(row)); });
    if (!done)
        return fail(done.error());
    return rows;
}

Result<std::vector<PlaybackStatisticsRecord>, SQLitePlaybackStatisticsStoreError>
SQLitePlaybackStatisticsDatabase::windowRecords(const PlaybackStatisticsFilter& filter)
{
    // Identifiers and names repeat from row to row: each distinct text is decoded once.
    QHash<QByteArray, QString> texts;
    const auto text = [&](SQLiteStatement& row, int column) {
        const QByteArrayView bytes = row.utf8(column);
        if (!bytes.data())
            return QString();
        const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
        auto it = texts.find(key);
        if (it == texts.end()) // the key is copied: SQLite reuses its buffer for the next row
            it = texts.insert(QByteArray(key.constData(), key.size()), QString::fromUtf8(key));
        return *it;
    };
    return filteredRows<PlaybackStatisticsRecord>(
        windowRowsHead + whereClause(filter) + windowRowsTail, filter, [&](SQLiteStatement& row) {
            const QByteArrayView id = row.utf8(0);
            return PlaybackStatisticsRecord{QUuid::fromString(QLatin1StringView(id.data(), id.size())),
                                            instantFromSecondsSince1970(row.real(1)),
                                            row.real(2),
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
