// Rules on web addresses, e-mail addresses, command-line options, handles, phone numbers, dates, years
// and clock times.

#include "Vevozozu/text-preparation/detail/NormalizerWebRules.h"

#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/PassText.h"
#include "Vevozozu/text-preparation/detail/StrictURL.h"

namespace vz {

using namespace Qt::StringLiterals;
using detail::collapsingSpaceRunsAndTrimming;
using detail::countryCodeWord;
using detail::expandedTwoDigitYear;
using detail::group;
using detail::meridiemLetters;
using detail::NormalizerPatterns;
using detail::onOwnText;
using detail::parseInteger;
using detail::PassText;
using detail::replacingMatches;
using detail::splitTrailingPunctuation;

namespace {

// Turns web addresses, e-mail addresses, command-line options, handles, phone numbers, dates,
// years and clock times into words that can be read aloud. A rule has two overloads: the one
// taking a QString wraps its text through onOwnText and hands it to the one taking a PassText,
// which replaces the matches of a shared pattern with the result of a spoken... method. Those
// methods read capture groups by number, so they must change together with their patterns.
// Addresses, option values and handles share spokenTechnicalToken for symbols and digits, while
// number, money and calendar wording comes from m_numbers, m_money and m_words.
bool hasAsciiDigit(const QString& text)
{
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

} // namespace

QString NormalizerWebRules::normalizeURLs(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeURLs(t); });
}

void NormalizerWebRules::normalizeURLs(PassText& t) const
{
    // Most texts hold no "://"; without a colon not even that is searched for.
    if (!t.mayHold(detail::chars::colon) || !t.text().contains(u"://"))
        return;
    t.replace(NormalizerPatterns::shared().url,
              [this](const TextMatch& m, const QString& s) { return spokenURL(m, s); });
}

// Punctuation at the end of the match is split off before parsing and put back unspoken, so a mark
// that closes the sentence is not read as part of the address.
QString NormalizerWebRules::spokenURL(const TextMatch& match, const QString& text) const
{
    const auto [address, trailing] = splitTrailingPunctuation(match.captured(text));
    return spokenURLText(address) + trailing;
}

// A parsed address is read piece by piece: host, path, query, then fragment. With host "a.b", path
// "/c" and query "d=e" the parts join to "a dot b slash c question mark d equals e". The scheme is
// not among the parts, so it is not spoken.
QString NormalizerWebRules::spokenURLText(const QString& address) const
{
    const auto url = detail::StrictURL::parse(address);
    // When strict parsing fails, the text is still made readable: scheme matches are deleted and
    // just the slash, question mark and hash are spoken. Dots, dashes and digits stay as written
    // on this path, so "a.b/c" becomes "a.b slash c".
    if (!url) {
        QString spoken = replacingMatches(NormalizerPatterns::shared().urlScheme, address,
                                          [](const TextMatch&, const QString&) { return QString(); });
        spoken.replace(u'/', u" slash "_s);
        spoken.replace(u'?', u" question mark "_s);
        spoken.replace(u'#', u" hash "_s);
        return collapsingSpaceRunsAndTrimming(spoken);
    }
    QStringList parts;
    // The host is optional and may also be empty. Both cases are skipped, so that no empty part
    // enters the list.
    if (url->host && !url->host->isEmpty())
        parts.append(spokenDomain(*url->host));
    // Decoding can fail, and then the encoded form is spoken instead of losing the path. Decoding
    // comes before the split, so an encoded slash separates segments just like a written one.
    const QString path = detail::percentDecoded(url->percentEncodedPath).value_or(url->percentEncodedPath);
    // Empty segments are skipped, so leading, doubled and closing slashes add no words: "/a//b/"
    // gives "slash a slash b", and a bare "/" gives nothing.
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
        parts.append(u"slash"_s);
        parts.append(spokenTechnicalToken(segment));
    }
    // An absent query and an empty one are treated alike, so an address ending in a bare "?" does
    // not end with a dangling "question mark". The fragment below follows the same rule.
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

