#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"

#include "platform/memory-pressure/MemoryPressureSource.h"

#include <algorithm>
#include <cmath>

namespace vz {

using Level = InteractiveRuntimeMemoryPressureLevel;

InteractiveRuntimeMemoryPressureProvider InteractiveRuntimeMemoryPressureProvider::system()
{
    return {[] {
        switch (MemoryPressureSource::shared().currentLevel()) {
        case SystemMemoryPressure::normal:
            return Level::normal;
        case SystemMemoryPressure::warning:
            return Level::warning;
        case SystemMemoryPressure::critical:
            return Level::critical;
        case SystemMemoryPressure::unknown:
            break;
        }
        return Level::unknown;
    }};
}

InteractiveRuntimeMemoryPressureProvider InteractiveRuntimeMemoryPressureProvider::fixed(Level level)
{
    return {[level] { return level; }};
}

bool MemoryPressureRuntimeUnloadPolicy::observe(Level level, std::optional<double> eligibleSince, double now)
{
    if (!std::isfinite(now)) {
        *this = {};
        return false;
    }
    bool firstSample = !lastObservation;
    if (lastObservation) {
        const double gap = now - *lastObservation;
        if (gap < 0 || gap > maximumSampleGapSeconds) {
            *this = {};
            firstSample = true;
        }
    }
    switch (level) {
    case Level::normal:
        if (lastLevel != Level::normal) {
            normalSince = now;
        } else if (!normalSince) {
            lastObservation = now;
            lastLevel = Level::normal;
            return false;
        }
        if (now - *normalSince >= normalResetSeconds)
            accumulatedUnits = 0;
        lastObservation = now;
        lastLevel = Level::normal;
        return false;
    case Level::unknown:
        accumulatedUnits = 0;
        normalSince.reset();
        lastObservation = now;
        lastLevel = Level::unknown;
        return false;
    case Level::warning:
    case Level::critical:
        break;
    }
    normalSince.reset();
    const bool continuing = !firstSample && (lastLevel == Level::warning || lastLevel == Level::critical);
    if (!continuing) {
        lastObservation = now;
    } else {
        const double whole = std::floor(now - *lastObservation);
        if (whole >= 1) {
            const int rate = level == Level::critical ? criticalUnitsPerSecond : warningUnitsPerSecond;
            // The gap test bounds `whole` to 5, so this cannot overflow.
            accumulatedUnits = std::min(unitCap, accumulatedUnits + int(whole) * rate);
            lastObservation = now;
        }
    }
    lastLevel = level;
    return eligibleSince && std::isfinite(*eligibleSince) &&
           now - *eligibleSince >= eligibilityGraceSeconds && accumulatedUnits >= unloadThreshold;
}

namespace {
std::optional<int> roundedUpWithin(double remaining, double limit)
{
    if (!std::isfinite(remaining))
        return std::nullopt;
    return int(std::ceil(std::clamp(remaining, 0.0, limit)));
}
} // namespace

std::optional<int> MemoryPressureRuntimeUnloadPolicy::resetRemainingSeconds(double now) const
{
    if (!std::isfinite(now) || lastLevel != Level::normal || !normalSince || accumulatedUnits < 1)
        return std::nullopt;
    return roundedUpWithin(*normalSince + normalResetSeconds - now, normalResetSeconds);
}

std::optional<int>
MemoryPressureRuntimeUnloadPolicy::graceRemainingSeconds(std::optional<double> eligibleSince, double now)
{
    if (!eligibleSince || !std::isfinite(*eligibleSince) || !std::isfinite(now))
        return std::nullopt;
    return roundedUpWithin(*eligibleSince + eligibilityGraceSeconds - now, eligibilityGraceSeconds);
}

} // namespace vz
