#include "Vevozozu/history/detail/SQLiteHistoryEntryStore.h"

#include "Vevozozu/history/detail/SecondsClock.h"
#include "platform/core/Identifiers.h"
#include "platform/core/OwnerOnlyFiles.h"
#include "platform/sqlite/SQLiteDatabase.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace vz {

using Statement = SQLiteStatement;
using Error = HistoryEntryStoreError;

namespace {

// The History's errors keep SQLite's own message; the kind says which step failed.
Error failure(Error::Kind kind, const SQLiteError& error)
{
    return Error{kind, error.message};
}

Result<Statement, Error> prepare(sqlite3* db, const QString& sql)
{
    auto statement = Statement::prepare(db, sql.toUtf8());
    if (!statement)
        return fail(failure(Error::Kind::prepareFailed, statement.error()));
    return std::move(statement).value();
}

Status<Error> execute(sqlite3* db, const QString& script)
{
    if (auto ran = sqliteExecute(db, script.toUtf8().constData()); !ran)
        return fail(failure(Error::Kind::stepFailed, ran.error()));
    return Unit{};
}

Result<bool, Error> step(Statement& statement)
{
    auto row = statement.step();
    if (!row)
        return fail(failure(Error::Kind::stepFailed, row.error()));
    return *row;
}

const char* const createTables = R"sql(
CREATE TABLE IF NOT EXISTS history_schema (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS history_sessions (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    started_at REAL NOT NULL,
    completed_at_date REAL,
    status TEXT NOT NULL,
    estimated_duration_seconds INTEGER NOT NULL,
    actual_duration_seconds REAL,
    is_favorite INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS history_entries (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    backend_id TEXT NOT NULL,
    voice_id TEXT NOT NULL,
    voice_name TEXT NOT NULL,
    backend_name TEXT NOT NULL,
    source TEXT NOT NULL,
    full_text TEXT NOT NULL,
    original_source_text TEXT,
    source_context_bundle_id TEXT,
    source_context_display_name TEXT,
    source_context_active_title TEXT,
    source_grouping_key TEXT NOT NULL,
    started_at REAL NOT NULL,
    completed_at_date REAL,
    status TEXT NOT NULL,
    completed_at TEXT NOT NULL,
    estimated_duration_seconds INTEGER NOT NULL,
    actual_duration_seconds REAL,
    resume_chunk_index INTEGER,
    approximate_elapsed_seconds REAL,
    synthesis_snapshot_json TEXT,
    is_favorite INTEGER NOT NULL DEFAULT 0,
    session_id TEXT,
    session_order INTEGER
);
)sql";

// Columns that later versions added to history_entries, in the order they came.
const std::pair<const char*, const char*> addedEntryColumns[] = {
    {"synthesis_snapshot_json", "TEXT"}, {"is_favorite", "INTEGER NOT NULL DEFAULT 0"},
    {"resume_chunk_index", "INTEGER"},   {"approximate_elapsed_seconds", "REAL"},
    {"actual_duration_seconds", "REAL"}, {"session_id", "TEXT"},
    {"session_order", "INTEGER"},
};

const char* const createIndexes = R"sql(
CREATE INDEX IF NOT EXISTS history_sessions_started_at_idx ON history_sessions(started_at DESC);
CREATE INDEX IF NOT EXISTS history_sessions_favorite_started_at_idx ON history_sessions(is_favorite DESC, started_at DESC);
CREATE INDEX IF NOT EXISTS history_sessions_status_idx ON history_sessions(status);
CREATE INDEX IF NOT EXISTS history_entries_started_at_idx ON history_entries(started_at DESC);
CREATE INDEX IF NOT EXISTS history_entries_favorite_started_at_idx ON history_entries(is_favorite DESC, started_at DESC);
CREATE INDEX IF NOT EXISTS history_entries_status_idx ON history_entries(status);
CREATE INDEX IF NOT EXISTS history_entries_source_grouping_key_idx ON history_entries(source_grouping_key);
CREATE INDEX IF NOT EXISTS history_entries_session_id_order_idx ON history_entries(session_id, session_order);
)sql";

const char* const entryColumns[] = {
    "id",
    "title",
    "backend_id",
    "voice_id",
    "voice_name",
    "backend_name",
    "source",
    "full_text",
    "original_source_text",
    "source_context_bundle_id",
    "source_context_display_name",
    "source_context_active_title",
    "source_grouping_key",
    "started_at",
    "completed_at_date",
    "status",
    "completed_at",
    "estimated_duration_seconds",
    "actual_duration_seconds",
    "resume_chunk_index",
    "approximate_elapsed_seconds",
    "synthesis_snapshot_json",
    "is_favorite",
    "session_id",
    "session_order",
};

const char* const sessionColumns[] = {
    "id",
    "title",
    "started_at",
    "completed_at_date",
    "status",
    "estimated_duration_seconds",
    "actual_duration_seconds",
    "is_favorite",
};

// INSERT ... ON CONFLICT(id) DO UPDATE SET every other column to the new value.
template <size_t N> QString upsertStatement(const char* table, const char* const (&columns)[N])
{
    QStringList names, placeholders, updates;
    for (const char* column : columns) {
        names << QLatin1String(column);
        placeholders << QStringLiteral("?");
        if (QLatin1String(column) != QLatin1String("id"))
            updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(column));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(id) DO UPDATE SET %4;")
        .arg(QLatin1String(table), names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")),
             updates.join(QStringLiteral(", ")));
}

double unixSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> unixSeconds(const std::optional<QDateTime>& date)
{
    return date ? std::optional(unixSeconds(*date)) : std::nullopt;
}

std::optional<QString> uuidText(const std::optional<QUuid>& id)
{
    return id ? std::optional(uuidString(*id)) : std::nullopt;
}

// JSON has no form for a speed that is no finite number; the stored snapshot would not read back.
bool isEncodable(const PlaylistSynthesisSnapshot& snapshot)
{
    const auto& payload = snapshot.settingsPayload;
    const auto finite = [](const auto& settings) {
        return !settings || std::isfinite(settings->speedMultiplier());
    };
    return !payload || (finite(payload->kokoroSpeechSettings) && finite(payload->supertonicSpeechSettings));
}

// Compact JSON with sorted keys.
QString encodedSnapshot(const PlaylistSynthesisSnapshot& snapshot)
{
    return QString::fromStdString(
        snapshot.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

SQLiteHistoryEntryStore::SQLiteHistoryEntryStore(QUrl databaseURL, std::shared_ptr<FileManaging> fileManager,
                                                 std::function<double()> secondsClock)
    : m_databaseURL(std::move(databaseURL)),
      m_fileManager(fileManager ? std::move(fileManager) : std::make_shared<SystemFileManager>()),
      m_clock(secondsClock ? std::move(secondsClock) : detail::monotonicSecondsClock())
{
}

SQLiteHistoryEntryStore::~SQLiteHistoryEntryStore() = default;

QString SQLiteHistoryEntryStore::groupingKey(const HistoryEntry& entry)
{
    if (entry.sourceContext)
        return sourceGroupingKey(entry.sourceContext->bundleID, entry.sourceContext->activeTitle);
    return QStringLiteral("item|") + uuidString(entry.id);
}

Result<sqlite3*, Error> SQLiteHistoryEntryStore::openDatabase()
{
    if (!m_database.isOpen()) {
        const QString path = m_databaseURL.toLocalFile();
        if (auto created = m_fileManager->createDirectory(QFileInfo(path).path()); !created)
            return fail(Error{Error::Kind::folderCreationFailed, created.error().message});
        // Its user's alone (SQLite gives its journals the database's mode); the open says why it cannot.
        (void)createOwnerOnlyFile(path);
        // The busy timeout is set before any statement, so reading the schema already waits out another
        // writer's lock.
        auto db =
            SQLiteDatabase::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 busyTimeoutMilliseconds);
        if (!db)
            return fail(failure(Error::Kind::openFailed, db.error()));
        m_database = std::move(db).value();
        m_schemaReady = false;
    }
    // A preparation that failed (a locked file, say) is tried again by the next operation rather than
    // leaving every later write to fail on a table that was never made.
    if (!m_schemaReady) {
        if (auto prepared = prepareSchema(m_database.handle()); !prepared)
            return fail(prepared.error());
        m_schemaReady = true;
    }
    return m_database.handle();
}

// Nothing is written before the file has been found to be ours and no newer than this version, and a
// file that is up to date is not written at all: its tables, columns, indexes and version row are there.
Status<Error> SQLiteHistoryEntryStore::prepareSchema(sqlite3* db)
{
    auto stored = storedSchemaVersion(db);
    if (!stored)
        return fail(stored.error());
    for (const char* pragma : {"PRAGMA journal_mode = WAL;", "PRAGMA foreign_keys = ON;"})
        if (auto ran = execute(db, QLatin1String(pragma)); !ran)
            return ran;
    if (auto ran = execute(db, QLatin1String(createTables)); !ran)
        return ran;

    QStringList existing;
    {
        auto info = prepare(db, QStringLiteral("PRAGMA table_info(history_entries);"));
        if (!info)
            return fail(info.error());
        for (;;) {
            auto row = step(*info);
            if (!row)
                return fail(Error{Error::Kind::prepareFailed, row.error().message});
            if (!*row)
                break;
            existing << info->text(1);
        }
    }
    for (const auto& [column, definition] : addedEntryColumns)
        if (!existing.contains(QLatin1String(column)))
            if (auto added = execute(db, QStringLiteral("ALTER TABLE history_entries ADD COLUMN %1 %2;")
                                             .arg(QLatin1String(column), QLatin1String(definition)));
                !added)
                return added;
    if (auto ran = execute(db, QLatin1String(createIndexes)); !ran)
        return ran;
    if (*stored == schemaVersion)
        return Unit{};
    return execute(db, QStringLiteral("INSERT OR REPLACE INTO history_schema (id, version) VALUES (1, %1);")
                           .arg(schemaVersion));
}

Result<std::optional<qint64>, Error> SQLiteHistoryEntryStore::storedSchemaVersion(sqlite3* db)
{
    QStringList tables;
    {
        auto list = prepare(
            db, QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                    "ESCAPE '\\';"));
        if (!list)
            return fail(list.error());
        for (;;) {
            auto row = step(*list);
            if (!row)
                return fail(row.error());
            if (!*row)
                break;
            tables << list->text(0);
        }
    }
    const QStringList ours{QStringLiteral("history_schema"), QStringLiteral("history_sessions"),
                           QStringLiteral("history_entries")};
    if (!tables.isEmpty() &&
        std::none_of(ours.begin(), ours.end(), [&](const QString& t) { return tables.contains(t); }))
        return fail(Error{
            Error::Kind::openFailed,
            QStringLiteral("The file holds another program's data, so the History is not written to it.")});
    if (!tables.contains(ours[0]))
        return std::optional<qint64>();
    auto query = prepare(db, QStringLiteral("SELECT version FROM history_schema WHERE id = 1;"));
    if (!query)
        return fail(query.error());
    auto row = step(*query);
    if (!row)
        return fail(row.error());
    if (!*row || query->isNull(0))
        return std::optional<qint64>();
    const qint64 version = query->integer(0);
    if (version > schemaVersion)
        return fail(
            Error{Error::Kind::openFailed,
                  QStringLiteral("The History was written by a newer version of Vevozozu (schema version %1; "
                                 "this version reads up to %2).")
                      .arg(version)
                      .arg(schemaVersion)});
    return std::optional(version);
}

Status<Error> SQLiteHistoryEntryStore::write(const QString& sql, const std::function<void(Statement&)>& bind)
{
    auto db = openDatabase();
    if (!db)
        return fail(db.error());
    auto statement = prepare(*db, sql);
    if (!statement)
        return fail(statement.error());
    bind(*statement);
    if (auto ran = statement->run(); !ran)
        return fail(failure(Error::Kind::stepFailed, ran.error()));
    return Unit{};
}

Result<double, Error> SQLiteHistoryEntryStore::upsertEntry(const HistoryEntry& e)
{
    std::lock_guard guard(m_lock);
    const double start = m_clock();
    auto db = openDatabase();
    if (!db)
        return fail(db.error());
    if (e.synthesisSnapshot && !isEncodable(*e.synthesisSnapshot))
        return fail(Error{Error::Kind::encodingFailed,
                          QStringLiteral("The synthesis snapshot holds a number JSON cannot represent.")});
    auto transaction = SQLiteTransaction::begin(*db);
    if (!transaction)
        return fail(failure(Error::Kind::stepFailed, transaction.error()));

    auto written = write(upsertStatement("history_entries", entryColumns), [&](Statement& s) {
        int i = 0;
        s.bind(++i, uuidString(e.id));
        s.bind(++i, e.title);
        s.bind(++i, e.backendID);
        s.bind(++i, e.voiceID);
        s.bind(++i, e.voiceName);
        s.bind(++i, e.backendName);
        s.bind(++i, contentSourceRawValue(e.source));
        s.bind(++i, e.fullText);
        s.bind(++i, e.originalSourceText);
        s.bind(++i, e.sourceContext ? std::optional(e.sourceContext->bundleID) : std::nullopt);
        s.bind(++i, e.sourceContext ? std::optional(e.sourceContext->displayName) : std::nullopt);
        s.bind(++i, e.sourceContext ? e.sourceContext->activeTitle : std::nullopt);
        s.bind(++i, groupingKey(e));
        s.bind(++i, unixSeconds(e.startedAt));
        s.bind(++i, unixSeconds(e.completedAtDate));
        s.bind(++i, rawValue(e.status));
        s.bind(++i, e.completedAt);
        // 64 bits, so no estimate is cut short.
        s.bind(++i, e.estimatedDurationSeconds);
        s.bind(++i, e.actualDurationSeconds);
        s.bind(++i, e.resumeChunkIndex);
        s.bind(++i, e.approximateElapsedSeconds);
        s.bind(++i,
               e.synthesisSnapshot ? std::optional(encodedSnapshot(*e.synthesisSnapshot)) : std::nullopt);
        s.bind(++i, qint64(e.isFavorite ? 1 : 0));
        s.bind(++i, uuidText(e.sessionID));
        s.bind(++i, e.sessionOrder);
    });
    // A failed write or commit is rolled back by the transaction as it goes; the first error is reported.
    if (!written)
        return fail(written.error());
    if (auto committed = transaction->commit(); !committed)
        return fail(failure(Error::Kind::stepFailed, committed.error()));
    return m_clock() - start;
}

Status<Error> SQLiteHistoryEntryStore::upsertSession(const HistoryReadSession& session)
{
    std::lock_guard guard(m_lock);
    return write(upsertStatement("history_sessions", sessionColumns), [&](Statement& s) {
        s.bind(1, uuidString(session.id));
        s.bind(2, session.title);
        s.bind(3, unixSeconds(session.startedAt));
        s.bind(4, unixSeconds(session.completedAtDate));
        s.bind(5, rawValue(session.status));
        s.bind(6, session.estimatedDurationSeconds);
        s.bind(7, session.actualDurationSeconds);
        s.bind(8, qint64(session.isFavorite ? 1 : 0));
    });
}

Status<Error> SQLiteHistoryEntryStore::updateSession(const QUuid& id, HistoryReadSessionStatus status,
                                                     const std::optional<QDateTime>& completedAtDate,
                                                     qint64 estimatedDurationSeconds,
                                                     std::optional<double> actualDurationSeconds)
{
    std::lock_guard guard(m_lock);
    return write(QStringLiteral("UPDATE history_sessions SET status = ?, completed_at_date = ?, "
                                "estimated_duration_seconds = ?, actual_duration_seconds = ? WHERE id = ?;"),
                 [&](Statement& s) {
                     s.bind(1, rawValue(status));
                     s.bind(2, unixSeconds(completedAtDate));
                     s.bind(3, estimatedDurationSeconds);
                     s.bind(4, actualDurationSeconds);
                     s.bind(5, uuidString(id));
                 });
}

Status<Error> SQLiteHistoryEntryStore::markCompleted(const QUuid& id, const QDateTime& completedAtDate,
                                                     const QString& completedAt,
                                                     std::optional<double> actualDurationSeconds)
{
    std::lock_guard guard(m_lock);
    return write(
        QStringLiteral("UPDATE history_entries SET completed_at_date = ?, status = ?, completed_at = ?, "
                       "actual_duration_seconds = ?, resume_chunk_index = NULL, "
                       "approximate_elapsed_seconds = NULL WHERE id = ?;"),
        [&](Statement& s) {
            s.bind(1, unixSeconds(completedAtDate));
            s.bind(2, rawValue(HistoryEntryStatus::completed));
            s.bind(3, completedAt);
            s.bind(4, actualDurationSeconds);
            s.bind(5, uuidString(id));
        });
}

Status<Error> SQLiteHistoryEntryStore::updateActualDuration(const QUuid& id, double seconds)
{
    std::lock_guard guard(m_lock);
    return write(QStringLiteral("UPDATE history_entries SET actual_duration_seconds = ? WHERE id = ?;"),
                 [&](Statement& s) {
                     s.bind(1, seconds);
                     s.bind(2, uuidString(id));
                 });
}

Status<Error> SQLiteHistoryEntryStore::markInterrupted(const QUuid& id, const QString& completedAt,
                                                       std::optional<qint64> resumeChunkIndex,
                                                       std::optional<double> approximateElapsedSeconds)
{
    std::lock_guard guard(m_lock);
    return write(
        QStringLiteral("UPDATE history_entries SET status = ?, completed_at = ?, resume_chunk_index = ?, "
                       "approximate_elapsed_seconds = ? WHERE id = ?;"),
        [&](Statement& s) {
            s.bind(1, rawValue(HistoryEntryStatus::interrupted));
            s.bind(2, completedAt);
            s.bind(3, resumeChunkIndex);
            s.bind(4, approximateElapsedSeconds);
            s.bind(5, uuidString(id));
        });
}

Status<Error> SQLiteHistoryEntryStore::markStarted(const QUuid& id, const QDateTime& startedAt,
                                                   const QString& completedAt)
{
    std::lock_guard guard(m_lock);
    return write(QStringLiteral(
                     "UPDATE history_entries SET started_at = ?, status = ?, completed_at = ? WHERE id = ?;"),
                 [&](Statement& s) {
                     s.bind(1, unixSeconds(startedAt));
                     s.bind(2, rawValue(HistoryEntryStatus::inProgress));
                     s.bind(3, completedAt);
                     s.bind(4, uuidString(id));
                 });
}

Status<Error> SQLiteHistoryEntryStore::markSkipped(const QUuid& id, const QString& completedAt)
{
    std::lock_guard guard(m_lock);
    return write(
        QStringLiteral("UPDATE history_entries SET status = ?, completed_at = ?, resume_chunk_index = NULL, "
                       "approximate_elapsed_seconds = NULL WHERE id = ?;"),
        [&](Statement& s) {
            s.bind(1, rawValue(HistoryEntryStatus::skipped));
            s.bind(2, completedAt);
            s.bind(3, uuidString(id));
        });
}

Status<Error> SQLiteHistoryEntryStore::updateResumePosition(const QUuid& id,
                                                            std::optional<qint64> resumeChunkIndex,
                                                            std::optional<double> approximateElapsedSeconds)
{
    std::lock_guard guard(m_lock);
    return write(
        QStringLiteral("UPDATE history_entries SET resume_chunk_index = ?, approximate_elapsed_seconds = ? "
                       "WHERE id = ?;"),
        [&](Statement& s) {
            s.bind(1, resumeChunkIndex);
            s.bind(2, approximateElapsedSeconds);
            s.bind(3, uuidString(id));
        });
}

} // namespace vz
