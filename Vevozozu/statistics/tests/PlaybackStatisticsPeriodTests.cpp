/*
 * Checks the time window of each period and the series of daily totals built for it, above all
 * where days are not 24 hours long or months differ in length. Times are written as local
 * wall-clock texts and turned into instants in the case's zone, so expected values read as a user
 * there would see them. The filter and the daily series are made from the same period, instant and
 * calendar and must agree: the series starts at the filter's lower bound. The last test covers the
 * calendar's own week, month and year starts.
 */
#include "Vevozozu/statistics/PlaybackStatisticsSummaryRules.h"
#include "Vevozozu/statistics/tests/StatisticsTestSupport.h"

using namespace vz;
using namespace vz::testing;
using Period = PlaybackStatisticsPeriod;

namespace {

// The zone is the only thing that varies between these calendars; the American locale is fixed and
// brings weeks from Sunday.
PlaybackStatisticsCalendar calendarIn(const char* zone)
{
    return PlaybackStatisticsCalendar(QTimeZone(zone), QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(PlaybackStatisticsPeriodTest, WindowsAndDayRangesFollowTheCalendar)
{
    struct Case {
        const char* zone;
        const char* now;
        Period period;
        const char* lowerBound; // local time in the zone
        // Entries expected, first and last day included: 29 February to 31 May 2024 is 1 + 31 + 30
        // + 31 = 93.
        int days;
    } cases[] = {
        {"UTC", "2025-03-15T10:00:00", Period::today, "2025-03-15T00:00:00", 1},
        {"UTC", "2025-03-15T10:00:00", Period::last7Days, "2025-03-09T00:00:00", 7},
        {"UTC", "2025-03-31T23:59:59", Period::thisMonth, "2025-03-01T00:00:00", 31},
        {"UTC", "2025-02-01T08:00:00", Period::thisMonth, "2025-02-01T00:00:00", 1},
        // Month arithmetic clamps to the shorter month, leap days included.
        {"UTC", "2024-05-31T12:00:00", Period::last3Months, "2024-02-29T00:00:00", 93},
        {"UTC", "2025-05-31T12:00:00", Period::last3Months, "2025-02-28T00:00:00", 93},
        {"UTC", "2025-08-31T12:00:00", Period::last6Months, "2025-02-28T00:00:00", 185},
        {"UTC", "2024-03-01T12:00:00", Period::last7Days, "2024-02-24T00:00:00", 7},
        // The week that holds the spring-forward day (23 hours) and the fall-back day (25 hours).
        {"America/New_York", "2025-03-10T12:00:00", Period::last7Days, "2025-03-04T00:00:00", 7},
        {"America/New_York", "2025-11-02T23:30:00", Period::today, "2025-11-02T00:00:00", 1},
        {"Europe/Berlin", "2025-10-28T09:00:00", Period::last7Days, "2025-10-22T00:00:00", 7},
        // Midnight did not exist: the day begins at 01:00.
        {"America/Sao_Paulo", "2018-11-04T15:00:00", Period::today, "2018-11-04T01:00:00", 1},
        // The local day, not UTC's: 02:00 in Kolkata is still the previous day in UTC.
        {"Asia/Kolkata", "2025-03-15T02:00:00", Period::today, "2025-03-15T00:00:00", 1},
        {"Australia/Lord_Howe", "2025-04-06T12:00:00", Period::last7Days, "2025-03-31T00:00:00", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.now + " " +
                     playbackStatisticsPeriodTitle(c.period).toStdString());
        const auto calendar = calendarIn(c.zone);
        const QDateTime now = local(c.zone, c.now);
        const PlaybackStatisticsFilter filter = makeFilter(c.period, now, calendar);
        // Stops the case here, as the optional is dereferenced below.
        ASSERT_TRUE(filter.lowerBound);
        EXPECT_EQ(*filter.lowerBound, local(c.zone, c.lowerBound));
        // The window ends at the given instant itself, not at the end of its day.
        EXPECT_EQ(*filter.upperBound, now);

        // One record is needed to get a series at all, since no records give no days. Placed at
        // the current instant, it must land in the last entry.
        const auto days = makeDailyTotals({{now, 5}}, c.period, now, calendar);
        ASSERT_EQ(int(days.size()), c.days);
        EXPECT_EQ(days.front().date, *filter.lowerBound);
        EXPECT_EQ(days.back().date, calendar.startOfDay(now));
        EXPECT_EQ(days.back().playedDurationSeconds, 5);
        // Neighbours are compared by calendar date, not by a distance of 24 hours, which would
        // fail in weeks with a clock change. The second check catches entries that drift off their
        // day's start, for instance by an hour after such a change.
        for (std::size_t i = 1; i < days.size(); ++i) {
            EXPECT_EQ(calendar.date(days[i].date), calendar.date(days[i - 1].date).addDays(1));
            EXPECT_EQ(days[i].date, calendar.startOfDay(days[i].date)) << "each entry starts its day";
        }
    }
    // All time sets no window, so the result equals a default filter whatever instant is passed.
    EXPECT_EQ(makeFilter(Period::allTime, utc("2025-03-15T10:00:00"), calendarIn("UTC")),
              PlaybackStatisticsFilter{});
}

TEST(PlaybackStatisticsPeriodTest, RecordsFallIntoTheDaysOfTheCalendarsTimeZone)
{
    // Around the spring-forward change: 00:30 EST and 23:30 EDT are one day in New York, two in UTC.
    const std::vector<PlaybackStatisticsDailyRecord> records{
        {local("America/New_York", "2025-03-09T00:30:00"), 10},
        {local("America/New_York", "2025-03-09T23:30:00"), 20},
        {local("America/New_York", "2025-03-10T00:10:00"), 40},
    };
    const QDateTime now = local("America/New_York", "2025-03-10T09:00:00");
    // The seven days are 4 to 10 March, so index 5 is the 9th, with 10 + 20 = 30 seconds, and
    // index 6 is the 10th.
    const auto newYork = makeDailyTotals(records, Period::last7Days, now, calendarIn("America/New_York"));
    ASSERT_EQ(newYork.size(), 7u);
    EXPECT_EQ(newYork[5].playedDurationSeconds, 30);
    // The 9th runs from 05:00Z, midnight in EST, to 04:00Z the next day, midnight in EDT.
    EXPECT_EQ(newYork[5].date.secsTo(newYork[6].date), 23 * 3600) << "the spring-forward day is 23 hours";
    EXPECT_EQ(newYork[6].playedDurationSeconds, 40);

    // The same records in UTC: 23:30 EDT on the 9th is already the 10th, so its 20 seconds join
    // the 40.
    const auto inUTC = makeDailyTotals(records, Period::allTime, now, calendarIn("UTC"));
    ASSERT_EQ(inUTC.size(), 2u);
    EXPECT_EQ(inUTC[0].playedDurationSeconds, 10); // 05:30Z on the 9th
    EXPECT_EQ(inUTC[1].playedDurationSeconds, 60); // 03:30Z and 04:10Z on the 10th
}

TEST(PlaybackStatisticsPeriodTest, AllTimeRunsFromTheFirstToTheLastRecordedDay)
{
    const auto calendar = calendarIn("UTC");
    const QDateTime now = utc("2025-06-01T12:00:00");
    // Out of order on purpose: the series sorts what it is given.
    const auto days = makeDailyTotals({{utc("2025-03-05T08:00:00"), 2}, {utc("2025-03-03T22:00:00"), 1}},
                                      Period::allTime, now, calendar);
    // The series stops at the last recorded day although the current instant is in June, and the
    // silent 4 March between the two records is filled with 0.
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (PlaybackStatisticsDailyTotal{utc("2025-03-03T00:00:00"), 1}));
    EXPECT_EQ(days[1], (PlaybackStatisticsDailyTotal{utc("2025-03-04T00:00:00"), 0}));
    EXPECT_EQ(days[2], (PlaybackStatisticsDailyTotal{utc("2025-03-05T00:00:00"), 2}));
    // The window of seven days is known here, yet without records it is not filled with zeros.
    EXPECT_TRUE(makeDailyTotals({}, Period::last7Days, now, calendar).empty())
        << "no zero-filled days without data";
}

TEST(PlaybackStatisticsPeriodTest, WeeksBeginOnTheCalendarsFirstWeekday)
{
    const QDateTime thursday = utc("2025-03-06T12:00:00");
    const PlaybackStatisticsCalendar sunday(QTimeZone("UTC"),
                                            QLocale(QLocale::English, QLocale::UnitedStates));
    const PlaybackStatisticsCalendar monday(QTimeZone("UTC"),
                                            QLocale(QLocale::English, QLocale::UnitedKingdom));
    // 6 March 2025 is a Thursday; going back to the first weekday gives Sunday the 2nd or Monday
    // the 3rd. Month and year starts do not depend on that weekday.
    EXPECT_EQ(sunday.startOfWeek(thursday), utc("2025-03-02T00:00:00"));
    EXPECT_EQ(monday.startOfWeek(thursday), utc("2025-03-03T00:00:00"));
    EXPECT_EQ(sunday.startOfMonth(thursday), utc("2025-03-01T00:00:00"));
    EXPECT_EQ(sunday.startOfYear(thursday), utc("2025-01-01T00:00:00"));
    EXPECT_NE(sunday, monday);
}

} // namespace
