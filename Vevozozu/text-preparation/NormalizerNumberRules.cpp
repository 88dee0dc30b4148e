// Rules on measurements, currency, ranges, fractions, percents, degrees, units, ordinals, chapters,
// decimals and plain integers.

#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "voice-language/VoiceNumberSpeller.h"

namespace vz {

using namespace Qt::StringLiterals;
using detail::CurrencyPatterns;
using detail::NormalizerPatterns;
using detail::replacingMatches;

namespace {

// Every number rule needs an ASCII digit; skipping the passes of a text without one changes nothing
// and keeps prose cheap.
bool hasAsciiDigit(const QString& text)
{
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

bool isNumeric(QChar c)
{
    const auto cat = c.category();
    return cat == QChar::Number_DecimalDigit || cat == QChar::Number_Letter || cat == QChar::Number_Other;
}

QString codeList(const SpeechTextNormalizer& n)
{
    QStringList codes;
    for (const auto& [code, symbol] : SpeechTextNormalizer::currencySymbolsByCode())
        if (n.hasCurrencyWords(symbol))
            codes.append(code);
    return codes.join(u'|');
}

std::shared_ptr<const CurrencyPatterns> currencyPatterns(const SpeechTextNormalizer& n)
{
    return CurrencyPatterns::forLocalization(n.localization(), n.currencySymbolPattern(),
                                             n.dotDecimalCurrencySymbolPattern(),
                                             n.flexibleCurrencySymbolPattern(), codeList(n));
}

template <typename Handler>
QString pass(const std::optional<detail::PassRegex>& regex, const QString& input, Handler&& handler)
{
    return regex ? replacingMatches(*regex, input, handler) : input;
}

} // namespace

QString SpeechTextNormalizer::normalizeDimensions(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    const auto& p = NormalizerPatterns::shared();
    QString out = replacingMatches(p.feetAndInches, text, [this](const TextMatch& m, const QString& t) {
        return spokenFeetAndInches(m, t);
    });
    out = replacingMatches(p.dimensionsWithUnit, out, [this](const TextMatch& m, const QString& t) {
        return spokenDimensionsWithUnit(m, t);
    });
    return replacingMatches(p.dimensions, out,
                            [this](const TextMatch& m, const QString& t) { return spokenDimensions(m, t); });
}

QString SpeechTextNormalizer::normalizeCurrencyCodes(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    QString out = replacingMatches(NormalizerPatterns::shared().fullwidthYen, text,
                                   [](const TextMatch&, const QString&) { return u"¥"_s; });
    const auto c = currencyPatterns(*this);
    out = pass(c->codeBeforeNumber, out,
               [this](const TextMatch& m, const QString& t) { return currencySymbolForCode(m, t); });
    return pass(c->codeAfterNumber, out,
                [this](const TextMatch& m, const QString& t) { return trailingCurrencySymbolForCode(m, t); });
}

QString SpeechTextNormalizer::normalizeRanges(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    const auto& p = NormalizerPatterns::shared();
    const auto c = currencyPatterns(*this);
    QString out = pass(c->currencyRange, text,
                       [this](const TextMatch& m, const QString& t) { return spokenCurrencyRange(m, t); });
    out = pass(c->trailingSymbolCurrencyRange, out, [this](const TextMatch& m, const QString& t) {
        return spokenTrailingSymbolCurrencyRange(m, t);
    });
    out = replacingMatches(p.percentRange, out,
                           [this](const TextMatch& m, const QString& t) { return spokenPercentRange(m, t); });
    out = replacingMatches(p.degreeRange, out,
                           [this](const TextMatch& m, const QString& t) { return spokenDegreeRange(m, t); });
    out = replacingMatches(p.unitRange, out,
                           [this](const TextMatch& m, const QString& t) { return spokenUnitRange(m, t); });
    return replacingMatches(p.durationRange, out,
                            [this](const TextMatch& m, const QString& t) { return spokenUnitRange(m, t); });
}

QString SpeechTextNormalizer::normalizeFractions(const QString& text) const
{
    const auto& p = NormalizerPatterns::shared();
    QString out = text;
    if (hasAsciiDigit(out)) {
        out = replacingMatches(p.mixedFraction, out, [this](const TextMatch& m, const QString& t) {
            return spokenMixedFraction(m, t);
        });
        out = replacingMatches(p.slashFraction, out, [this](const TextMatch& m, const QString& t) {
            return spokenSlashFraction(m, t);
        });
    }
    const bool hasGlyph = std::any_of(out.begin(), out.end(),
                                      [this](QChar ch) { return m_unicodeFractionValues.contains(ch); });
    if (!hasGlyph)
        return out;
    out = replacingMatches(p.mixedGlyphFraction, out, [this](const TextMatch& m, const QString& t) {
        return spokenMixedGlyphFraction(m, t);
    });
    return replacingMatches(p.glyphFraction, out, [this](const TextMatch& m, const QString& t) {
        return spokenGlyphFraction(m, t);
    });
}

QString SpeechTextNormalizer::normalizeCurrencyAmounts(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    const auto c = currencyPatterns(*this);
    QString out = pass(c->groupedAmount, text, [this](const TextMatch& m, const QString& t) {
        return groupedCurrencyAmountReplacement(m, t);
    });
    out = pass(c->flexibleAmount, out, [this](const TextMatch& m, const QString& t) {
        return flexibleCurrencyAmountReplacement(m, t);
    });
    return pass(c->trailingSymbolAmount, out,
                [this](const TextMatch& m, const QString& t) { return spokenTrailingSymbolAmount(m, t); });
}

QString SpeechTextNormalizer::normalizePercents(const QString& text) const
{
    if (!text.contains(u'%') || !hasAsciiDigit(text))
        return text;
    return replacingMatches(NormalizerPatterns::shared().percent, text,
                            [this](const TextMatch& m, const QString& t) { return spokenPercent(m, t); });
}

QString SpeechTextNormalizer::normalizeDegrees(const QString& text) const
{
    if (!text.contains(u'°') || !hasAsciiDigit(text))
        return text;
    return replacingMatches(NormalizerPatterns::shared().degrees, text,
                            [this](const TextMatch& m, const QString& t) { return spokenDegrees(m, t); });
}

QString SpeechTextNormalizer::normalizeUnitQuantities(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    return replacingMatches(
        NormalizerPatterns::shared().unitQuantity, text,
        [this](const TextMatch& m, const QString& t) { return spokenUnitQuantity(m, t); });
}

QString SpeechTextNormalizer::normalizeOrdinals(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    return replacingMatches(NormalizerPatterns::shared().ordinal, text,
                            [this](const TextMatch& m, const QString& t) { return spokenOrdinal(m, t); });
}

QString SpeechTextNormalizer::normalizeChapterNumbers(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    return replacingMatches(NormalizerPatterns::shared().chapter, text,
                            [this](const TextMatch& m, const QString& t) { return spokenChapter(m, t); });
}

QString SpeechTextNormalizer::normalizeLeadingDotDecimals(const QString& text) const
{
    if (!text.contains(u'.') || !hasAsciiDigit(text))
        return text;
    return replacingMatches(
        NormalizerPatterns::shared().leadingDotDecimal, text,
        [this](const TextMatch& m, const QString& t) { return spokenLeadingDotDecimal(m, t); });
}

QString SpeechTextNormalizer::normalizeDecimals(const QString& text) const
{
    if (!text.contains(u'.') || !hasAsciiDigit(text))
        return text;
    return replacingMatches(NormalizerPatterns::shared().decimal, text,
                            [this](const TextMatch& m, const QString& t) { return spokenDecimal(m, t); });
}

QString SpeechTextNormalizer::normalizeGroupedIntegers(const QString& text) const
{
    if (!hasAsciiDigit(text))
        return text;
    return replacingMatches(
        NormalizerPatterns::shared().groupedInteger, text,
        [this](const TextMatch& m, const QString& t) { return spokenGroupedInteger(m, t); });
}

QString SpeechTextNormalizer::spokenGroupedInteger(const TextMatch& match, const QString& text) const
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
