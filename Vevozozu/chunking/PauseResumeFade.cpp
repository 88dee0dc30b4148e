#include "Vevozozu/chunking/PauseResumeFade.h"

#include <cmath>

namespace vz {

double boundedPauseResumeFadeOutMilliseconds(double v)
{
    if (!std::isfinite(v))
        return 350;
    if (v <= 150)
        return 150;
    if (v > 1000)
        return 1000;
    return v;
}

double pauseResumeFadeOutDurationMilliseconds(const PreferenceStore& preferences)
{
    if (!preferences.contains(pauseResumeFadeOutDurationMillisecondsKey))
        return 350;
    // A value of another type reads as no number at all, which the bounds turn into the default.
    return boundedPauseResumeFadeOutMilliseconds(
        preferences.doubleValue(pauseResumeFadeOutDurationMillisecondsKey).value_or(NAN));
}

uint64_t pauseResumeFadeOutDurationNanoseconds(double milliseconds)
{
    return uint64_t(std::round(boundedPauseResumeFadeOutMilliseconds(milliseconds) * 1000000.0));
}

QString pauseResumeFadeOutDurationLabel(double milliseconds)
{
    return QStringLiteral("%1 ms").arg(
        qint64(std::round(boundedPauseResumeFadeOutMilliseconds(milliseconds))));
}

} // namespace vz
