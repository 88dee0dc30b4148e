/*
 * Works out which window and size buttons a player presentation shows, what each says and what a
 * press on a size button leads to. The free functions hold the rules, and all size steps go
 * through one ordered table. The QML singleton at the end turns raw names into enums, calls those
 * functions and packs the results into lists and maps. Nothing is stored between calls, so the
 * view passes its current presentation each time.
 */
#include "Vevozozu/player-chrome/controls/ReadNowOverlayPresentationControls.h"

#include <array>
#include <cmath>

namespace vz {
namespace {

using P = ReadNowOverlayIdlePresentation;
using Recipe = ReadNowOverlayPresentationControlRecipe;

// Smallest to largest. Both stepping functions read this order, while the capsules name its two
// ends themselves, so a change here must be carried over there.
constexpr std::array<P, 3> sizeOrder{P::iconPill, P::miniStrip, P::hugeReading};

// Finds the presentation's place in the order and moves by `step`; past either end, or for a value
// not in the table, there is no neighbour.
std::optional<P> neighbour(P presentation, int step)
{
    for (size_t i = 0; i < sizeOrder.size(); ++i) {
        if (sizeOrder[i] != presentation)
            continue;
        // Signed, so that one step down from index 0 gives -1 and fails the range check instead of
        // wrapping round.
        const auto j = qsizetype(i) + step;
        if (j < 0 || j >= qsizetype(sizeOrder.size()))
            return std::nullopt;
        return sizeOrder[size_t(j)];
    }
    return std::nullopt;
}

// The names QML sees. "bigger" is the recipe's name, although its diagnostic token and request
// source say "larger".
const char* recipeName(Recipe recipe)
{
    switch (recipe) {
    case Recipe::close:
        return "close";
    case Recipe::minimize:
        return "minimize";
    case Recipe::smaller:
        return "smaller";
    case Recipe::bigger:
        return "bigger";
    }
    return "close";
}

// Compares with recipeName() so that both directions share one spelling. A new recipe must join
// this list too, or its name is not recognised.
std::optional<Recipe> recipeNamed(const QString& name)
{
    for (Recipe recipe : {Recipe::close, Recipe::minimize, Recipe::smaller, Recipe::bigger})
        if (name == QLatin1String(recipeName(recipe)))
            return recipe;
    return std::nullopt;
}

// The recipe travels as its name, so the view can hand it straight back to request().
QVariantMap toVariant(const ReadNowOverlayPresentationControlButtonSpec& button)
{
    return {{QStringLiteral("recipe"), QString::fromLatin1(recipeName(button.recipe))},
            {QStringLiteral("symbol"), button.symbol},
            {QStringLiteral("diagnosticToken"), button.diagnosticToken},
            {QStringLiteral("label"), button.label},
            {QStringLiteral("help"), button.help},
            {QStringLiteral("isEnabled"), button.isEnabled}};
}

} // namespace

// These titles also end up in the Minimize label and in the "Show …" help of the size buttons.
QString readNowOverlayPresentationTitle(P presentation)
{
    switch (presentation) {
    case P::hugeReading:
        return QStringLiteral("Diva Vazovud View");
    case P::miniStrip:
        return QStringLiteral("Mini Strip");
    case P::iconPill:
        return QStringLiteral("Icon Pill");
    }
    return {};
}

std::optional<P> readNowOverlayNextSmallerPresentation(P presentation)
{
    return neighbour(presentation, -1);
}
std::optional<P> readNowOverlayNextLargerPresentation(P presentation)
{
    return neighbour(presentation, 1);
}

// The token starts with the presentation's raw name, so the same button has a different token in
// each player size.
ReadNowOverlayPresentationControlButtonSpec readNowOverlayPresentationControlButton(Recipe recipe,
                                                                                    P presentation)
{
    const QString token = rawValue(presentation) + QLatin1Char('.');
    switch (recipe) {
    case Recipe::close:
        return {recipe, QStringLiteral("xmark"), token + QStringLiteral("close"),
                // Its name says it too, not only its tooltip: unlike Minimize, Close pauses the read.
                QStringLiteral("Close player and pause reading"),
                QStringLiteral("Close player and pause reading"), true};
    case Recipe::minimize: {
        const QString label = QStringLiteral("Minimize ") + readNowOverlayPresentationTitle(presentation);
        return {recipe, QStringLiteral("minus"), token + QStringLiteral("minimize"), label, label, true};
    }
    case Recipe::smaller: {
        // The label stays the same while the help names the size a press leads to: from
        // hugeReading it is "Show Mini Strip". Without a smaller size the button is disabled.
        const auto target = readNowOverlayNextSmallerPresentation(presentation);
        return {recipe,
                QStringLiteral("arrow.down.right.and.arrow.up.left"),
                token + QStringLiteral("smaller"),
                QStringLiteral("Smaller player"),
                target ? QStringLiteral("Show ") + readNowOverlayPresentationTitle(*target)
                       : QStringLiteral("Smallest player"),
                target.has_value()};
    }
    case Recipe::bigger: {
        const auto target = readNowOverlayNextLargerPresentation(presentation);
        return {recipe,
                QStringLiteral("arrow.up.left.and.arrow.down.right"),
                token + QStringLiteral("larger"),
                QStringLiteral("Bigger player"),
                target ? QStringLiteral("Show ") + readNowOverlayPresentationTitle(*target)
                       : QStringLiteral("Largest player"),
                target.has_value()};
    }
    }
    return {};
}

// Close and Minimize are there for each presentation. A size button without a neighbour is left
// out rather than shown disabled, so iconPill offers only Bigger, hugeReading only Smaller, and
// miniStrip both.
ReadNowOverlayPresentationControlCapsules readNowOverlayPresentationControlCapsules(P presentation)
{
    ReadNowOverlayPresentationControlCapsules capsules;
    for (Recipe recipe : {Recipe::close, Recipe::minimize})
        capsules.windowButtons.append(readNowOverlayPresentationControlButton(recipe, presentation));
    if (presentation != P::iconPill)
        capsules.sizeButtons.append(readNowOverlayPresentationControlButton(Recipe::smaller, presentation));
    if (presentation != P::hugeReading)
        capsules.sizeButtons.append(readNowOverlayPresentationControlButton(Recipe::bigger, presentation));
    return capsules;
}

std::optional<ReadNowOverlayPresentationRequest> readNowOverlayPresentationControlRequest(Recipe recipe,
                                                                                          P presentation)
{
    // A missing neighbour falls through to the empty result at the end, the same as close and
    // minimize.
    if (recipe == Recipe::smaller)
        if (const auto target = readNowOverlayNextSmallerPresentation(presentation))
            return ReadNowOverlayPresentationRequest{*target, QStringLiteral("smaller_player")};
    if (recipe == Recipe::bigger)
        if (const auto target = readNowOverlayNextLargerPresentation(presentation))
            return ReadNowOverlayPresentationRequest{*target, QStringLiteral("larger_player")};
    return std::nullopt;
}

double readNowOverlayPresentationControlCapsuleFillOpacity(double shellOpacity)
{
    // Must come before the comparisons: NaN would pass the next check unnoticed and spoil the
    // result. Infinity of either sign gets the full fill as well.
    if (!std::isfinite(shellOpacity))
        return 0.72;
    if (shellOpacity <= 0)
        return 0.144;
    // Maps 0 to 1 onto 0.2 to 1, then scales by the full fill of 0.72. A shell at 0.5 gives 0.6 *
    // 0.72 = 0.432; towards 0 it meets the 0.144 returned above without a jump.
    return (std::min(shellOpacity, 1.0) * 0.8 + 0.2) * 0.72;
}

ReadNowOverlayPresentationControlClusterMeasures
readNowOverlayPresentationControlClusterMeasures(ReadNowOverlayPresentationControlClusterDensity density)
{
    // The numbers follow the field order of the struct: hit diameter, spacing, padding, height.
    // Reordering the fields would swap them silently.
    if (density == ReadNowOverlayPresentationControlClusterDensity::iconPill)
        return {19, 1, 0, 22};
    return {24, 8, 2, 28};
}

QVariantList ReadNowOverlayPresentationControls::capsules(const QString& presentation) const
{
    // An unknown name gives an empty list, not two empty capsules, so a caller must not count on
    // two entries.
    const auto value = fromRawValue<P>(presentation);
    if (!value)
        return {};
    const auto capsules = readNowOverlayPresentationControlCapsules(*value);
    QVariantList windowButtons, sizeButtons;
    for (const auto& button : capsules.windowButtons)
        windowButtons.append(toVariant(button));
    for (const auto& button : capsules.sizeButtons)
        sizeButtons.append(toVariant(button));
    // Each list is wrapped in its own QVariant, which keeps the two capsules apart as nested
    // lists.
    return {QVariant(windowButtons), QVariant(sizeButtons)};
}

QVariantMap ReadNowOverlayPresentationControls::request(const QString& recipe,
                                                        const QString& presentation) const
{
    const auto r = recipeNamed(recipe);
    const auto p = fromRawValue<P>(presentation);
    // An unknown name ends like a press that does nothing: the caller cannot tell the two apart.
    if (!r || !p)
        return {};
    const auto request = readNowOverlayPresentationControlRequest(*r, *p);
    if (!request)
        return {};
    return {{QStringLiteral("presentation"), rawValue(request->presentation)},
            {QStringLiteral("source"), request->source}};
}

QVariantMap ReadNowOverlayPresentationControls::measures(const QString& density) const
{
    // Any name other than "iconPill" gets the standard measures, unlike capsules() and request(),
    // which return nothing for a name they don't know.
    const auto m = readNowOverlayPresentationControlClusterMeasures(
        density == QLatin1String("iconPill") ? ReadNowOverlayPresentationControlClusterDensity::iconPill
                                             : ReadNowOverlayPresentationControlClusterDensity::standard);
    return {{QStringLiteral("hitDiameter"), m.hitDiameter},
            {QStringLiteral("capsuleSpacing"), m.capsuleSpacing},
            {QStringLiteral("capsulePadding"), m.capsulePadding},
            {QStringLiteral("capsuleHeight"), m.capsuleHeight}};
}

} // namespace vz
