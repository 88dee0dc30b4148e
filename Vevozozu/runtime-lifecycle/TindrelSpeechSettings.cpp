#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"

#include "Vevozozu/runtime-lifecycle/PreferenceNumbers.h"
#include "platform/preferences/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vz {

double SpeedMultiplierRange::clamped(double value) const
{
    if (value < lowerBound)
        return lowerBound;
    if (value > upperBound)
        return upperBound;
    return value;
}

double TindrelSpeechSettings::load(const PreferenceStore& store)
{
    if (!store.contains(preferenceKey))
        return 1.0;
    const double stored = PreferenceNumbers::doubleValue(store, preferenceKey);
    // A corrupted store must not make the engine speak at an undefined rate.
    if (!std::isfinite(stored))
        return 1.0;
    if (stored <= range.lowerBound)
        return range.lowerBound;
    return range.clamped(stored);
}

void TindrelSpeechSettings::save(double multiplier, PreferenceStore& store)
{
    store.setDouble(preferenceKey, std::isfinite(multiplier) ? range.clamped(multiplier) : 1.0);
}

nlohmann::json TindrelSpeechSettings::toJson() const
{
    return nlohmann::json{{"speed", m_speedMultiplier}};
}

Result<TindrelSpeechSettings, QString> TindrelSpeechSettings::fromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        return fail(QStringLiteral("Expected to decode a dictionary but found another type"));
    auto speed = json.find("speed");
    if (speed == json.end())
        return fail(QStringLiteral("No value associated with key \"speed\""));
    if (!speed->is_number())
        return fail(QStringLiteral("Expected to decode Double for key \"speed\" but found another type"));
    return TindrelSpeechSettings(speed->get<double>());
}

} // namespace vz
