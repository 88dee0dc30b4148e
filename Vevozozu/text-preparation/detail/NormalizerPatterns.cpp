/*
 * Builds the regular expressions that find numbers, dates, times, money, addresses and stray
 * spacing, and pairs most of them with a hand-written test of where a match may start. A skip
 * function jumps to a likely position, the start test looks at a few characters, and the
 * expression has the last word. A start test may therefore let too much through, but must not turn
 * down a start its expression would accept. The fixed patterns are built once per process; those
 * on money depend on the word set and are cached under a lock.
 */
#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"

#include <QHash>
#include <mutex>

namespace vz::detail {

using namespace Qt::StringLiterals;
using Regex = PassRegex;

namespace {

// Passed for patterns whose words may be written in either case; the others pass 0 and spell out
// both cases where they need them, as in [AaPp].
constexpr unsigned kCI = unicode::Regex::CaseInsensitive;

// Left and right guards and the amount forms that recur in the number rules.
const QString kAmount = uR"([0-9][0-9,]*(?:\.[0-9]+)?)"_s;
// Begins and ends on a digit with periods and commas free in between, so 1,234.56 and 1.234,56
// both fit whole, while the period that ends a sentence after a 5 stays outside.
const QString kLooseAmount = uR"([0-9](?:[0-9.,]*[0-9])?)"_s;

// The start tests run at nearly every position of the text, each compiled into its pass's search loop;
// the helpers are small so that they inline there, and the literal sets are unrolled.
bool isDigit(QChar c)
{
    // Below u'0' the difference is negative and wraps to a huge unsigned value, so one comparison
    // checks both ends of the range.
    return unsigned(c.unicode() - u'0') < 10u;
}
bool isAsciiAlnum(QChar c)
{
    // Setting bit 0x20 maps A-Z onto a-z. The neighbours stay out: '@' becomes '`', which wraps
    // below 'a', and '[' becomes '{', which gives 26.
    return isDigit(c) || unsigned((c.unicode() | 0x20) - u'a') < 26u;
}
template <size_t N> bool inSet(QChar c, const char16_t (&set)[N])
{
    // N counts the literal's closing null, so the loop stops one short; otherwise a null character
    // in the text would count as a member.
    for (size_t i = 0; i + 1 < N; ++i)
        if (c.unicode() == set[i])
            return true;
    return false;
}
// Whether the character before s is an ASCII member of a look-behind's excluded set; such a start can
// never match. Characters outside ASCII are left to the pattern itself.
template <size_t N> bool prevIsAsciiAlnumOr(const QString& t, qsizetype s, const char16_t (&others)[N])
{
    return s > 0 && (isAsciiAlnum(t[s - 1]) || inSet(t[s - 1], others));
}
// The quick form of the look-behind (?<![A-Za-z0-9_.-]) that opens many of the patterns. In
// "v2.10" it turns down the 2, the 1 and the 0, so no number is read out of the middle of a name.
bool guardedG1(const QString& t, qsizetype s)
{
    return prevIsAsciiAlnumOr(t, s, u"_.-");
}

// The result can be t.size() or, for an i already past the end, i itself; callers read on through
// charIn, letterIn or skipDigits, which check the bound.
qsizetype skipSpaces(const QString& t, qsizetype i)
{
    while (i < t.size() && isRegexSpace(t[i]))
        ++i;
    return i;
}
qsizetype skipDigits(const QString& t, qsizetype i)
{
    while (i < t.size() && isDigit(t[i]))
        ++i;
    return i;
}
// "(?:\.[0-9]+)?" after an amount.
qsizetype skipFraction(const QString& t, qsizetype i)
{
    // A period counts as a decimal point only with a digit after it: in "12.5%" the walk goes from
    // 2 to 4, while in "12. Then" it stays at 2.
    if (i + 1 < t.size() && t[i] == u'.' && isDigit(t[i + 1]))
        return skipDigits(t, i + 1);
    return i;
}
template <size_t N> bool charIn(const QString& t, qsizetype i, const char16_t (&set)[N])
{
    // An index past the end gives false, so start tests can look at fixed offsets such as s + 6
    // without checking the length first.
    return i < t.size() && inSet(t[i], set);
}
// Case-insensitive letters: the listed ASCII ones, or anything beyond ASCII (left to the pattern).
template <size_t N> bool letterIn(const QString& t, qsizetype i, const char16_t (&set)[N])
{
    // When case is ignored, some characters beyond ASCII equal an ASCII letter, as the Kelvin sign
    // U+212A equals k, so turning them down here could lose a match.
    return i < t.size() && (inSet(t[i], set) || t[i].unicode() >= 0x80);
}
// Lower-case ASCII letters as bits, for the first letters of a word list.
template <size_t N> constexpr uint32_t letterBits(const char16_t (&letters)[N])
{
    // The letters must be a to z in lower case, as each shift is the distance from 'a': u"h" sets
    // bit 7.
    uint32_t bits = 0;
    for (size_t i = 0; i + 1 < N; ++i)
        bits |= 1u << (letters[i] - u'a');
    return bits;
}
// Whether c can begin a word starting with one of the letters, compared without case; characters beyond
// ASCII may, as case folding reaches some of them.
bool firstLetterIn(QChar c, uint32_t letters)
{
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return true;
    // Folds to lower case as isAsciiAlnum does. The test k < 26 must come before the shift, since
    // shifting a 32-bit value by 32 or more is undefined.
    const unsigned k = unsigned((u | 0x20) - u'a');
    return k < 26u && ((letters >> k) & 1u);
}
// Whether t at i starts one of the words, compared without case; characters beyond ASCII match anything.
bool startsWordOf(const QString& t, qsizetype i, std::initializer_list<QStringView> words)
{
    const auto lower = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
    // The position i must lie inside the text, as it is read unchecked. The words must be
    // non-empty and in lower case, since w[0] is read directly and only the text's letters are
    // folded.
    const char16_t first = t[i].unicode();
    // Most positions hold a character no word starts with.
    if (first < 0x80 && !((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
        return false;
    for (QStringView w : words) {
        // A word that would run past the end is dropped before its letters are read. A first
        // character beyond ASCII skips the comparison and leaves the decision to the remaining
        // letters.
        if (i + w.size() > t.size() || (first < 0x80 && lower(first) != w[0].unicode()))
            continue;
        bool same = true;
        // Begins at 1, the first letter being settled above. Only a prefix is compared: "once"
        // passes for "on", and it is the pattern that asks for a space after the word.
        for (qsizetype k = 1; k < w.size() && same; ++k) {
            const char16_t c = t[i + k].unicode();
            same = c >= 0x80 || lower(c) == w[k].unicode();
        }
        if (same)
            return true;
    }
    return false;
}

// The tests named cont are given e, the end of a number's whole part; they step over its decimals
// and look at what must follow. Here no space is skipped, because the percent patterns allow none:
// "12.5%" passes and "12.5 %" does not.
bool contPercent(const QString& t, qsizetype e)
{
    return charIn(t, skipFraction(t, e), u"%");
}
// Unlike the percent sign, the degree sign may stand apart from its number, so "20 °" passes as
// well as "20°".
bool contDegree(const QString& t, qsizetype e)
{
    return charIn(t, skipSpaces(t, skipFraction(t, e)), u"°");
}
// Sees no further than the first amount and the dash. Whether a second amount and a unit or a time
// word follow is left to unitRange and durationRange.
bool contDash(const QString& t, qsizetype e)
{
    return charIn(t, skipSpaces(t, skipFraction(t, e)), u"-–—");
}
bool contTimes(const QString& t, qsizetype e)
{
    return letterIn(t, skipSpaces(t, skipFraction(t, e)), u"xX×");
}
// These are the first letters of the units in unitQuantity, in both cases. A unit added there with
// another first letter needs that letter here too, or numbers before it would be passed over.
bool contUnit(const QString& t, qsizetype e)
{
    return letterIn(t, skipSpaces(t, skipFraction(t, e)), u"GgMmKkHhLlOoCc");
}
bool contFeet(const QString& t, qsizetype e)
{
    return letterIn(t, skipSpaces(t, skipFraction(t, e)), u"Ff");
}

bool isBacktick(const QString& t, qsizetype s)
{
    return t[s] == u'`';
}
// Two blanks in a row are enough for a start; the pattern's {2,} then takes the rest of the run,
// tabs and spaces mixed.
bool startsSpaceRun(const QString& t, qsizetype s)
{
    return (t[s] == u' ' || t[s] == u'\t') && s + 1 < t.size() && (t[s + 1] == u' ' || t[s + 1] == u'\t');
}
// A space before ".5" passes here too. The pattern's look-ahead refuses it, since that period
// begins a decimal and the space must stay.
bool isSpaceBeforePeriod(const QString& t, qsizetype s)
{
    return t[s] == u' ' && s + 1 < t.size() && t[s + 1] == u'.';
}
bool isSpaceBeforeComma(const QString& t, qsizetype s)
{
    return t[s] == u' ' && s + 1 < t.size() && t[s + 1] == u',';
}
// "\b[A-Za-z0-9]+-[A-Za-z0-9.]": the run of letters and digits is walked once, from its first character.
bool startsIdentifier(const QString& t, qsizetype s)
{
    if (!isAsciiAlnum(t[s]) || (s > 0 && isAsciiAlnum(t[s - 1])))
        return false;
    qsizetype e = s;
    while (e < t.size() && isAsciiAlnum(t[e]))
        ++e;
    // One hyphen is enough here, but the pattern needs two or more: "well-known" is tried and
    // refused, while "state-of-the-art" matches.
    return e + 1 < t.size() && t[e] == u'-' && (isAsciiAlnum(t[e + 1]) || t[e + 1] == u'.');
}
// A letter or digit beyond ASCII before the number gets past this test; the look-behind on \p{L}
// and \p{N} in the pattern turns it down.
bool startsLocaleNumber(const QString& t, qsizetype s)
{
    return (isDigit(t[s]) || t[s] == u'-') && !(s > 0 && isAsciiAlnum(t[s - 1]));
}
// The prefix "http" also covers "https"; the colon and slashes are left to the pattern.
bool startsURL(const QString& t, qsizetype s)
{
    return firstLetterIn(t[s], letterBits(u"h")) && startsWordOf(t, s, {u"http"}) &&
           !prevIsAsciiAlnumOr(t, s, u"_");
}
// Must agree with the first bracket of the email pattern, as the search for a start walks back
// from the "@" over exactly these characters.
bool inEmailLocalPart(QChar c)
{
    return isAsciiAlnum(c) || inSet(c, u"._%+-");
}
// The look-behind does not list %, though a local part may hold one, so "a%b@" has two possible
// starts, the a and the b.
bool startsEmail(const QString& t, qsizetype s)
{
    return inEmailLocalPart(t[s]) && !prevIsAsciiAlnumOr(t, s, u"_.+-");
}
// Every start inside one local-part run reaches the same "@" and the same domain after it.
qsizetype emailRunEnd(const QString& t, qsizetype s)
{
    while (s < t.size() && inEmailLocalPart(t[s]))
        ++s;
    return s;
}
// Asked at the end of a run: without an "@" there, no character of the run can begin an address.
bool atAfterLocalPart(const QString& t, qsizetype e)
{
    return e < t.size() && t[e] == u'@';
}
// The first start at or after `from` whose local part runs up to an "@": found from the "@" signs, which
// are rare, rather than from every word. The starts whose run ends at an "@" are those in the run of
// local-part characters before it.
qsizetype nextEmailStart(const QString& t, qsizetype from)
{
    // An "@" at `from` itself leaves no room for a local part; the loop over s is then empty and
    // the search goes on to the next sign.
    for (qsizetype at = t.indexOf(u'@', from); at >= 0; at = t.indexOf(u'@', at + 1)) {
        qsizetype runStart = at;
        // Stops at `from`, so no start before it is returned. If that cuts a run in two,
        // startsEmail still sees the character before `from` and judges the start by it.
        while (runStart > from && inEmailLocalPart(t[runStart - 1]))
            --runStart;
        // Goes on past a refused first position because a later one, right after a %, may still be
        // allowed.
        for (qsizetype s = runStart; s < at; ++s)
            if (startsEmail(t, s))
                return s;
    }
    // The text's size stands for "no start", as it does in beforeMark and afterDigit.
    return t.size();
}
// A bare "--" used as a dash passes as well; the pattern then wants a letter or digit after it.
bool startsFlag(const QString& t, qsizetype s)
{
    return t[s] == u'-' && s + 1 < t.size() && t[s + 1] == u'-' && !prevIsAsciiAlnumOr(t, s, u"_");
}
// The look at the character before keeps the "@" inside "name@host" from being read as a mention.
bool startsMention(const QString& t, qsizetype s)
{
    return t[s] == u'@' && !prevIsAsciiAlnumOr(t, s, u"_@.");
}
bool startsParenthesizedPhone(const QString& t, qsizetype s)
{
    // The guard comes before the shortcut for '(' so that a parenthesis joined to a word, as in
    // "f(555)", is refused.
    if (!inSet(t[s], u"+1(") || guardedG1(t, s))
        return false;
    if (t[s] == u'(')
        return true;
    // "\+1\s+" or "1[-.]" before the parenthesis.
    qsizetype i = t[s] == u'+' ? s + 2 : s + 2;
    if (t[s] == u'+')
        i = skipSpaces(t, s + 2);
    return charIn(t, i, u"(");
}
// The first separator after the area code stands at s + 3 in "555-", at s + 5 in "1-555-" and at s
// + 6 in "+1-555-". What lies between is not checked here, so other numbers may pass and fail in
// the pattern.
bool startsSeparatedPhone(const QString& t, qsizetype s)
{
    if (!(t[s] == u'+' || isDigit(t[s])) || guardedG1(t, s))
        return false;
    // Three digits and a separator, after an optional "+1-" or "1-".
    return charIn(t, s + 3, u"-.") || charIn(t, s + 5, u"-.") || charIn(t, s + 6, u"-.");
}
// A digit with another digit before it fails the guard, so a number is tried from its first digit
// alone: "2024" once, at the 2.
bool digitG1(const QString& t, qsizetype s)
{
    return isDigit(t[s]) && !guardedG1(t, s);
}
// One or two digits, then the rest each time pattern needs.
bool startsSlashDate(const QString& t, qsizetype s)
{
    // "3/14/2024" has its first slash at s + 1 and "12/3/24" at s + 2. The second slash is not
    // looked for, so "1/2" passes too and is refused by the pattern.
    return digitG1(t, s) && (charIn(t, s + 1, u"/") || charIn(t, s + 2, u"/"));
}
// Shared by clockRange, meridiemClock and meridiemClockRange, which differ only in what comes
// after the first minutes.
bool startsClock(const QString& t, qsizetype s)
{
    return digitG1(t, s) && (charIn(t, s + 1, u":") || charIn(t, s + 2, u":"));
}
bool meridiemAfterHour(const QString& t, qsizetype s)
{
    // "9 am" gives s + 1 and "11pm" gives s + 2. At the end of the text the default QChar, a null
    // character, is no digit. In "123 am" the 3 stands at e, so the answer is false.
    const qsizetype e = isDigit(s + 1 < t.size() ? t[s + 1] : QChar()) ? s + 2 : s + 1;
    return letterIn(t, skipSpaces(t, e), u"AaPp");
}
bool startsMeridiemHourRange(const QString& t, qsizetype s)
{
    return digitG1(t, s) && meridiemAfterHour(t, s);
}
bool startsMeridiemHour(const QString& t, qsizetype s)
{
    // The excluded set has a colon on top of the usual guard; without it the 30 of "10:30 pm"
    // would be read as an hour.
    return isDigit(t[s]) && !prevIsAsciiAlnumOr(t, s, u"_.:-") && meridiemAfterHour(t, s);
}
bool startsMixedFraction(const QString& t, qsizetype s)
{
    if (!digitG1(t, s))
        return false;
    const qsizetype gap = skipDigits(t, s);
    const qsizetype numerator = skipSpaces(t, gap);
    // At least one space must part the whole number from the numerator, hence numerator > gap. In
    // "2 1/2" gap is 1, numerator 2 and the slash stands at 3; in "12/4" both are 2 and the test
    // fails.
    return numerator > gap && charIn(t, skipDigits(t, numerator), u"/");
}
bool startsSlashFraction(const QString& t, qsizetype s)
{
    return digitG1(t, s) && charIn(t, skipDigits(t, s), u"/");
}
bool startsMixedGlyph(const QString& t, qsizetype s)
{
    // The space is optional, so "2½" and "2 ½" both pass. The glyphs come from the same literal
    // that fills the pattern's character class, which keeps the two in step.
    return digitG1(t, s) && charIn(t, skipSpaces(t, skipDigits(t, s)), kFractionGlyphs);
}
bool startsOrdinal(const QString& t, qsizetype s)
{
    // The first letters of st, nd, rd and th in both cases. No space is skipped, so "5 th" is no
    // ordinal.
    return digitG1(t, s) && letterIn(t, skipDigits(t, s), u"sSnNrRtT");
}
bool startsDecimal(const QString& t, qsizetype s)
{
    if (!digitG1(t, s))
        return false;
    // In "3.14" e is 1 and a digit stands at 2. In "3." at the end of a sentence no digit follows,
    // so the number is left as an integer.
    const qsizetype e = skipDigits(t, s);
    return charIn(t, e, u".") && e + 1 < t.size() && isDigit(t[e + 1]);
}
// The cheap looks come first: the first letter, then the character before (inside a word no cue starts).
bool startsCue(const QString& t, qsizetype s)
{
    // The letters must cover the words, and the words must cover the cues in kShortSlashDateCues;
    // a cue left out here would not be tried.
    return firstLetterIn(t[s], letterBits(u"obdau")) && !guardedG1(t, s) &&
           startsWordOf(t, s, {u"on", u"by", u"dated", u"due", u"before", u"after", u"until"});
}
bool startsMonth(const QString& t, qsizetype s)
{
    // Three letters serve the short and the long names alike, "sep" standing for Sep, Sept and
    // September. "Marble" passes by its "mar" and is refused by the pattern.
    return firstLetterIn(t[s], letterBits(u"jfmasond")) &&
           !(s > 0 && (isAsciiAlnum(t[s - 1]) || t[s - 1] == u'_')) &&
           startsWordOf(t, s,
                        {u"jan", u"feb", u"mar", u"apr", u"may", u"jun", u"jul", u"aug", u"sep", u"oct",
                         u"nov", u"dec"});
}
bool startsYearCue(const QString& t, qsizetype s)
{
    // The same scheme as startsCue, for the words before a year: "for" passes the letter test by
    // its f and then fails against "from".
    return firstLetterIn(t[s], letterBits(u"isubadf")) && !guardedG1(t, s) &&
           startsWordOf(t, s, {u"in", u"since", u"until", u"before", u"after", u"during", u"from"});
}
bool isFullwidthYen(const QString& t, qsizetype s)
{
    return t[s] == QChar(0xFFE5);
}
bool glyphG1(const QString& t, qsizetype s)
{
    // These ranges must take in the glyphs of kFractionGlyphs. A digit before the glyph fails the
    // guard, so the ½ of "2½" is left to mixedGlyphFraction.
    const char16_t c = t[s].unicode();
    return ((c >= 0x00BC && c <= 0x00BE) || (c >= 0x2150 && c <= 0x215E)) && !guardedG1(t, s);
}
bool startsChapter(const QString& t, qsizetype s)
{
    return firstLetterIn(t[s], letterBits(u"c")) && startsWordOf(t, s, {u"chapter"});
}
bool startsLeadingDot(const QString& t, qsizetype s)
{
    // For "-.5" the start is the sign. The period after it cannot be a start of its own, since a
    // hyphen stands before it, so the minus is not lost.
    if (!(t[s] == u'-' || t[s] == u'.') || prevIsAsciiAlnumOr(t, s, u"_/.-"))
        return false;
    const qsizetype dot = t[s] == u'-' ? s + 1 : s;
    return charIn(t, dot, u".") && dot + 1 < t.size() && isDigit(t[dot + 1]);
}
bool startsGroupedInteger(const QString& t, qsizetype s)
{
    // A comma, period, colon or slash before a digit marks it as a later part of a larger number,
    // date or time. The hyphen is in the set so that "-5" starts at its sign and not at the 5.
    return (t[s] == u'-' || isDigit(t[s])) && !prevIsAsciiAlnumOr(t, s, u"_.,/:-");
}
// The codes are ISO 4217 ones: three capital letters, each starting with one of these.
bool startsCode(const QString& t, qsizetype c)
{
    // Asks for three characters but looks at one. A code in the list with another first letter
    // would need it added to the set.
    return c + 3 <= t.size() && inSet(t[c], u"EGJU");
}
// "(CODES) ?(?=[0-9])"
bool startsCodeBeforeNumber(const QString& t, qsizetype s)
{
    if (!startsCode(t, s))
        return false;
    // The digit stands at s + 3 in "USD5" and at s + 4 in "USD 5". A second space fails the test,
    // as it does in the pattern.
    const qsizetype digit = charIn(t, s + 3, u" ") ? s + 4 : s + 3;
    return digit < t.size() && isDigit(t[digit]);
}
// "(?<=[0-9])( ?)(CODES)"
bool startsCodeAfterNumber(const QString& t, qsizetype s)
{
    // The match takes in the space, so in "5 USD" s is 1 and the code begins at 2; in "5USD" s is
    // already the code's first letter.
    return s > 0 && isDigit(t[s - 1]) && startsCode(t, t[s] == u' ' ? s + 1 : s);
}
bool isCurrencySign(const QString& t, qsizetype i)
{
    // The dollar is the one currency sign in ASCII, so the category lookup is spared for all other
    // ASCII characters.
    return i < t.size() &&
           (t[i] == u'$' || (t[i].unicode() >= 0x80 && t[i].category() == QChar::Symbol_Currency));
}
bool startsSymbolAmount(const QString& t, qsizetype s)
{
    // In "-$5" the start is the minus. The $ after it fails the guard because of that hyphen, so
    // the amount cannot be matched without its sign.
    return (isCurrencySign(t, s) || (t[s] == u'-' && isCurrencySign(t, s + 1))) && !guardedG1(t, s);
}
// "(-?)([0-9](?:[0-9.,]*[0-9])?)" and then what follows the amount, which ends at the run of digits,
// periods and commas it starts (a period or comma inside the run is never followed by the rest). The run
// is walked only from its first character: the guard rejects every later one.
qsizetype trailingAmountEnd(const QString& t, qsizetype s)
{
    // A result of -1 means that no amount begins at s; any other result is the position just after
    // it.
    if (!((t[s] == u'-' || isDigit(t[s])) && !prevIsAsciiAlnumOr(t, s, u"_.,-")))
        return -1;
    qsizetype i = t[s] == u'-' ? s + 1 : s;
    if (!(i < t.size() && isDigit(t[i])))
        return -1;
    // For "1.234,56 €" the walk from 0 ends at 8, on the space; for "-5€" it starts at 1 and ends
    // at 2.
    while (i < t.size() && (isDigit(t[i]) || t[i] == u'.' || t[i] == u','))
        ++i;
    return i;
}
// " ?(SYMBOLS)"
bool startsTrailingSymbolAmount(const QString& t, qsizetype s)
{
    qsizetype e = trailingAmountEnd(t, s);
    if (e < 0)
        return false;
    if (charIn(t, e, u" "))
        ++e;
    return isCurrencySign(t, e);
}
// "\s*[-–—]"
bool startsTrailingSymbolRange(const QString& t, qsizetype s)
{
    const qsizetype e = trailingAmountEnd(t, s);
    // Whether a currency sign follows the second amount is left to the pattern, so "3-4 cats"
    // passes here and is refused there.
    return e >= 0 && charIn(t, skipSpaces(t, e), u"-–—");
}

// Where the start tests' first characters are found a block at a time.
constexpr PassRegex::Skip digit = &PassRegex::skipToDigitOr<u'0'>;
// For patterns whose match may open with a minus: jumping to the next digit would land behind the
// sign, where the guard turns the start down.
constexpr PassRegex::Skip digitOrSign = &PassRegex::skipToDigitOr<u'-'>;
// For telephone numbers, which may open with "+1".
constexpr PassRegex::Skip digitOrPlus = &PassRegex::skipToDigitOr<u'+'>;
// For amounts with the symbol in front, which begin at the symbol or at a minus before it and not
// at a digit.
constexpr PassRegex::Skip currencyOrSign = &PassRegex::skipToCurrencyOrHyphen;
// The first position at or after `from` before the punctuation mark, found by the mark, which is rarer
// than the space before it.
template <char16_t mark> qsizetype beforeMark(const QString& t, qsizetype from)
{
    // Searching from `from` + 1 keeps the result, one place before the mark, from falling behind
    // `from`. In "a , b" from 0 the comma is at 2 and the result is 1. The character there need
    // not be a space; the start test checks that.
    const qsizetype at = t.indexOf(QChar(mark), from + 1);
    return at < 0 ? t.size() : at - 1;
}
// The first position at or after `from` that follows a digit.
qsizetype afterDigit(const QString& t, qsizetype from)
{
    // Steps back by one because a digit just before `from` makes `from` itself the answer: in
    // "5USD" both 0 and 1 lead to 1. A digit that ends the text gives t.size(), as nothing can
    // follow it.
    const qsizetype d = PassRegex::skipToDigitOr<u'0'>(t, from > 0 ? from - 1 : 0);
    return d < t.size() ? d + 1 : t.size();
}

// The literal tokens kept as they are, list items, and the spacing around punctuation.
LiteralAndSpacingPatterns literalAndSpacingPatterns()
{
    namespace ch = chars;
    // The initialisers must keep the order in which the members are declared. Each entry given to
    // needing() is a character, or a choice of characters joined with |, that no match can do
    // without; naming one that a match may lack would lose that match.
    return {
        .codeSpan = Regex::startingWhere<isBacktick>(u"`[^`]+`"_s, 0).needing({ch::backtick}),
        // The hyphenated identifier without its two look-aheads; they are checked per match, see
        // protectingLiteralTokens().
        .hyphenatedIdentifierBody =
            Regex::startingWhere<startsIdentifier>(uR"(\b[A-Za-z0-9]+(?:-[A-Za-z0-9.]+){2,}\b)"_s, 0)
                .needing({ch::hyphen}),
        .localeNumber = Regex::startingWhere<startsLocaleNumber, digitOrSign>(
                            uR"((?<![\p{L}\p{N}])-?[0-9]+(?:[.,][0-9]+)*)"_s, 0)
                            .needing({ch::digit}),
        .listItem = Regex::anywhere(uR"(^\s*(?:\d+[.)]\s+|•\s+|-\s+(?:\[(?: |x|X)\]\s+)?).+\S\s*$)"_s),
        .spaceRuns = Regex::startingWhere<startsSpaceRun>(uR"([ \t]{2,})"_s, 0),
        .spaceBeforePeriod =
            Regex::startingWhere<isSpaceBeforePeriod, beforeMark<u'.'>>(uR"( \.(?![0-9]))"_s, 0)
                .needing({ch::period}),
        .spaceBeforeComma =
            Regex::startingWhere<isSpaceBeforeComma, beforeMark<u','>>(u" ,"_s, 0).needing({ch::comma}),
    };
}

// Addresses, technical numbers, flags, mentions and telephone numbers.
WebAndContactPatterns webAndContactPatterns()
{
    namespace ch = chars;
    // In phoneSeparated \3 repeats the first separator, so "555-234-5678" and "555.234.5678" match
    // but "555-234.5678" does not. That is why its need is a hyphen or a period and not both.
    return {
        .url = Regex::startingWhere<startsURL>(uR"((?<![A-Za-z0-9_])https?://\S+)"_s, kCI)
                   .needing({ch::colon, ch::slash}),
        .urlScheme = Regex::anywhere(uR"(^https?://)"_s),
        .technicalNumber =
            Regex::numberRuns(uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)(?![A-Za-z0-9_.-]))"_s, 0,
                              false)
                .needing({ch::digit}),
        .email =
            Regex::searchingInRuns<nextEmailStart, emailRunEnd, atAfterLocalPart>(
                uR"((?<![A-Za-z0-9_.+-])([A-Za-z0-9._%+-]+)@([A-Za-z0-9.-]+\.[A-Za-z]{2,})(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::at, ch::period}),
        .commandLineFlag = Regex::startingWhere<startsFlag>(
                               uR"((?<![A-Za-z0-9_])--([A-Za-z0-9][A-Za-z0-9-]*)(?:=([^\s]+))?)"_s, 0)
                               .needing({ch::hyphen}),
        .mention =
            Regex::startingWhere<startsMention>(uR"((?<![A-Za-z0-9_@.])@([A-Za-z0-9_][A-Za-z0-9._-]*))"_s, 0)
                .needing({ch::at}),
        .phoneParenthesized =
            Regex::startingWhere<startsParenthesizedPhone>(
                uR"((?<![A-Za-z0-9_.-])(\+1\s+|1[-.])?\(([2-9][0-9]{2})\)\s*([0-9]{3})-([0-9]{4})(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::digit, ch::openingParenthesis, ch::closingParenthesis, ch::hyphen}),
        .phoneSeparated =
            Regex::startingWhere<startsSeparatedPhone, digitOrPlus>(
                uR"((?<![A-Za-z0-9_.-])(\+1[-.]|1[-.])?([2-9][0-9]{2})([-.])([0-9]{3})\3([0-9]{4})(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::digit, ch::hyphen | ch::period}),
    };
}

// Dates, years, and clock times with their ranges.
DateAndTimePatterns dateAndTimePatterns()
{
    namespace ch = chars;
    // Joined into one need, since a range may be written with a hyphen or with a longer dash. The
    // pattern for clockRange takes the hyphen alone and so asks for just that.
    const uint32_t dashes = ch::hyphen | ch::dash;
    // The cues are alternatives inside (?: ), which sits in capture group 1. The cue is thus group
    // 1 and the two numbers are groups 2 and 3; a capturing group among the cues would shift them.
    const QString cues = QString::fromUtf16(kShortSlashDateCues);
    // Spliced in the same way, with the year as group 2. The years accepted run from 1000 to 2099,
    // so "in 2500" is not matched.
    const QString yearCues = QString::fromUtf16(kContextualYearCues);
    // The last period of "p.m." is taken only if a lower-case word follows: in "5 p.m. today" it
    // belongs to the match, in "5 p.m. Then" it stays behind to end the sentence. This needs [a-z]
    // to mind case, so these patterns pass 0 and not kCI, and spell out [AaPp] and [Mm].
    return {
        .slashDate =
            Regex::startingWhere<startsSlashDate, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2})/([0-9]{1,2})/([0-9]{2,4})(?![A-Za-z0-9_/-]))"_s, 0)
                .needing({ch::digit, ch::slash}),
        .cuedShortDate =
            Regex::startingWhere<startsCue>(uR"((?<![A-Za-z0-9_.-])((?:)"_s + cues +
                                                uR"())\s+([0-9]{1,2})/([0-9]{1,2})(?![0-9/A-Za-z_-]))"_s,
                                            kCI)
                .needing({ch::digit, ch::slash}),
        .monthNameDate =
            Regex::startingWhere<startsMonth>(
                uR"(\b(January|Jan\.?|February|Feb\.?|March|Mar\.?|April|Apr\.?|May|June|Jun\.?|July|Jul\.?|August|Aug\.?|September|Sept?\.?|October|Oct\.?|November|Nov\.?|December|Dec\.?)\s+([0-9]{1,2}),\s+([0-9]{4})\b)"_s,
                kCI)
                .needing({ch::digit, ch::comma}),
        .contextualYear = Regex::startingWhere<startsYearCue>(
                              uR"((?<![A-Za-z0-9_.-])((?:)"_s + yearCues +
                                  uR"())\s+(1[0-9]{3}|20[0-9]{2})(?![A-Za-z0-9_-]|\.[0-9]))"_s,
                              kCI)
                              .needing({ch::digit}),
        .meridiemClockRange =
            Regex::startingWhere<startsClock, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2}):([0-9]{2})\s*([AaPp])\.?([Mm])\.?\s*[-–—]\s*([0-9]{1,2}):([0-9]{2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::digit, ch::colon, dashes}),
        .meridiemHourRange =
            Regex::startingWhere<startsMeridiemHourRange, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2})\s*([AaPp])\.?([Mm])\.?\s*[-–—]\s*([0-9]{1,2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::digit, dashes}),
        .clockRange =
            Regex::startingWhere<startsClock, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2}):([0-9]{2})-([0-9]{1,2}):([0-9]{2})(?![A-Za-z0-9_.-]))"_s,
                0)
                .needing({ch::digit, ch::colon, ch::hyphen}),
        .meridiemHour =
            Regex::startingWhere<startsMeridiemHour, digit>(
                uR"((?<![A-Za-z0-9_.:-])([0-9]{1,2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::digit}),
        .meridiemClock =
            Regex::startingWhere<startsClock, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]{1,2}):([0-9]{2})\s*([AaPp])\.?([Mm])(?:\.(?=\s+[a-z]))?(?![A-Za-z0-9_-]))"_s,
                0)
                .needing({ch::digit, ch::colon}),
    };
}

