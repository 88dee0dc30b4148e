#pragma once
// The texts the chrome pieces derive: how each detail chip of the reading-detail line is coloured,
// the RTF explanation, and the accessibility texts of the remaining time and the disclosure.

#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <QString>
#include <QStringList>

namespace vz {

enum class OverlayDetailChipKind { paused, preparing, metric, other };
OverlayDetailChipKind overlayDetailChipKind(const QString& text);

struct OverlayDetailChipStyle {
    ReadNowBarAppearanceRole role;
    double opacity;
    bool monospacedDigits;
};
OverlayDetailChipStyle overlayDetailChipStyle(OverlayDetailChipKind kind);

// The RTF explanation for chips that start with "RTF: " or "RTF "; empty for every other chip.
QString overlayDetailChipHelp(const QString& text);

// "time left in current Playlist item", prefixed with "Approximate " when the time is approximate.
QString readNowRemainingTimeAccessibilityLabel(bool isApproximate);

} // namespace vz