QString NormalizerWebRules::spokenDomain(const QString& domain) const
{
    QStringList labels;
    // Skipping empty labels keeps a closing or doubled dot silent: "b.c." is read "b dot c". The
    // labels hold no dots after the split, so the "dot" words come from the join alone.
    for (const QString& label : domain.split(u'.', Qt::SkipEmptyParts))
        labels.append(spokenTechnicalToken(label));
    return labels.join(u" dot "_s);
}

// Symbols become words first and digits second. The dot in "1.5" is therefore already " dot " when
// the number pattern runs, which sees "1" and "5" apart, and a hyphen before a digit reads as
// "dash", not as a minus sign.
QString NormalizerWebRules::spokenTechnicalToken(const QString& token) const
{
    QString spoken = token;
    // The inserted words contain none of the symbols replaced further down, so no step rewrites
    // the output of an earlier one. Symbols without a line here, such as a slash, pass through as
    // they are.
    spoken.replace(u'.', u" dot "_s);
    spoken.replace(u'-', u" dash "_s);
    spoken.replace(u'_', u" underscore "_s);
    spoken.replace(u'=', u" equals "_s);
    spoken.replace(u'&', u" and "_s);
    spoken.replace(u'+', u" plus "_s);
    spoken.replace(u':', u" colon "_s);
    // A plain scan for a digit spares tokens made only of letters and symbols the cost of the
    // pattern search.
    if (hasAsciiDigit(spoken))
        spoken = replacingMatches(
            NormalizerPatterns::shared().technicalNumber, spoken,
            [this](const TextMatch& m, const QString& t) { return m_numbers.spokenDecimal(m, t); });
    // Padding with spaces on both sides leaves doubled or outer spaces where symbols touch or
    // stand at an end. They are tidied once here: "a--b" ends as "a dash dash b".
    return collapsingSpaceRunsAndTrimming(spoken);
}

QString NormalizerWebRules::normalizeEmailAddresses(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeEmailAddresses(t); });
}

void NormalizerWebRules::normalizeEmailAddresses(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().email,
              [this](const TextMatch& m, const QString& s) { return spokenEmailAddress(m, s); });
}

// Group 1 is the part before the at sign and group 2 the domain. "jo_d" at "b.c" becomes "jo
// underscore d at b dot c". Anything the pattern matches outside these two groups is lost, as no
// trailing punctuation is split off here.
QString NormalizerWebRules::spokenEmailAddress(const TextMatch& match, const QString& text) const
{
    return spokenTechnicalToken(group(match, text, 1)) + u" at "_s + spokenDomain(group(match, text, 2));
}

QString NormalizerWebRules::normalizeCommandLineFlags(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeCommandLineFlags(t); });
}

void NormalizerWebRules::normalizeCommandLineFlags(PassText& t) const
{
    // Two cheap tests come before the pattern search: first whether the text may hold a hyphen,
    // then whether two of them stand together.
    if (!t.mayHold(detail::chars::hyphen) || !t.text().contains(u"--"))
        return;
    t.replace(NormalizerPatterns::shared().commandLineFlag,
              [this](const TextMatch& m, const QString& s) { return spokenCommandLineFlag(m, s); });
}

QString NormalizerWebRules::spokenCommandLineFlag(const TextMatch& match, const QString& text) const
{
    // Hyphens inside the name turn into plain spaces and are not spoken, unlike those in a value:
    // "dry-run" is read "dry run".
    const QString name = group(match, text, 1).split(u'-', Qt::SkipEmptyParts).join(u' ');
    const QString value = group(match, text, 2);
    // An option without a value, or with an empty one, falls through to the name alone, and no
    // "equals" is said. With a value, "--log-level=high" becomes "dash dash log level equals
    // high", and punctuation after the value is put back unspoken.
    if (match.hasGroup(2) && !value.isEmpty()) {
        const auto [core, trailing] = splitTrailingPunctuation(value);
        return u"dash dash "_s + name + u" equals "_s + spokenFlagValue(core) + trailing;
    }
    return u"dash dash "_s + name;
}

