/*
 * Turns the player's theme presentation into a recipe for its popovers, or into nothing when the
 * platform's own look applies.
 */
#include "Vevozozu/player-chrome/ReadNowThemedPopoverPalette.h"

namespace vz {

std::optional<ReadNowThemedPopoverChromeRecipe>
readNowThemedPopoverChrome(const ReadNowThemePresentation& presentation)
{
    if (presentation.isPlatformNative)
        return std::nullopt;
    // Colours that follow the system leave light or dark open, so that popover inherits its
    // appearance; any other source forces the light scheme.
    const bool systemMatched = presentation.colorSource == ReadNowBarThemeColorSource::systemMatched;
    return ReadNowThemedPopoverChromeRecipe{{presentation.appearance, presentation.colorSource},
                                            !systemMatched,
                                            systemMatched
                                                ? ReadNowPopoverChromeAppearanceSource::inherited
                                                : ReadNowPopoverChromeAppearanceSource::applicationEffective};
}

} // namespace vz
