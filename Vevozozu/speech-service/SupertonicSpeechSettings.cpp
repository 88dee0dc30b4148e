#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

#include <nlohmann/json.hpp>

namespace vz {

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