// Lengths, dimensions, percentages, degrees and units, alone and as ranges.
MeasurePatterns measurePatterns()
{
    namespace ch = chars;
    const uint32_t dashes = ch::hyphen | ch::dash;
    // The last argument of numberRuns is true for the patterns that open with an optional minus,
    // (-?), and false for the rest. Plain dimensions also matches the "5 x 7" of "5 x 7 in", so
    // dimensionsWithUnit has to be applied first or the unit is left over. In the same way
    // unitQuantity would take the "10 GB" out of "5 - 10 GB" if it ran before unitRange.
    return {
        .feetAndInches =
            Regex::numberRuns<contFeet>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*(?:ft|foot|feet)\.?\s+([0-9][0-9,]*(?:\.[0-9]+)?)\s*(?:in|inch|inches)\.?(?![A-Za-z0-9_.-]))"_s,
                kCI, false)
                .needing({ch::digit}),
        .dimensionsWithUnit =
            Regex::numberRuns<contTimes>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[x×]\s*([0-9][0-9,]*(?:\.[0-9]+)?)\s*(in|inch|inches|ft|foot|feet|cm|mm)\.?(?![A-Za-z0-9_.-]))"_s,
                kCI, false)
                .needing({ch::digit, ch::times}),
        .dimensions =
            Regex::numberRuns<contTimes>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[x×]\s*([0-9][0-9,]*(?:\.[0-9]+)?)(?![A-Za-z0-9_.-]))"_s,
                0, false)
                .needing({ch::digit, ch::times}),
        .fullwidthYen = Regex::startingWhere<isFullwidthYen>(uR"(\x{FFE5}(?=-?[0-9]))"_s, 0)
                            .needing({ch::fullwidthYen, ch::digit}),
        .percentRange =
            Regex::numberRuns<contPercent>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)%\s*[-–—]\s*([0-9][0-9,]*(?:\.[0-9]+)?)%(?![A-Za-z0-9_-]))"_s,
                0, false)
                .needing({ch::digit, ch::percent, dashes}),
        .degreeRange =
            Regex::numberRuns<contDegree>(
                uR"((?<![A-Za-z0-9_.-])(-?)([0-9][0-9,]*(?:\.[0-9]+)?)\s*°\s*[-–—]\s*(-?)([0-9][0-9,]*(?:\.[0-9]+)?)\s*°\s*([FC])?(?![A-Za-z0-9_-]))"_s,
                kCI, true)
                .needing({ch::digit, ch::degree, dashes}),
        .unitRange =
            Regex::numberRuns<contDash>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[-–—]\s*([0-9][0-9,]*(?:\.[0-9]+)?)\s*(GB|MB|kHz|Hz|lbs?|oz)(?![A-Za-z0-9_.-]))"_s,
                kCI, false)
                .needing({ch::digit, dashes}),
        .durationRange =
            Regex::numberRuns<contDash>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*[-–—]\s*([0-9][0-9,]*(?:\.[0-9]+)?)\s*(seconds?|minutes?|hours?|days?|weeks?|months?|years?)(?![A-Za-z0-9_.-]))"_s,
                kCI, false)
                .needing({ch::digit, dashes}),
        .percent = Regex::numberRuns<contPercent>(
                       uR"((?<![A-Za-z0-9_.-])(-?)([0-9][0-9,]*(?:\.[0-9]+)?)%(?![A-Za-z0-9_-]))"_s, 0, true)
                       .needing({ch::digit, ch::percent}),
        .degrees =
            Regex::numberRuns<contDegree>(
                uR"((?<![A-Za-z0-9_.-])(-?)([0-9][0-9,]*(?:\.[0-9]+)?)\s*°\s*([FC])?(?![A-Za-z0-9_-]))"_s,
                kCI, true)
                .needing({ch::digit, ch::degree}),
        .unitQuantity =
            Regex::numberRuns<contUnit>(
                uR"((?<![A-Za-z0-9_.-])([0-9][0-9,]*(?:\.[0-9]+)?)\s*(GB|MB|kHz|Hz|lbs?|oz|km|kg|mg|cm|mm|ml|mph)(\.)?(?![A-Za-z0-9_.-]))"_s,
                kCI, false)
                .needing({ch::digit}),
    };
}

