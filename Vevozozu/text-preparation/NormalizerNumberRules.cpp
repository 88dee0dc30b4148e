// Rules on measurements, ranges, fractions, percents, degrees, units, ordinals, chapters,
// decimals and plain integers.

#include "Vevozozu/text-preparation/detail/NormalizerNumberRules.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/PassText.h"
#include "voice-language/VoiceNumberSpeller.h"

namespace vz {

using namespace Qt::StringLiterals;
using detail::CurrencyPatterns;
using detail::group;
using detail::isFollowedBySentenceBoundary;
using detail::NormalizerPatterns;
using detail::onOwnText;
using detail::parseInteger;
using detail::PassText;

namespace {

// Replaces numbers and what belongs to them (units, signs, fractions, ranges) by spoken words.
// Each rule runs one or more patterns over a shared pass text, and a handler builds the
// replacement from numbered groups with the word tables of the localization. The rules change the
// text in place, so order matters: a longer form has to be replaced before a shorter one that
// would match a part of it. Plain integers get the closest look at their surroundings, because
// some of them are left as digits for the engine. Currency ranges are handed to the money rules.
bool isNumeric(QChar c)
{
    const auto cat = c.category();
    // Wider than a digit test: "½" and "Ⅷ" count as well. It sees one UTF-16 unit at a time, so a
    // numeral stored as a surrogate pair doesn't count.
    return cat == QChar::Number_DecimalDigit || cat == QChar::Number_Letter || cat == QChar::Number_Other;
}

} // namespace

void NormalizerNumberRules::normalizeDimensions(PassText& t) const
{
    const auto& p = NormalizerPatterns::shared();
    t.replace(p.feetAndInches,
              [this](const TextMatch& m, const QString& s) { return spokenFeetAndInches(m, s); });
    // Must come before the plain form, which has no unit group: it would speak the two numbers of
    // "5 x 7 in" and leave the abbreviation behind.
    t.replace(p.dimensionsWithUnit,
              [this](const TextMatch& m, const QString& s) { return spokenDimensionsWithUnit(m, s); });
    t.replace(p.dimensions, [this](const TextMatch& m, const QString& s) { return spokenDimensions(m, s); });
}

// Replaces both ends of a range in one step. If a rule for single amounts, percents or units ran
// first, it could speak the end that carries the sign or unit and leave the other as a bare
// number.
void NormalizerNumberRules::normalizeRanges(PassText& t) const
{
    const auto& p = NormalizerPatterns::shared();
    // The currency patterns depend on the localization and are fetched for this pass, while the
    // others are shared by all languages.
    const auto* c = &m_money.currencyPatterns();
    t.replace(c->currencyRange,
              [this](const TextMatch& m, const QString& s) { return m_money.spokenCurrencyRange(m, s); });
    t.replace(c->trailingSymbolCurrencyRange, [this](const TextMatch& m, const QString& s) {
        return m_money.spokenTrailingSymbolCurrencyRange(m, s);
    });
    t.replace(p.percentRange,
              [this](const TextMatch& m, const QString& s) { return spokenPercentRange(m, s); });
    t.replace(p.degreeRange,
              [this](const TextMatch& m, const QString& s) { return spokenDegreeRange(m, s); });
    t.replace(p.unitRange, [this](const TextMatch& m, const QString& s) { return spokenUnitRange(m, s); });
    // Shares its handler with the unit ranges, so both patterns must keep the same groups: first
    // number, second number, unit.
    t.replace(p.durationRange,
              [this](const TextMatch& m, const QString& s) { return spokenUnitRange(m, s); });
}

// Each mixed form runs before its simple one. Otherwise "1 1/2" would lose "1/2" to the slash rule
// and the leading 1 would no longer be joined to it; the same holds for "1½".
void NormalizerNumberRules::normalizeFractions(PassText& t) const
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

void NormalizerNumberRules::normalizePercents(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().percent,
              [this](const TextMatch& m, const QString& s) { return spokenPercent(m, s); });
}

