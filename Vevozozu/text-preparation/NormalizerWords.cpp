// The words of the current word set and the spoken forms of plain numbers.

#include "Vevozozu/text-preparation/detail/NormalizerWords.h"

#include "Vevozozu/text-preparation/detail/NormalizerMatchText.h"
#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"

#include <algorithm>

namespace vz {

using namespace Qt::StringLiterals;
using detail::parseInteger;

namespace {

// Keeps the current localization and turns digits, integers, decimals, fractions and units into
// its words. Construction fills the lookup tables and sets English; setLocalization later swaps
// the language and refreshes the cached digit words that digitWordsOf reads. Numbers arrive as
// text and may carry grouping commas, which are removed before they are compared or parsed.
// Integers pass through integerWordsOf, while digits after a decimal point are read one by one.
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

// The glyph table maps a single fraction character to its numerator and denominator; U+00BE, for
// example, stands for 3 and 4.
NormalizerWords::NormalizerWords()
    : m_localization(SpeechTextLocalization::english()),
      m_supportedShortSlashDateCues(QString::fromUtf16(detail::kShortSlashDateCues)),
      m_supportedContextualYearCues(QString::fromUtf16(detail::kContextualYearCues)),
      m_supportedFractionDenominatorPattern(QString::fromUtf16(detail::kFractionDenominators)),
      m_supportedUnicodeFractionGlyphs(QString::fromUtf16(detail::kFractionGlyphs)),
      m_unicodeFractionValues{{QChar(0x00BC), {1, 4}}, {QChar(0x00BD), {1, 2}}, {QChar(0x00BE), {3, 4}},
                              {QChar(0x2150), {1, 7}}, {QChar(0x2151), {1, 9}}, {QChar(0x2152), {1, 10}},
                              {QChar(0x2153), {1, 3}}, {QChar(0x2154), {2, 3}}, {QChar(0x2155), {1, 5}},
                              {QChar(0x2156), {2, 5}}, {QChar(0x2157), {3, 5}}, {QChar(0x2158), {4, 5}},
                              {QChar(0x2159), {1, 6}}, {QChar(0x215A), {5, 6}}, {QChar(0x215B), {1, 8}},
                              {QChar(0x215C), {3, 8}}, {QChar(0x215D), {5, 8}}, {QChar(0x215E), {7, 8}}}
{
    // The member already holds English, but this call is what fills the digit word cache. Without
    // it digitWordsOf would join empty strings.
    setLocalization(SpeechTextLocalization::english());
}

// The cache is rebuilt when the locale identifier changes or its first entry is still empty, which
// covers the first call. Setting another localization with the same identifier keeps the cached
// words.
void NormalizerWords::setLocalization(SpeechTextLocalization localization)
{
    m_localization = std::move(localization);
    // A digit's words depend only on the locale.
    if (m_localization.localeIdentifier() != m_digitWordsLocale || m_digitWords[0].isEmpty()) {
        m_digitWordsLocale = m_localization.localeIdentifier();
        for (int d = 0; d < 10; ++d)
            m_digitWords[size_t(d)] = m_localization.integerWords(d);
    }
}

QString NormalizerWords::digitWordsOf(const QString& digits) const
{
    // Each ASCII digit is a grapheme cluster of its own, read as its number's words.
    const bool ascii = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Empty text and digits outside ASCII are left to the localization, since the cache has just
    // ten entries.
    if (!ascii)
        return m_localization.digitWords(digits);
    QString out;
    for (QChar c : digits) {
        if (!out.isEmpty())
            out += u' ';
        // The test above ensures that c lies between '0' and '9', so the index stays within 0 to
        // 9.
        out += m_digitWords[size_t(c.unicode() - u'0')];
    }
    return out;
}

QString NormalizerWords::integerWordsOf(const QString& text) const
{
    // Text that does not parse as an integer is read as 0.
    return m_localization.integerWords(parseInteger(text).value_or(0));
}

// The unit is looked up in lower case, and an unknown one comes back exactly as written. The
// singular needs the number to be "1" once commas are gone, so "1.0" takes the plural.
QString NormalizerWords::unitWord(const QString& unit, const QString& number) const
{
    const auto& words = m_localization.unitWords();
    const auto found = words.constFind(unit.toLower());
    if (found == words.constEnd())
        return unit;
    return countsAsOne(number) ? found->singular : found->plural;
}

QString NormalizerWords::spokenNumber(const QString& number) const
{
    QString plain = number;
    plain.remove(u',');
    if (!plain.contains(u'.'))
        return integerWordsOf(plain);
    // The whole part is read as one number and the decimals digit by digit, which keeps closing
    // zeros: "1,234.50" reads 1234, the separator word, then five and zero. At most one point is
    // expected.
    const QStringList parts = plain.split(u'.');
    return integerWordsOf(parts[0]) + u' ' + m_localization.decimalSeparatorWord() + u' ' +
           digitWordsOf(parts[1]);
}

// Reads a decimal that has no whole part. Only the ASCII hyphen adds the negative word; any other
// sign, or none, is left unspoken.
QString NormalizerWords::spokenPointDigits(const QString& sign, const QString& digits) const
{
    const QString spoken = m_localization.decimalSeparatorWord() + u' ' + digitWordsOf(digits);
    return meansMinus(sign) ? m_localization.negativeWord() + u' ' + spoken : spoken;
}

QString NormalizerWords::spokenFraction(qint64 numerator, qint64 denominator) const
{
    const auto& denominators = m_localization.fractionDenominators();
    const auto found = denominators.constFind(denominator);
    // Only a numerator of exactly 1 takes the singular, so 0 takes the plural. A denominator
    // missing from the table is built from its number word and "ths": if 16 is not listed, 3 and
    // 16 give "three sixteenths" in English.
    const QString word = found != denominators.constEnd()
                             ? (numerator == 1 ? found->singular : found->plural)
                             : m_localization.integerWords(denominator) + u"ths"_s;
    return m_localization.integerWords(numerator) + u' ' + word;
}

} // namespace vz
