#pragma once
// The text-processing settings as the settings window changes them: the Reader Helper's behaviours, its
// URL replacement text and master switch, and speech normalisation. Each change is saved at once and said
// in the Reader Helper's status line. Main thread.

#include <QString>

namespace vz {

class AppState;

namespace ReaderHelperSettings {

// The state's profiles and assignments normalised back into the state and saved.
void persistReaderHelperConfiguration(AppState& state);
void setReaderHelperBehavior(AppState& state, const QString& behaviorID, bool enabled);
void setReaderHelperURLReplacementText(AppState& state, const QString& text);
void setSpeechTextNormalizationEnabled(AppState& state, bool enabled);
// The built-in profile's master switch.
void setReaderHelperDiscordVesktopEnabled(AppState& state, bool enabled);

} // namespace ReaderHelperSettings

} // namespace vz
