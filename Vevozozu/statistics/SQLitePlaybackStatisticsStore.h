#pragma once
// The persistent statistics store: the database file run on the store's own thread, one operation at a
// time in the order they were asked for. Creating it touches nothing on disk.

#include "Vevozozu/statistics/PlaybackStatisticsStoring.h"
#include "Vevozozu/statistics/SQLitePlaybackStatisticsDatabase.h"
#include "platform/async/Threads.h"
#include "shared-identity/AppStoragePaths.h"

#include <memory>

namespace vz {

class SQLitePlaybackStatisticsStore final : public PlaybackStatisticsStoring {
public:
    static inline const QString databaseFileName = QStringLiteral("playback_statistics.sqlite");

    explicit SQLitePlaybackStatisticsStore(
        QString databasePath,
        int busyTimeoutMilliseconds = SQLitePlaybackStatisticsDatabase::defaultBusyTimeoutMilliseconds);
    // The file in the app-owned playback-statistics folder.
    static QString databasePath(const AppStoragePaths& paths);

    Task<void> insert(PlaybackStatisticsRecord record) override;
    Task<bool> hasRecords() override;
    Task<PlaybackStatisticsSummary> summary(PlaybackStatisticsPeriod period, QDateTime now,
                                            PlaybackStatisticsCalendar calendar) override;
    Task<void> deleteAllRecords() override;

    const QString& path() const { return m_database->databasePath(); }

private:
    std::shared_ptr<SQLitePlaybackStatisticsDatabase> m_database;
    SerialLane m_lane; // after the database: destroyed first, finishing the running job
};

} // namespace vz
