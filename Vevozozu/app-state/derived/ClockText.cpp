#include "Vevozozu/app-state/derived/ClockText.h"

#include <cmath>
#include <limits>

namespace vz {

qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double rounded = std::round(seconds);
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString overlayClockText(qint64 seconds)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString overlayCompactDurationText(qint64 seconds)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    if (s <= 59)
        return QStringLiteral("%1 sec").arg(s);
    return overlayClockText(s);
}

QString remainingTimeSign(bool approximate)
{
    return approximate ? QStringLiteral("\u2248") : QStringLiteral("-");
}

QString remainingLabelText(double seconds, bool approximate)
{
    return remainingTimeSign(approximate) + overlayClockText(qMax<qint64>(wholeSeconds(seconds), 0));
}

} // namespace vz