// After the denominator no digit or slash may follow. This keeps the "1/2" of "1/2/2024" from
// being read as a fraction, and a denominator 2 from matching the start of "1/20".
FractionPatterns fractionPatterns()
{
    namespace ch = chars;
    const QString denominators = QString::fromUtf16(kFractionDenominators);
    // Goes between square brackets in the patterns, so it must be a plain run of glyphs, each one
    // a choice of its own.
    const QString glyphs = QString::fromUtf16(kFractionGlyphs);
    return {
        .mixedFraction =
            Regex::startingWhere<startsMixedFraction, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]+)\s+([0-9]+)/()"_s + denominators + uR"()(?![0-9/A-Za-z_-]))"_s,
                0)
                .needing({ch::digit, ch::slash}),
        .slashFraction =
            Regex::startingWhere<startsSlashFraction, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]+)/()"_s + denominators + uR"()(?![0-9/A-Za-z_-]))"_s, 0)
                .needing({ch::digit, ch::slash}),
        .mixedGlyphFraction =
            Regex::startingWhere<startsMixedGlyph, digit>(
                uR"((?<![A-Za-z0-9_.-])([0-9]+)\s*([)"_s + glyphs + uR"(])(?![A-Za-z0-9_.-]))"_s, 0)
                .needing({ch::digit, ch::fractionGlyph}),
        .glyphFraction = Regex::startingWhere<glyphG1>(
                             uR"((?<![A-Za-z0-9_.-])([)"_s + glyphs + uR"(])(?![A-Za-z0-9_.-]))"_s, 0)
                             .needing({ch::fractionGlyph}),
    };
}