void NormalizerNumberRules::normalizeDegrees(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().degrees,
              [this](const TextMatch& m, const QString& s) { return spokenDegrees(m, s); });
}

void NormalizerNumberRules::normalizeUnitQuantities(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().unitQuantity,
              [this](const TextMatch& m, const QString& s) { return spokenUnitQuantity(m, s); });
}

void NormalizerNumberRules::normalizeOrdinals(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().ordinal,
              [this](const TextMatch& m, const QString& s) { return spokenOrdinal(m, s); });
}

void NormalizerNumberRules::normalizeChapterNumbers(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().chapter,
              [this](const TextMatch& m, const QString& s) { return spokenChapter(m, s); });
}

void NormalizerNumberRules::normalizeLeadingDotDecimals(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().leadingDotDecimal,
              [this](const TextMatch& m, const QString& s) { return spokenLeadingDotDecimal(m, s); });
}

void NormalizerNumberRules::normalizeDecimals(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().decimal,
              [this](const TextMatch& m, const QString& s) { return spokenDecimal(m, s); });
}

// The handler may return the digits unchanged, so numbers can still stand in the text after this
// rule.
void NormalizerNumberRules::normalizeGroupedIntegers(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().groupedInteger,
              [this](const TextMatch& m, const QString& s) { return spokenGroupedInteger(m, s); });
}

// The rules on a text of their own.

QString NormalizerNumberRules::normalizeDimensions(const QString& text) const
{
    // These wrappers serve callers that hold a plain string. The lambda's PassText argument
    // selects the overload above, so a rule has a single implementation for both forms.
    return onOwnText(text, [this](PassText& t) { normalizeDimensions(t); });
}
QString NormalizerNumberRules::normalizeRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeRanges(t); });
}
QString NormalizerNumberRules::normalizeFractions(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeFractions(t); });
}
QString NormalizerNumberRules::normalizePercents(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizePercents(t); });
}
QString NormalizerNumberRules::normalizeDegrees(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeDegrees(t); });
}
QString NormalizerNumberRules::normalizeUnitQuantities(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeUnitQuantities(t); });
}
QString NormalizerNumberRules::normalizeOrdinals(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeOrdinals(t); });
}
QString NormalizerNumberRules::normalizeChapterNumbers(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeChapterNumbers(t); });
}
QString NormalizerNumberRules::normalizeLeadingDotDecimals(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeLeadingDotDecimals(t); });
}
QString NormalizerNumberRules::normalizeDecimals(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeDecimals(t); });
}
QString NormalizerNumberRules::normalizeGroupedIntegers(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeGroupedIntegers(t); });
}

