/*
 * Spells numbers as English words, working on strings of decimal digits so that values beyond 64
 * bits stay exact. DecimalValue brings input into one normal form, on which the word functions
 * rely. Cardinals split off the largest scale word and recurse on both halves until fewer than
 * four digits remain; decimals, ordinals and years are built from those cardinals. The word tables
 * are filled in the constructor and only read afterwards by the methods here.
 */
#include "Tindrel/EnglishNum2Word.h"

#include <QStringList>

namespace vz::tindrel {

namespace {
// The last digit is kept, so "000" gives "0"; empty input stays empty.
QString stripLeadingZeros(QStringView digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == u'0')
        ++i;
    return digits.mid(i).toString();
}
// An empty view passes, which lets parse accept "7." and ".5"; parse itself refuses text where
// both parts are empty.
bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

std::optional<DecimalValue> DecimalValue::parse(QStringView text)
{
    DecimalValue v;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        v.negative = text.at(i) == u'-';
        ++i;
    }
    // Only the first dot splits the text. A second one lands in the fraction and fails the digit
    // check, so "1.2.3" is refused.
    const qsizetype dot = text.indexOf(u'.', i);
    const QStringView integer = dot < 0 ? text.mid(i) : text.mid(i, dot - i);
    const QStringView fraction = dot < 0 ? QStringView() : text.mid(dot + 1);
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        return std::nullopt;
    v.integerDigits = integer.isEmpty() ? QStringLiteral("0") : stripLeadingZeros(integer);
    QString f = fraction.toString();
    // Equality compares the digit strings, so "0.50" and "0.5" must end up with the same fraction.
    while (f.endsWith(u'0'))
        f.chop(1);
    v.fractionDigits = f;
    // Counted after trimming, so padding zeros do not use up the limit.
    if (v.integerDigits.size() + v.fractionDigits.size() > kMaxDigits)
        return std::nullopt;
    // Without this, "-0.0" would be read as "minus zero".
    if (v.isZero())
        v.negative = false;
    return v;
}

DecimalValue DecimalValue::fromInteger(qint64 value)
{
    DecimalValue v;
    v.negative = value < 0;
    // The magnitude is taken unsigned, so the most negative value has one too.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    v.integerDigits = QString::number(magnitude);
    return v;
}

EnglishNum2Word::EnglishNum2Word()
{
    midNumWords = {{1000, "thousand"}, {100, "hundred"}, {90, "ninety"}, {80, "eighty"}, {70, "seventy"},
                   {60, "sixty"},      {50, "fifty"},    {40, "forty"},  {30, "thirty"}, {20, "twenty"}};
    // The order matters: a number n from 0 to 20 is found at index 20 - n, and cardinalOfDigits
    // takes the last entry as zero.
    lowNumWords = {"twenty",   "nineteen", "eighteen", "seventeen", "sixteen", "fifteen", "fourteen",
                   "thirteen", "twelve",   "eleven",   "ten",       "nine",    "eight",   "seven",
                   "six",      "five",     "four",     "three",     "two",     "one",     "zero"};
    ords = {{"one", "first"},  {"two", "second"}, {"three", "third"},     {"four", "fourth"},
            {"five", "fifth"}, {"six", "sixth"},  {"seven", "seventh"},   {"eight", "eighth"},
            {"nine", "ninth"}, {"ten", "tenth"},  {"eleven", "eleventh"}, {"twelve", "twelfth"}};
    const char* prefixes[] = {"m", "b", "tr", "quadr", "quint"};
    // The exponents run 6, 9, 12, 15, 18, for million up to quintillion.
    for (int i = 0; i < 5; ++i)
        cards.push_back({3 * i + 6, QString::fromLatin1(prefixes[i]) + QStringLiteral("illion")});
}

QString EnglishNum2Word::cardinal(qint64 n) const
{
    const DecimalValue v = DecimalValue::fromInteger(n);
    return v.negative ? negWord + cardinalOfDigits(v.integerDigits) : cardinalOfDigits(v.integerDigits);
}

QString EnglishNum2Word::cardinalOfMagnitude(quint64 n) const
{
    if (n <= 20)
        return lowNumWords[size_t(20 - n)];
    auto mid = [this](quint64 value) {
        for (const auto& [v, w] : midNumWords)
            if (quint64(v) == value)
                return w;
        return QString();
    };
    // 42 splits into 40 and 2, giving "forty-two".
    if (n <= 99) {
        const quint64 u = n % 10;
        if (u == 0)
            return mid(n);
        return mid(n - u) + QLatin1Char('-') + lowNumWords[size_t(20 - u)];
    }
    // The two functions call each other, but cardinalOfDigits hands back only numbers under four
    // digits, so the recursion ends.
    if (n >= 1000)
        return cardinalOfDigits(QString::number(n));
    QString out = cardinalOfMagnitude(n / 100) + QStringLiteral(" hundred");
    if (n % 100 != 0)
        out += QStringLiteral(" and ") + cardinalOfMagnitude(n % 100);
    return out;
}