// Ordinals, chapter numbers, decimals and grouped integers.
PlainNumberPatterns plainNumberPatterns()
{
    namespace ch = chars;
    // groupedInteger takes a lone 0, or one to three digits without a leading zero and then full
    // groups of three: "999" and "1,234" match, while "1234", "007" and "1,23" do not, because the
    // look-ahead refuses a digit, or a comma and digit, left over.
    return {
        .ordinal = Regex::startingWhere<startsOrdinal, digit>(
                       uR"((?<![A-Za-z0-9_.-])([0-9]+)(st|nd|rd|th)(?![A-Za-z0-9_.-]))"_s, kCI)
                       .needing({ch::digit}),
        .chapter =
            Regex::startingWhere<startsChapter>(uR"(\b(Chapter)\s+([0-9]+)\b)"_s, kCI).needing({ch::digit}),
        .leadingDotDecimal = Regex::startingWhere<startsLeadingDot>(
                                 uR"((?<![A-Za-z0-9_/.-])(-?)\.([0-9]+)(?![A-Za-z0-9_-]))"_s, 0)
                                 .needing({ch::digit, ch::period}),
        .decimal = Regex::startingWhere<startsDecimal, digit>(
                       uR"((?<![A-Za-z0-9_.-])([0-9]+\.[0-9]+)(?![A-Za-z0-9_-]))"_s, 0)
                       .needing({ch::digit, ch::period}),
        .groupedInteger =
            Regex::startingWhere<startsGroupedInteger, digitOrSign>(
                uR"((?<![\p{L}\p{N}_.,/:-])-?(?:0|[1-9][0-9]{0,2}(?:,[0-9]{3})*)(?![\p{L}\p{N}_/:-]|\.[0-9]|,[0-9]))"_s,
                0)
                .needing({ch::digit}),
    };
}

} // namespace

