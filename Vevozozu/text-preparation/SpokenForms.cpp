// The words that replace number, date, time, measurement and handle matches.

#include "Vevozozu/text-preparation/detail/SpeechTextNormalizerPrivate.h"

namespace vz {

using namespace Qt::StringLiterals;

namespace {

bool meansMinus(const QString& sign)
{
    return sign == u"-";
}

bool countsAsOne(QString number)
{
    number.remove(u',');
    return number == u"1";
}

} // namespace

QString SpeechTextNormalizerPrivate::integerWordsOf(const QString& text) const
{
    return m_localization.integerWords(parseInteger(text).value_or(0));
}

QString SpeechTextNormalizerPrivate::unitWord(const QString& unit, const QString& number) const
{
    const auto& words = m_localization.unitWords();
    const auto found = words.constFind(unit.toLower());
    if (found == words.constEnd())
        return unit;
    return countsAsOne(number) ? found->singular : found->plural;
}

QString SpeechTextNormalizerPrivate::spokenNumber(const QString& number) const
{
    QString plain = number;
    plain.remove(u',');
    if (!plain.contains(u'.'))
        return integerWordsOf(plain);
    const QStringList parts = plain.split(u'.');
    return integerWordsOf(parts[0]) + u' ' + m_localization.decimalSeparatorWord() + u' ' +
           digitWordsOf(parts[1]);
}

QString SpeechTextNormalizerPrivate::spokenDecimal(const TextMatch& match, const QString& text) const
{
    return spokenNumber(group(match, text, 1));
}

QString SpeechTextNormalizerPrivate::spokenPointDigits(const QString& sign, const QString& digits) const
{
    const QString spoken = m_localization.decimalSeparatorWord() + u' ' + digitWordsOf(digits);
    return meansMinus(sign) ? m_localization.negativeWord() + u' ' + spoken : spoken;
}

QString SpeechTextNormalizerPrivate::spokenLeadingDotDecimal(const TextMatch& match,
                                                             const QString& text) const
{
    return spokenPointDigits(group(match, text, 1), group(match, text, 2));
}

QString SpeechTextNormalizerPrivate::spokenPercent(const TextMatch& match, const QString& text) const
{
    QString spoken = spokenNumber(group(match, text, 2)) + u' ' + m_localization.percentWord();
    return meansMinus(group(match, text, 1)) ? m_localization.negativeWord() + u' ' + spoken : spoken;
}

QString SpeechTextNormalizerPrivate::spokenPercentRange(const TextMatch& match, const QString& text) const
{
    const QString& percent = m_localization.percentWord();
    return spokenNumber(group(match, text, 1)) + u' ' + percent + u' ' + m_localization.rangeConnector() +
           u' ' + spokenNumber(group(match, text, 2)) + u' ' + percent;
}

QString SpeechTextNormalizerPrivate::spokenDegrees(const TextMatch& match, const QString& text) const
{
    QStringList parts;
    if (meansMinus(group(match, text, 1)))
        parts.append(m_localization.negativeWord());
    const QString number = group(match, text, 2);
    parts.append(spokenNumber(number));
    parts.append(countsAsOne(number) ? m_localization.degreeWords().singular
                                     : m_localization.degreeWords().plural);
    const QString scale = group(match, text, 3);
    if (!scale.isEmpty())
        parts.append(scale.toUpper());
    return parts.join(u' ');
}

QString SpeechTextNormalizerPrivate::spokenDegreeRange(const TextMatch& match, const QString& text) const
{
    const auto end = [&](int signGroup, int numberGroup) {
        const QString spoken = spokenNumber(group(match, text, numberGroup));
        return meansMinus(group(match, text, signGroup)) ? m_localization.negativeWord() + u' ' + spoken
                                                         : spoken;
    };
    const auto degreeWord = [&](int numberGroup) {
        return countsAsOne(group(match, text, numberGroup)) ? m_localization.degreeWords().singular
                                                            : m_localization.degreeWords().plural;
    };
    QString spoken = end(1, 2) + u' ' + degreeWord(2) + u' ' + m_localization.rangeConnector() + u' ' +
                     end(3, 4) + u' ' + degreeWord(4);
    const QString scale = group(match, text, 5);
    if (!scale.isEmpty())
        spoken += u' ' + scale.toUpper();
    return spoken;
}

QString SpeechTextNormalizerPrivate::spokenFraction(qint64 numerator, qint64 denominator) const
{
    const auto& denominators = m_localization.fractionDenominators();
    const auto found = denominators.constFind(denominator);
    const QString word = found != denominators.constEnd()
                             ? (numerator == 1 ? found->singular : found->plural)
                             : m_localization.integerWords(denominator) + u"ths"_s;
    return m_localization.integerWords(numerator) + u' ' + word;
}

QString SpeechTextNormalizerPrivate::spokenSlashFraction(const TextMatch& match, const QString& text) const
{
    return spokenFraction(parseInteger(group(match, text, 1)).value_or(0),
                          parseInteger(group(match, text, 2)).value_or(0));
}

QString SpeechTextNormalizerPrivate::spokenMixedFraction(const TextMatch& match, const QString& text) const
{
    // The connector is the same English text in every language.
    return integerWordsOf(group(match, text, 1)) + u" and "_s +
           spokenFraction(parseInteger(group(match, text, 2)).value_or(0),
                          parseInteger(group(match, text, 3)).value_or(0));
}

QString SpeechTextNormalizerPrivate::spokenGlyphFraction(const TextMatch& match, const QString& text) const
{
    const QString glyph = group(match, text, 1);
    const auto found =
        glyph.isEmpty() ? m_unicodeFractionValues.constEnd() : m_unicodeFractionValues.constFind(glyph[0]);
    if (found == m_unicodeFractionValues.constEnd())
        return match.captured(text);
    return spokenFraction(found->numerator, found->denominator);
}

QString SpeechTextNormalizerPrivate::spokenMixedGlyphFraction(const TextMatch& match,
                                                              const QString& text) const
{
    const QString glyph = group(match, text, 2);
    const auto found =
        glyph.isEmpty() ? m_unicodeFractionValues.constEnd() : m_unicodeFractionValues.constFind(glyph[0]);
    if (found == m_unicodeFractionValues.constEnd())
        return match.captured(text);
    return integerWordsOf(group(match, text, 1)) + u" and "_s +
           spokenFraction(found->numerator, found->denominator);
}

QString SpeechTextNormalizerPrivate::spokenOrdinal(const TextMatch& match, const QString& text) const
{
    return m_localization.ordinalWords(parseInteger(group(match, text, 1)).value_or(0));
}

QString SpeechTextNormalizerPrivate::spokenChapter(const TextMatch& match, const QString& text) const
{
    return group(match, text, 1) + u' ' + spokenNumber(group(match, text, 2));
}

// Dates and times.

QString SpeechTextNormalizerPrivate::spokenSlashDate(const TextMatch& match, const QString& text) const
{
    return m_localization.dateWords(parseInteger(group(match, text, 1)).value_or(0),
                                    parseInteger(group(match, text, 2)).value_or(0),
                                    expandedTwoDigitYear(group(match, text, 3)));
}

QString SpeechTextNormalizerPrivate::spokenCuedShortDate(const TextMatch& match, const QString& text) const
{
    const qint64 month = parseInteger(group(match, text, 2)).value_or(0);
    const qint64 day = parseInteger(group(match, text, 3)).value_or(0);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return match.captured(text);
    return group(match, text, 1) + u' ' + m_localization.shortDateWords(month, day);
}

QString SpeechTextNormalizerPrivate::spokenMonthNameDate(const TextMatch& match, const QString& text) const
{
    const QString written = group(match, text, 1).left(3);
    const QStringList& names = SpeechTextLocalization::english().monthNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]).left(3).compare(written, Qt::CaseInsensitive) == 0)
            return m_localization.verboseDateWords(i + 1, parseInteger(group(match, text, 2)).value_or(0),
                                                   group(match, text, 3));
    }
    return match.captured(text);
}

