#pragma once
// The user's calendar as the statistics need it: the time zone that decides where days begin, the first
// day of the week, and the locale whose date formats label the chart. Gregorian; a day is the span from
// one local date's first valid instant to the next one's, so daylight-saving days are 23 or 25 hours long.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace vz {

class PlaybackStatisticsCalendar {
public:
    PlaybackStatisticsCalendar(QTimeZone timeZone, QLocale locale, Qt::DayOfWeek firstDayOfWeek);
    // The week starts on the locale's first day.
    PlaybackStatisticsCalendar(QTimeZone timeZone, QLocale locale);
    // The user's current time zone and locale.
    static PlaybackStatisticsCalendar current();

    const QTimeZone& timeZone() const { return m_timeZone; }
    const QLocale& locale() const { return m_locale; }
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDayOfWeek; }

    // The local date that contains the instant.
    QDate date(const QDateTime& instant) const;
    // The first valid instant of a local date (midnight, or later where midnight falls in a clock change).
    QDateTime startOfDay(QDate date) const;
    QDateTime startOfDay(const QDateTime& instant) const { return startOfDay(date(instant)); }
    QDateTime startOfWeek(const QDateTime& instant) const;
    QDateTime startOfMonth(const QDateTime& instant) const;
    QDateTime startOfYear(const QDateTime& instant) const;

    bool operator==(const PlaybackStatisticsCalendar& other) const;

private:
    QTimeZone m_timeZone;
    QLocale m_locale;
    Qt::DayOfWeek m_firstDayOfWeek;
};

} // namespace vz
