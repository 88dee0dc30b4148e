#pragma once
// The Pocket engine reads only with voices the user imported, and their registry can fail to load: these
// derived values tell an empty voice list from a broken one, and decide which engine's voice worker a
// voice change resets.

#include <QString>
#include <optional>

namespace vz {

class AppState;

bool isPocketSelectedWithoutVoices(const AppState& state);
QString pocketVoiceAvailabilityMessage(const AppState& state);
// The title of the voice picker's empty list; pickerBackendID is the engine the picker shows.
QString pocketVoiceEmptyState(const AppState& state, const QString& pickerBackendID);
// The engine whose voice worker is reset when the voice changes, or none.
std::optional<QString> voiceWorkerResetBackendID(const AppState& state, const QString& fromVoiceID,
                                                 const QString& toVoiceID);

} // namespace vz