// Returns the matched digits as they are next to another number, after a month name, as a list
// number, or when the speller has no words for them. Otherwise it returns the spoken number. The
// context is read from the text around the match, which the handler doesn't change.
QString NormalizerNumberRules::spokenGroupedInteger(const TextMatch& match, const QString& text) const
{
    const QString number = match.captured(text);
    const QStringView before = QStringView(text).left(match.range().location);
    const QStringView after = QStringView(text).mid(match.range().end());

    // Counts spaces and tabs but not line breaks, so a word at the end of the previous line isn't
    // taken for the previous word, and the start of a line can still be recognized below.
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
        // For "555 1234" the scan runs back over 555 to the start and the number stays.
        qsizetype i = beforeTrimmed.size();
        while (i > 0 && isWordChar(beforeTrimmed[i - 1]) && isNumeric(beforeTrimmed[i - 1]))
            --i;
        // The previous word must be numeric throughout: in "A4 1234" the scan stops behind the
        // "A", so 1234 is still spoken.
        if (i < beforeTrimmed.size() && (i == 0 || !isWordChar(beforeTrimmed[i - 1])))
            return number;
    }
    qsizetype leading = 0;
    while (leading < after.size() && (after[leading] == u' ' || after[leading] == u'\t'))
        ++leading;
    // The same test to the other side, which keeps the 555 of "555 1234". Here the first character
    // after the spaces decides alone.
    if (leading > 0 && leading < after.size() && isNumeric(after[leading]))
        return number;

    // The day after a month name ("March 5", "Sept. 5") is left to the engine: the previous word,
    // trimmed of punctuation at both ends, is a month name or its three-letter start.
    {
        // Skips punctuation behind the word, so "Sept. 5" is compared as "Sept".
        qsizetype e = beforeTrimmed.size();
        while (e > 0 && isWordChar(beforeTrimmed[e - 1]) && beforeTrimmed[e - 1].isPunct())
            --e;
        qsizetype s = e;
        // Lets the word grow to ten characters at most. Nine is the length of "September", so the
        // tenth is enough to show that a word is too long, and the size test below refuses it.
        while (s > 0 && e - s <= 9 && isWordChar(beforeTrimmed[s - 1]) && !beforeTrimmed[s - 1].isPunct())
            --s;
        // Skips punctuation in front, as in "(March 5".
        qsizetype w = s;
        while (w > 0 && isWordChar(beforeTrimmed[w - 1]) && beforeTrimmed[w - 1].isPunct())
            --w;
        // White space or the start of the text must come before that punctuation. In "pre-March 5"
        // the letters before the hyphen show that "March" is just a part of the word.
        const bool wordIsWhole = w == 0 || !isWordChar(beforeTrimmed[w - 1]);
        const QStringView word = beforeTrimmed.mid(s, e - s);
        if (wordIsWhole && !word.isEmpty() && word.size() <= 9) {
            // English month names are used whatever the current language is.
            for (const QString& month : SpeechTextLocalization::english().monthNames()) {
                // The short form must have exactly three letters: "Mar" counts, "Marc" doesn't.
                if (word.compare(month, Qt::CaseInsensitive) == 0 ||
                    (word.size() == 3 && word.compare(QStringView(month).left(3), Qt::CaseInsensitive) == 0))
                    return number;
            }
            // Four letters fit neither the full name nor the three-letter start, so this
            // abbreviation needs a test of its own.
            if (word.compare(u"Sept", Qt::CaseInsensitive) == 0)
                return number;
        }
    }

    // A list number at the start of a line ("1. ", "2) ").
    if ((beforeTrimmed.isEmpty() || beforeTrimmed.back() == u'\n') && after.size() >= 2 &&
        (after[0] == u'.' || after[0] == u')') && after[1].isSpace())
        return number;

    // The speller gets the digits without the sign; the negative word is put in front of its
    // result.
    const bool negative = number.startsWith(u'-');
    const auto words = VoiceNumberSpeller::words(negative ? number.mid(1) : number,
                                                 m_words.localization().localeIdentifier());
    // Without words for this number and language the match stays as it is, sign included.
    if (!words)
        return number;
    return negative ? m_words.localization().negativeWord() + u' ' + *words : *words;
}

namespace {

// Recognizes the ASCII hyphen only. A missing sign gives an empty group and counts as not
// negative.
bool isMinusSign(const QString& sign)
{
    return sign == u"-";
}

} // namespace

QString NormalizerNumberRules::spokenDecimal(const TextMatch& match, const QString& text) const
{
    return m_words.spokenNumber(group(match, text, 1));
}

QString NormalizerNumberRules::spokenLeadingDotDecimal(const TextMatch& match, const QString& text) const
{
    return m_words.spokenPointDigits(group(match, text, 1), group(match, text, 2));
}

// The percent word has one form for every number, so there's no choice of singular or plural as
// with degrees.
QString NormalizerNumberRules::spokenPercent(const TextMatch& match, const QString& text) const
{
    QString spoken =
        m_words.spokenNumber(group(match, text, 2)) + u' ' + m_words.localization().percentWord();
    return isMinusSign(group(match, text, 1)) ? m_words.localization().negativeWord() + u' ' + spoken
                                              : spoken;
}

