#pragma once
// The computations both stores share: a period's time window, its series of calendar days, which record
// names a breakdown entry, and the order of the breakdowns. Pure functions of their arguments.

#include "Vevozozu/statistics/PlaybackStatisticsCalendar.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecords.h"

#include <optional>
#include <vector>

namespace vz {

// A period's window; both ends inclusive. Only allTime has no bounds.
struct PlaybackStatisticsFilter {
    std::optional<QDateTime> lowerBound;
    std::optional<QDateTime> upperBound;
    bool contains(const QDateTime& instant) const;
    bool operator==(const PlaybackStatisticsFilter&) const = default;
};

// A record reduced to what the day series needs.
struct PlaybackStatisticsDailyRecord {
    QDateTime occurredAt;
    double playedDurationSeconds = 0;
    bool operator==(const PlaybackStatisticsDailyRecord&) const = default;
};

PlaybackStatisticsFilter makeFilter(PlaybackStatisticsPeriod period, const QDateTime& now,
                                    const PlaybackStatisticsCalendar& calendar);

// One total per calendar day of the period's day range, ascending; empty without records. The range ends
// today (allTime: at the latest record's day) and begins where the period's window begins (allTime: at the
// earliest record's day). Records in ascending time order are summed in one pass; others are sorted first.
std::vector<PlaybackStatisticsDailyTotal> makeDailyTotals(std::vector<PlaybackStatisticsDailyRecord> records,
                                                          PlaybackStatisticsPeriod period,
                                                          const QDateTime& now,
                                                          const PlaybackStatisticsCalendar& calendar);

// Whether `a` names a breakdown entry rather than `b`: the later record, and of two at one instant the
// one whose upper-case identifier sorts higher.
bool namesBreakdownBefore(const PlaybackStatisticsRecord& a, const PlaybackStatisticsRecord& b);

// Descending by played time, ties by ascending identifiers.
void sortBreakdowns(std::vector<PlaybackStatisticsEngineBreakdown>& engines);
void sortBreakdowns(std::vector<PlaybackStatisticsVoiceBreakdown>& voices);
void sortBreakdowns(std::vector<PlaybackStatisticsEngineVoiceBreakdown>& engineVoices);

// The summary of the records in the period's window, in any order (the in-memory store's query).
PlaybackStatisticsSummary summarizePlaybackStatistics(const std::vector<PlaybackStatisticsRecord>& records,
                                                      PlaybackStatisticsPeriod period, const QDateTime& now,
                                                      const PlaybackStatisticsCalendar& calendar);

} // namespace vz
