/*
 * Wraps ICU for the program's QString texts: regular expressions, segmentation, normalisation,
 * case mapping, character classes and collation. Text goes in through aliasOf(), which lends ICU
 * the QString's own buffer, and comes back through fromIcu(), which copies. Ranges and offsets
 * count UTF-16 units, as QString does. Regex calls each build a Matching of their own, so no
 * search position carries over from one call to the next. When ICU reports an error, most calls
 * fall back to the unchanged text or an empty result.
 */
#include "platform/unicode/Unicode.h"

#include "platform/unicode/GraphemeCursor.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vz::unicode {

// The result only borrows the buffer: the QString must outlive it and stay unchanged. ICU copies
// the units before it writes to such a string, so the caller's text is never altered through it.
icu::UnicodeString aliasOf(const QString& text)
{
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The groups hold offsets, not text, so this must be given the same text that was searched.
QString RegexMatch::captured(const QString& text, int i) const
{
    if (!hasGroup(i))
        return {};
    return text.mid(groups[i].location, groups[i].length);
}

static uint32_t icuFlags(unsigned flags)
{
    uint32_t f = 0;
    if (flags & Regex::CaseInsensitive)
        f |= UREGEX_CASE_INSENSITIVE;
    if (flags & Regex::Multiline)
        f |= UREGEX_MULTILINE;
    if (flags & Regex::DotAll)
        f |= UREGEX_DOTALL;
    if (flags & Regex::Comments)
        f |= UREGEX_COMMENTS;
    if (flags & Regex::UnicodeWordBoundaries)
        f |= UREGEX_UWORD;
    return f;
}

// The error string is written only on failure, and only when the caller passes one.
std::optional<Regex> Regex::compile(const QString& pattern, unsigned flags, QString* error)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(aliasOf(pattern), icuFlags(flags), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        if (error)
            *error = QStringLiteral("%1 at offset %2")
                         .arg(QString::fromLatin1(u_errorName(status)))
                         .arg(parseError.offset);
        return std::nullopt;
    }
    Regex r;
    r.m_compiled = std::move(compiled);
    r.m_pattern = pattern;
    return r;
}

// A pattern that does not compile ends the process, so this is for patterns fixed in the program;
// others belong in compile(), which reports the error.
Regex Regex::fromLiteral(const QString& pattern, unsigned flags)
{
    QString error;
    auto r = compile(pattern, flags, &error);
    if (!r) {
        std::fprintf(stderr, "invalid built-in pattern %s: %s\n", qPrintable(pattern), qPrintable(error));
        std::abort();
    }
    return *r;
}

namespace {
// ICU's matcher keeps a pointer to its input; the alias must stay alive as long as it does.
struct Matching {
    // Declared before the matcher, so it is built first and destroyed last. The matcher points
    // into this very object, which therefore must not be copied or moved.
    icu::UnicodeString input;
    std::unique_ptr<icu::RegexMatcher> matcher;
    Matching(const icu::RegexPattern& p, const QString& text) : input(aliasOf(text))
    {
        UErrorCode status = U_ZERO_ERROR;
        matcher.reset(p.matcher(input, status));
        // A null matcher is the sign of failure that each caller tests before searching.
        if (U_FAILURE(status))
            matcher.reset();
    }
    // Valid only after a successful find or match. Group 0 is the whole match; a group that took
    // no part becomes {-1, 0}. "(a)|(b)" on "b" gives {0, 1}, {-1, 0}, {0, 1}.
    RegexMatch current() const
    {
        RegexMatch m;
        UErrorCode status = U_ZERO_ERROR;
        int32_t count = matcher->groupCount();
        m.groups.reserve(size_t(count) + 1);
        for (int32_t g = 0; g <= count; ++g) {
            int32_t s = matcher->start(g, status);
            int32_t e = matcher->end(g, status);
            if (U_FAILURE(status) || s < 0)
                m.groups.push_back({-1, 0});
            else
                m.groups.push_back({s, e - s});
        }
        return m;
    }
};
} // namespace

