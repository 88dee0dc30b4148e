#pragma once
// Renaming a voice for its previews, and with them everywhere voices are listed: the name is trimmed,
// must not be empty and must differ, ignoring case, from every other voice's name of the engine. A
// changed name removes the voice's cached clip so that the next preview says it.

#include <QString>
#include <optional>

namespace vz {

class AppState;
struct BackendVoiceOption;

namespace VoiceSelection {

inline const QString emptyVoiceNameRefusal = QStringLiteral("Voice name cannot be empty.");
inline const QString duplicateVoiceNameRefusal =
    QStringLiteral("That name is already used by another voice in this engine.");

// The user's spoken name when set, else the voice's own name.
QString voicePreviewSpokenName(const AppState& state, const BackendVoiceOption& voice);
// Nothing when saved, else the refusal, also written to the browser's status line.
std::optional<QString> saveVoicePreviewSpokenName(AppState& state, const QString& name,
                                                  const BackendVoiceOption& voice);
void resetVoicePreviewSpokenName(AppState& state, const BackendVoiceOption& voice);

} // namespace VoiceSelection
} // namespace vz
