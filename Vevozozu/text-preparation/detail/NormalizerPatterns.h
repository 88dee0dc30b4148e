#pragma once
// The normaliser's compiled patterns. The constant ones are compiled once per process on first use; the
// ones that embed a language's currency symbols once per word set. Both are immutable afterwards, so
// matching from several normaliser instances at once is safe.

#include "Vevozozu/text-preparation/detail/PassRegex.h"
#include "platform/unicode/Unicode.h"
#include "voice-language/SpeechTextLocalization.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace vz::detail {

// ICU's \s, the White_Space property: tab to carriage return, U+0085 and the separators.
inline bool isRegexSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    const auto cat = c.category();
    return u == 0x85 || cat == QChar::Separator_Space || cat == QChar::Separator_Line ||
           cat == QChar::Separator_Paragraph;
}

inline constexpr char16_t kShortSlashDateCues[] = u"on|by|dated|due|before|after|until";
inline constexpr char16_t kContextualYearCues[] = u"in|since|until|before|after|during|from";
inline constexpr char16_t kFractionDenominators[] = u"2|3|4|5|6|7|8|9|10|16";
inline constexpr char16_t kFractionGlyphs[] = u"¼½¾⅐⅑⅒⅓⅔⅕⅖⅗⅘⅙⅚⅛⅜⅝⅞";

// The patterns by kind; NormalizerPatterns holds every group, so a pass names its pattern directly.
struct LiteralAndSpacingPatterns {
    PassRegex codeSpan, hyphenatedIdentifierBody, localeNumber, listItem;
    PassRegex spaceRuns, spaceBeforePeriod, spaceBeforeComma;
};
struct WebAndContactPatterns {
    PassRegex url, urlScheme, technicalNumber, email, commandLineFlag, mention, phoneParenthesized,
        phoneSeparated;
};
struct DateAndTimePatterns {
    PassRegex slashDate, cuedShortDate, monthNameDate, contextualYear, meridiemClockRange, meridiemHourRange,
        clockRange, meridiemHour, meridiemClock;
};
struct MeasurePatterns {
    PassRegex feetAndInches, dimensionsWithUnit, dimensions, fullwidthYen, percentRange, degreeRange,
        unitRange, durationRange, percent, degrees, unitQuantity;
};
struct FractionPatterns {
    PassRegex mixedFraction, slashFraction, mixedGlyphFraction, glyphFraction;
};
struct PlainNumberPatterns {
    PassRegex ordinal, chapter, leadingDotDecimal, decimal, groupedInteger;
};

struct NormalizerPatterns : LiteralAndSpacingPatterns,
                            WebAndContactPatterns,
                            DateAndTimePatterns,
                            MeasurePatterns,
                            FractionPatterns,
                            PlainNumberPatterns {
    using Regex = PassRegex;

    static const NormalizerPatterns& shared();
    // Every pass pattern with its name, for checks that each finds what a plain search finds.
    std::vector<std::pair<const char*, const Regex*>> all() const;
};

// Patterns built around the currency symbols and codes of one word set.
struct CurrencyPatterns {
    using Regex = PassRegex;

    std::optional<Regex> codeBeforeNumber, codeAfterNumber; // absent when no code has words
    std::optional<Regex> currencyRange, trailingSymbolCurrencyRange, groupedAmount, flexibleAmount,
        trailingSymbolAmount;

    std::vector<std::pair<const char*, const Regex*>> all() const;

    // Keyed by the word set's locale identifier.
    static std::shared_ptr<const CurrencyPatterns>
    forLocalization(const SpeechTextLocalization& localization, const QString& symbolClass,
                    const QString& dotDecimalClass, const QString& flexibleClass, const QString& codeList);
};

// One pass: every match of the pass's input replaced by the handler's text, inserted literally. The
// handler receives the match and the pass's input, never a partly rewritten text, so the result is the
// same as replacing from the last match to the first; it is assembled front to back in one buffer so
// that a text with many matches stays linear.
template <typename Pattern, typename Handler>
QString replacingMatches(const Pattern& regex, const QString& input, Handler&& handler)
{
    const auto found = regex.matches(input);
    if (found.empty())
        return input;
    std::vector<QString> replacements(found.size());
    qsizetype size = input.size();
    for (size_t i = found.size(); i-- > 0;) {
        replacements[i] = handler(found[i], input);
        size += replacements[i].size() - found[i].range().length;
    }
    QString out(size, Qt::Uninitialized);
    spliceMatches(input.constData(), input.size(), found, replacements, out.data());
    return out;
}

} // namespace vz::detail
