/*
 * Decides which theme role a voice's rating is drawn in and turns that role into a colour.
 * ratingColor goes through ratingRole, so the role and the colour cannot disagree; forTheme
 * supplies the palette both of them read.
 */
#include "Vevozozu/voice-picker/ReadVoiceToolbarPalette.h"

namespace vz {

ReadNowBarAppearanceRole ReadVoiceToolbarPalette::ratingRole() const
{
    const ReadNowBarAppearance& a = popoverPalette.appearance;
    const ReadNowBarColor chosen =
        readNowRatingColor(a.warning, a.accent, a.primaryText, a.barBackground, a.protectedSurface);
    // The helper returns a colour, so the role is recovered by comparing. Order settles ties: if
    // warning and accent are the same colour, the role is warning.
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
    // A theme without popover chrome has no palette, and the caller gets nullopt.
    if (!chrome)
        return std::nullopt;
    return ReadVoiceToolbarPalette{chrome->palette};
}

} // namespace vz
