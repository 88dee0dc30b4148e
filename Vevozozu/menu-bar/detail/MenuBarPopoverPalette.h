#pragma once
// The popover's colours, taken from the current player theme so that it matches the floating player. A
// system-matched theme draws with the desktop's colours instead of the theme's.

#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <QColor>
#include <QVariantMap>

namespace vz {

struct ReadNowSystemPalette;

struct MenuBarPopoverPalette {
    ReadNowPopoverAppearance appearance;

    static MenuBarPopoverPalette forTheme(ReadNowBarTheme theme)
    {
        return {readNowBarTheme::popoverAppearance(theme)};
    }
    bool isSystemMatched() const
    {
        return appearance.colorSource == ReadNowBarThemeColorSource::systemMatched;
    }
    // The stars: warning, else accent, whichever stays legible on both the background and the surface;
    // else the primary text. System-matched: the accent.
    ReadNowBarColor ratingColor() const;
    bool operator==(const MenuBarPopoverPalette&) const = default;
};

// Every colour the popover's views draw with, resolved against the desktop's palette.
struct MenuBarPopoverColors {
    QColor shellBackground, surface, primaryText, secondaryText, accent, rating;
    QColor selectionTint, outline, destructive;
    QColor muted;        // disabled and locked texts
    QColor disabledFill; // disabled rows and the locked selector
    QColor separator;
    bool systemMatched = false;

    static MenuBarPopoverColors resolve(const MenuBarPopoverPalette& palette,
                                        const ReadNowSystemPalette& system);
    // For the views: one entry per field, by its name.
    QVariantMap toVariantMap() const;
};

} // namespace vz
