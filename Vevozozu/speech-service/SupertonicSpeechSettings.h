#pragma once
// The Supertonic engine's speed preference. No engine of this release speaks with it; Playlist
// snapshots carry it and the settings store it.

#include "shared-identity/Result.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace vz {

class PreferenceStore;

struct SupertonicSpeechSettings {
    static inline const QString preferenceKey = QStringLiteral("supertonic.speech.speedMultiplier");
    static constexpr double minimumSpeedMultiplier = 0.7;
    static constexpr double maximumSpeedMultiplier = 1.3;

    double speedMultiplier = 1.0;

    static double clamped(double value);
    // 1.0 when nothing is stored; a stored value that is no number counts as 0.
    static SupertonicSpeechSettings load(const PreferenceStore& store);

    // {"speed": multiplier}, kept as stored: clamping belongs to the preference.
    nlohmann::json toJson() const;
    static Result<SupertonicSpeechSettings, QString> fromJson(const nlohmann::json& json);

    bool operator==(const SupertonicSpeechSettings&) const = default;
};

} // namespace vz