// A value is read by the first form that fits: a number or money rule, then a plain integer, then
// a technical token with its symbols spoken.
QString NormalizerWebRules::spokenFlagValue(const QString& value) const
{
    // The bounds a and b close in from both ends past single and double quotes, however many there
    // are and without pairing them. The a < b tests stop a value made only of quotes from running
    // past the end; it comes out empty.
    qsizetype a = 0, b = value.size();
    const auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
    while (a < b && isQuote(value[a]))
        ++a;
    while (b > a && isQuote(value[b - 1]))
        --b;
    const QString trimmed = value.mid(a, b - a);
    // This return also guards the read of trimmed[0] further down, which needs at least one
    // character.
    if (trimmed.isEmpty())
        return {};
    // The first of the number and money rules that rewrites the value, in their pipeline order.
    QString rewritten;
    // A rule that does not apply is recognised by its unchanged output. The result is kept in
    // rewritten, so the winning rule need not run a second time.
    const auto rewrites = [&](QString r) {
        rewritten = std::move(r);
        return rewritten != trimmed;
    };
    // The || chain stops at the first change, so exactly one rule shapes the value and later ones
    // never see words it produced. Reordering the calls can change which reading wins when several
    // rules fit.
    if (rewrites(m_numbers.normalizeDimensions(trimmed)) || rewrites(m_numbers.normalizeRanges(trimmed)) ||
        rewrites(m_numbers.normalizeFractions(trimmed)) ||
        rewrites(m_money.normalizeCurrencyAmounts(trimmed)) ||
        rewrites(m_numbers.normalizePercents(trimmed)) || rewrites(m_numbers.normalizeDegrees(trimmed)) ||
        rewrites(m_numbers.normalizeUnitQuantities(trimmed)) ||
        rewrites(m_numbers.normalizeDecimals(trimmed)))
        return rewritten;
    // Commas count as grouping marks, but the first character must be a digit, so "1,024"
    // qualifies and a lone "," does not. spokenNumber then removes the commas and reads 1024.
    const bool plainNumber = trimmed[0] >= u'0' && trimmed[0] <= u'9' &&
                             std::all_of(trimmed.begin(), trimmed.end(),
                                         [](QChar c) { return (c >= u'0' && c <= u'9') || c == u','; });
    if (plainNumber)
        return m_words.spokenNumber(trimmed);
    return spokenTechnicalToken(trimmed);
}

QString NormalizerWebRules::normalizeMentions(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMentions(t); });
}

void NormalizerWebRules::normalizeMentions(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().mention,
              [this](const TextMatch& m, const QString& s) { return spokenMention(m, s); });
}

QString NormalizerWebRules::normalizePhoneNumbers(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizePhoneNumbers(t); });
}

void NormalizerWebRules::normalizePhoneNumbers(PassText& t) const
{
    // The two layouts run one after the other, so the second pattern searches text in which
    // numbers with parentheses have already been replaced by words.
    t.replace(NormalizerPatterns::shared().phoneParenthesized,
              [this](const TextMatch& m, const QString& s) { return spokenParenthesizedPhoneNumber(m, s); });
    t.replace(NormalizerPatterns::shared().phoneSeparated,
              [this](const TextMatch& m, const QString& s) { return spokenSeparatedPhoneNumber(m, s); });
}

QString NormalizerWebRules::spokenParenthesizedPhoneNumber(const TextMatch& match, const QString& text) const
{
    QStringList parts;
    // The country code is optional; without one the spoken number starts directly at group 2.
    if (const auto code = countryCodeWord(match, text, 1))
        parts.append(m_words.digitWordsOf(*code));
    // Digits are read one by one within a group, and commas keep the groups apart: 555, 123 and
    // 4567 become "five five five, one two three, four five six seven" in English.
    for (int k : {2, 3, 4})
        parts.append(m_words.digitWordsOf(group(match, text, k)));
    return parts.join(u", "_s);
}