QString SpeechTextNormalizerPrivate::spokenContextualYear(const TextMatch& match, const QString& text) const
{
    return group(match, text, 1) + u' ' + m_localization.yearWords(group(match, text, 2));
}

QString SpeechTextNormalizerPrivate::spokenClockRange(const TextMatch& match, const QString& text) const
{
    const auto value = [&](int k) { return parseInteger(group(match, text, k)).value_or(0); };
    return m_localization.clockWords(value(1), value(2)) + u' ' + m_localization.rangeConnector() + u' ' +
           m_localization.clockWords(value(3), value(4));
}

QString SpeechTextNormalizerPrivate::spokenMeridiemClockRange(const TextMatch& match,
                                                              const QString& text) const
{
    const auto value = [&](int k) { return parseInteger(group(match, text, k)).value_or(0); };
    return m_localization.clockWords(value(1), value(2)) + u' ' +
           meridiemLetters(group(match, text, 3), group(match, text, 4)) + u' ' +
           m_localization.rangeConnector() + u' ' + m_localization.clockWords(value(5), value(6)) + u' ' +
           meridiemLetters(group(match, text, 7), group(match, text, 8));
}

QString SpeechTextNormalizerPrivate::spokenMeridiemHourRange(const TextMatch& match,
                                                             const QString& text) const
{
    return integerWordsOf(group(match, text, 1)) + u' ' +
           meridiemLetters(group(match, text, 2), group(match, text, 3)) + u' ' +
           m_localization.rangeConnector() + u' ' + integerWordsOf(group(match, text, 4)) + u' ' +
           meridiemLetters(group(match, text, 5), group(match, text, 6));
}

