#include "Vevozozu/playlist/PlaylistRowDuration.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

qint64 wholeSecondsUp(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Far beyond any read; keeps the conversion defined.
    constexpr double limit = 1e15;
    return qint64(std::ceil(std::min(seconds, limit)));
}

QString counted(qint64 n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

} // namespace

QString playlistRowDurationText(double seconds)
{
    const qint64 s = wholeSecondsUp(seconds);
    if (s >= 60)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QString::number(s) + QStringLiteral(" sec");
}

QString playlistRowDurationAccessibilityText(double seconds)
{
    const qint64 s = wholeSecondsUp(seconds);
    const qint64 r = s % 60;
    if (s < 60)
        return counted(r, "second", "seconds");
    QString text = counted(s / 60, "minute", "minutes");
    if (r >= 1)
        text += u' ' + counted(r, "second", "seconds");
    return text;
}

} // namespace vz