QString EnglishNum2Word::cardinalOfDigits(QStringView digitsIn) const
{
    const QString digits = stripLeadingZeros(digitsIn);
    if (digits.isEmpty())
        return lowNumWords.back();
    if (digits.size() < 4)
        return cardinalOfMagnitude(digits.toULongLong());
    // The largest scale not above n: thousand, or a scale word up to quintillion.
    const int exponent = std::min(18, 3 * int((digits.size() - 1) / 3));
    // "1234567" has seven digits, so the exponent is 6, the scale "million", q "1" and r "234567".
    // Exponent 3 is not in cards, hence the default. Beyond quintillion the exponent stays 18 and
    // q grows: a 1 with 21 zeros is "one thousand quintillion".
    QString scale = QStringLiteral("thousand");
    for (const auto& [e, w] : cards)
        if (e == exponent)
            scale = w;
    const QStringView q = QStringView(digits).left(digits.size() - exponent);
    const QString r = stripLeadingZeros(QStringView(digits).right(exponent));
    QString out = cardinalOfDigits(q) + QLatin1Char(' ') + scale;
    // "1000005" leaves "5" and gives "one million, five"; a remainder of zeros shrinks to "0" and
    // is not spoken.
    if (r != u"0")
        out += QStringLiteral(", ") + cardinalOfDigits(r);
    return out;
}

QString EnglishNum2Word::toWords(const DecimalValue& v) const
{
    if (v.negative) {
        DecimalValue positive = v;
        positive.negative = false;
        return negWord + toWords(positive);
    }
    QString out = cardinalOfDigits(v.integerDigits);
    if (v.fractionDigits.isEmpty())
        return out;
    // Fraction digits are read one by one: 3.05 is "three point zero five".
    QStringList digitWords;
    for (QChar c : v.fractionDigits)
        digitWords << cardinalOfMagnitude(quint64(c.unicode() - u'0'));
    return out + QLatin1Char(' ') + pointWord + QLatin1Char(' ') + digitWords.join(QLatin1Char(' '));
}

QString EnglishNum2Word::toOrdinal(const DecimalValue& v) const
{
    // An empty result means there is no ordinal, which covers zero, negatives and values such as
    // 0.5.
    if (v.negative || v.integerDigits == u"0")
        return {};
    // Only the last piece changes: 121 ends in "twenty-one", whose "one" becomes "first", giving
    // "one hundred and twenty-first".
    QStringList words = cardinalOfDigits(v.integerDigits).split(QLatin1Char(' '));
    QStringList parts = words.last().split(QLatin1Char('-'));
    const QString w = parts.last().toLower();
    QString ordinal;
    for (const auto& [card, ord] : ords)
        if (card == w)
            ordinal = ord;
    // Words outside the table follow the spelling rule: "twenty" becomes "twentieth", "hundred"
    // becomes "hundredth".
    if (ordinal.isEmpty())
        ordinal = w.endsWith(u'y') ? w.chopped(1) + QStringLiteral("ieth") : w + QStringLiteral("th");
    parts.last() = ordinal;
    words.last() = parts.join(QLatin1Char('-'));
    return words.join(QLatin1Char(' '));
}

QString EnglishNum2Word::toYear(const DecimalValue& v, const std::optional<QString>& suffixIn) const
{
    std::optional<QString> suffix = suffixIn;
    const QString& e = v.integerDigits;
    // The sign is never spoken in a year; it only supplies "BC" when the caller gave no suffix.
    if (v.negative && e != u"0" && !suffix)
        suffix = QStringLiteral("BC");
    QString words;
    if (e.size() < 3 || e.size() > 4) {
        words = cardinalOfDigits(e);
    } else {
        const int year = e.toInt();
        const int h = year / 100;
        const int g = year % 100;
        // 2005 and 1000 are read as plain cardinals. Other years are split in two: 1984 is
        // "nineteen eighty-four", 1900 "nineteen hundred" and 1905 "nineteen oh-five".
        if (g < 10 && h % 10 == 0)
            words = cardinalOfDigits(e);
        else {
            words = cardinalOfMagnitude(quint64(h)) + QLatin1Char(' ');
            if (g == 0)
                words += QStringLiteral("hundred");
            else if (g >= 10)
                words += cardinalOfMagnitude(quint64(g));
            else
                words += QStringLiteral("oh-") + cardinalOfMagnitude(quint64(g));
        }
    }
    if (suffix)
        words += QLatin1Char(' ') + *suffix;
    return words;
}

} // namespace vz::tindrel
