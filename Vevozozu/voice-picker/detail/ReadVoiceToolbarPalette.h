#pragma once
// The colours of the voice toolbar and of the popovers it and the voice picker open: the themed popover
// palette of the player theme, with the text colours and the one colour star-rating glyphs take.

#include "Vevozozu/player-chrome/ReadNowThemedPopoverPalette.h"

#include <optional>

namespace vz {

struct ReadVoiceToolbarPalette {
    ReadNowThemedPopoverPalette popoverPalette;

    const ReadNowBarColor& primaryTextColor() const { return popoverPalette.appearance.primaryText; }
    const ReadNowBarColor& secondaryTextColor() const { return popoverPalette.appearance.secondaryText; }
    // Warning, else accent, whichever stays legible on the bar background and the protected surface,
    // else the primary text.
    ReadNowBarColor ratingColor() const;
    ReadNowBarAppearanceRole ratingRole() const;

    bool operator==(const ReadVoiceToolbarPalette&) const = default;

    // The palette of the theme's popovers; none for a theme that keeps the desktop's own look.
    static std::optional<ReadVoiceToolbarPalette> forTheme(ReadNowBarTheme theme);
    // The toolbar's own palette, made from the theme's appearance whatever its look.
    static ReadVoiceToolbarPalette ofTheme(ReadNowBarTheme theme);
    // The role the views colour rating glyphs with: "warning", "accent" or "primaryText".
    QString ratingRoleName() const;
    // The popovers': "systemYellow" for a theme without a popover palette.
    static QString popoverRatingRoleName(ReadNowBarTheme theme);
};

} // namespace vz
