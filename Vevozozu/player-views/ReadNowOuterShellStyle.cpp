/*
 * Builds the fill and edge layers of a card from style enums and turns raw settings into bounded
 * numbers and label text. light() and dark() return unscaled recipes by value, and scaled()
 * derives a stronger or weaker copy from them. Strength is expected to pass through
 * normalisedFinishStrength() first, because scaled() bounds the resulting opacities but not its
 * factor. No function here keeps state, so calls can come in any order.
 */
#include "Vevozozu/player-views/ReadNowOuterShellStyle.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vz {
namespace {

using Stop = ReadNowOuterShellGradientStop;
using Tone = Stop::Tone;
using Edge = ReadNowOuterShellEdge;

Stop black(double opacity, double location)
{
    return {Tone::black, opacity, location};
}
Stop white(double opacity, double location)
{
    return {Tone::white, opacity, location};
}
Edge gradientEdge(std::vector<Stop> stops)
{
    return {Edge::Kind::gradient, 0, std::move(stops)};
}
Edge solidEdge(double opacity)
{
    return {Edge::Kind::solidWhite, opacity, {}};
}

double capped(double opacity, double strength)
{
    // Only the upper end is limited: 0.233 at strength 1.8 gives about 0.419, while 0.7 at 1.8
    // would be 1.26 and becomes 1.
    return std::min(opacity * strength, 1.0);
}

} // namespace

ReadNowOuterShellStyle ReadNowOuterShellStyle::light(ReadNowOuterStyle style)
{
    switch (style) {
    case ReadNowOuterStyle::plain:
        return {};
    case ReadNowOuterStyle::depth:
        return {{black(0, 0), black(0.183, 1)}, std::nullopt};
    case ReadNowOuterStyle::glass:
        return {{black(0, 0), black(0.233, 1)}, gradientEdge({black(0, 0), black(0.233, 1)})};
    case ReadNowOuterStyle::glassFineRim:
        return {{black(0, 0), black(0.15, 1)}, gradientEdge({black(0, 0), black(0.133, 1)})};
    case ReadNowOuterStyle::sheenDiffused:
        return {{black(0, 0), black(0.067, 0.5), black(0.133, 1)}, std::nullopt};
    case ReadNowOuterStyle::satin:
        // Two zero stops hold the wash fully clear up to 0.45, so the darkening starts there and
        // not at location 0.
        return {{black(0, 0), black(0, 0.45), black(0.114, 1)}, std::nullopt};
    }
    // Reached only by a value outside the handled enumerators; the result is then the same as for
    // plain, with no stops and no edge.
    return {};
}

ReadNowOuterShellStyle ReadNowOuterShellStyle::dark(ReadNowOuterStyle style)
{
    switch (style) {
    case ReadNowOuterStyle::plain:
        return {};
    case ReadNowOuterStyle::depth:
        return {{white(0.07, 0), white(0, 1)}, std::nullopt};
    case ReadNowOuterStyle::glass:
        return {{white(0.11, 0), white(0, 1)}, solidEdge(0.07)};
    case ReadNowOuterStyle::glassFineRim:
        return {{white(0.074, 0), white(0, 1)}, solidEdge(0.028)};
    case ReadNowOuterStyle::sheenDiffused:
        return {{white(0.04, 0), white(0.018, 0.5), white(0, 1)}, std::nullopt};
    case ReadNowOuterStyle::satin:
        // The wash changes tone on the way: white fades out by the middle, then black fades in to
        // 0.038. The middle stop has zero opacity, which keeps the two tones apart.
        return {{white(0.047, 0), white(0, 0.5), black(0.038, 1)}, std::nullopt};
    }
    return {};
}