std::vector<RegexMatch> Regex::matches(const QString& text) const
{
    std::vector<RegexMatch> out;
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    // An error ends the loop like the last match does; the matches found before it are still
    // returned.
    while (m.matcher->find(status) && U_SUCCESS(status))
        out.push_back(m.current());
    return out;
}

// The search starts at `from`, but the groups are still counted from the start of the text. `from`
// may equal the length, where an empty match is possible; a negative one makes ICU fail and gives
// no match.
std::optional<RegexMatch> Regex::firstMatch(const QString& text, qsizetype from) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher || from > text.size())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (m.matcher->find(int64_t(from), status) && U_SUCCESS(status))
        return m.current();
    return std::nullopt;
}

bool Regex::matchesEntirely(const QString& text) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    bool ok = m.matcher->matches(status);
    return ok && U_SUCCESS(status);
}

QString Regex::replace(const QString& text,
                       const std::function<QString(const RegexMatch&)>& replacement) const
{
    const auto found = matches(text);
    if (found.empty())
        return text;
    QString out = text;
    // Back to front, so that a replacement of another length does not shift the ranges still to be
    // done. The callback therefore sees the last match first.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        out.replace(it->range().location, it->range().length, replacement(*it));
    return out;
}

// The template uses ICU's syntax, with $1 for a group and a backslash to escape. If it names a
// group the pattern lacks, ICU reports an error and the text comes back unchanged.
QString Regex::replaceTemplate(const QString& text, const QString& replacementTemplate) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = m.matcher->replaceAll(aliasOf(replacementTemplate), status);
    if (U_FAILURE(status))
        return text;
    return fromIcu(result);
}

std::optional<QString> Regex::replaceTemplateWithin(const QString& text, const QString& replacementTemplate,
                                                    QDeadlineTimer deadline) const
{
    Matching m(*m_compiled, text);
    if (!m.matcher)
        return text;
    // Zero means the deadline has passed; a deadline that never expires gives -1 and goes on.
    const qint64 remaining = deadline.remainingTime();
    if (remaining == 0)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts steps of about a millisecond each; one search may use what is left.
    if (!deadline.isForever())
        m.matcher->setTimeLimit(int32_t(std::clamp<qint64>(remaining, 1, 60'000)), status);
    const icu::UnicodeString replacement = aliasOf(replacementTemplate);
    icu::UnicodeString result;
    while (m.matcher->find(status)) {
        // The limit above applies to each search separately, so the total over many matches has to
        // be checked here.
        if (U_FAILURE(status) || deadline.hasExpired())
            return std::nullopt;
        m.matcher->appendReplacement(result, replacement, status);
        if (U_FAILURE(status))
            return std::nullopt;
    }
    // A search that ran out of time also returns false from find(); only the status tells it from
    // having no more matches.
    if (U_FAILURE(status))
        return std::nullopt;
    // Adds what follows the last match, or the whole text when nothing matched.
    m.matcher->appendTail(result);
    return fromIcu(result);
}

namespace {
// The ranges follow one another without gaps and cover the whole text; an empty text gives none.
std::vector<Range> segments(icu::BreakIterator* it, const QString& text)
{
    std::vector<Range> out;
    if (!it)
        return out;
    // The iterator reads from this string while it steps, so the string must live through the
    // loop.
    icu::UnicodeString s = aliasOf(text);
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back({start, end - start});
    return out;
}
} // namespace

std::vector<Range> graphemeClusters(const QString& text)
{
    const GraphemeCursor characters(text);
    std::vector<Range> out;
    // A cluster has at least one unit, so this is the most that can be needed.
    out.reserve(size_t(text.size()));
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = characters.next(at);
        out.push_back({at, end - at});
        at = end;
    }
    return out;
}

qsizetype graphemeCount(const QString& text)
{
    const GraphemeCursor characters(text);
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at = characters.next(at))
        ++count;
    return count;
}

std::vector<Range> wordRanges(const QString& text, const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createWordInstance(icu::Locale(locale), status));
    std::vector<Range> out;
    if (U_FAILURE(status))
        return out;
    icu::UnicodeString s = aliasOf(text);
    it->setText(s);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        // This status is the tag of the rule that ended the segment, not an error code. Spaces and
        // punctuation lie below the limit and are dropped: "Hi, you" gives {0, 2} and {4, 3}.
        int32_t status = it->getRuleStatus();
        if (status >= UBRK_WORD_NONE_LIMIT)
            out.push_back({start, end - start});
    }
    return out;
}

