#pragma once
// The bars of the playback chart: the daily totals summed into day, week, month or year buckets, taking
// the finest granularity whose bars fit the chart's width, with the axis and spoken texts of each bar and
// the value axis's ticks. A pure value, rebuilt whenever the chart draws.

#include "Vevozozu/statistics/PlaybackStatisticsCalendar.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecords.h"

#include <array>
#include <vector>

namespace vz {

enum class PlaybackStatisticsChartGranularity { day, week, month, year };

inline constexpr std::array<PlaybackStatisticsChartGranularity, 4> allPlaybackStatisticsChartGranularities{
    PlaybackStatisticsChartGranularity::day, PlaybackStatisticsChartGranularity::week,
    PlaybackStatisticsChartGranularity::month, PlaybackStatisticsChartGranularity::year};

// Points one bar of the granularity needs on screen.
double playbackStatisticsChartWidthPerBucket(PlaybackStatisticsChartGranularity granularity);
// "Day", "Week", "Month", "Year".
QString playbackStatisticsChartGranularityWord(PlaybackStatisticsChartGranularity granularity);

struct PlaybackStatisticsChartBucket {
    QDateTime startDate; // the first daily total in the bucket
    QDateTime endDate;   // the last one
    double playedDurationSeconds = 0;
    bool operator==(const PlaybackStatisticsChartBucket&) const = default;
};

struct PlaybackStatisticsChartDisplaySlot {
    int index = 0;
    PlaybackStatisticsChartBucket bucket;
    // The index as four zero-padded digits ("0007"), so slot identifiers sort in slot order.
    QString id() const;
    bool operator==(const PlaybackStatisticsChartDisplaySlot&) const = default;
};

class PlaybackStatisticsChartPresentation {
public:
    PlaybackStatisticsChartPresentation(const std::vector<PlaybackStatisticsDailyTotal>& dailyTotals,
                                        PlaybackStatisticsCalendar calendar, double availableWidth);

    PlaybackStatisticsChartGranularity granularity() const { return m_granularity; }
    const std::vector<PlaybackStatisticsChartBucket>& buckets() const { return m_buckets; }
    // The axis labels every axisLabelStride-th slot, from slot 0.
    int axisLabelStride() const { return m_axisLabelStride; }
    const PlaybackStatisticsCalendar& calendar() const { return m_calendar; }

    std::vector<PlaybackStatisticsChartDisplaySlot> displaySlots() const;
    QString axisLabel(const PlaybackStatisticsChartBucket& bucket) const;
    QString accessibilityLabel(const PlaybackStatisticsChartBucket& bucket) const;

    static std::vector<PlaybackStatisticsChartBucket>
    buckets(const std::vector<PlaybackStatisticsDailyTotal>& dailyTotals,
            PlaybackStatisticsChartGranularity granularity, const PlaybackStatisticsCalendar& calendar);
    // The start of the calendar's day, week, month or year that holds the date.
    static QDateTime bucketStart(const QDateTime& date, PlaybackStatisticsChartGranularity granularity,
                                 const PlaybackStatisticsCalendar& calendar);

    bool operator==(const PlaybackStatisticsChartPresentation&) const = default;

private:
    PlaybackStatisticsChartGranularity m_granularity = PlaybackStatisticsChartGranularity::day;
    std::vector<PlaybackStatisticsChartBucket> m_buckets;
    int m_axisLabelStride = 1;
    PlaybackStatisticsCalendar m_calendar;
};

// The value axis in seconds: from 0 in even steps of a duration that reads well (10 sec, 5:00, 1:00:00 …),
// up to the first step at or above `maximum`, at most six marks.
std::vector<double> playbackStatisticsValueAxisTicks(double maximum);

} // namespace vz
