#include "Vevozozu/statistics/PlaybackStatisticsCalendar.h"

namespace vz {

PlaybackStatisticsCalendar::PlaybackStatisticsCalendar(QTimeZone timeZone, QLocale locale,
                                                       Qt::DayOfWeek firstDayOfWeek)
    : m_timeZone(timeZone.isValid() ? std::move(timeZone) : QTimeZone::utc()), m_locale(std::move(locale)),
      m_firstDayOfWeek(firstDayOfWeek)
{
}

PlaybackStatisticsCalendar::PlaybackStatisticsCalendar(QTimeZone timeZone, QLocale locale)
    : PlaybackStatisticsCalendar(std::move(timeZone), locale, locale.firstDayOfWeek())
{
}

PlaybackStatisticsCalendar PlaybackStatisticsCalendar::current()
{
    return PlaybackStatisticsCalendar(QTimeZone::systemTimeZone(), QLocale());
}

QDate PlaybackStatisticsCalendar::date(const QDateTime& instant) const
{
    return instant.toTimeZone(m_timeZone).date();
}

QDateTime PlaybackStatisticsCalendar::startOfDay(QDate date) const
{
    return date.startOfDay(m_timeZone);
}

QDateTime PlaybackStatisticsCalendar::startOfWeek(const QDateTime& instant) const
{
    const QDate day = date(instant);
    const int back = (day.dayOfWeek() - int(m_firstDayOfWeek) + 7) % 7;
    return startOfDay(day.addDays(-back));
}

QDateTime PlaybackStatisticsCalendar::startOfMonth(const QDateTime& instant) const
{
    const QDate day = date(instant);
    return startOfDay(QDate(day.year(), day.month(), 1));
}

QDateTime PlaybackStatisticsCalendar::startOfYear(const QDateTime& instant) const
{
    return startOfDay(QDate(date(instant).year(), 1, 1));
}

bool PlaybackStatisticsCalendar::operator==(const PlaybackStatisticsCalendar& other) const
{
    return m_timeZone == other.m_timeZone && m_locale == other.m_locale &&
           m_firstDayOfWeek == other.m_firstDayOfWeek;
}

} // namespace vz
