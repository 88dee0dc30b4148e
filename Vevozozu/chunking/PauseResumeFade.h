#pragma once
// The pause fade length: a preference in milliseconds, bounded to 150 ... 1000 (350 when
// absent or not a number).

#include "Vevozozu/chunking/PreferenceValues.h"

#include <QString>
#include <cstdint>

namespace vz {

inline const QString pauseResumeFadeOutDurationMillisecondsKey =
    QStringLiteral("pauseResumeFadeOutDurationMilliseconds");

double boundedPauseResumeFadeOutMilliseconds(double milliseconds);
double pauseResumeFadeOutDurationMilliseconds(const PreferenceValues& preferences);
uint64_t pauseResumeFadeOutDurationNanoseconds(double milliseconds);
QString pauseResumeFadeOutDurationLabel(double milliseconds);

} // namespace vz
