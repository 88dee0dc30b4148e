#include "Vevozozu/statistics/SQLitePlaybackStatisticsStore.h"

#include <QDir>

namespace vz {

namespace {

template <class T> T valueOrThrow(Result<T, SQLitePlaybackStatisticsStoreError>&& result)
{
    if (!result)
        throw PlaybackStatisticsStoreFailure(result.error());
    return std::move(result).value();
}

} // namespace

SQLitePlaybackStatisticsStore::SQLitePlaybackStatisticsStore(QString databasePath,
                                                             int busyTimeoutMilliseconds)
    : m_database(std::make_shared<SQLitePlaybackStatisticsDatabase>(std::move(databasePath),
                                                                    busyTimeoutMilliseconds)),
      m_lane(QStringLiteral("playback-statistics"))
{
}

QString SQLitePlaybackStatisticsStore::databasePath(const AppStoragePaths& paths)
{
    return QDir(paths.path(AppStoragePaths::Directory::playbackStatistics)).filePath(databaseFileName);
}

// Each job is built and awaited as a named value: GCC 12 destroys a capturing lambda that is a temporary
// of a co_await expression twice.
Task<void> SQLitePlaybackStatisticsStore::insert(PlaybackStatisticsRecord record)
{
    if (!isValidPlayedDuration(record.playedDurationSeconds))
        throw PlaybackStatisticsStoreFailure(PlaybackStatisticsStoreError::invalidPlayedDuration);
    auto job =
        m_lane.run([database = m_database, record = std::move(record)] { return database->insert(record); });
    valueOrThrow(co_await job);
}

Task<bool> SQLitePlaybackStatisticsStore::hasRecords()
{
    auto job = m_lane.run([database = m_database] { return database->hasRecords(); });
    co_return valueOrThrow(co_await job);
}

Task<PlaybackStatisticsSummary> SQLitePlaybackStatisticsStore::summary(PlaybackStatisticsPeriod period,
                                                                       QDateTime now,
                                                                       PlaybackStatisticsCalendar calendar)
{
    auto job =
        m_lane.run([database = m_database, period, now = std::move(now), calendar = std::move(calendar)] {
            return database->summary(period, now, calendar);
        });
    co_return valueOrThrow(co_await job);
}

Task<void> SQLitePlaybackStatisticsStore::deleteAllRecords()
{
    auto job = m_lane.run([database = m_database] { return database->deleteAllRecords(); });
    valueOrThrow(co_await job);
}

} // namespace vz