// The percent word follows both numbers, although the pattern's groups hold only the two numbers:
// 5 and 10 become "five percent to ten percent" in English.
QString NormalizerNumberRules::spokenPercentRange(const TextMatch& match, const QString& text) const
{
    const QString& percent = m_words.localization().percentWord();
    return m_words.spokenNumber(group(match, text, 1)) + u' ' + percent + u' ' +
           m_words.localization().rangeConnector() + u' ' + m_words.spokenNumber(group(match, text, 2)) +
           u' ' + percent;
}

QString NormalizerNumberRules::spokenDegrees(const TextMatch& match, const QString& text) const
{
    QStringList parts;
    if (isMinusSign(group(match, text, 1)))
        parts.append(m_words.localization().negativeWord());
    const QString number = group(match, text, 2);
    parts.append(m_words.spokenNumber(number));
    // The sign is kept apart from the number, so minus one also gets the singular.
    parts.append(countsAsOne(number) ? m_words.localization().degreeWords().singular
                                     : m_words.localization().degreeWords().plural);
    const QString scale = group(match, text, 3);
    // The scale letter is optional in the match; it's said in upper case, so "c" and "C" read
    // alike.
    if (!scale.isEmpty())
        parts.append(scale.toUpper());
    return parts.join(u' ');
}

QString NormalizerNumberRules::spokenDegreeRange(const TextMatch& match, const QString& text) const
{
    // Speaks one end, with the negative word if that end has its own minus sign.
    const auto end = [&](int signGroup, int numberGroup) {
        const QString spoken = m_words.spokenNumber(group(match, text, numberGroup));
        return isMinusSign(group(match, text, signGroup))
                   ? m_words.localization().negativeWord() + u' ' + spoken
                   : spoken;
    };
    const auto degreeWord = [&](int numberGroup) {
        return countsAsOne(group(match, text, numberGroup)) ? m_words.localization().degreeWords().singular
                                                            : m_words.localization().degreeWords().plural;
    };
    // Each end agrees with its own number: 1 and 5 give "one degree" and "five degrees". The scale
    // is added once, after the second end.
    QString spoken = end(1, 2) + u' ' + degreeWord(2) + u' ' + m_words.localization().rangeConnector() +
                     u' ' + end(3, 4) + u' ' + degreeWord(4);
    const QString scale = group(match, text, 5);
    if (!scale.isEmpty())
        spoken += u' ' + scale.toUpper();
    return spoken;
}

QString NormalizerNumberRules::spokenSlashFraction(const TextMatch& match, const QString& text) const
{
    // A part that doesn't parse goes on as 0, so what is said for it is up to spokenFraction.
    return m_words.spokenFraction(parseInteger(group(match, text, 1)).value_or(0),
                                  parseInteger(group(match, text, 2)).value_or(0));
}

// For "1 1/2" the groups are 1, 1 and 2: the whole number is spoken from its text, the fraction
// from two parsed integers.
QString NormalizerNumberRules::spokenMixedFraction(const TextMatch& match, const QString& text) const
{
    // The connector is the same English text in every language.
    return m_words.integerWordsOf(group(match, text, 1)) + u" and "_s +
           m_words.spokenFraction(parseInteger(group(match, text, 2)).value_or(0),
                                  parseInteger(group(match, text, 3)).value_or(0));
}

QString NormalizerNumberRules::spokenGlyphFraction(const TextMatch& match, const QString& text) const
{
    const QString glyph = group(match, text, 1);
    // The empty test comes first because glyph[0] needs at least one character. The iterators come
    // from separate calls, so unicodeFractionValues has to hand out the same container each time.
    const auto found = glyph.isEmpty() ? m_words.unicodeFractionValues().constEnd()
                                       : m_words.unicodeFractionValues().constFind(glyph[0]);
    // A glyph missing from the table stays in the text as it was.
    if (found == m_words.unicodeFractionValues().constEnd())
        return match.captured(text);
    return m_words.spokenFraction(found->numerator, found->denominator);
}