QString NormalizerWebRules::spokenSeparatedPhoneNumber(const TextMatch& match, const QString& text) const
{
    QStringList parts;
    if (const auto code = countryCodeWord(match, text, 1))
        parts.append(m_words.digitWordsOf(*code));
    // The spoken groups are 2, 4 and 5 in this pattern, not 2, 3 and 4 as in the parenthesized
    // one. Group 3 is matched but not read aloud.
    for (int k : {2, 4, 5})
        parts.append(m_words.digitWordsOf(group(match, text, k)));
    return parts.join(u", "_s);
}

QString NormalizerWebRules::normalizeSlashDates(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeSlashDates(t); });
}

void NormalizerWebRules::normalizeSlashDates(PassText& t) const
{
    // Dates with a year go first, so the cued month and day pattern only sees what that rule has
    // left.
    t.replace(NormalizerPatterns::shared().slashDate,
              [this](const TextMatch& m, const QString& s) { return spokenSlashDate(m, s); });
    t.replace(NormalizerPatterns::shared().cuedShortDate,
              [this](const TextMatch& m, const QString& s) { return spokenCuedShortDate(m, s); });
}

QString NormalizerWebRules::normalizeMonthNameDates(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMonthNameDates(t); });
}

void NormalizerWebRules::normalizeMonthNameDates(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().monthNameDate,
              [this](const TextMatch& m, const QString& s) { return spokenMonthNameDate(m, s); });
}

QString NormalizerWebRules::normalizeContextualYears(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeContextualYears(t); });
}

void NormalizerWebRules::normalizeContextualYears(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().contextualYear,
              [this](const TextMatch& m, const QString& s) { return spokenContextualYear(m, s); });
}

QString NormalizerWebRules::normalizeMeridiemClockRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemClockRanges(t); });
}

void NormalizerWebRules::normalizeMeridiemClockRanges(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemClockRange,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemClockRange(m, s); });
}

QString NormalizerWebRules::normalizeMeridiemHourRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemHourRanges(t); });
}

void NormalizerWebRules::normalizeMeridiemHourRanges(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemHourRange,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemHourRange(m, s); });
}

QString NormalizerWebRules::normalizeClockRanges(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeClockRanges(t); });
}

void NormalizerWebRules::normalizeClockRanges(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().clockRange,
              [this](const TextMatch& m, const QString& s) { return spokenClockRange(m, s); });
}

QString NormalizerWebRules::normalizeMeridiemHours(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemHours(t); });
}

void NormalizerWebRules::normalizeMeridiemHours(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemHour,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemHour(m, s); });
}

QString NormalizerWebRules::normalizeMeridiemClockTimes(const QString& text) const
{
    return onOwnText(text, [this](PassText& t) { normalizeMeridiemClockTimes(t); });
}

void NormalizerWebRules::normalizeMeridiemClockTimes(PassText& t) const
{
    t.replace(NormalizerPatterns::shared().meridiemClock,
              [this](const TextMatch& m, const QString& s) { return spokenMeridiemClock(m, s); });
}

// Dates and times.

QString NormalizerWebRules::spokenSlashDate(const TextMatch& match, const QString& text) const
{
    // The third group goes through expandedTwoDigitYear before it is worded. A first or second
    // number that cannot be parsed is passed on as 0.
    return m_words.localization().dateWords(parseInteger(group(match, text, 1)).value_or(0),
                                            parseInteger(group(match, text, 2)).value_or(0),
                                            expandedTwoDigitYear(group(match, text, 3)));
}

QString NormalizerWebRules::spokenCuedShortDate(const TextMatch& match, const QString& text) const
{
    const qint64 month = parseInteger(group(match, text, 2)).value_or(0);
    const qint64 day = parseInteger(group(match, text, 3)).value_or(0);
    // A failed parse yields 0 and so fails this test too. Text that cannot be a month and day is
    // returned as it was matched: "13/4" stays, while "4/13" is read as month 4, day 13. The day
    // limit is 31 whatever the month.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return match.captured(text);
    return group(match, text, 1) + u' ' + m_words.localization().shortDateWords(month, day);
}

