#pragma once
// The layers of the player card as data: the finish wash and edge highlight of each finish style on a light
// or a dark card, scaled by the finish strength; the edge outline of each outline style; the backdrop
// parameters; and the labels the appearance settings show for blur and finish strength.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <QString>
#include <optional>
#include <vector>

namespace vz {

struct ReadNowOuterShellGradientStop {
    enum class Tone { black, white };
    Tone tone = Tone::black;
    double opacity = 0;
    double location = 0;
    bool operator==(const ReadNowOuterShellGradientStop&) const = default;
};

struct ReadNowOuterShellEdge {
    enum class Kind { solidWhite, gradient };
    Kind kind = Kind::solidWhite;
    double opacity = 0;                               // solidWhite
    std::vector<ReadNowOuterShellGradientStop> stops; // gradient
    bool operator==(const ReadNowOuterShellEdge&) const = default;
};

struct ReadNowOuterShellStyle {
    std::vector<ReadNowOuterShellGradientStop> fillStops;
    std::optional<ReadNowOuterShellEdge> edge;

    static ReadNowOuterShellStyle light(ReadNowOuterStyle style);
    static ReadNowOuterShellStyle dark(ReadNowOuterStyle style);
    // Every opacity times strength, capped at 1.
    ReadNowOuterShellStyle scaled(double strength) const;

    bool operator==(const ReadNowOuterShellStyle&) const = default;
};

struct ReadNowOverlayEdgeOutlineRecipe {
    double lineWidth = 1;
    double baseOpacity = 0.35;
    std::optional<double> lowShellOpacityMaximum;

    static ReadNowOverlayEdgeOutlineRecipe forStyle(ReadNowOverlayBarOutlineStyle style);
    // The outline opacity on a card of the given fill opacity (already clamped to 0.1...1).
    double opacity(double cardOpacity) const;

    bool operator==(const ReadNowOverlayEdgeOutlineRecipe&) const = default;
};

// How the desktop blends the backdrop: behind the window or within it (the menu-bar strip).
enum class ReadNowBackdropBlendingMode { behindWindow, withinWindow };

struct ReadNowBackdropStyle {
    bool isLightSurface = false;
    ReadNowBarColor tint;
    ReadNowBackdropBlendingMode blendingMode = ReadNowBackdropBlendingMode::behindWindow;
    double blur = 0;
    bool operator==(const ReadNowBackdropStyle&) const = default;
};

namespace readNowCard {

// The card fill opacity: clamped to 0.1...1, 1 when not finite.
double fillOpacity(double barBackgroundOpacity);
// Rounded to a tenth, clamped to 0.6...1.8, 1 when not finite.
double normalisedFinishStrength(double strength);
// No behind-window blur here: the backdrop is a tint layer at min(blur, 1) × 0.6, none for blur ≤ 0 or NaN.
double backdropTintOpacity(double blur);

} // namespace readNowCard

QString backgroundBlurLabel(double value);
QString finishStrengthLabel(double strength);

} // namespace vz