QString NormalizerNumberRules::spokenMixedGlyphFraction(const TextMatch& match, const QString& text) const
{
    const QString glyph = group(match, text, 2);
    const auto found = glyph.isEmpty() ? m_words.unicodeFractionValues().constEnd()
                                       : m_words.unicodeFractionValues().constFind(glyph[0]);
    // The whole match is returned, so the integer in front of an unknown glyph stays in digits
    // too.
    if (found == m_words.unicodeFractionValues().constEnd())
        return match.captured(text);
    return m_words.integerWordsOf(group(match, text, 1)) + u" and "_s +
           m_words.spokenFraction(found->numerator, found->denominator);
}

QString NormalizerNumberRules::spokenOrdinal(const TextMatch& match, const QString& text) const
{
    return m_words.localization().ordinalWords(parseInteger(group(match, text, 1)).value_or(0));
}

// Keeps the matched word in its own spelling and letter case and speaks only the number, with
// exactly one space between them.
QString NormalizerNumberRules::spokenChapter(const TextMatch& match, const QString& text) const
{
    return group(match, text, 1) + u' ' + m_words.spokenNumber(group(match, text, 2));
}

QString NormalizerNumberRules::spokenUnitQuantity(const TextMatch& match, const QString& text) const
{
    const QString number = group(match, text, 1);
    QString spoken = m_words.spokenNumber(number) + u' ' + m_words.unitWord(group(match, text, 2), number);
    // The point of an abbreviation is part of the match and disappears with it. In "It is 5 in."
    // it also ends the sentence, so it's put back there; in "5 in. long" it stays away.
    if (group(match, text, 3) == u"." && isFollowedBySentenceBoundary(match, text))
        spoken += u'.';
    return spoken;
}

// The unit is said once, after the second number, and unitWord is given that number.
QString NormalizerNumberRules::spokenUnitRange(const TextMatch& match, const QString& text) const
{
    const QString second = group(match, text, 2);
    return m_words.spokenNumber(group(match, text, 1)) + u' ' + m_words.localization().rangeConnector() +
           u' ' + m_words.spokenNumber(second) + u' ' + m_words.unitWord(group(match, text, 3), second);
}

QString NormalizerNumberRules::spokenFeetAndInches(const TextMatch& match, const QString& text) const
{
    const QString feet = group(match, text, 1);
    const QString inches = group(match, text, 2);
    // The text of the match gives no unit names, so the keys "ft" and "in" are fixed here. Each
    // number is paired with its own unit word.
    return m_words.spokenNumber(feet) + u' ' + m_words.unitWord(u"ft"_s, feet) + u' ' +
           m_words.spokenNumber(inches) + u' ' + m_words.unitWord(u"in"_s, inches);
}

QString NormalizerNumberRules::spokenDimensionsWithUnit(const TextMatch& match, const QString& text) const
{
    const QString second = group(match, text, 2);
    // The unit word goes with the second number alone: in "3 x 1 ft" it is chosen for 1, the
    // number it stands next to.
    return m_words.spokenNumber(group(match, text, 1)) + u' ' + m_words.localization().dimensionConnector() +
           u' ' + m_words.spokenNumber(second) + u' ' + m_words.unitWord(group(match, text, 3), second);
}

QString NormalizerNumberRules::spokenDimensions(const TextMatch& match, const QString& text) const
{
    return m_words.spokenNumber(group(match, text, 1)) + u' ' + m_words.localization().dimensionConnector() +
           u' ' + m_words.spokenNumber(group(match, text, 2));
}

} // namespace vz
