#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

#include "Vevozozu/runtime-lifecycle/PreferenceNumbers.h"
#include "platform/preferences/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

double SupertonicSpeechSettings::clamped(double value)
{
    if (std::isnan(value))
        return minimumSpeedMultiplier;
    return std::clamp(value, minimumSpeedMultiplier, maximumSpeedMultiplier);
}

SupertonicSpeechSettings SupertonicSpeechSettings::load(const PreferenceStore& store)
{
    if (!store.contains(preferenceKey))
        return {1.0};
    return {clamped(PreferenceNumbers::doubleValue(store, preferenceKey))};
}

nlohmann::json SupertonicSpeechSettings::toJson() const
{
    return {{"speed", speedMultiplier}};
}

Result<SupertonicSpeechSettings, QString> SupertonicSpeechSettings::fromJson(const nlohmann::json& json)
{
    if (!json.is_object() || !json.contains("speed") || !json["speed"].is_number())
        return fail(QStringLiteral("\"speed\" is missing or not a number"));
    return SupertonicSpeechSettings{json["speed"].get<double>()};
}

} // namespace vz
