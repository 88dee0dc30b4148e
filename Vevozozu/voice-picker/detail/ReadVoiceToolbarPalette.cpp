/*
 * Chooses the one colour that star-rating glyphs take and names its role for the views. forTheme
 * gives the popovers a palette only where the theme has popover chrome, while ofTheme builds one
 * for any theme. The role is worked out first, and both the colour and the role name come from it,
 * so the two agree.
 */
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarPalette.h"

namespace vz {

ReadNowBarAppearanceRole ReadVoiceToolbarPalette::ratingRole() const
{
    const ReadNowBarAppearance& a = popoverPalette.appearance;
    // The helper returns a bare colour, so the role is found again by comparing values, warning
    // first. If a theme gives warning and accent the same colour, the role is warning; a colour
    // matching neither counts as primary text.
    const ReadNowBarColor chosen =
        readNowRatingColor(a.warning, a.accent, a.primaryText, a.barBackground, a.protectedSurface);
    if (chosen == a.warning)
        return ReadNowBarAppearanceRole::warning;
    if (chosen == a.accent)
        return ReadNowBarAppearanceRole::accent;
    return ReadNowBarAppearanceRole::primaryText;
}

ReadNowBarColor ReadVoiceToolbarPalette::ratingColor() const
{
    return readNowBarAppearanceRole(popoverPalette.appearance, ratingRole());
}

std::optional<ReadVoiceToolbarPalette> ReadVoiceToolbarPalette::forTheme(ReadNowBarTheme theme)
{
    const auto chrome = readNowThemedPopoverChrome(readNowBarTheme::presentation(theme));
    if (!chrome)
        return std::nullopt;
    return ReadVoiceToolbarPalette{chrome->palette};
}

ReadVoiceToolbarPalette ReadVoiceToolbarPalette::ofTheme(ReadNowBarTheme theme)
{
    return {
        ReadNowThemedPopoverPalette{readNowBarTheme::appearance(theme), readNowBarTheme::colorSource(theme)}};
}

QString ReadVoiceToolbarPalette::popoverRatingRoleName(ReadNowBarTheme theme)
{
    const auto palette = forTheme(theme);
    return palette ? palette->ratingRoleName() : QStringLiteral("systemYellow");
}

QString ReadVoiceToolbarPalette::ratingRoleName() const
{
    switch (ratingRole()) {
    case ReadNowBarAppearanceRole::warning:
        return QStringLiteral("warning");
    case ReadNowBarAppearanceRole::accent:
        return QStringLiteral("accent");
    default:
        return QStringLiteral("primaryText");
    }
}

} // namespace vz
