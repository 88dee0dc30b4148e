/*
 * Declares the rules that rewrite written numbers as words. The normalize methods work on a whole
 * text, either returning a rewritten QString or changing a PassText in place. The spoken methods
 * work on one match and return the words for it. An object holds nothing but references to the
 * word set and the money rules, and all its methods are const.
 */
#pragma once
// The rules on measurements, ranges, fractions, percents, degrees, units, ordinals, chapters, decimals
// and plain integers, with the spoken forms of their matches. Ranges of money are the money rules'.

#include "Vevozozu/text-preparation/detail/NormalizerMatchText.h"
#include "Vevozozu/text-preparation/detail/NormalizerMoneyRules.h"
#include "Vevozozu/text-preparation/detail/NormalizerWords.h"

namespace vz {

// Neither the words nor the money rules are owned or copied here, so both must outlive the object.
class NormalizerNumberRules {
public:
    // Takes both by const reference, to which a temporary would also bind; one passed here would
    // be gone once the full expression ends, leaving the stored reference dangling.
    NormalizerNumberRules(const NormalizerWords& words, const NormalizerMoneyRules& money)
        : m_words(words), m_money(money)
    {
    }

    // Each rule on a text of its own, and on the text being rewritten.
    QString normalizeDimensions(const QString& text) const;
    QString normalizeRanges(const QString& text) const;
    QString normalizeFractions(const QString& text) const;
    QString normalizePercents(const QString& text) const;
    QString normalizeDegrees(const QString& text) const;
    QString normalizeUnitQuantities(const QString& text) const;
    QString normalizeOrdinals(const QString& text) const;
    QString normalizeChapterNumbers(const QString& text) const;
    QString normalizeLeadingDotDecimals(const QString& text) const;
    QString normalizeDecimals(const QString& text) const;
    QString normalizeGroupedIntegers(const QString& text) const;
    // The argument type picks the overload: with a PassText the result is left in the argument and
    // nothing is returned, while the QString form leaves its argument alone and its return value
    // must be used.
    void normalizeDimensions(detail::PassText& text) const;
    void normalizeRanges(detail::PassText& text) const;
    void normalizeFractions(detail::PassText& text) const;
    void normalizePercents(detail::PassText& text) const;
    void normalizeDegrees(detail::PassText& text) const;
    void normalizeUnitQuantities(detail::PassText& text) const;
    void normalizeOrdinals(detail::PassText& text) const;
    void normalizeChapterNumbers(detail::PassText& text) const;
    void normalizeLeadingDotDecimals(detail::PassText& text) const;
    void normalizeDecimals(detail::PassText& text) const;
    void normalizeGroupedIntegers(detail::PassText& text) const;

    // A match holds positions in the text it was found in, so pass that same text, not one
    // rewritten since, or the groups would be cut from the wrong places.
    QString spokenDecimal(const TextMatch& match, const QString& text) const;
    QString spokenLeadingDotDecimal(const TextMatch& match, const QString& text) const;
    QString spokenPercent(const TextMatch& match, const QString& text) const;
    QString spokenPercentRange(const TextMatch& match, const QString& text) const;
    QString spokenDegrees(const TextMatch& match, const QString& text) const;
    QString spokenDegreeRange(const TextMatch& match, const QString& text) const;
    QString spokenMixedFraction(const TextMatch& match, const QString& text) const;
    QString spokenSlashFraction(const TextMatch& match, const QString& text) const;
    QString spokenMixedGlyphFraction(const TextMatch& match, const QString& text) const;
    QString spokenGlyphFraction(const TextMatch& match, const QString& text) const;
    QString spokenOrdinal(const TextMatch& match, const QString& text) const;
    QString spokenChapter(const TextMatch& match, const QString& text) const;
    QString spokenGroupedInteger(const TextMatch& match, const QString& text) const;
    QString spokenUnitQuantity(const TextMatch& match, const QString& text) const;
    QString spokenUnitRange(const TextMatch& match, const QString& text) const;
    QString spokenFeetAndInches(const TextMatch& match, const QString& text) const;
    QString spokenDimensionsWithUnit(const TextMatch& match, const QString& text) const;
    QString spokenDimensions(const TextMatch& match, const QString& text) const;

private:
    const NormalizerWords& m_words;
    const NormalizerMoneyRules& m_money;
};

} // namespace vz