ReadNowOuterShellStyle ReadNowOuterShellStyle::scaled(double strength) const
{
    ReadNowOuterShellStyle result = *this;
    for (Stop& stop : result.fillStops)
        stop.opacity = capped(stop.opacity, strength);
    if (result.edge) {
        // Both forms of edge are scaled without looking at kind. The field a kind does not use is
        // 0 or empty in these recipes, so scaling it changes nothing.
        result.edge->opacity = capped(result.edge->opacity, strength);
        for (Stop& stop : result.edge->stops)
            stop.opacity = capped(stop.opacity, strength);
    }
    return result;
}

ReadNowOverlayEdgeOutlineRecipe ReadNowOverlayEdgeOutlineRecipe::forStyle(ReadNowOverlayBarOutlineStyle style)
{
    switch (style) {
    case ReadNowOverlayBarOutlineStyle::standard:
        return {1, 0.35, std::nullopt};
    case ReadNowOverlayBarOutlineStyle::medium:
        return {2, 0.35, std::nullopt};
    case ReadNowOverlayBarOutlineStyle::thick:
        return {3, 0.35, std::nullopt};
    case ReadNowOverlayBarOutlineStyle::heavy:
        return {4, 0.35, std::nullopt};
    case ReadNowOverlayBarOutlineStyle::quiet:
        return {1, 0.18, 0.3};
    case ReadNowOverlayBarOutlineStyle::none:
        return {0, 0, std::nullopt};
    }
    // The empty braces take the member defaults, width 1 and opacity 0.35, so an unhandled value
    // is outlined like standard and not like none.
    return {};
}

double ReadNowOverlayEdgeOutlineRecipe::opacity(double cardOpacity) const
{
    // Below 0.7 the outline moves linearly from baseOpacity to the maximum, which it reaches at
    // 0.1. For quiet on a 0.4 card, (0.7 - 0.4) / 0.6 is 0.5, and half of the 0.12 difference
    // added to 0.18 gives 0.24. Recipes without a maximum keep baseOpacity on every card.
    if (cardOpacity < 0.7 && lowShellOpacityMaximum)
        return baseOpacity +
               (0.7 - std::max(cardOpacity, 0.1)) / 0.6 * (*lowShellOpacityMaximum - baseOpacity);
    return baseOpacity;
}

namespace readNowCard {

double fillOpacity(double barBackgroundOpacity)
{
    // std::clamp would hand NaN straight back, so non-finite input is caught before it.
    if (!std::isfinite(barBackgroundOpacity))
        return 1;
    return std::clamp(barBackgroundOpacity, 0.1, 1.0);
}

double normalisedFinishStrength(double strength)
{
    if (!std::isfinite(strength))
        return 1;
    // Rounding comes before the clamp, so the limits hold exactly: 1.26 becomes 1.3, and 1.84
    // rounds to 1.8.
    return std::clamp(std::round(strength * 10) / 10, 0.6, 1.8);
}

double backdropTintOpacity(double blur)
{
    // Positive infinity also ends here and gives no tint, although the cap below would have turned
    // it into 0.6.
    if (!std::isfinite(blur) || blur <= 0)
        return 0;
    return std::min(blur, 1.0) * 0.6;
}

} // namespace readNowCard

QString backgroundBlurLabel(double value)
{
    // NaN fails this comparison and goes on to the non-finite case; negative infinity passes it
    // and reads "Off".
    if (value <= 0)
        return QStringLiteral("Off");
    long percent = 0;
    // std::lround has no usable result for a non-finite value, so such input gets a fixed 20.
    // Values above 0.6 all read 60%, so 0.8 shows the same label as 0.6.
    if (!std::isfinite(value))
        percent = 20;
    else if (value > 0.6)
        percent = 60;
    else
        percent = std::lround(value * 100);
    return QString::number(percent) + QLatin1Char('%');
}

QString finishStrengthLabel(double strength)
{
    // The strength is normalised again so that the label shows the number the drawing uses: 1.26
    // reads 1.3 with a multiplication sign. QLocale supplies the user's decimal separator.
    return QLocale().toString(readNowCard::normalisedFinishStrength(strength), 'f', 1) + QChar(0x00D7);
}

} // namespace vz
