#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"

#include "Vevozozu/statistics/PlaybackStatisticsSummaryRules.h"

namespace vz {

Task<void> InMemoryPlaybackStatisticsStore::insert(PlaybackStatisticsRecord record)
{
    if (!isValidPlayedDuration(record.playedDurationSeconds))
        throw PlaybackStatisticsStoreFailure(PlaybackStatisticsStoreError::invalidPlayedDuration);
    if (m_records.contains(record.id))
        throw PlaybackStatisticsStoreFailure(PlaybackStatisticsStoreError::duplicateRecordID);
    m_records.insert(record.id, std::move(record));
    co_return;
}

Task<bool> InMemoryPlaybackStatisticsStore::hasRecords()
{
    co_return !m_records.isEmpty();
}

Task<PlaybackStatisticsSummary> InMemoryPlaybackStatisticsStore::summary(PlaybackStatisticsPeriod period,
                                                                         QDateTime now,
                                                                         PlaybackStatisticsCalendar calendar)
{
    const std::vector<PlaybackStatisticsRecord> records(m_records.cbegin(), m_records.cend());
    co_return summarizePlaybackStatistics(records, period, now, calendar);
}

Task<void> InMemoryPlaybackStatisticsStore::deleteAllRecords()
{
    m_records.clear();
    co_return;
}

} // namespace vz
