/*
 * Turns a theme's popover appearance into the concrete colours the views draw with. resolve()
 * takes one of two paths: a system-matched palette reads the desktop's colours, and any other
 * converts the theme's own through readNowColor. The views then get the result as a map keyed by
 * name.
 */
#include "Vevozozu/menu-bar/detail/MenuBarPopoverPalette.h"

#include "Vevozozu/player-views/ReadNowThemeColors.h"

namespace vz {

ReadNowBarColor MenuBarPopoverPalette::ratingColor() const
{
    // Decided before the legibility choice, so the appearance's own colours play no part in a
    // system-matched rating.
    if (isSystemMatched())
        return ReadNowBarColor::system(ReadNowBarColor::Token::macOSAccent);
    return readNowRatingColor(appearance.warning, appearance.accent, appearance.primaryText,
                              appearance.shellBackground, appearance.surface);
}

MenuBarPopoverColors MenuBarPopoverColors::resolve(const MenuBarPopoverPalette& palette,
                                                   const ReadNowSystemPalette& system)
{
    const ReadNowPopoverAppearance& a = palette.appearance;
    const auto color = [&](const ReadNowBarColor& c) { return readNowColor(c, system); };
    MenuBarPopoverColors colors;
    colors.systemMatched = palette.isSystemMatched();
    // Set ahead of the branch because ratingColor() handles both kinds of theme itself; the early
    // return below relies on it.
    colors.rating = color(palette.ratingColor());
    if (colors.systemMatched) {
        // The desktop's window colour stands in for the regular material.
        colors.shellBackground = system.surface;
        // A faint tint of the text colour, so the surface stands out from the shell whether the
        // desktop is light or dark.
        colors.surface = readNowColorWithOpacity(system.primary, 0.07);
        colors.primaryText = system.primary;
        colors.secondaryText = system.secondary;
        colors.accent = system.accent;
        colors.selectionTint = system.accent;
        colors.outline = system.primary;
        colors.destructive = system.red;
        colors.muted = system.secondary;
        colors.disabledFill = readNowColorWithOpacity(system.secondary, 0.08);
        colors.separator = readNowColorWithOpacity(system.primary, 0.12);
        return colors;
    }
    colors.shellBackground = color(a.shellBackground);
    colors.surface = color(a.surface);
    colors.primaryText = color(a.primaryText);
    colors.secondaryText = color(a.secondaryText);
    colors.accent = color(a.accent);
    colors.selectionTint = color(a.selectionTint);
    colors.outline = color(a.outline);
    colors.destructive = color(a.destructive);
    // The last three derive from fields resolved just above and must stay after them: a QColor not
    // yet assigned is invalid. Muted is secondary text at 58 % here, while the system-matched path
    // uses the secondary colour as it is.
    colors.muted = readNowColorWithOpacity(colors.secondaryText, 0.58);
    colors.disabledFill = readNowColorWithOpacity(colors.primaryText, 0.05);
    colors.separator = readNowColorWithOpacity(colors.outline, 0.16);
    return colors;
}

QVariantMap MenuBarPopoverColors::toVariantMap() const
{
    // The keys are plain strings, so the compiler does not tie them to the fields. A renamed key
    // breaks the views that look it up, and a new field stays invisible to them until it has an
    // entry here. QVariantMap sorts by key, so the order of entries has no effect.
    return {{QStringLiteral("shellBackground"), shellBackground},
            {QStringLiteral("surface"), surface},
            {QStringLiteral("primaryText"), primaryText},
            {QStringLiteral("secondaryText"), secondaryText},
            {QStringLiteral("accent"), accent},
            {QStringLiteral("rating"), rating},
            {QStringLiteral("selectionTint"), selectionTint},
            {QStringLiteral("outline"), outline},
            {QStringLiteral("destructive"), destructive},
            {QStringLiteral("muted"), muted},
            {QStringLiteral("disabledFill"), disabledFill},
            {QStringLiteral("separator"), separator},
            {QStringLiteral("systemMatched"), systemMatched}};
}

} // namespace vz