// The static is built on the first call, once even if several threads arrive together, and lives
// until the program ends, so the reference may be kept. The initialisers are matched by position
// and must follow the order of the parts they fill.
const NormalizerPatterns& NormalizerPatterns::shared()
{
    // Each pattern aborts on a typo, at the first normalisation of any test run.
    static const NormalizerPatterns patterns{literalAndSpacingPatterns(), webAndContactPatterns(),
                                             dateAndTimePatterns(),       measurePatterns(),
                                             fractionPatterns(),          plainNumberPatterns()};
    return patterns;
}

// The pointers lead into this object and are good only while it lives; for the one from shared()
// that is the rest of the program.
std::vector<std::pair<const char*, const PassRegex*>> NormalizerPatterns::all() const
{
    return {
        {"codeSpan", &codeSpan},
        {"hyphenatedIdentifierBody", &hyphenatedIdentifierBody},
        {"localeNumber", &localeNumber},
        {"spaceRuns", &spaceRuns},
        {"spaceBeforePeriod", &spaceBeforePeriod},
        {"spaceBeforeComma", &spaceBeforeComma},
        {"url", &url},
        {"urlScheme", &urlScheme},
        {"technicalNumber", &technicalNumber},
        {"email", &email},
        {"commandLineFlag", &commandLineFlag},
        {"mention", &mention},
        {"phoneParenthesized", &phoneParenthesized},
        {"phoneSeparated", &phoneSeparated},
        {"slashDate", &slashDate},
        {"cuedShortDate", &cuedShortDate},
        {"monthNameDate", &monthNameDate},
        {"contextualYear", &contextualYear},
        {"meridiemClockRange", &meridiemClockRange},
        {"meridiemHourRange", &meridiemHourRange},
        {"clockRange", &clockRange},
        {"meridiemHour", &meridiemHour},
        {"meridiemClock", &meridiemClock},
        {"feetAndInches", &feetAndInches},
        {"dimensionsWithUnit", &dimensionsWithUnit},
        {"dimensions", &dimensions},
        {"fullwidthYen", &fullwidthYen},
        {"percentRange", &percentRange},
        {"degreeRange", &degreeRange},
        {"unitRange", &unitRange},
        {"durationRange", &durationRange},
        {"mixedFraction", &mixedFraction},
        {"slashFraction", &slashFraction},
        {"mixedGlyphFraction", &mixedGlyphFraction},
        {"glyphFraction", &glyphFraction},
        {"percent", &percent},
        {"degrees", &degrees},
        {"unitQuantity", &unitQuantity},
        {"ordinal", &ordinal},
        {"chapter", &chapter},
        {"leadingDotDecimal", &leadingDotDecimal},
        {"decimal", &decimal},
        {"groupedInteger", &groupedInteger},
    };
}

