#pragma once
// The normaliser's compiled patterns. The constant ones are compiled once per process on first use; the
// ones that embed a language's currency symbols once per word set. Both are immutable afterwards, so
// matching from several normaliser instances at once is safe.

#include "platform/unicode/Unicode.h"
#include "voice-language/SpeechTextLocalization.h"

#include <QString>
#include <memory>
#include <optional>

namespace vz::detail {

inline constexpr char16_t kShortSlashDateCues[] = u"on|by|dated|due|before|after|until";
inline constexpr char16_t kContextualYearCues[] = u"in|since|until|before|after|during|from";
inline constexpr char16_t kFractionDenominators[] = u"2|3|4|5|6|7|8|9|10|16";
inline constexpr char16_t kFractionGlyphs[] = u"¼½¾⅐⅑⅒⅓⅔⅕⅖⅗⅘⅙⅚⅛⅜⅝⅞";

struct NormalizerPatterns {
    using Regex = unicode::Regex;

    Regex codeSpan, hyphenatedIdentifierBody, localeNumber, listItem, spaceRuns, spaceBeforePeriod,
        spaceBeforeComma;
    Regex url, urlScheme, technicalNumber, email, commandLineFlag, mention, phoneParenthesized, phoneSeparated,
        slashDate, cuedShortDate, monthNameDate, contextualYear, meridiemClockRange, meridiemHourRange, clockRange,
        meridiemHour, meridiemClock;
    Regex feetAndInches, dimensionsWithUnit, dimensions, fullwidthYen, percentRange, degreeRange, unitRange,
        durationRange, mixedFraction, slashFraction, mixedGlyphFraction, glyphFraction, percent, degrees,
        unitQuantity, ordinal, chapter, leadingDotDecimal, decimal, groupedInteger;

    static const NormalizerPatterns& shared();
};

// Patterns built around the currency symbols and codes of one word set.
struct CurrencyPatterns {
    using Regex = unicode::Regex;

    std::optional<Regex> codeBeforeNumber, codeAfterNumber; // absent when no code has words
    std::optional<Regex> currencyRange, trailingSymbolCurrencyRange, groupedAmount, flexibleAmount,
        trailingSymbolAmount;

    // Keyed by the word set's locale identifier.
    static std::shared_ptr<const CurrencyPatterns> forLocalization(const SpeechTextLocalization& localization,
                                                                   const QString& symbolClass,
                                                                   const QString& dotDecimalClass,
                                                                   const QString& flexibleClass,
                                                                   const QString& codeList);
};

// One pass: every match of the pass's input replaced, last to first, by the handler's text. The handler
// receives the match and the pass's input.
template <typename Handler>
QString replacingMatches(const unicode::Regex& regex, const QString& input, Handler&& handler)
{
    return regex.replace(input, [&](const unicode::RegexMatch& m) { return handler(m, input); });
}

} // namespace vz::detail
