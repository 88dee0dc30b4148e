#include "Vevozozu/statistics/PlaybackStatisticsSummaryRules.h"

#include "platform/core/Identifiers.h"

#include <QHash>

#include <algorithm>

namespace vz {

namespace {

// The first day of the period's day range, which is also where its window begins.
QDate firstDayOfRange(PlaybackStatisticsPeriod period, QDate today)
{
    switch (period) {
    case PlaybackStatisticsPeriod::today:
        return today;
    case PlaybackStatisticsPeriod::last7Days:
        return today.addDays(-6);
    case PlaybackStatisticsPeriod::thisMonth:
        return QDate(today.year(), today.month(), 1);
    case PlaybackStatisticsPeriod::last3Months:
        return today.addMonths(-3);
    case PlaybackStatisticsPeriod::last6Months:
        return today.addMonths(-6);
    case PlaybackStatisticsPeriod::allTime:
        break;
    }
    return today;
}

template <class Breakdown, class Key> void sortByDurationThen(std::vector<Breakdown>& list, Key key)
{
    std::stable_sort(list.begin(), list.end(), [&](const Breakdown& a, const Breakdown& b) {
        if (a.playedDurationSeconds != b.playedDurationSeconds)
            return a.playedDurationSeconds > b.playedDurationSeconds;
        return key(a) < key(b);
    });
}

} // namespace

bool PlaybackStatisticsFilter::contains(const QDateTime& instant) const
{
    if (lowerBound && instant < *lowerBound)
        return false;
    if (upperBound && instant > *upperBound)
        return false;
    return true;
}

PlaybackStatisticsFilter makeFilter(PlaybackStatisticsPeriod period, const QDateTime& now,
                                    const PlaybackStatisticsCalendar& calendar)
{
    if (period == PlaybackStatisticsPeriod::allTime)
        return {};
    const QDateTime lower = calendar.startOfDay(firstDayOfRange(period, calendar.date(now)));
    return {lower.isValid() ? lower : calendar.startOfDay(now), now};
}

std::vector<PlaybackStatisticsDailyTotal> makeDailyTotals(std::vector<PlaybackStatisticsDailyRecord> records,
                                                          PlaybackStatisticsPeriod period,
                                                          const QDateTime& now,
                                                          const PlaybackStatisticsCalendar& calendar)
{
    if (records.empty())
        return {};
    const auto earlier = [](const PlaybackStatisticsDailyRecord& a, const PlaybackStatisticsDailyRecord& b) {
        return a.occurredAt < b.occurredAt;
    };
    if (!std::is_sorted(records.begin(), records.end(), earlier))
        std::stable_sort(records.begin(), records.end(), earlier);

    QDate first;
    QDate last;
    if (period == PlaybackStatisticsPeriod::allTime) {
        first = calendar.date(records.front().occurredAt);
        last = calendar.date(records.back().occurredAt);
    } else {
        last = calendar.date(now);
        first = firstDayOfRange(period, last);
    }
    if (first > last)
        return {};

    std::vector<PlaybackStatisticsDailyTotal> days;
    days.reserve(std::size_t(first.daysTo(last)) + 1);
    for (QDate day = first; day <= last; day = day.addDays(1))
        days.push_back({calendar.startOfDay(day), 0});

    // One pass: the records and the days both ascend, so each record's day is found by moving forward.
    const QDateTime end = calendar.startOfDay(last.addDays(1));
    std::size_t day = 0;
    for (const auto& record : records) {
        if (record.occurredAt < days.front().date)
            continue;
        if (record.occurredAt >= end)
            break;
        while (day + 1 < days.size() && record.occurredAt >= days[day + 1].date)
            ++day;
        days[day].playedDurationSeconds += record.playedDurationSeconds;
    }
    return days;
}

bool namesBreakdownBefore(const PlaybackStatisticsRecord& a, const PlaybackStatisticsRecord& b)
{
    if (a.occurredAt != b.occurredAt)
        return a.occurredAt > b.occurredAt;
    return uuidString(a.id) > uuidString(b.id);
}

void sortBreakdowns(std::vector<PlaybackStatisticsEngineBreakdown>& engines)
{
    sortByDurationThen(engines, [](const auto& e) { return e.backendID; });
}

void sortBreakdowns(std::vector<PlaybackStatisticsVoiceBreakdown>& voices)
{
    sortByDurationThen(voices, [](const auto& v) { return v.voiceID; });
}

void sortBreakdowns(std::vector<PlaybackStatisticsEngineVoiceBreakdown>& engineVoices)
{
    sortByDurationThen(engineVoices, [](const auto& e) { return std::pair(e.backendID, e.voiceID); });
}

PlaybackStatisticsSummary summarizePlaybackStatistics(const std::vector<PlaybackStatisticsRecord>& records,
                                                      PlaybackStatisticsPeriod period, const QDateTime& now,
                                                      const PlaybackStatisticsCalendar& calendar)
{
    const PlaybackStatisticsFilter filter = makeFilter(period, now, calendar);
    PlaybackStatisticsSummary summary;
    summary.period = period;

    // Each group keeps its sum and the record that names it.
    struct Group {
        double seconds = 0;
        const PlaybackStatisticsRecord* namer = nullptr;
        void add(const PlaybackStatisticsRecord& record)
        {
            seconds += record.playedDurationSeconds;
            if (!namer || namesBreakdownBefore(record, *namer))
                namer = &record;
        }
    };
    QHash<QString, Group> engines;
    QHash<QString, Group> voices;
    QHash<std::pair<QString, QString>, Group> engineVoices;
    std::vector<PlaybackStatisticsDailyRecord> daily;
    for (const auto& record : records) {
        if (!filter.contains(record.occurredAt))
            continue;
        summary.totalPlayedDurationSeconds += record.playedDurationSeconds;
        engines[record.backendID].add(record);
        voices[record.voiceID].add(record);
        engineVoices[{record.backendID, record.voiceID}].add(record);
        daily.push_back({record.occurredAt, record.playedDurationSeconds});
    }
    for (auto it = engines.cbegin(); it != engines.cend(); ++it)
        summary.engines.push_back({it.key(), it->namer->backendDisplayName, it->seconds});
    for (auto it = voices.cbegin(); it != voices.cend(); ++it)
        summary.voices.push_back({it.key(), it->namer->voiceDisplayName, it->seconds});
    for (auto it = engineVoices.cbegin(); it != engineVoices.cend(); ++it)
        summary.engineVoices.push_back({it.key().first, it.key().second, it->namer->backendDisplayName,
                                        it->namer->voiceDisplayName, it->seconds});
    sortBreakdowns(summary.engines);
    sortBreakdowns(summary.voices);
    sortBreakdowns(summary.engineVoices);
    summary.dailyTotals = makeDailyTotals(std::move(daily), period, now, calendar);
    return summary;
}

} // namespace vz
