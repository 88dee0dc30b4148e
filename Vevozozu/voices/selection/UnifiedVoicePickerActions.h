#pragma once
// The voice picker's actions on the application state: preparing the picker when it opens, browsing an
// engine, and the Kokoro speed control with its lock, help text and change (in place for future reads,
// through the paused read's change while a Kokoro read is paused). Also the speed gauge shown beside
// the selected voice. Picking a voice is VoiceSelection::selectUnifiedPickerVoice.

#include <QString>
#include <optional>
#include <utility>

namespace vz {

class AppState;
class EngineSpeedSettings;

struct VoiceSpeedIndicator {
    QString symbolName;
    QString text;

    explicit VoiceSpeedIndicator(double speedMultiplier);
    bool operator==(const VoiceSpeedIndicator&) const = default;
};

// Two decimals without trailing zeros but one, then "x": 1 gives 1.0x, 1.25x, 0.7x.
QString formattedSpeedMultiplier(double speed);
// The multiplier with two decimals as C's printf writes "%.2f": the binary value rounded, an exact tie to
// the even digit (1.125 gives "1.12"), always with a full stop.
QString twoDecimalSpeedText(double speed);

namespace VoiceSelection {

// Availability of every engine, the selected engine browsed with its remembered languages, presented.
void openUnifiedVoicePicker(AppState& state);
void closeUnifiedVoicePicker(AppState& state);
// An engine the state does not offer is ignored.
void browseUnifiedPickerBackend(AppState& state, const QString& backendID);

// The browsed engine's speed: Kokoro's from its speed settings, 1.0 for any other engine.
double unifiedPickerSpeedMultiplier(const AppState& state, const EngineSpeedSettings& speeds);
std::pair<double, double> unifiedPickerSpeedRange();
bool isUnifiedPickerSpeedLocked(const AppState& state);
QString unifiedPickerSpeedHelpText(const AppState& state);
// Returns whether the change took effect (or was asked of the paused read).
bool setUnifiedPickerSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed);

// Only for the Kokoro engine.
std::optional<VoiceSpeedIndicator> selectedVoiceSpeedIndicator(const AppState& state);

} // namespace VoiceSelection
} // namespace vz
