#pragma once
// The store of a run without app-owned storage: records kept by identifier for the life of the process.
// Lives on the loop thread; none of its operations suspends, so they never interleave.

#include "Vevozozu/statistics/PlaybackStatisticsStoring.h"

#include <QHash>

namespace vz {

class InMemoryPlaybackStatisticsStore final : public PlaybackStatisticsStoring {
public:
    Task<void> insert(PlaybackStatisticsRecord record) override;
    Task<bool> hasRecords() override;
    Task<PlaybackStatisticsSummary> summary(PlaybackStatisticsPeriod period, QDateTime now,
                                            PlaybackStatisticsCalendar calendar) override;
    Task<void> deleteAllRecords() override;

    const QHash<QUuid, PlaybackStatisticsRecord>& records() const { return m_records; }

private:
    QHash<QUuid, PlaybackStatisticsRecord> m_records;
};

} // namespace vz