std::vector<Range> sentenceRanges(const QString& text, const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createSentenceInstance(icu::Locale(locale), status));
    return U_SUCCESS(status) ? segments(it.get(), text) : std::vector<Range>{};
}

QString normalized(const QString& text, NormalizationForm form)
{
    UErrorCode status = U_ZERO_ERROR;
    // The instances belong to ICU and must not be deleted.
    const icu::Normalizer2* n = nullptr;
    switch (form) {
    case NormalizationForm::NFC:
        n = icu::Normalizer2::getNFCInstance(status);
        break;
    case NormalizationForm::NFD:
        n = icu::Normalizer2::getNFDInstance(status);
        break;
    case NormalizationForm::NFKC:
        n = icu::Normalizer2::getNFKCInstance(status);
        break;
    case NormalizationForm::NFKD:
        n = icu::Normalizer2::getNFKDInstance(status);
        break;
    }
    if (U_FAILURE(status) || !n)
        return text;
    icu::UnicodeString result = n->normalize(aliasOf(text), status);
    return U_SUCCESS(status) ? fromIcu(result) : text;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Below U+0300 nothing decomposes into another string of that range: unequal code units are unequal
    // text, and the common case never normalises.
    const auto below = [](const QString& s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x300; });
    };
    if (below(a) && below(b))
        return false;
    // Reached when either text has a unit from U+0300 up, as when "é" is compared with "e" +
    // U+0301.
    return normalized(a, NormalizationForm::NFD) == normalized(b, NormalizationForm::NFD);
}

// The locale changes the result: "I" becomes "ı" in Turkish and "i" in English.
QString toLower(const QString& text, const char* locale)
{
    icu::UnicodeString s(aliasOf(text));
    s.toLower(icu::Locale(locale));
    return fromIcu(s);
}

// The length can change, as "ß" becomes "SS", so offsets into the input do not hold for the
// result.
QString toUpper(const QString& text, const char* locale)
{
    icu::UnicodeString s(aliasOf(text));
    s.toUpper(icu::Locale(locale));
    return fromIcu(s);
}

QString toTitle(const QString& text, const char* locale)
{
    icu::UnicodeString s(aliasOf(text));
    // With no iterator given, ICU finds the words itself by the locale's rules. The rest of each
    // word is lowercased: "hELLO" becomes "Hello".
    s.toTitle(nullptr, icu::Locale(locale));
    return fromIcu(s);
}

bool isWhitespace(char32_t c)
{
    // Most text needs no property lookup: Latin-1, and the surrogates and letters between the spaces.
    if (c < 0x100)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0;
    // No white space lies in these two stretches, which leaves U+1680 to U+3000 and the code
    // points above U+FFFF to look up.
    if (c < 0x1680 || (c > 0x3000 && c <= 0xFFFF))
        return false;
    return u_isUWhiteSpace(UChar32(c));
}
bool isLetter(char32_t c)
{
    return u_isalpha(UChar32(c));
}
// Decimal digits of every script count, such as U+0663, so the value cannot be had by subtracting
// '0'.
bool isDigit(char32_t c)
{
    return u_isdigit(UChar32(c));
}
bool isControl(char32_t c)
{
    if (c < 0x80)
        return c < 0x20 || c == 0x7F;
    return u_charType(UChar32(c)) == U_CONTROL_CHAR;
}
// Covers invisible characters such as the soft hyphen U+00AD and the joiner U+200D; ASCII has
// none.
bool isFormat(char32_t c)
{
    return c >= 0x80 && u_charType(UChar32(c)) == U_FORMAT_CHAR;
}
bool isAlphanumeric(char32_t c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Marks and all kinds of number count here, so U+0301 passes although isLetter() refuses it.
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}
bool isMark(char32_t c)
{
    if (c < 0x80)
        return false;
    const auto type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}
