#pragma once
// The pause fade length: a preference in milliseconds, bounded to 150 ... 1000 (350 when
// absent or not a number).

#include "platform/preferences/PreferenceStore.h"

#include <QString>
#include <cstdint>

namespace vz {

inline const QString pauseResumeFadeOutDurationMillisecondsKey =
    QStringLiteral("pauseResumeFadeOutDurationMilliseconds");

double boundedPauseResumeFadeOutMilliseconds(double milliseconds);
double pauseResumeFadeOutDurationMilliseconds(const PreferenceStore& preferences);
uint64_t pauseResumeFadeOutDurationNanoseconds(double milliseconds);
QString pauseResumeFadeOutDurationLabel(double milliseconds);

} // namespace vz
