#pragma once
// The Supertonic engine's speed preference. No engine of this release speaks with it; Playlist
// snapshots carry it; EngineSpeedSettings owns its range and stored value.

#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "shared-identity/Result.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace vz {

class SupertonicSpeechSettings final : public EngineSpeechSpeedSettings {
public:
    static inline const QString preferenceKey = QStringLiteral("supertonic.speech.speedMultiplier");
    static constexpr SpeedMultiplierRange range{0.7, 1.3};

    explicit SupertonicSpeechSettings(double multiplier = 1.0) : m_speedMultiplier(multiplier) {}

    SpeedMultiplierRange speedMultiplierRange() const override { return range; }
    double speedMultiplier() const override { return m_speedMultiplier; }

    // {"speed": multiplier}, kept as stored: clamping belongs to the preference.
    nlohmann::json toJson() const;
    static Result<SupertonicSpeechSettings, QString> fromJson(const nlohmann::json& json);

    bool operator==(const SupertonicSpeechSettings& other) const
    {
        return m_speedMultiplier == other.m_speedMultiplier;
    }

private:
    double m_speedMultiplier;
};

} // namespace vz
