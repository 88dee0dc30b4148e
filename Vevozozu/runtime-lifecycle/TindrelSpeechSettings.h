#pragma once
// The Kokoro engine's speaking-rate multiplier as a read carries it. Its range, its stored value and the rule
// between them belong to the engines' speed settings (Vevozozu/speech-service/EngineSpeedSettings.h).

#include "shared-identity/Result.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace vz {

struct SpeedMultiplierRange {
    double lowerBound = 0;
    double upperBound = 0;
    double clamped(double value) const;
};

// What the local engines' speed settings share: each answers its own range, so callers never assume one.
class EngineSpeechSpeedSettings {
public:
    virtual ~EngineSpeechSpeedSettings() = default;
    virtual SpeedMultiplierRange speedMultiplierRange() const = 0;
    virtual double speedMultiplier() const = 0;
};

class TindrelSpeechSettings final : public EngineSpeechSpeedSettings {
public:
    static inline const QString preferenceKey = QStringLiteral("kokoro.speech.speedMultiplier");
    static constexpr SpeedMultiplierRange range{0.5, 2.0};

    explicit TindrelSpeechSettings(double multiplier = 1.0) : m_speedMultiplier(multiplier) {}

    SpeedMultiplierRange speedMultiplierRange() const override { return range; }
    double speedMultiplier() const override { return m_speedMultiplier; }

    // {"speed": multiplier}; decoding fails without a numeric "speed".
    nlohmann::json toJson() const;
    static Result<TindrelSpeechSettings, QString> fromJson(const nlohmann::json& json);

    bool operator==(const TindrelSpeechSettings& other) const
    {
        return m_speedMultiplier == other.m_speedMultiplier;
    }

private:
    double m_speedMultiplier;
};

} // namespace vz