QString SpeechTextNormalizerPrivate::spokenMeridiemHour(const TextMatch& match, const QString& text) const
{
    return integerWordsOf(group(match, text, 1)) + u' ' +
           meridiemLetters(group(match, text, 2), group(match, text, 3));
}

QString SpeechTextNormalizerPrivate::spokenMeridiemClock(const TextMatch& match, const QString& text) const
{
    const auto value = [&](int k) { return parseInteger(group(match, text, k)).value_or(0); };
    return m_localization.clockWords(value(1), value(2)) + u' ' +
           meridiemLetters(group(match, text, 3), group(match, text, 4));
}

// Measurements.

QString SpeechTextNormalizerPrivate::spokenUnitQuantity(const TextMatch& match, const QString& text) const
{
    const QString number = group(match, text, 1);
    QString spoken = spokenNumber(number) + u' ' + unitWord(group(match, text, 2), number);
    if (group(match, text, 3) == u"." && isFollowedBySentenceBoundary(match, text))
        spoken += u'.';
    return spoken;
}

QString SpeechTextNormalizerPrivate::spokenUnitRange(const TextMatch& match, const QString& text) const
{
    const QString second = group(match, text, 2);
    return spokenNumber(group(match, text, 1)) + u' ' + m_localization.rangeConnector() + u' ' +
           spokenNumber(second) + u' ' + unitWord(group(match, text, 3), second);
}

QString SpeechTextNormalizerPrivate::spokenFeetAndInches(const TextMatch& match, const QString& text) const
{
    const QString feet = group(match, text, 1);
    const QString inches = group(match, text, 2);
    return spokenNumber(feet) + u' ' + unitWord(u"ft"_s, feet) + u' ' + spokenNumber(inches) + u' ' +
           unitWord(u"in"_s, inches);
}

QString SpeechTextNormalizerPrivate::spokenDimensionsWithUnit(const TextMatch& match,
                                                              const QString& text) const
{
    const QString second = group(match, text, 2);
    return spokenNumber(group(match, text, 1)) + u' ' + m_localization.dimensionConnector() + u' ' +
           spokenNumber(second) + u' ' + unitWord(group(match, text, 3), second);
}

QString SpeechTextNormalizerPrivate::spokenDimensions(const TextMatch& match, const QString& text) const
{
    return spokenNumber(group(match, text, 1)) + u' ' + m_localization.dimensionConnector() + u' ' +
           spokenNumber(group(match, text, 2));
}

QString SpeechTextNormalizerPrivate::spokenMention(const TextMatch& match, const QString& text) const
{
    const auto [core, trailing] = splitTrailingPunctuation(match.captured(text));
    return u"at "_s + spokenTechnicalToken(core.mid(1)) + trailing;
}

} // namespace vz
