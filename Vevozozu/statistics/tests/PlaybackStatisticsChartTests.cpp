/*
 * Checks how daily totals become chart bars, labels and axis ticks, how durations read, and which
 * colour the bars take. Most tests walk a table of cases and name the failing one in the message.
 * The shared calendars fix time zone and locale, so the expected texts do not depend on the
 * machine, and the totals mostly come from a helper that makes consecutive UTC midnights. Labels
 * follow the granularity a presentation has chosen for itself, so the label test asserts that
 * choice before it compares week and month texts.
 */
#include "Vevozozu/statistics/detail/PlaybackStatisticsChartAppearance.h"
#include "Vevozozu/statistics/detail/PlaybackStatisticsChartPresentation.h"
#include "Vevozozu/statistics/detail/PlaybackStatisticsFormatting.h"
#include "Vevozozu/statistics/tests/StatisticsTestSupport.h"

#include <cmath>
#include <limits>

using namespace vz;
using namespace vz::testing;
using Granularity = PlaybackStatisticsChartGranularity;

namespace {

// The American locale begins weeks on Sunday, the British one on Monday. Expected week buckets
// depend on which of these calendars a test passes.
const PlaybackStatisticsCalendar us(QTimeZone("UTC"), QLocale(QLocale::English, QLocale::UnitedStates));
const PlaybackStatisticsCalendar uk(QTimeZone("UTC"), QLocale(QLocale::English, QLocale::UnitedKingdom));
// American texts, weeks from Monday.
const PlaybackStatisticsCalendar usMonday(QTimeZone("UTC"), QLocale(QLocale::English, QLocale::UnitedStates),
                                          Qt::Monday);

// One entry per day from `first`, `count` days, each `seconds` long.
std::vector<PlaybackStatisticsDailyTotal> days(QDate first, int count, double seconds = 60)
{
    // Days are added to the date and not to an instant, so each entry is the start of its own day,
    // as daily totals are.
    std::vector<PlaybackStatisticsDailyTotal> totals;
    for (int i = 0; i < count; ++i)
        totals.push_back({first.addDays(i).startOfDay(QTimeZone("UTC")), seconds});
    return totals;
}

TEST(PlaybackStatisticsChartTest, TheFinestGranularityWhoseBarsFitIsTaken)
{
    // The two 31-day cases sit on either side of a limit. From Monday 3 March with Monday weeks
    // the days touch five weeks, and five bars fit in 600 points. From Saturday 1 March with
    // Sunday weeks the first day is a week of its own, which makes six; these do not fit, so one
    // month bar is taken. Widths of zero, below zero or NaN end at year, the coarsest step, here
    // with two bars because 28 December to 3 January crosses a year.
    struct Case {
        const char* what;
        std::vector<PlaybackStatisticsDailyTotal> totals;
        const PlaybackStatisticsCalendar& calendar;
        double width;
        Granularity granularity;
        std::size_t buckets;
        int stride;
    } cases[] = {
        {"nothing", {}, us, 600, Granularity::day, 0, 1},
        {"a week at 600", days(QDate(2025, 3, 3), 7), us, 600, Granularity::day, 7, 1},
        {"31 days in five weeks", days(QDate(2025, 3, 3), 31), usMonday, 600, Granularity::week, 5, 1},
        {"31 days in six weeks", days(QDate(2025, 3, 1), 31), us, 600, Granularity::month, 1, 1},
        {"ten years at 300", days(QDate(2016, 1, 1), 3653), us, 300, Granularity::year, 10, 2},
        {"no width", days(QDate(2024, 12, 28), 7), us, 0, Granularity::year, 2, 2},
        {"negative width", days(QDate(2024, 12, 28), 7), us, -40, Granularity::year, 2, 2},
        {"width not a number", days(QDate(2024, 12, 28), 7), us, std::nan(""), Granularity::year, 2, 2},
        {"infinite width", days(QDate(2025, 3, 3), 40), us, std::numeric_limits<double>::infinity(),
         Granularity::day, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlaybackStatisticsChartPresentation p(c.totals, c.calendar, c.width);
        EXPECT_EQ(p.granularity(), c.granularity);
        EXPECT_EQ(p.buckets().size(), c.buckets);
        EXPECT_EQ(p.axisLabelStride(), c.stride);
        // One slot per bucket even where the stride is 2: the stride thins out the labels, not the
        // bars.
        EXPECT_EQ(p.displaySlots().size(), c.buckets);
    }
}

TEST(PlaybackStatisticsChartTest, BucketsSpanTheDaysTheyHoldAndSumThem)
{
    // Sunday weeks split 6 to 15 March into 6–8 and 9–15. The first holds 3 × 60 = 180 seconds,
    // the second 6 × 60 = 360 because its Sunday is set to 0. That empty Sunday still is the
    // second bucket's start, so the span follows the entries and not the playing.
    auto totals = days(QDate(2025, 3, 6), 10); // Thursday to the next Saturday
    totals[3].playedDurationSeconds = 0;       // Sunday
    const auto weeks = PlaybackStatisticsChartPresentation::buckets(totals, Granularity::week, us);
    // An assertion that stops the test, since the lines below index both buckets.
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[0],
              (PlaybackStatisticsChartBucket{utc("2025-03-06T00:00:00"), utc("2025-03-08T00:00:00"), 180}));
    EXPECT_EQ(weeks[1],
              (PlaybackStatisticsChartBucket{utc("2025-03-09T00:00:00"), utc("2025-03-15T00:00:00"), 360}));
    const auto zero =
        PlaybackStatisticsChartPresentation::buckets(days(QDate(2025, 3, 9), 1, 0), Granularity::day, us);
    ASSERT_EQ(zero.size(), 1u) << "a bucket of empty days is still drawn";
    EXPECT_EQ(zero[0].playedDurationSeconds, 0);
}

TEST(PlaybackStatisticsChartTest, SlotsAreNumberedForDisplay)
{
    // Nine days at this width must stay day bars for slot 7 to exist; as weeks they would make
    // two.
    const PlaybackStatisticsChartPresentation p(days(QDate(2025, 3, 3), 9), us, 600);
    const auto slotList = p.displaySlots();
    EXPECT_EQ(slotList[7].id(), "0007");
    EXPECT_EQ(slotList[7].index, 7);
    EXPECT_EQ(slotList[7].bucket, p.buckets()[7]);
    // Four digits are the least width, not a limit: a longer index keeps all its digits.
    EXPECT_EQ((PlaybackStatisticsChartDisplaySlot{10000, {}}).id(), "10000");
}

TEST(PlaybackStatisticsChartTest, AxisAndSpokenLabelsNameTheBucketsDates)
{
    const PlaybackStatisticsChartPresentation dayChart(days(QDate(2025, 3, 5), 1), us, 600);
    EXPECT_EQ(dayChart.axisLabel(dayChart.buckets()[0]), "Mar 5");
    EXPECT_EQ(dayChart.accessibilityLabel(dayChart.buckets()[0]), "March 5, 2025");

    // Week labels, by the presentation's granularity.
    const PlaybackStatisticsChartPresentation weekChart(days(QDate(2025, 3, 3), 31), usMonday, 600);
    // axisLabel picks its form from the presentation's granularity, not from the bucket, so
    // hand-made buckets can be passed below once the chart is known to be in weeks.
    ASSERT_EQ(weekChart.granularity(), Granularity::week);
    // The label grows with what differs between the two ends: the month appears once within a
    // month, twice across two, and the years join in only when the span crosses into a new one.
    struct Case {
        const char* start;
        const char* end;
        const char* label;
    } weeks[] = {
        {"2025-03-03T00:00:00", "2025-03-09T00:00:00", "Mar 3–9"},
        {"2025-03-09T00:00:00", "2025-03-09T00:00:00", "Mar 9–9"},
        {"2025-03-30T00:00:00", "2025-04-05T00:00:00", "Mar 30–Apr 5"},
        {"2025-12-29T00:00:00", "2026-01-04T00:00:00", "Dec 29, 2025–Jan 4, 2026"},
    };
    for (const auto& w : weeks)
        EXPECT_EQ(weekChart.axisLabel({utc(w.start), utc(w.end), 0}), QString::fromUtf8(w.label));
    // The spoken text joins two dates with "through" but reads a one-day bucket as a single date,
    // unlike the axis label "Mar 9–9".
    EXPECT_EQ(weekChart.accessibilityLabel({utc("2025-03-03T00:00:00"), utc("2025-03-09T00:00:00"), 0}),
              "March 3, 2025 through March 9, 2025");
    EXPECT_EQ(weekChart.accessibilityLabel({utc("2025-03-09T00:00:00"), utc("2025-03-09T00:00:00"), 0}),
              "March 9, 2025");

    // January to March 2025 is 31 + 28 + 31 = 90 days, so the third bucket is March.
    const PlaybackStatisticsChartPresentation monthChart(days(QDate(2025, 1, 1), 90), us, 600);
    ASSERT_EQ(monthChart.granularity(), Granularity::month);
    EXPECT_EQ(monthChart.axisLabel(monthChart.buckets()[2]), "Mar 2025");
    const PlaybackStatisticsChartPresentation yearChart(days(QDate(2016, 1, 1), 3653), us, 300);
    EXPECT_EQ(yearChart.axisLabel(yearChart.buckets()[9]), "2025");

    // The locale decides the pattern; the time zone decides the day.
    const PlaybackStatisticsCalendar paris(QTimeZone("Europe/Paris"),
                                           QLocale(QLocale::French, QLocale::France));
    // Midnight on 5 March in Paris is 23:00 on the 4th in UTC, so a label formatted in UTC would
    // name the wrong day.
    const PlaybackStatisticsChartPresentation french({{local("Europe/Paris", "2025-03-05T00:00:00"), 1}},
                                                     paris, 600);
    EXPECT_EQ(french.axisLabel(french.buckets()[0]), "5 mars");
}

TEST(PlaybackStatisticsChartTest, EqualInputsMakeEqualPresentations)
{
    const auto totals = days(QDate(2025, 3, 3), 12);
    EXPECT_EQ(PlaybackStatisticsChartPresentation(totals, us, 600),
              PlaybackStatisticsChartPresentation(totals, us, 600));
    // The calendar takes part in the comparison, so a changed locale makes a presentation unequal
    // even when the bars match.
    EXPECT_NE(PlaybackStatisticsChartPresentation(totals, us, 600),
              PlaybackStatisticsChartPresentation(totals, uk, 600));
}

TEST(PlaybackStatisticsChartTest, DurationTexts)
{
    // Pairs such as 59.4 and 59.5 show that rounding comes before the choice of form. Infinity is
    // capped at 2^63 − 1 = 9223372036854775807 seconds, which is 2562047788015215 hours and 1807
    // seconds, hence the ending 30:07.
    const std::pair<double, const char*> cases[] = {
        {0, "0 sec"},
        {0.4, "0 sec"},
        {0.5, "1 sec"},
        {59.4, "59 sec"},
        {59.5, "1:00"},
        {61, "1:01"},
        {3599.4, "59:59"},
        {3599.5, "1:00:00"},
        {3661, "1:01:01"},
        {360000, "100:00:00"},
        {-5, "0 sec"},
        {std::nan(""), "0 sec"},
        {-std::numeric_limits<double>::infinity(), "0 sec"},
        {std::numeric_limits<double>::infinity(), "2562047788015215:30:07"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(formattedPlaybackDuration(seconds), text) << seconds;
}

TEST(PlaybackStatisticsChartTest, ValueAxisTicksReadAsDurations)
{
    // A maximum of 0 still gets one step, so the axis has a height. For 42 the step of 10 ends at
    // 50 and uses all six marks allowed. 5400 falls on a tick and gets no further one. For 1e7 the
    // step is 40 days: two steps make 6912000, too little, so a third is added.
    const std::pair<double, std::vector<double>> cases[] = {
        {0, {0, 1}},
        {4, {0, 1, 2, 3, 4}},
        {42, {0, 10, 20, 30, 40, 50}},
        {700, {0, 300, 600, 900}},
        {5400, {0, 1800, 3600, 5400}},
        {1e7, {0, 3456000, 6912000, 10368000}},
    };
    for (const auto& [maximum, ticks] : cases)
        EXPECT_EQ(playbackStatisticsValueAxisTicks(maximum), ticks) << maximum;
}

TEST(PlaybackStatisticsChartTest, BarsTakeAColourThatStandsOutFromTheSurface)
{
    using C = ReadNowBarColor;
    using Token = ReadNowBarColor::Token;
    const C black = C::rgb(0, 0, 0);
    const C white = C::rgb(255, 255, 255);
    // Against black: #595959 has a contrast ratio of 2.9 to 3.0, #5A5A5A just over 3; #767676 is 4.5.
    const C justUnder = C::rgb(89, 89, 89);
    const C justOver = C::rgb(90, 90, 90);
    const C strong = C::rgb(118, 118, 118);
    const C accent = C::system(Token::macOSAccent);
    // Expected order on a fixed surface: a progress equal to the system accent gives way to the
    // primary text, another system token is kept, and a fixed colour is kept from a contrast of 3
    // up. Below that a fixed accent gets the same test, and the primary text is the last resort.
    struct Case {
        const char* what;
        C surface;
        C accent;
        C progress;
        C expected;
    } cases[] = {
        {"a system-accent progress draws in the primary text", black, strong, accent, white},
        {"progress of ratio 3 or more", black, strong, justOver, justOver},
        {"progress below 3, a fixed accent of 4.5", black, strong, justUnder, strong},
        {"both below 3", black, justUnder, justUnder, white},
        {"a system-accent accent after a weak progress", black, accent, justUnder, white},
        {"a system-token progress is used as it is", black, strong, C::system(Token::systemTeal),
         C::system(Token::systemTeal)},
        {"on a system surface progress is used without a test", C::system(Token::systemSurface), strong,
         justUnder, justUnder},
    };
    for (const auto& c : cases) {
        // The secondary text differs from the white primary text, so a mix-up of grid and outline
        // would fail below.
        ReadNowBarAppearance a;
        a.protectedSurface = c.surface;
        a.primaryText = white;
        a.secondaryText = C::rgb(174, 174, 178);
        a.accent = c.accent;
        a.progress = c.progress;
        EXPECT_EQ(PlaybackStatisticsChartAppearance::seriesColor(a), c.expected) << c.what;
        const PlaybackStatisticsChartAppearance chart(a);
        EXPECT_EQ(chart.surface, c.surface);
        EXPECT_EQ(chart.grid, a.secondaryText);
        EXPECT_EQ(chart.outline, white);
    }
    EXPECT_NEAR(C::contrastRatio(black, justOver), 3.0, 0.05);
    EXPECT_EQ(C::relativeLuminance(1, 1, 1), 1);
    // 0.03928 is the last value on the linear part of the sRGB curve, where a channel is divided
    // by 12.92; above it the power curve applies. 0.2126 is red's weight.
    EXPECT_EQ(C::relativeLuminance(0.03928, 0, 0), 0.2126 * 0.03928 / 12.92);
}

} // namespace