QString NormalizerWebRules::spokenMonthNameDate(const TextMatch& match, const QString& text) const
{
    // Three letters are enough to tell the English month names apart, so short and full spellings
    // take the same path. "Sept" is cut to "Sep", matches the ninth name at index 8 and gives
    // month 9.
    const QString written = group(match, text, 1).left(3);
    // The lookup uses the English names even when another localization is set; the spoken date
    // itself comes from the current one.
    const QStringList& names = SpeechTextLocalization::english().monthNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]).left(3).compare(written, Qt::CaseInsensitive) == 0)
            return m_words.localization().verboseDateWords(
                i + 1, parseInteger(group(match, text, 2)).value_or(0), group(match, text, 3));
    }
    // A month that matches no name leaves the text as written.
    return match.captured(text);
}

QString NormalizerWebRules::spokenContextualYear(const TextMatch& match, const QString& text) const
{
    // The cue is kept in front of the year, with one space between them whatever the match held
    // there.
    return group(match, text, 1) + u' ' + m_words.localization().yearWords(group(match, text, 2));
}

QString NormalizerWebRules::spokenClockRange(const TextMatch& match, const QString& text) const
{
    // Groups come in pairs of hour and minute, 1 and 2 for the start, 3 and 4 for the end. The
    // connector between the times comes from the current localization, so "9:30-10:45" is read
    // without its dash.
    const auto value = [&](int k) { return parseInteger(group(match, text, k)).value_or(0); };
    return m_words.localization().clockWords(value(1), value(2)) + u' ' +
           m_words.localization().rangeConnector() + u' ' +
           m_words.localization().clockWords(value(3), value(4));
}

QString NormalizerWebRules::spokenMeridiemClockRange(const TextMatch& match, const QString& text) const
{
    // Both ends carry their own meridiem: groups 1 to 4 hold hour, minute and two meridiem pieces
    // of the start, groups 5 to 8 the same for the end.
    const auto value = [&](int k) { return parseInteger(group(match, text, k)).value_or(0); };
    return m_words.localization().clockWords(value(1), value(2)) + u' ' +
           meridiemLetters(group(match, text, 3), group(match, text, 4)) + u' ' +
           m_words.localization().rangeConnector() + u' ' +
           m_words.localization().clockWords(value(5), value(6)) + u' ' +
           meridiemLetters(group(match, text, 7), group(match, text, 8));
}

QString NormalizerWebRules::spokenMeridiemHourRange(const TextMatch& match, const QString& text) const
{
    // With no minutes in the pattern, hours are read as plain integers instead of through
    // clockWords. Each end therefore takes three groups, and the second hour is group 4.
    return m_words.integerWordsOf(group(match, text, 1)) + u' ' +
           meridiemLetters(group(match, text, 2), group(match, text, 3)) + u' ' +
           m_words.localization().rangeConnector() + u' ' + m_words.integerWordsOf(group(match, text, 4)) +
           u' ' + meridiemLetters(group(match, text, 5), group(match, text, 6));
}

QString NormalizerWebRules::spokenMeridiemHour(const TextMatch& match, const QString& text) const
{
    return m_words.integerWordsOf(group(match, text, 1)) + u' ' +
           meridiemLetters(group(match, text, 2), group(match, text, 3));
}

QString NormalizerWebRules::spokenMeridiemClock(const TextMatch& match, const QString& text) const
{
    const auto value = [&](int k) { return parseInteger(group(match, text, k)).value_or(0); };
    return m_words.localization().clockWords(value(1), value(2)) + u' ' +
           meridiemLetters(group(match, text, 3), group(match, text, 4));
}

QString NormalizerWebRules::spokenMention(const TextMatch& match, const QString& text) const
{
    // Punctuation is split off before the first character is dropped, so the pattern must match
    // the handle with its sign in front. "@ana_b" becomes "at ana underscore b".
    const auto [core, trailing] = splitTrailingPunctuation(match.captured(text));
    return u"at "_s + spokenTechnicalToken(core.mid(1)) + trailing;
}

} // namespace vz
