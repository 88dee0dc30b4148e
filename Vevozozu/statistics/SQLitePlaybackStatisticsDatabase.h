#pragma once
// The statistics database file "playback_statistics.sqlite": one connection, opened on first use, one row
// per record. A summary reads its period's rows in one indexed scan and sums them with the computation the
// in-memory store uses, so both stores give the same answer; a breakdown per statement with a window
// function for the names took about 50 ms each on a year of records, this takes a few. Synchronous; one
// caller at a time (the SQLite store runs it on its own thread).
//
// The connection is kept only once the pragmas and the schema have succeeded; a file that cannot be
// opened, is damaged or stays locked is closed again and opened anew by the next call, so one bad moment
// never breaks the store for the whole run. A file that holds other tables and none of ours, or a schema
// newer than this version's, is refused before anything is written to it.

#include "Vevozozu/statistics/PlaybackStatisticsStoring.h"
#include "Vevozozu/statistics/PlaybackStatisticsSummaryRules.h"
#include "platform/sqlite/SQLiteDatabase.h"
#include "shared-identity/Result.h"

#include <QString>
#include <optional>

struct sqlite3;

namespace vz {

class SQLitePlaybackStatisticsDatabase {
public:
    using Error = SQLitePlaybackStatisticsStoreError;
    static constexpr int schemaVersion = 1;
    static constexpr int defaultBusyTimeoutMilliseconds = 5000;

    // Touches nothing on disk.
    explicit SQLitePlaybackStatisticsDatabase(QString databasePath,
                                              int busyTimeoutMilliseconds = defaultBusyTimeoutMilliseconds);
    ~SQLitePlaybackStatisticsDatabase();
    SQLitePlaybackStatisticsDatabase(const SQLitePlaybackStatisticsDatabase&) = delete;
    SQLitePlaybackStatisticsDatabase& operator=(const SQLitePlaybackStatisticsDatabase&) = delete;

    // The duration is the caller's to check; the table's CHECK refuses what slips through.
    Status<Error> insert(const PlaybackStatisticsRecord& record);
    Result<bool, Error> hasRecords();
    Result<PlaybackStatisticsSummary, Error> summary(PlaybackStatisticsPeriod period, const QDateTime& now,
                                                     const PlaybackStatisticsCalendar& calendar);
    Status<Error> deleteAllRecords();

    const QString& databasePath() const { return m_databasePath; }
    bool isOpen() const { return m_database.isOpen(); }

    // The records of a period's window, oldest first, as one statement reads them.
    Result<std::vector<PlaybackStatisticsRecord>, Error>
    windowRecords(const PlaybackStatisticsFilter& filter);

private:
    Result<sqlite3*, Error> openDatabaseIfNeeded();
    Status<Error> configure(sqlite3* database);
    // The version the file's schema row holds (none without one); refuses another program's file and a
    // newer version's, before anything is written.
    static Result<std::optional<qint64>, Error> storedSchemaVersion(sqlite3* database);
    // Runs a query bound to the filter and reads every row.
    template <class T, class Row>
    Result<std::vector<T>, Error> filteredRows(const QByteArray& sql, const PlaybackStatisticsFilter& filter,
                                               Row readRow);

    QString m_databasePath;
    int m_busyTimeoutMilliseconds;
    SQLiteDatabase m_database;
};

} // namespace vz
