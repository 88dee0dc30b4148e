#include "Vevozozu/statistics/detail/PlaybackStatisticsChartPresentation.h"

#include "Vevozozu/statistics/detail/PlaybackStatisticsFormatting.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vz {

namespace {

// Capacities are whole bars; an absurd width stays within what an int holds.
int capacity(double width, PlaybackStatisticsChartGranularity granularity)
{
    return std::max(1, int(std::floor(width / playbackStatisticsChartWidthPerBucket(granularity))));
}

} // namespace

double playbackStatisticsChartWidthPerBucket(PlaybackStatisticsChartGranularity granularity)
{
    switch (granularity) {
    case PlaybackStatisticsChartGranularity::day:
        return 56;
    case PlaybackStatisticsChartGranularity::week:
        return 104;
    case PlaybackStatisticsChartGranularity::month:
        return 76;
    case PlaybackStatisticsChartGranularity::year:
        break;
    }
    return 52;
}

QString playbackStatisticsChartGranularityWord(PlaybackStatisticsChartGranularity granularity)
{
    switch (granularity) {
    case PlaybackStatisticsChartGranularity::day:
        return QStringLiteral("Day");
    case PlaybackStatisticsChartGranularity::week:
        return QStringLiteral("Week");
    case PlaybackStatisticsChartGranularity::month:
        return QStringLiteral("Month");
    case PlaybackStatisticsChartGranularity::year:
        break;
    }
    return QStringLiteral("Year");
}

QString PlaybackStatisticsChartDisplaySlot::id() const
{
    return QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0'));
}

PlaybackStatisticsChartPresentation::PlaybackStatisticsChartPresentation(
    const std::vector<PlaybackStatisticsDailyTotal>& dailyTotals, PlaybackStatisticsCalendar calendar,
    double availableWidth)
    : m_calendar(std::move(calendar))
{
    const double width = std::isnan(availableWidth) ? 1 : std::clamp(availableWidth, 1.0, 1e9);
    for (auto granularity : allPlaybackStatisticsChartGranularities) {
        m_granularity = granularity;
        m_buckets = buckets(dailyTotals, granularity, m_calendar);
        if (granularity == PlaybackStatisticsChartGranularity::year ||
            std::size_t(capacity(width, granularity)) >= m_buckets.size())
            break;
    }
    const auto chosenCapacity = std::size_t(capacity(width, m_granularity));
    m_axisLabelStride =
        int(std::max<std::size_t>(1, (m_buckets.size() + chosenCapacity - 1) / chosenCapacity));
}

std::vector<PlaybackStatisticsChartDisplaySlot> PlaybackStatisticsChartPresentation::displaySlots() const
{
    std::vector<PlaybackStatisticsChartDisplaySlot> result;
    result.reserve(m_buckets.size());
    for (std::size_t i = 0; i < m_buckets.size(); ++i)
        result.push_back({int(i), m_buckets[i]});
    return result;
}

std::vector<PlaybackStatisticsChartBucket>
PlaybackStatisticsChartPresentation::buckets(const std::vector<PlaybackStatisticsDailyTotal>& dailyTotals,
                                             PlaybackStatisticsChartGranularity granularity,
                                             const PlaybackStatisticsCalendar& calendar)
{
    std::map<QDateTime, std::vector<PlaybackStatisticsDailyTotal>> groups;
    for (const auto& day : dailyTotals)
        groups[bucketStart(day.date, granularity, calendar)].push_back(day);
    std::vector<PlaybackStatisticsChartBucket> result;
    result.reserve(groups.size());
    for (auto& [start, days] : groups) {
        std::stable_sort(days.begin(), days.end(),
                         [](const auto& a, const auto& b) { return a.date < b.date; });
        PlaybackStatisticsChartBucket bucket{days.front().date, days.back().date, 0};
        for (const auto& day : days)
            bucket.playedDurationSeconds += day.playedDurationSeconds;
        result.push_back(std::move(bucket));
    }
    // The map ordered them by interval start; the days inside sort them the same way.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
    return result;
}

QDateTime PlaybackStatisticsChartPresentation::bucketStart(const QDateTime& date,
                                                           PlaybackStatisticsChartGranularity granularity,
                                                           const PlaybackStatisticsCalendar& calendar)
{
    QDateTime start;
    switch (granularity) {
    case PlaybackStatisticsChartGranularity::day:
        start = calendar.startOfDay(date);
        break;
    case PlaybackStatisticsChartGranularity::week:
        start = calendar.startOfWeek(date);
        break;
    case PlaybackStatisticsChartGranularity::month:
        start = calendar.startOfMonth(date);
        break;
    case PlaybackStatisticsChartGranularity::year:
        start = calendar.startOfYear(date);
        break;
    }
    return start.isValid() ? start : calendar.startOfDay(date);
}

QString PlaybackStatisticsChartPresentation::axisLabel(const PlaybackStatisticsChartBucket& bucket) const
{
    using namespace PlaybackStatisticsDateText;
    switch (m_granularity) {
    case PlaybackStatisticsChartGranularity::day:
        return skeleton(bucket.startDate, "MMMd", m_calendar);
    case PlaybackStatisticsChartGranularity::week: {
        const QDate start = m_calendar.date(bucket.startDate);
        const QDate end = m_calendar.date(bucket.endDate);
        if (start.year() != end.year())
            return skeleton(bucket.startDate, "yMMMd", m_calendar) + u'–' +
                   skeleton(bucket.endDate, "yMMMd", m_calendar);
        if (start.month() != end.month())
            return skeleton(bucket.startDate, "MMMd", m_calendar) + u'–' +
                   skeleton(bucket.endDate, "MMMd", m_calendar);
        return QStringLiteral("%1 %2–%3")
            .arg(skeleton(bucket.startDate, "MMM", m_calendar))
            .arg(start.day())
            .arg(end.day());
    }
    case PlaybackStatisticsChartGranularity::month:
        return skeleton(bucket.startDate, "yMMM", m_calendar);
    case PlaybackStatisticsChartGranularity::year:
        break;
    }
    return QString::number(m_calendar.date(bucket.startDate).year());
}

QString
PlaybackStatisticsChartPresentation::accessibilityLabel(const PlaybackStatisticsChartBucket& bucket) const
{
    const QString start = PlaybackStatisticsDateText::longDate(bucket.startDate, m_calendar);
    if (bucket.endDate == bucket.startDate)
        return start;
    return start + QStringLiteral(" through ") +
           PlaybackStatisticsDateText::longDate(bucket.endDate, m_calendar);
}

std::vector<double> playbackStatisticsValueAxisTicks(double maximum)
{
    static constexpr double steps[] = {1,     2,     5,     10,    15,     30,     60,
                                       120,   300,   600,   900,   1800,   3600,   7200,
                                       10800, 21600, 43200, 86400, 172800, 432000, 864000};
    constexpr int maximumIntervals = 5;
    if (!std::isfinite(maximum) || maximum <= 0)
        return {0, 1};
    double step = steps[std::size(steps) - 1];
    for (double candidate : steps) {
        if (std::ceil(maximum / candidate) <= maximumIntervals) {
            step = candidate;
            break;
        }
    }
    // Past the table, whole multiples of its last step.
    while (std::ceil(maximum / step) > maximumIntervals)
        step *= 2;
    std::vector<double> ticks;
    const int intervals = int(std::ceil(maximum / step));
    for (int i = 0; i <= intervals; ++i)
        ticks.push_back(i * step);
    return ticks;
}

} // namespace vz
