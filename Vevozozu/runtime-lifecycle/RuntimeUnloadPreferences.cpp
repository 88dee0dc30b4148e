#include "Vevozozu/runtime-lifecycle/RuntimeUnloadPreferences.h"

#include "Vevozozu/runtime-lifecycle/PreferenceNumbers.h"
#include "platform/preferences/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace Keys = RuntimeUnloadPreferenceKeys;

IdleRuntimeUnloadPreference IdleRuntimeUnloadPreference::afterMinutes(qint64 minutes)
{
    return {Kind::afterMinutes, std::clamp<qint64>(minutes, 0, maximumMinutes)};
}

IdleRuntimeUnloadPreference IdleRuntimeUnloadPreference::load(const PreferenceStore& store)
{
    const auto mode = store.stringValue(Keys::idleMode);
    if (!mode)
        return afterMinutes(15);
    if (*mode == QLatin1String("never"))
        return never();
    // A mode saved without its minutes keeps the default delay; reading the missing count as 0 would
    // unload the model the moment playback idles.
    if (*mode == QLatin1String("afterMinutes"))
        return store.contains(Keys::idleMinutes)
                   ? afterMinutes(PreferenceNumbers::integerValue(store, Keys::idleMinutes))
                   : afterMinutes(15);
    return afterMinutes(15);
}

void IdleRuntimeUnloadPreference::save(PreferenceStore& store) const
{
    if (isNever()) {
        store.setString(Keys::idleMode, QStringLiteral("never"));
        store.remove(Keys::idleMinutes);
        return;
    }
    store.setString(Keys::idleMode, QStringLiteral("afterMinutes"));
    store.setInteger(Keys::idleMinutes, std::clamp<qint64>(minutes, 0, maximumMinutes));
}

std::optional<QPointF> IdleRuntimeUnloadPreference::loadDebugOverlayOrigin(const PreferenceStore& store)
{
    if (!store.contains(Keys::debugOverlayOriginX) || !store.contains(Keys::debugOverlayOriginY))
        return std::nullopt;
    const double x = PreferenceNumbers::doubleValue(store, Keys::debugOverlayOriginX);
    const double y = PreferenceNumbers::doubleValue(store, Keys::debugOverlayOriginY);
    // A damaged value would put the panel nowhere; the default placement serves better.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

namespace MemoryPressureRuntimeUnloadPreferences {

MemoryPressureRuntimeUnloadPreference load(const PreferenceStore& store)
{
    const auto mode = store.stringValue(Keys::memoryPressureMode);
    return mode && *mode == QLatin1String("off") ? MemoryPressureRuntimeUnloadPreference::off
                                                 : MemoryPressureRuntimeUnloadPreference::automatic;
}

void save(MemoryPressureRuntimeUnloadPreference preference, PreferenceStore& store)
{
    store.setString(Keys::memoryPressureMode, preference == MemoryPressureRuntimeUnloadPreference::off
                                                  ? QStringLiteral("off")
                                                  : QStringLiteral("automatic"));
    store.remove(Keys::memoryPressureMinutes);
    store.remove(Keys::memoryPressureSeconds);
}

} // namespace MemoryPressureRuntimeUnloadPreferences

} // namespace vz
