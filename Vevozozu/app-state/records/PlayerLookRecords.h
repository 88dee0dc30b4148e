#pragma once
// The choices of the player's and the status item's look and behaviour, stored by case name, and the
// title each choice shows in the settings, its pickers and the confirmation line.

#include "Vevozozu/app-state/records/RawValues.h"

namespace vz {

enum class MenuBarStatusIcon {
    waveformAndPerson,
    waveformAndMic,
    speakerWave,
    waveform,
    bookClosed,
    textQuote,
    headphones
};
template <> struct RawValues<MenuBarStatusIcon> {
    using E = MenuBarStatusIcon;
    static constexpr RawValueList<E, 7> names{{VZ_RAW_CASE(E, waveformAndPerson),
                                               VZ_RAW_CASE(E, waveformAndMic), VZ_RAW_CASE(E, speakerWave),
                                               VZ_RAW_CASE(E, waveform), VZ_RAW_CASE(E, bookClosed),
                                               VZ_RAW_CASE(E, textQuote), VZ_RAW_CASE(E, headphones)}};
};

enum class MenuBarStatusIconColor {
    macOSDefaults,
    blue,
    purple,
    pink,
    red,
    orange,
    yellow,
    green,
    graphite,
    darkPurple
};
template <> struct RawValues<MenuBarStatusIconColor> {
    using E = MenuBarStatusIconColor;
    static constexpr RawValueList<E, 10> names{
        {VZ_RAW_CASE(E, macOSDefaults), VZ_RAW_CASE(E, blue), VZ_RAW_CASE(E, purple), VZ_RAW_CASE(E, pink),
         VZ_RAW_CASE(E, red), VZ_RAW_CASE(E, orange), VZ_RAW_CASE(E, yellow), VZ_RAW_CASE(E, green),
         VZ_RAW_CASE(E, graphite), VZ_RAW_CASE(E, darkPurple)}};
};

enum class ReadNowOverlayDefaultSize { hugeReading, miniStrip, iconPill };
template <> struct RawValues<ReadNowOverlayDefaultSize> {
    using E = ReadNowOverlayDefaultSize;
    static constexpr RawValueList<E, 3> names{
        {VZ_RAW_CASE(E, hugeReading), VZ_RAW_CASE(E, miniStrip), VZ_RAW_CASE(E, iconPill)}};
};

enum class ReadNowOverlayExpansionMode { hover, button };
template <> struct RawValues<ReadNowOverlayExpansionMode> {
    using E = ReadNowOverlayExpansionMode;
    static constexpr RawValueList<E, 2> names{{VZ_RAW_CASE(E, hover), VZ_RAW_CASE(E, button)}};
};

enum class ReadNowOverlaySizeTransitionEffect { standard, accentPulse };
template <> struct RawValues<ReadNowOverlaySizeTransitionEffect> {
    using E = ReadNowOverlaySizeTransitionEffect;
    static constexpr RawValueList<E, 2> names{{VZ_RAW_CASE(E, standard), VZ_RAW_CASE(E, accentPulse)}};
};

enum class ReadNowOverlayBarOutlineStyle { standard, medium, thick, heavy, quiet, none };
template <> struct RawValues<ReadNowOverlayBarOutlineStyle> {
    using E = ReadNowOverlayBarOutlineStyle;
    static constexpr RawValueList<E, 6> names{{VZ_RAW_CASE(E, standard), VZ_RAW_CASE(E, medium),
                                               VZ_RAW_CASE(E, thick), VZ_RAW_CASE(E, heavy),
                                               VZ_RAW_CASE(E, quiet), VZ_RAW_CASE(E, none)}};
};

enum class ReadNowBarTheme {
    macOSPlain,
    minimalBlack,
    macLight,
    macDark,
    orvelsTheme,
    hearth,
    ocean,
    plum,
    paper,
    sepiaInk,
    pinkBunny,
    forest
};
template <> struct RawValues<ReadNowBarTheme> {
    using E = ReadNowBarTheme;
    static constexpr RawValueList<E, 12> names{
        {VZ_RAW_CASE(E, macOSPlain), VZ_RAW_CASE(E, minimalBlack), VZ_RAW_CASE(E, macLight),
         VZ_RAW_CASE(E, macDark), VZ_RAW_CASE(E, orvelsTheme), VZ_RAW_CASE(E, hearth), VZ_RAW_CASE(E, ocean),
         VZ_RAW_CASE(E, plum), VZ_RAW_CASE(E, paper), VZ_RAW_CASE(E, sepiaInk), VZ_RAW_CASE(E, pinkBunny),
         VZ_RAW_CASE(E, forest)}};
};

enum class ReadNowOuterStyle { plain, depth, glass, glassFineRim, sheenDiffused, satin };
template <> struct RawValues<ReadNowOuterStyle> {
    using E = ReadNowOuterStyle;
    static constexpr RawValueList<E, 6> names{{VZ_RAW_CASE(E, plain), VZ_RAW_CASE(E, depth),
                                               VZ_RAW_CASE(E, glass), VZ_RAW_CASE(E, glassFineRim),
                                               VZ_RAW_CASE(E, sheenDiffused), VZ_RAW_CASE(E, satin)}};
};

QString title(MenuBarStatusIcon icon);
QString title(MenuBarStatusIconColor color);
QString title(ReadNowOverlayDefaultSize size);
QString title(ReadNowOverlayExpansionMode mode);
QString title(ReadNowOverlaySizeTransitionEffect effect);
QString title(ReadNowOverlayBarOutlineStyle style);
QString title(ReadNowBarTheme theme);
QString title(ReadNowOuterStyle style); // depth is "Sheen"

} // namespace vz