// The pointers lead into this set, so the caller must hold its shared_ptr while using them. A
// pattern that was not built is left out, as the two code patterns are when there are no codes.
std::vector<std::pair<const char*, const PassRegex*>> CurrencyPatterns::all() const
{
    std::vector<std::pair<const char*, const PassRegex*>> out;
    if (codeBeforeNumber)
        out.push_back({"codeBeforeNumber", &*codeBeforeNumber});
    if (codeAfterNumber)
        out.push_back({"codeAfterNumber", &*codeAfterNumber});
    if (currencyRange)
        out.push_back({"currencyRange", &*currencyRange});
    if (trailingSymbolCurrencyRange)
        out.push_back({"trailingSymbolCurrencyRange", &*trailingSymbolCurrencyRange});
    if (groupedAmount)
        out.push_back({"groupedAmount", &*groupedAmount});
    if (flexibleAmount)
        out.push_back({"flexibleAmount", &*flexibleAmount});
    if (trailingSymbolAmount)
        out.push_back({"trailingSymbolAmount", &*trailingSymbolAmount});
    return out;
}

std::shared_ptr<const CurrencyPatterns>
CurrencyPatterns::forLocalization(const SpeechTextLocalization& localization, const QString& symbolClass,
                                  const QString& dotDecimalClass, const QString& flexibleClass,
                                  const QString& codeList)
{
    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const CurrencyPatterns>> byLocale;
    // Held through the lookup, the build and the insertion, so two threads asking for the same new
    // set do not both compile it, and no one finds a half-filled one.
    std::lock_guard guard(lock);
    // The control character between the parts keeps them from running together: without it "ab"
    // with "c" and "a" with "bc" would give the same key.
    const QString key = localization.localeIdentifier() + u'\x1f' + symbolClass + u'\x1f' + codeList;
    if (auto found = byLocale.constFind(key); found != byLocale.constEnd())
        return *found;

    namespace ch = chars;
    const uint32_t dashes = ch::hyphen | ch::dash;
    auto p = std::make_shared<CurrencyPatterns>();
    // With no codes the group would be empty and match nothing at all in front of any digit, so
    // both patterns are left unset.
    if (!codeList.isEmpty()) {
        // The optional space belongs to the match but the digit is only looked at, so a
        // replacement closes the gap and leaves the number whole.
        p->codeBeforeNumber = Regex::startingWhere<startsCodeBeforeNumber>(
                                  uR"((?<![\p{L}\p{N}_])()"_s + codeList + uR"() ?(?=[0-9]))"_s, 0)
                                  .needing({ch::digit});
        // The digit before is again only looked at. Group 1 is the space, which may be empty, and
        // group 2 the code.
        p->codeAfterNumber = Regex::startingWhere<startsCodeAfterNumber, afterDigit>(
                                 uR"((?<=[0-9])( ?)()"_s + codeList + uR"()(?![\p{L}\p{N}_]))"_s, 0)
                                 .needing({ch::digit});
    }
    // The symbol classes hold only currency signs (the needs below rely on it, and a check confirms it for
    // every word set).
    const QString& C = symbolClass;
    // Groups 1 to 3 are the sign, symbol and amount of the first end, 4 to 6 those of the second:
    // "$5–$10" gives "$", "5", "$" and "10" with empty signs. The classes must hold no capturing
    // group of their own, or these numbers shift.
    p->currencyRange = Regex::startingWhere<startsSymbolAmount, currencyOrSign>(
                           uR"((?<![A-Za-z0-9_.-])(-?)()"_s + C + u")("_s + kAmount +
                               uR"()\s*[-–—]\s*(-?)()"_s + C + u")("_s + kAmount + uR"()(?![A-Za-z0-9_-]))"_s,
                           kCI)
                           .needing({ch::digit, ch::currencySign, dashes});
    // The symbol is written once, after the second amount, so the groups run sign, amount, sign,
    // amount, symbol: "5–10 €" has its € in group 5.
    p->trailingSymbolCurrencyRange =
        Regex::startingWhere<startsTrailingSymbolRange, digitOrSign>(
            uR"((?<![\p{L}\p{N}_.,-])(-?)()"_s + kLooseAmount + uR"()\s*[-–—]\s*(-?)()"_s + kLooseAmount +
                u") ?("_s + C + uR"()(?![\p{L}\p{N}]))"_s,
            0)
            .needing({ch::digit, ch::currencySign, dashes});
    // Reads the comma as a separator of groups and the period as the decimal point. Group 4 is the
    // magnitude, if any. The closing \b stops a lone b from being cut out of a word: in "$5 bill"
    // the b is given up and just "$5" matches.
    p->groupedAmount = Regex::startingWhere<startsSymbolAmount, currencyOrSign>(
                           uR"((?<![A-Za-z0-9_.-])(-?)()"_s + dotDecimalClass + u")("_s + kAmount +
                               uR"()(?:\s*(billion|million|thousand|b|m|k))?\b)"_s,
                           kCI)
                           .needing({ch::digit, ch::currencySign});
    // The same shape with the loose amount, so the text alone does not tell whether a period or a
    // comma is the decimal mark; "€1.234,56" is taken whole.
    p->flexibleAmount = Regex::startingWhere<startsSymbolAmount, currencyOrSign>(
                            uR"((?<![A-Za-z0-9_.-])(-?)()"_s + flexibleClass + u")("_s + kLooseAmount +
                                uR"()(?:\s*(billion|million|thousand|b|m|k))?\b)"_s,
                            kCI)
                            .needing({ch::digit, ch::currencySign});
    // The symbol is the last group here, after sign and amount. The look-ahead refuses a letter or
    // digit right behind it, so in "5$10" the 5 does not take the $ that belongs to the 10.
    p->trailingSymbolAmount = Regex::startingWhere<startsTrailingSymbolAmount, digitOrSign>(
                                  uR"((?<![\p{L}\p{N}_.,-])(-?)()"_s + kLooseAmount + u") ?("_s +
                                      symbolClass + uR"()(?![\p{L}\p{N}]))"_s,
                                  0)
                                  .needing({ch::digit, ch::currencySign});
    // Stored once complete, and as a pointer to const, so callers can share the set without
    // locking. Entries are not removed; a set stays for the rest of the process.
    byLocale.insert(key, p);
    return p;
}

} // namespace vz::detail
