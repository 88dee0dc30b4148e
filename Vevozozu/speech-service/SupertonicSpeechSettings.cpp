#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

#include "Vevozozu/runtime-lifecycle/PreferenceNumbers.h"
#include "platform/preferences/PreferenceStore.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

double SupertonicSpeechSettings::clamped(double value)
{
    return std::isnan(value) ? range.lowerBound : range.clamped(value);
}

SupertonicSpeechSettings SupertonicSpeechSettings::load(const PreferenceStore& store)
{
    if (!store.contains(preferenceKey))
        return SupertonicSpeechSettings(1.0);
    return SupertonicSpeechSettings(clamped(PreferenceNumbers::doubleValue(store, preferenceKey)));
}

nlohmann::json SupertonicSpeechSettings::toJson() const
{
    return {{"speed", m_speedMultiplier}};
}

Result<SupertonicSpeechSettings, QString> SupertonicSpeechSettings::fromJson(const nlohmann::json& json)
{
    if (!json.is_object() || !json.contains("speed") || !json["speed"].is_number())
        return fail(QStringLiteral("\"speed\" is missing or not a number"));
    return SupertonicSpeechSettings(json["speed"].get<double>());
}

} // namespace vz
