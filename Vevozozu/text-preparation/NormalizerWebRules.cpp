// Rules on web addresses, e-mail addresses, command-line options, handles, phone numbers, dates, years
// and clock times.

#include "Vevozozu/text-preparation/detail/SpeechTextNormalizerPrivate.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/PassText.h"
#include "Vevozozu/text-preparation/detail/StrictURL.h"

namespace vz {

using namespace Qt::StringLiterals;
using detail::NormalizerPatterns;
using detail::onOwnText;
using detail::PassText;
using detail::replacingMatches;

namespace {

bool hasAsciiDigit(const QString& text)
{
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

} // namespace

QString SpeechTextNormalizerPrivate::normalizeURLs(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeURLs(t); });
}

void SpeechTextNormalizerPrivate::normalizeURLs(PassText& t) const
{
    // Most texts hold no "://"; without a colon not even that is searched for.
    if (!t.mayHold(detail::chars::colon) || !t.text().contains(u"://"))
        return;
    t.replace(NormalizerPatterns::shared().url,
              [this](const TextMatch& m, const QString& s) { return spokenURL(m, s); });
}

QString SpeechTextNormalizerPrivate::spokenURL(const TextMatch& match, const QString& text) const
{
    const auto [address, trailing] = splitTrailingPunctuation(match.captured(text));
    return spokenURLText(address) + trailing;
}

QString SpeechTextNormalizerPrivate::spokenURLText(const QString& address) const
{
    const auto url = detail::StrictURL::parse(address);
    if (!url) {
        QString spoken = replacingMatches(NormalizerPatterns::shared().urlScheme, address,
                                          [](const TextMatch&, const QString&) { return QString(); });
        spoken.replace(u'/', u" slash "_s);
        spoken.replace(u'?', u" question mark "_s);
        spoken.replace(u'#', u" hash "_s);
        return collapsingSpaceRunsAndTrimming(spoken);
    }
    QStringList parts;
    if (url->host && !url->host->isEmpty())
        parts.append(spokenDomain(*url->host));
    const QString path = detail::percentDecoded(url->percentEncodedPath).value_or(url->percentEncodedPath);
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
        parts.append(u"slash"_s);
        parts.append(spokenTechnicalToken(segment));
    }
    if (url->percentEncodedQuery && !url->percentEncodedQuery->isEmpty()) {
        parts.append(u"question mark"_s);
        parts.append(spokenTechnicalToken(
            detail::percentDecoded(*url->percentEncodedQuery).value_or(*url->percentEncodedQuery)));
    }
    if (url->percentEncodedFragment && !url->percentEncodedFragment->isEmpty()) {
        parts.append(u"hash"_s);
        parts.append(spokenTechnicalToken(
            detail::percentDecoded(*url->percentEncodedFragment).value_or(*url->percentEncodedFragment)));
    }
    return collapsingSpaceRunsAndTrimming(parts.join(u' '));
}

QString SpeechTextNormalizerPrivate::spokenDomain(const QString& domain) const
{
    QStringList labels;
    for (const QString& label : domain.split(u'.', Qt::SkipEmptyParts))
        labels.append(spokenTechnicalToken(label));
    return labels.join(u" dot "_s);
}

QString SpeechTextNormalizerPrivate::spokenTechnicalToken(const QString& token) const
{
    QString spoken = token;
    spoken.replace(u'.', u" dot "_s);
    spoken.replace(u'-', u" dash "_s);
    spoken.replace(u'_', u" underscore "_s);
    spoken.replace(u'=', u" equals "_s);
    spoken.replace(u'&', u" and "_s);
    spoken.replace(u'+', u" plus "_s);
    spoken.replace(u':', u" colon "_s);
    if (hasAsciiDigit(spoken))
        spoken =
            replacingMatches(NormalizerPatterns::shared().technicalNumber, spoken,
                             [this](const TextMatch& m, const QString& t) { return spokenDecimal(m, t); });
    return collapsingSpaceRunsAndTrimming(spoken);
}

QString SpeechTextNormalizerPrivate::normalizeEmailAddresses(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeEmailAddresses(t); });
}

void SpeechTextNormalizerPrivate::normalizeEmailAddresses(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().email,
              [this](const TextMatch& m, const QString& s) { return spokenEmailAddress(m, s); });
}

QString SpeechTextNormalizerPrivate::spokenEmailAddress(const TextMatch& match, const QString& text) const
{
    return spokenTechnicalToken(group(match, text, 1)) + u" at "_s + spokenDomain(group(match, text, 2));
}

QString SpeechTextNormalizerPrivate::normalizeCommandLineFlags(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeCommandLineFlags(t); });
}

void SpeechTextNormalizerPrivate::normalizeCommandLineFlags(PassText& t) const
{
    if (!t.mayHold(detail::chars::hyphen) || !t.text().contains(u"--"))
        return;
    t.replace(NormalizerPatterns::shared().commandLineFlag,
              [this](const TextMatch& m, const QString& s) { return spokenCommandLineFlag(m, s); });
}

QString SpeechTextNormalizerPrivate::spokenCommandLineFlag(const TextMatch& match, const QString& text) const
{
    const QString name = group(match, text, 1).split(u'-', Qt::SkipEmptyParts).join(u' ');
    const QString value = group(match, text, 2);
    if (match.hasGroup(2) && !value.isEmpty()) {
        const auto [core, trailing] = splitTrailingPunctuation(value);
        return u"dash dash "_s + name + u" equals "_s + spokenFlagValue(core) + trailing;
    }
    return u"dash dash "_s + name;
}

