#pragma once
// The persistent History: the same writes as the in-memory store, row for row, in an SQLite file with
// the tables history_schema (version 6), history_sessions and history_entries. One connection, opened by
// the first operation (a 5000 ms busy timeout before any statement, write-ahead journal, foreign keys
// on); a database of an older version gets its missing columns and indexes on opening, its rows kept. A
// file that holds other tables and none of ours, or a newer version's schema, is refused before anything
// is written to it. Built and tested; the application installs the in-memory store.

#include "Vevozozu/history/HistoryEntryStoring.h"
#include "platform/core/FileManager.h"
#include "platform/sqlite/SQLiteDatabase.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>

struct sqlite3;

namespace vz {

// Only the persistent store fails; its errors are the interface's.
using SQLiteHistoryEntryStoreError = HistoryEntryStoreError;

class SQLiteHistoryEntryStore final : public HistoryEntryStoring {
public:
    static constexpr qint64 schemaVersion = 6;
    static constexpr int busyTimeoutMilliseconds = 5000;

    // Opens nothing yet.
    explicit SQLiteHistoryEntryStore(QUrl databaseURL, std::shared_ptr<FileManaging> fileManager = {},
                                     std::function<double()> secondsClock = {});
    ~SQLiteHistoryEntryStore() override;
    SQLiteHistoryEntryStore(const SQLiteHistoryEntryStore&) = delete;
    SQLiteHistoryEntryStore& operator=(const SQLiteHistoryEntryStore&) = delete;

    const QUrl& databaseURL() const { return m_databaseURL; }

    Result<double, HistoryEntryStoreError> upsertEntry(const HistoryEntry& entry) override;
    Status<HistoryEntryStoreError> upsertSession(const HistoryReadSession& session) override;
    Status<HistoryEntryStoreError> updateSession(const QUuid& id, HistoryReadSessionStatus status,
                                                 const std::optional<QDateTime>& completedAtDate,
                                                 qint64 estimatedDurationSeconds,
                                                 std::optional<double> actualDurationSeconds) override;
    Status<HistoryEntryStoreError> markCompleted(const QUuid& id, const QDateTime& completedAtDate,
                                                 const QString& completedAt,
                                                 std::optional<double> actualDurationSeconds) override;
    Status<HistoryEntryStoreError> updateActualDuration(const QUuid& id, double seconds) override;
    Status<HistoryEntryStoreError> markInterrupted(const QUuid& id, const QString& completedAt,
                                                   std::optional<qint64> resumeChunkIndex,
                                                   std::optional<double> approximateElapsedSeconds) override;
    Status<HistoryEntryStoreError> markStarted(const QUuid& id, const QDateTime& startedAt,
                                               const QString& completedAt) override;
    Status<HistoryEntryStoreError> markSkipped(const QUuid& id, const QString& completedAt) override;
    Status<HistoryEntryStoreError>
    updateResumePosition(const QUuid& id, std::optional<qint64> resumeChunkIndex,
                         std::optional<double> approximateElapsedSeconds) override;

    // The key an entry's row is grouped by: from its source context, else "item|" and its UUID.
    static QString groupingKey(const HistoryEntry& entry);

private:
    Result<sqlite3*, HistoryEntryStoreError> openDatabase();
    Status<HistoryEntryStoreError> prepareSchema(sqlite3* db);
    // The version the file's schema row holds (none without one); refuses another program's file and a
    // newer version's.
    static Result<std::optional<qint64>, HistoryEntryStoreError> storedSchemaVersion(sqlite3* db);
    // Opens, prepares sql, lets bind set its parameters and runs it once.
    Status<HistoryEntryStoreError> write(const QString& sql,
                                         const std::function<void(SQLiteStatement&)>& bind);

    QUrl m_databaseURL;
    std::shared_ptr<FileManaging> m_fileManager;
    std::function<double()> m_clock;
    std::mutex m_lock;
    SQLiteDatabase m_database;
    bool m_schemaReady = false;
};

} // namespace vz
