/*
 * Rebuilds a settings snapshot and a list of pronunciation overrides from a saved payload, afresh
 * on each call.
 */
#include "Vevozozu/read-policies/CoordinatorSeams.h"

#include <QUuid>

namespace vz {

SynthesisSettingsSnapshot SavedSynthesisSettings::synthesisSettingsSnapshot() const
{
    SynthesisSettingsSnapshot snapshot;
    // Without saved Kokoro settings the multiplier keeps the snapshot's own default.
    if (m_payload.kokoroSpeechSettings)
        snapshot.kokoroSpeedMultiplier = m_payload.kokoroSpeechSettings->speedMultiplier();
    return snapshot;
}

std::vector<PronunciationOverride> SavedSynthesisSettings::livePronunciationOverrides() const
{
    std::vector<PronunciationOverride> live;
    live.reserve(std::size_t(m_payload.pronunciationOverrides.size()));
    // Each override gets a new random id, so two calls never give equal ids.
    for (const auto& o : m_payload.pronunciationOverrides)
        live.push_back({QUuid::createUuid(), o.backendID, o.writtenText, o.spokenSubstitution, o.isEnabled});
    return live;
}

} // namespace vz