QString SpeechTextNormalizerPrivate::spokenFlagValue(const QString& value) const
{
    qsizetype a = 0, b = value.size();
    const auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
    while (a < b && isQuote(value[a]))
        ++a;
    while (b > a && isQuote(value[b - 1]))
        --b;
    const QString trimmed = value.mid(a, b - a);
    if (trimmed.isEmpty())
        return {};
    using Rule = QString (SpeechTextNormalizerPrivate::*)(const QString&) const;
    static constexpr Rule rules[] = {
        &SpeechTextNormalizerPrivate::normalizeDimensions,
        &SpeechTextNormalizerPrivate::normalizeRanges,
        &SpeechTextNormalizerPrivate::normalizeFractions,
        &SpeechTextNormalizerPrivate::normalizeCurrencyAmounts,
        &SpeechTextNormalizerPrivate::normalizePercents,
        &SpeechTextNormalizerPrivate::normalizeDegrees,
        &SpeechTextNormalizerPrivate::normalizeUnitQuantities,
        &SpeechTextNormalizerPrivate::normalizeDecimals,
    };
    for (Rule rule : rules) {
        QString rewritten = (this->*rule)(trimmed);
        if (rewritten != trimmed)
            return rewritten;
    }
    const bool plainNumber = trimmed[0] >= u'0' && trimmed[0] <= u'9' &&
                             std::all_of(trimmed.begin(), trimmed.end(),
                                         [](QChar c) { return (c >= u'0' && c <= u'9') || c == u','; });
    if (plainNumber)
        return spokenNumber(trimmed);
    return spokenTechnicalToken(trimmed);
}

QString SpeechTextNormalizerPrivate::normalizeMentions(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMentions(t); });
}

void SpeechTextNormalizerPrivate::normalizeMentions(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().mention,
              [this](const TextMatch& m, const QString& s) { return spokenMention(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizePhoneNumbers(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizePhoneNumbers(t); });
}

void SpeechTextNormalizerPrivate::normalizePhoneNumbers(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().phoneParenthesized,
              [this](const TextMatch& m, const QString& s) { return spokenParenthesizedPhoneNumber(m, s); });
    t.replace(NormalizerPatterns::shared().phoneSeparated,
              [this](const TextMatch& m, const QString& s) { return spokenSeparatedPhoneNumber(m, s); });
}

QString SpeechTextNormalizerPrivate::spokenParenthesizedPhoneNumber(const TextMatch& match,
                                                                    const QString& text) const
{
    QStringList parts;
    if (const auto code = countryCodeWord(match, text, 1))
        parts.append(digitWordsOf(*code));
    for (int k : {2, 3, 4})
        parts.append(digitWordsOf(group(match, text, k)));
    return parts.join(u", "_s);
}

QString SpeechTextNormalizerPrivate::spokenSeparatedPhoneNumber(const TextMatch& match,
                                                                const QString& text) const
{
    QStringList parts;
    if (const auto code = countryCodeWord(match, text, 1))
        parts.append(digitWordsOf(*code));
    for (int k : {2, 4, 5})
        parts.append(digitWordsOf(group(match, text, k)));
    return parts.join(u", "_s);
}

QString SpeechTextNormalizerPrivate::normalizeSlashDates(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeSlashDates(t); });
}

void SpeechTextNormalizerPrivate::normalizeSlashDates(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().slashDate,
              [this](const TextMatch& m, const QString& s) { return spokenSlashDate(m, s); });
    t.replace(NormalizerPatterns::shared().cuedShortDate,
              [this](const TextMatch& m, const QString& s) { return spokenCuedShortDate(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeMonthNameDates(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMonthNameDates(t); });
}

void SpeechTextNormalizerPrivate::normalizeMonthNameDates(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().monthNameDate,
              [this](const TextMatch& m, const QString& s) { return spokenMonthNameDate(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeContextualYears(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeContextualYears(t); });
}

void SpeechTextNormalizerPrivate::normalizeContextualYears(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().contextualYear,
              [this](const TextMatch& m, const QString& s) { return spokenContextualYear(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeMeridiemClockRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemClockRanges(t); });
}

void SpeechTextNormalizerPrivate::normalizeMeridiemClockRanges(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemClockRange,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemClockRange(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeMeridiemHourRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemHourRanges(t); });
}

void SpeechTextNormalizerPrivate::normalizeMeridiemHourRanges(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemHourRange,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemHourRange(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeClockRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeClockRanges(t); });
}

void SpeechTextNormalizerPrivate::normalizeClockRanges(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().clockRange,
              [this](const TextMatch& m, const QString& s) { return spokenClockRange(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeMeridiemHours(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemHours(t); });
}

void SpeechTextNormalizerPrivate::normalizeMeridiemHours(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemHour,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemHour(m, s); });
}

QString SpeechTextNormalizerPrivate::normalizeMeridiemClockTimes(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemClockTimes(t); });
}

void SpeechTextNormalizerPrivate::normalizeMeridiemClockTimes(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemClock,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemClock(m, s); });
}

} // namespace vz
