#pragma once
// The settings of the Zero Zov player's and the status item's look and behaviour: each operation sets
// its field, writes the preference, confirms the choice in interactionStatus (most of them) and
// re-applies the state to the player (most of them). Choosing the current value again still rewrites
// the preference, repeats the confirmation and refreshes; only the two status-item choices do nothing
// for an unchanged value. Numbers are normalised by the same rules the start-up read applies.
// Main thread only; nothing here fails.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"

#include <QString>

namespace vz {

class AppState;

namespace AppearanceSettings {

void setReadNowOverlayDefaultSize(AppState& state, ReadNowOverlayDefaultSize size);
void setReadNowOverlayAutoMiniEnabled(AppState& state, bool enabled);
void setReadNowOverlayExpansionMode(AppState& state, ReadNowOverlayExpansionMode mode);
void setReadNowOverlaySizeTransitionEffect(AppState& state, ReadNowOverlaySizeTransitionEffect effect);
void setReadNowOverlayChromePressFeedbackEnabled(AppState& state, bool enabled);
void setReadNowOverlayAutoMiniDelaySeconds(AppState& state, double seconds);
void setReadNowOverlayBarBackgroundOpacity(AppState& state, double opacity);
void setReadNowOverlayBarOutlineStyle(AppState& state, ReadNowOverlayBarOutlineStyle style);
// Also gives an open "New read is ready" chooser the new theme.
void setReadNowOverlayBarTheme(AppState& state, ReadNowBarTheme theme);
void setReadNowOverlayOuterStyle(AppState& state, ReadNowOuterStyle style);
// No confirmation line for the two sliders.
void setReadNowOverlayFinishStrength(AppState& state, double strength);
void setReadNowOverlayBackgroundBlur(AppState& state, double blur);
void toggleReadNowOverlayMiniStripInformation(AppState& state);
void toggleMenuBarMiniStripInformation(AppState& state);
void setMenuBarStatusIcon(AppState& state, MenuBarStatusIcon icon);
void setMenuBarStatusIconColor(AppState& state, MenuBarStatusIconColor color);

// The delay after normalisation: "1 second", "45 seconds", "1 minute 30 seconds", "5 minutes".
QString autoMiniDelayLabel(double seconds);
// The opacity after normalisation, in whole percent: "10%" ... "100%".
QString opacityPercentLabel(double opacity);

// Written with the finish strength; the strength's earlier key.
inline const QString obsoleteFinishStrengthTuningKey = QStringLiteral("readNowOverlayFinishStrengthTuning");

} // namespace AppearanceSettings
} // namespace vz
