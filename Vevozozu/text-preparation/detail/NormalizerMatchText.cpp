#include "Vevozozu/text-preparation/detail/NormalizerMatchText.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"

#include <algorithm>
#include <limits>

namespace vz::detail {

using namespace Qt::StringLiterals;

namespace {

bool isPlainDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool allAsciiDigits(QStringView s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isPlainDigit);
}
// ^[0-9]{1,3}(?:[.,][0-9]{3})+$
bool isSeparatorGrouped(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isPlainDigit(s[i]))
        ++i;
    if (i < 1 || i > 3 || i == s.size())
        return false;
    while (i < s.size()) {
        if (s[i] != u'.' && s[i] != u',')
            return false;
        if (i + 4 > s.size() || !allAsciiDigits(s.mid(i + 1, 3)))
            return false;
        i += 4;
    }
    return true;
}
} // namespace

std::optional<qint64> parseInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number so that the most negative value fits.
    qint64 value = 0;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    for (QChar c : text) {
        if (!isPlainDigit(c))
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == minimum)
            return std::nullopt;
        return -value;
    }
    return value;
}

QString group(const TextMatch& match, const QString& text, int k)
{
    if (!match.hasGroup(k))
        return {};
    const auto& r = match.groups[size_t(k)];
    if (r.location < 0 || r.location + r.length > text.size())
        return {};
    return text.mid(r.location, r.length);
}

std::pair<QString, QString> splitTrailingPunctuation(const QString& token)
{
    qsizetype end = token.size();
    while (end > 0 && QStringView(u".,!?;:)]}").contains(token[end - 1]))
        --end;
    return {token.left(end), token.mid(end)};
}

QString collapsingSpaceRunsAndTrimming(const QString& text)
{
    return replacingMatches(NormalizerPatterns::shared().spaceRuns, text,
                            [](const TextMatch&, const QString&) { return u" "_s; })
        .trimmed();
}

std::optional<QString> canonicalAmountDigits(const QString& amount)
{
    const qsizetype last = std::max(amount.lastIndexOf(u'.'), amount.lastIndexOf(u','));
    if (last < 0)
        return allAsciiDigits(amount) ? std::optional<QString>(amount) : std::nullopt;
    const QStringView after = QStringView(amount).mid(last + 1);
    const QStringView before = QStringView(amount).left(last);
    if (after.size() == 3 && isSeparatorGrouped(amount))
        return NormalizerMoneyRules::removingGroupSeparators(amount);
    if ((after.size() == 1 || after.size() == 2) && allAsciiDigits(after) &&
        (allAsciiDigits(before) || isSeparatorGrouped(before)))
        return NormalizerMoneyRules::removingGroupSeparators(before.toString()) + u'.' + after.toString();
    return std::nullopt;
}

std::optional<QString> canonicalMagnitudeWord(const QString& word)
{
    if (word == u"billion" || word == u"b")
        return u"billion"_s;
    if (word == u"million" || word == u"m")
        return u"million"_s;
    if (word == u"thousand" || word == u"k")
        return u"thousand"_s;
    return std::nullopt;
}

bool isFollowedBySentenceBoundary(const TextMatch& match, const QString& text)
{
    const qsizetype end = match.range().end();
    if (match.range().location < 0 || end > text.size())
        return false;
    for (qsizetype i = end; i < text.size();) {
        char32_t c = text[i].unicode();
        int width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (!unicode::isWhitespace(c))
            return unicode::isUppercase(c) || (width == 1 && QStringView(u".!?)]}\"'").contains(text[i]));
        i += width;
    }
    return true;
}

std::optional<QString> countryCodeWord(const TextMatch& match, const QString& text, int k)
{
    if (!match.hasGroup(k) || group(match, text, k).trimmed().isEmpty())
        return std::nullopt;
    return u"1"_s;
}

QString expandedTwoDigitYear(const QString& year)
{
    if (year.size() != 2)
        return year;
    const auto n = parseInteger(year);
    if (!n)
        return year;
    return QString::number(*n < 70 ? 2000 + *n : 1900 + *n);
}

QString meridiemLetters(const QString& first, const QString& second)
{
    return first.toUpper() + second.toUpper();
}

} // namespace vz::detail
