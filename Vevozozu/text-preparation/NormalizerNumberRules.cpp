// Rules on measurements, currency, ranges, fractions, percents, degrees, units, ordinals, chapters,
// decimals and plain integers.

#include "Vevozozu/text-preparation/detail/SpeechTextNormalizerPrivate.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/PassText.h"
#include "voice-language/VoiceNumberSpeller.h"

namespace vz {

using namespace Qt::StringLiterals;
using detail::CurrencyPatterns;
using detail::NormalizerPatterns;
using detail::onOwnText;
using detail::PassText;

namespace {

bool isNumeric(QChar c)
{
    const auto cat = c.category();
    return cat == QChar::Number_DecimalDigit || cat == QChar::Number_Letter || cat == QChar::Number_Other;
}

QString codeList(const SpeechTextNormalizerPrivate& n)
{
    QStringList codes;
    for (const auto& [code, symbol] : SpeechTextNormalizerPrivate::currencySymbolsByCode())
        if (n.hasCurrencyWords(symbol))
            codes.append(code);
    return codes.join(u'|');
}

} // namespace

std::shared_ptr<const CurrencyPatterns> SpeechTextNormalizerPrivate::currencyPatternsOfWordSet() const
{
    return CurrencyPatterns::forLocalization(m_localization, currencySymbolPattern(),
                                             dotDecimalCurrencySymbolPattern(),
                                             flexibleCurrencySymbolPattern(), codeList(*this));
}

void SpeechTextNormalizerPrivate::normalizeDimensions(PassText& t) const
{
    const auto& p = NormalizerPatterns::shared();
    t.replace(p.feetAndInches,
              [this](const TextMatch& m, const QString& s) { return spokenFeetAndInches(m, s); });
    t.replace(p.dimensionsWithUnit,
              [this](const TextMatch& m, const QString& s) { return spokenDimensionsWithUnit(m, s); });
    t.replace(p.dimensions, [this](const TextMatch& m, const QString& s) { return spokenDimensions(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeCurrencyCodes(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().fullwidthYen,
              [](const TextMatch&, const QString&) { return u"¥"_s; });
    const auto& c = m_currencyPatterns;
    t.replace(c->codeBeforeNumber,
              [this](const TextMatch& m, const QString& s) { return currencySymbolForCode(m, s); });
    t.replace(c->codeAfterNumber,
              [this](const TextMatch& m, const QString& s) { return trailingCurrencySymbolForCode(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeRanges(PassText& t) const
{
    const auto& p = NormalizerPatterns::shared();
    const auto& c = m_currencyPatterns;
    t.replace(c->currencyRange,
              [this](const TextMatch& m, const QString& s) { return spokenCurrencyRange(m, s); });
    t.replace(c->trailingSymbolCurrencyRange, [this](const TextMatch& m, const QString& s) {
        return spokenTrailingSymbolCurrencyRange(m, s);
    });
    t.replace(p.percentRange,
              [this](const TextMatch& m, const QString& s) { return spokenPercentRange(m, s); });
    t.replace(p.degreeRange,
              [this](const TextMatch& m, const QString& s) { return spokenDegreeRange(m, s); });
    t.replace(p.unitRange, [this](const TextMatch& m, const QString& s) { return spokenUnitRange(m, s); });
    t.replace(p.durationRange,
              [this](const TextMatch& m, const QString& s) { return spokenUnitRange(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeFractions(PassText& t) const
{
    const auto& p = NormalizerPatterns::shared();
    t.replace(p.mixedFraction,
              [this](const TextMatch& m, const QString& s) { return spokenMixedFraction(m, s); });
    t.replace(p.slashFraction,
              [this](const TextMatch& m, const QString& s) { return spokenSlashFraction(m, s); });
    t.replace(p.mixedGlyphFraction,
              [this](const TextMatch& m, const QString& s) { return spokenMixedGlyphFraction(m, s); });
    t.replace(p.glyphFraction,
              [this](const TextMatch& m, const QString& s) { return spokenGlyphFraction(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeCurrencyAmounts(PassText& t) const
{
    const auto& c = m_currencyPatterns;
    t.replace(c->groupedAmount, [this](const TextMatch& m, const QString& s) {
        return groupedCurrencyAmountReplacement(m, s);
    });
    t.replace(c->flexibleAmount, [this](const TextMatch& m, const QString& s) {
        return flexibleCurrencyAmountReplacement(m, s);
    });
    t.replace(c->trailingSymbolAmount,
              [this](const TextMatch& m, const QString& s) { return spokenTrailingSymbolAmount(m, s); });
}

void SpeechTextNormalizerPrivate::normalizePercents(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().percent,
              [this](const TextMatch& m, const QString& s) { return spokenPercent(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeDegrees(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().degrees,
              [this](const TextMatch& m, const QString& s) { return spokenDegrees(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeUnitQuantities(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().unitQuantity,
              [this](const TextMatch& m, const QString& s) { return spokenUnitQuantity(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeOrdinals(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().ordinal,
              [this](const TextMatch& m, const QString& s) { return spokenOrdinal(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeChapterNumbers(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().chapter,
              [this](const TextMatch& m, const QString& s) { return spokenChapter(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeLeadingDotDecimals(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().leadingDotDecimal,
              [this](const TextMatch& m, const QString& s) { return spokenLeadingDotDecimal(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeDecimals(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().decimal,
              [this](const TextMatch& m, const QString& s) { return spokenDecimal(m, s); });
}

void SpeechTextNormalizerPrivate::normalizeGroupedIntegers(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().groupedInteger,
              [this](const TextMatch& m, const QString& s) { return spokenGroupedInteger(m, s); });
}

// The rules on a text of their own.

QString SpeechTextNormalizerPrivate::normalizeDimensions(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeDimensions(t); });
}
QString SpeechTextNormalizerPrivate::normalizeCurrencyCodes(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeCurrencyCodes(t); });
}
QString SpeechTextNormalizerPrivate::normalizeRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeRanges(t); });
}
QString SpeechTextNormalizerPrivate::normalizeFractions(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeFractions(t); });
}
QString SpeechTextNormalizerPrivate::normalizeCurrencyAmounts(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeCurrencyAmounts(t); });
}
QString SpeechTextNormalizerPrivate::normalizePercents(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizePercents(t); });
}
QString SpeechTextNormalizerPrivate::normalizeDegrees(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeDegrees(t); });
}
QString SpeechTextNormalizerPrivate::normalizeUnitQuantities(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeUnitQuantities(t); });
}
QString SpeechTextNormalizerPrivate::normalizeOrdinals(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeOrdinals(t); });
}
QString SpeechTextNormalizerPrivate::normalizeChapterNumbers(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeChapterNumbers(t); });
}
QString SpeechTextNormalizerPrivate::normalizeLeadingDotDecimals(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeLeadingDotDecimals(t); });
}
QString SpeechTextNormalizerPrivate::normalizeDecimals(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeDecimals(t); });
}
QString SpeechTextNormalizerPrivate::normalizeGroupedIntegers(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeGroupedIntegers(t); });
}

QString SpeechTextNormalizerPrivate::spokenGroupedInteger(const TextMatch& match, const QString& text) const
{
    const QString number = match.captured(text);
    const QStringView before = QStringView(text).left(match.range().location);
    const QStringView after = QStringView(text).mid(match.range().end());

    qsizetype trailing = 0;
    while (trailing < before.size() &&
           (before[before.size() - 1 - trailing] == u' ' || before[before.size() - 1 - trailing] == u'\t'))
        ++trailing;
    const QStringView beforeTrimmed = before.left(before.size() - trailing);
    // The previous word is the run of non-white-space before those spaces. It is only ever compared
    // with short texts, so each scan below stops early instead of walking the whole run, which keeps
    // texts without spaces ("(1)(2)(3)...") linear.
    const auto isWordChar = [](QChar c) { return !c.isSpace(); };

    // Digit groups written with spaces ("555 1234") stay for the engine.
    if (trailing > 0 && !beforeTrimmed.isEmpty() && isWordChar(beforeTrimmed.back())) {
        qsizetype i = beforeTrimmed.size();
        while (i > 0 && isWordChar(beforeTrimmed[i - 1]) && isNumeric(beforeTrimmed[i - 1]))
            --i;
        if (i < beforeTrimmed.size() && (i == 0 || !isWordChar(beforeTrimmed[i - 1])))
            return number;
    }
    qsizetype leading = 0;
    while (leading < after.size() && (after[leading] == u' ' || after[leading] == u'\t'))
        ++leading;
    if (leading > 0 && leading < after.size() && isNumeric(after[leading]))
        return number;

    // The day after a month name ("March 5", "Sept. 5") is left to the engine: the previous word,
    // trimmed of punctuation at both ends, is a month name or its three-letter start.
    {
        qsizetype e = beforeTrimmed.size();
        while (e > 0 && isWordChar(beforeTrimmed[e - 1]) && beforeTrimmed[e - 1].isPunct())
            --e;
        qsizetype s = e;
        while (s > 0 && e - s <= 9 && isWordChar(beforeTrimmed[s - 1]) && !beforeTrimmed[s - 1].isPunct())
            --s;
        qsizetype w = s;
        while (w > 0 && isWordChar(beforeTrimmed[w - 1]) && beforeTrimmed[w - 1].isPunct())
            --w;
        const bool wordIsWhole = w == 0 || !isWordChar(beforeTrimmed[w - 1]);
        const QStringView word = beforeTrimmed.mid(s, e - s);
        if (wordIsWhole && !word.isEmpty() && word.size() <= 9) {
            for (const QString& month : SpeechTextLocalization::english().monthNames()) {
                if (word.compare(month, Qt::CaseInsensitive) == 0 ||
                    (word.size() == 3 && word.compare(QStringView(month).left(3), Qt::CaseInsensitive) == 0))
                    return number;
            }
            if (word.compare(u"Sept", Qt::CaseInsensitive) == 0)
                return number;
        }
    }

    // A list number at the start of a line ("1. ", "2) ").
    if ((beforeTrimmed.isEmpty() || beforeTrimmed.back() == u'\n') && after.size() >= 2 &&
        (after[0] == u'.' || after[0] == u')') && after[1].isSpace())
        return number;

    const bool negative = number.startsWith(u'-');
    const auto words =
        VoiceNumberSpeller::words(negative ? number.mid(1) : number, m_localization.localeIdentifier());
    if (!words)
        return number;
    return negative ? m_localization.negativeWord() + u' ' + *words : *words;
}

} // namespace vz
