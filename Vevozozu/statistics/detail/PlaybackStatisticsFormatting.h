#pragma once
// Texts of the statistics: played seconds as "42 sec", "3:07" or "1:02:03" (plain ASCII digits, not
// localised), and dates in the user's locale for the chart's axis and its spoken descriptions.

#include "Vevozozu/statistics/PlaybackStatisticsCalendar.h"

#include <QString>

namespace vz {

// Rounded to whole seconds, halves away from zero; negative values, NaN and -inf read as 0, and values
// beyond a signed 64-bit second count (and +inf) as that count.
QString formattedPlaybackDuration(double seconds);

namespace PlaybackStatisticsDateText {
// The date in the locale's pattern for an ICU skeleton ("MMMd" gives "Mar 5" in English, "5 mars" in French).
QString skeleton(const QDateTime& instant, const char* skeleton, const PlaybackStatisticsCalendar& calendar);
// The locale's long date without a time ("March 3, 2025").
QString longDate(const QDateTime& instant, const PlaybackStatisticsCalendar& calendar);
} // namespace PlaybackStatisticsDateText

} // namespace vz