// True only for those shown as emoji by default: "😀" is, while U+2764 needs a variation selector
// and is not.
bool isEmojiPresentation(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION);
}
// "$" and "+" are not punctuation here; isSymbol() takes them.
bool isPunctuation(char32_t c)
{
    return u_ispunct(UChar32(c));
}
bool isSymbol(char32_t c)
{
    int8_t t = u_charType(UChar32(c));
    return t == U_MATH_SYMBOL || t == U_CURRENCY_SYMBOL || t == U_MODIFIER_SYMBOL || t == U_OTHER_SYMBOL;
}
bool isUppercase(char32_t c)
{
    return u_isUUppercase(UChar32(c));
}
bool isLowercase(char32_t c)
{
    return u_isULowercase(UChar32(c));
}

// An unpaired surrogate becomes U+FFFD but keeps its width of 1, so the positions still fit the
// text. "a😀" gives "a" at 0 with width 1 and U+1F600 at 1 with width 2.
std::vector<Scalar> scalars(const QString& text)
{
    std::vector<Scalar> out;
    out.reserve(size_t(text.size()));
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char16_t u = p[i];
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            out.push_back({QChar::surrogateToUcs4(u, p[i + 1]), i, 2});
            i += 2;
        } else if (QChar::isSurrogate(u)) {
            out.push_back({U'\uFFFD', i, 1});
            ++i;
        } else {
            out.push_back({char32_t(u), i, 1});
            ++i;
        }
    }
    return out;
}

LocalizedStandardCollator::LocalizedStandardCollator(const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(icu::Collator::createInstance(icu::Locale(locale), status));
    if (U_FAILURE(status) || !m_collator) {
        // The failed status must be cleared, since ICU calls do nothing when handed an error. The
        // root locale's order then stands in.
        status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (m_collator) {
        status = U_ZERO_ERROR;
        // Runs of digits compare by value, which puts "file2" before "file10".
        m_collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
}

LocalizedStandardCollator::~LocalizedStandardCollator() = default;

// Only the sign of the result has meaning: the fallback to QString::compare may return values
// other than -1, 0 and 1.
int LocalizedStandardCollator::compare(const QString& a, const QString& b) const
{
    if (!m_collator)
        return QString::compare(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = m_collator->compare(aliasOf(a), aliasOf(b), status);
    if (U_FAILURE(status))
        return QString::compare(a, b);
    return int(result);
}

// `at` must be a valid index. An unpaired surrogate is returned as it is, unlike in scalars().
char32_t codePointAt(const QString& text, qsizetype at)
{
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    return text.at(at).unicode();
}

// Marks beyond the maximum in a row are overwritten, not removed, so the length and all offsets
// stay the same. With a maximum of 2, "a" and three marks keep the first two, and the third
// becomes U+2060.
QString withMarksBoundedForLayout(const QString& text, int maximumMarks)
{
    QString bounded;
    int marks = 0;
    for (qsizetype at = 0; at < text.size();) {
        const char32_t c = codePointAt(text, at);
        const int width = c > 0xFFFF ? 2 : 1;
        marks = isMark(c) ? marks + 1 : 0;
        if (marks > maximumMarks) {
            // The copy is made at the first excess mark; a null string means that nothing has
            // changed so far.
            if (bounded.isNull())
                bounded = text;
            // A mark above U+FFFF takes two units, and both are replaced so that no half of a pair
            // is left behind.
            for (int unit = 0; unit < width; ++unit)
                bounded[at + unit] = QChar(0x2060);
        }
        at += width;
    }
    return bounded.isNull() ? text : bounded;
}

} // namespace vz::unicode
