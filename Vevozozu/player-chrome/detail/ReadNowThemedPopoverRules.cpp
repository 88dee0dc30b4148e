/*
 * Turns theme and interaction-style names from QML into plain maps. An unrecognised name is
 * answered rather than refused: a theme becomes the unthemed map, a style becomes the default one.
 * Both methods are const and keep no state between calls.
 */
#include "Vevozozu/player-chrome/detail/ReadNowThemedPopoverRules.h"

#include "Vevozozu/player-chrome/ReadNowThemedPopoverPalette.h"
#include "Vevozozu/player-chrome/detail/ReadNowThemedPopoverControls.h"

namespace vz {

QVariantMap ReadNowThemedPopoverRules::recipe(const QString& theme) const
{
    const auto value = fromRawValue<ReadNowBarTheme>(theme);
    // An unknown name and a known theme without popover chrome both end as an empty optional here,
    // so one check below covers both.
    const auto recipe =
        value ? readNowThemedPopoverChrome(readNowBarTheme::presentation(*value)) : std::nullopt;
    if (!recipe)
        return {{QStringLiteral("themed"), false}};
    return {{QStringLiteral("themed"), true},
            {QStringLiteral("forcesLightColorScheme"), recipe->forcesLightColorScheme},
            {QStringLiteral("surfaceIsMaterial"), recipe->palette.surfaceIsMaterial()},
            {QStringLiteral("appearanceSource"),
             recipe->appearanceSource == ReadNowPopoverChromeAppearanceSource::inherited
                 ? QStringLiteral("inherited")
                 : QStringLiteral("applicationEffective")}};
}

QVariantMap ReadNowThemedPopoverRules::focusPolicy(const QString& interactionStyle) const
{
    using S = ReadNowThemedActionListInteractionStyle;
    // The match is exact and case-sensitive; any other string, including an empty one, gets the
    // fully keyboard-accessible style.
    const S style = interactionStyle == QLatin1String("pointerOnly") ? S::pointerOnly
                    : interactionStyle == QLatin1String("keyboardAccessibleWithoutFocusEffect")
                        ? S::keyboardAccessibleWithoutFocusEffect
                        : S::keyboardAccessible;
    const auto policy = ReadNowThemedActionListFocusPolicy::forStyle(style);
    return {{QStringLiteral("focusable"), policy.focusable},
            {QStringLiteral("showsFocusEffect"), policy.showsFocusEffect}};
}

} // namespace vz
