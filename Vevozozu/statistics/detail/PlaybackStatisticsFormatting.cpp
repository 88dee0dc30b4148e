/*
 * Writes the statistics' texts: period titles, played durations and dates. Durations come from
 * integer arithmetic on a rounded, clamped second count. Dates go through ICU: both public date
 * functions call one helper, which fetches a cached formatter for the calendar and falls back to
 * an ISO date when ICU cannot supply one. A null skeleton selects the locale's long date. The
 * formatter cache belongs to the calling thread, so a pointer taken from it must stay on that
 * thread.
 */
#include "Vevozozu/statistics/detail/PlaybackStatisticsFormatting.h"

#include "Vevozozu/statistics/PlaybackStatisticsRecords.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>

#include <cmath>
#include <limits>
#include <memory>

namespace vz {

QString playbackStatisticsPeriodTitle(PlaybackStatisticsPeriod period)
{
    switch (period) {
    case PlaybackStatisticsPeriod::today:
        return QStringLiteral("Today");
    case PlaybackStatisticsPeriod::last7Days:
        return QStringLiteral("Last 7 Days");
    case PlaybackStatisticsPeriod::thisMonth:
        return QStringLiteral("This Month");
    case PlaybackStatisticsPeriod::last3Months:
        return QStringLiteral("Last 3 Months");
    case PlaybackStatisticsPeriod::last6Months:
        return QStringLiteral("Last 6 Months");
    case PlaybackStatisticsPeriod::allTime:
        // No default label, so a compiler that checks switches can report a new period without a
        // title.
        break;
    }
    return QStringLiteral("All Time");
}

QString formattedPlaybackDuration(double seconds)
{
    constexpr double limit = 9223372036854775808.0; // 2^63: from here on a count does not fit
    // NaN fails both range checks below and would reach the cast, so it becomes 0 first.
    const double rounded = std::isnan(seconds) ? 0 : std::round(seconds);
    // The range is tested before the cast because converting a double that does not fit into
    // qint64 is undefined behaviour.
    const qint64 s = rounded <= 0       ? 0
                     : rounded >= limit ? std::numeric_limits<qint64>::max()
                                        : qint64(rounded);
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 secs = s % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // The branch looks at the rounded count: 3599.5 becomes 3600 and reads "1:00:00", not "60:00".
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(two(minutes), two(secs));
    if (s >= 60)
        return QStringLiteral("%1:%2").arg(minutes).arg(two(secs));
    return QStringLiteral("%1 sec").arg(secs);
}

namespace {

// Both types hold UTF-16, so the units are copied as they are. The length is passed because ICU's
// buffer need not end in a null.
QString fromUnicode(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Building an ICU formatter takes far longer than formatting a date, and the chart labels dozens of bars
// on every rebuild: formatters are kept per locale, time zone and pattern, on each thread.
icu::DateFormat* formatter(const PlaybackStatisticsCalendar& calendar, const char* skeleton)
{
    // An ICU date formatter changes internal state while formatting, so threads must not share
    // one. Entries are not removed, which keeps the returned raw pointers valid until the thread
    // ends.
    thread_local QHash<QString, std::shared_ptr<icu::DateFormat>> formatters;
    // An American calendar in UTC with the skeleton MMMd gives "en_US|UTC|MMMd".
    const QString key = calendar.locale().name() + u'|' + QString::fromUtf8(calendar.timeZone().id()) + u'|' +
                        QString::fromLatin1(skeleton ? skeleton : "long");
    if (auto it = formatters.constFind(key); it != formatters.cend())
        return it->get();

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(calendar.locale().name().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format;
    if (skeleton) {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_SUCCESS(status)) {
            const icu::UnicodeString pattern =
                generator->getBestPattern(icu::UnicodeString(skeleton), status);
            if (U_SUCCESS(status))
                format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        }
    } else {
        format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale));
    }
    // Covers both branches: createDateInstance reports failure by a null pointer, the pattern
    // branch by status. Nothing is cached on failure, so the next call tries again.
    if (!format || U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone. Without this call it would format in the
    // process's default zone and could name a neighbouring day.
    format->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone().id().constData())));
    // Taken before the move below, which leaves the unique_ptr empty.
    auto* raw = format.get();
    formatters.insert(key, std::shared_ptr<icu::DateFormat>(std::move(format)));
    return raw;
}

QString format(const QDateTime& instant, const char* skeleton, const PlaybackStatisticsCalendar& calendar)
{
    icu::DateFormat* f = formatter(calendar, skeleton);
    if (!f)
        return calendar.date(instant).toString(Qt::ISODate);
    icu::UnicodeString text;
    // ICU's UDate is a double of milliseconds since 1970 in UTC, the same scale as Qt's value.
    f->format(UDate(instant.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

} // namespace

QString PlaybackStatisticsDateText::skeleton(const QDateTime& instant, const char* skeleton,
                                             const PlaybackStatisticsCalendar& calendar)
{
    return format(instant, skeleton, calendar);
}

QString PlaybackStatisticsDateText::longDate(const QDateTime& instant,
                                             const PlaybackStatisticsCalendar& calendar)
{
    return format(instant, nullptr, calendar);
}

} // namespace vz
