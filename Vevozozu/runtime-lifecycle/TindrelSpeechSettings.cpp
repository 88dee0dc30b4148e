#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"

#include <nlohmann/json.hpp>

namespace vz {

double SpeedMultiplierRange::clamped(double value) const
{
    if (value < lowerBound)
        return lowerBound;
    if (value > upperBound)
        return upperBound;
    return value;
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
