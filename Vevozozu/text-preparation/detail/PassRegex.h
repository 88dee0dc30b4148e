#pragma once
// A compiled pass pattern together with where its matches can start. ICU's search tries every position
// of the text, and every attempt has a fixed cost; the passes of the normaliser know more: most can only
// start at a digit, an "@" or a currency sign. A PassRegex tries the pattern only at such positions, with
// ICU's transparent bounds so that the look-arounds still see the whole text, and finds exactly the
// matches a plain search finds.
//
// Number-run passes also stop retrying inside a run of digits and commas once a start in it has failed:
// a later start in the same run meets the same text after the run, so it fails too. Without that,
// "1,1,1,..." costs time quadratic in its length.
//
// A pass also names the characters it cannot match without (CharClasses.h), so that a text lacking them
// is never searched.

#include "Vevozozu/text-preparation/detail/CharClasses.h"
#include "platform/unicode/Unicode.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace vz::detail {

class PassRegex {
public:
    // Whether a match may start at text[i]; may say yes too often, never too rarely.
    using StartTest = bool (*)(const QString& text, qsizetype i);
    // The first position at or after `from` where a match may start, or the text's size.
    using NextStart = qsizetype (*)(const QString& text, qsizetype from);
    // Where a failed start rules out the rest of its run: `test` must be exact, and `runEnd` gives the end
    // of the run a start belongs to, such that every later start in it meets the same text after the run
    // (or fewer ways to end the match).
    using RunEnd = qsizetype (*)(const QString& text, qsizetype s);
    // `continues`, when given, is a necessary condition on the text at the run's end; a run whose
    // continuation fails it is skipped unmatched.
    using Continuation = bool (*)(const QString& text, qsizetype runEnd);

    // Skips to the first position at or after `from` whose character a test can accept at all.
    using Skip = qsizetype (*)(const QString& text, qsizetype from);
    static qsizetype stayAt(const QString&, qsizetype from) { return from; }
    // To an ASCII digit or `extra` (u'0' for none), eight code units at a time where SSE2 is there.
    template <char16_t extra> static qsizetype skipToDigitOr(const QString& text, qsizetype from);
    // To "$", "-" or any code unit beyond ASCII.
    static qsizetype skipToCurrencyOrHyphen(const QString& text, qsizetype from);

    // The test applied position after position, compiled together with the loop so that the positions
    // where no match can start cost a few instructions each; `skip` passes over the characters the test
    // never accepts in blocks.
    template <StartTest test, Skip skip = stayAt>
    static qsizetype nextWhere(const QString& text, qsizetype from)
    {
        const qsizetype n = text.size();
        for (from = skip(text, from); from < n && !test(text, from); from = skip(text, from + 1)) {
        }
        return from < n ? from : n;
    }

    // Every position is tried, as ICU's own search does.
    static PassRegex anywhere(const QString& pattern, unsigned flags = 0);
    template <StartTest test, Skip skip = stayAt>
    static PassRegex startingWhere(const QString& pattern, unsigned flags)
    {
        return starting(pattern, flags, &nextWhere<test, skip>);
    }
    // Runs with a search of their own for the next start, which must find what trying `nextWhere` of the
    // exact test and then the continuation finds, only faster.
    template <NextStart next, RunEnd runEnd, Continuation continues>
    static PassRegex searchingInRuns(const QString& pattern, unsigned flags)
    {
        return inRuns(pattern, flags, next, runEnd, continues);
    }
    // For a pattern "(?<![A-Za-z0-9_.-])" + optionally "(-?)" + "[0-9][0-9,]*" + a rest that cannot
    // begin with a digit or a comma, or that can end a match only at fewer places the later it starts.
    // The run ends at the first character that is neither a digit nor a comma.
    template <Continuation continues = nullptr>
    static PassRegex numberRuns(const QString& pattern, unsigned flags, bool signed_)
    {
        const bool ci = flags & unicode::Regex::CaseInsensitive;
        constexpr Skip digit = &skipToDigitOr<u'0'>, digitOrSign = &skipToDigitOr<u'-'>;
        const NextStart next =
            signed_
                ? (ci ? &nextWhere<startsSignedNumberCI, digitOrSign>
                      : &nextWhere<startsSignedNumber, digitOrSign>)
                : (ci ? &nextWhere<startsUnsignedNumberCI, digit> : &nextWhere<startsUnsignedNumber, digit>);
        return inRuns(pattern, flags, next, numberRunEnd, continues);
    }

    // Each set holds characters of which the text must contain at least one for a match (chars::…).
    PassRegex needing(std::initializer_list<uint32_t> anyOfEach) &&;
    // Whether a text holding only the character classes `present` can match at all.
    bool mayMatch(uint32_t present) const
    {
        for (uint32_t i = 0; i < m_needCount; ++i)
            if (!(present & m_needs[i]))
                return false;
        return true;
    }
    const std::array<uint32_t, 4>& needs() const { return m_needs; }
    uint32_t needCount() const { return m_needCount; }

    std::vector<unicode::RegexMatch> matches(const QString& text) const;
    bool contains(const QString& text) const;

    const QString& pattern() const { return m_source; }
    unsigned flags() const { return m_flags; }

    static bool startsUnsignedNumber(const QString& text, qsizetype s);
    static bool startsSignedNumber(const QString& text, qsizetype s);
    static bool startsUnsignedNumberCI(const QString& text, qsizetype s);
    static bool startsSignedNumberCI(const QString& text, qsizetype s);
    static qsizetype numberRunEnd(const QString& text, qsizetype s);

private:
    enum class Mode { anywhere, startTest, runs };
    PassRegex() = default;
    static PassRegex starting(const QString& pattern, unsigned flags, NextStart next);
    static PassRegex inRuns(const QString& pattern, unsigned flags, NextStart next, RunEnd runEnd,
                            Continuation continues);
    std::vector<unicode::RegexMatch> scan(const QString& text, bool firstOnly) const;

    std::shared_ptr<const icu::RegexPattern> m_pattern;
    uint64_t m_id = 0; // names the pattern in each thread's matcher cache
    QString m_source;
    unsigned m_flags = 0;
    Mode m_mode = Mode::anywhere;
    NextStart m_next = nullptr;
    RunEnd m_runEnd = nullptr;
    Continuation m_continues = nullptr;
    std::array<uint32_t, 4> m_needs{};
    uint32_t m_needCount = 0;
};

namespace passRegexDetail {
inline bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
inline bool isGuardChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_' || c == u'.' ||
           c == u'-';
}
inline bool guardAllows(const QString& text, qsizetype s)
{
    return s == 0 || !isGuardChar(text[s - 1]);
}
// Case-insensitive matching closes [A-Za-z] over case, which adds the long s and the Kelvin sign.
inline bool guardAllowsCaseInsensitive(const QString& text, qsizetype s)
{
    return guardAllows(text, s) && !(s > 0 && (text[s - 1] == QChar(0x017F) || text[s - 1] == QChar(0x212A)));
}
} // namespace passRegexDetail

template <char16_t extra> qsizetype PassRegex::skipToDigitOr(const QString& text, qsizetype from)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i digitZero = _mm_set1_epi16(short(u'0'));
    const __m128i nine = _mm_set1_epi16(9);
    const __m128i other = _mm_set1_epi16(short(extra));
    for (; from + 8 <= n; from += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        // c - '0' wraps below '0', so it is at most 9 exactly for the digits.
        const __m128i digit = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, digitZero), nine), zero);
        const int found = _mm_movemask_epi8(_mm_or_si128(digit, _mm_cmpeq_epi16(v, other)));
        if (found)
            return from + (__builtin_ctz(unsigned(found)) >> 1);
    }
#endif
    while (from < n && !((p[from] >= u'0' && p[from] <= u'9') || p[from] == extra))
        ++from;
    return from;
}

inline qsizetype PassRegex::skipToCurrencyOrHyphen(const QString& text, qsizetype from)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i dollar = _mm_set1_epi16(short(u'$'));
    const __m128i hyphen = _mm_set1_epi16(short(u'-'));
    const __m128i ascii = _mm_set1_epi16(0x7F);
    for (; from + 8 <= n; from += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        // c - 0x7F saturates to zero exactly for ASCII.
        const __m128i asciiUnit = _mm_cmpeq_epi16(_mm_subs_epu16(v, ascii), zero);
        const __m128i sign = _mm_or_si128(_mm_cmpeq_epi16(v, dollar), _mm_cmpeq_epi16(v, hyphen));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(asciiUnit, _mm_cmpeq_epi16(v, v)), sign));
        if (found)
            return from + (__builtin_ctz(unsigned(found)) >> 1);
    }
#endif
    while (from < n && !(p[from] == u'$' || p[from] == u'-' || p[from] >= 0x80))
        ++from;
    return from;
}

inline bool PassRegex::startsUnsignedNumber(const QString& text, qsizetype s)
{
    return passRegexDetail::isDigit(text[s]) && passRegexDetail::guardAllows(text, s);
}
inline bool PassRegex::startsSignedNumber(const QString& text, qsizetype s)
{
    using passRegexDetail::isDigit;
    const bool number = isDigit(text[s]) || (text[s] == u'-' && s + 1 < text.size() && isDigit(text[s + 1]));
    return number && passRegexDetail::guardAllows(text, s);
}
inline bool PassRegex::startsUnsignedNumberCI(const QString& text, qsizetype s)
{
    return startsUnsignedNumber(text, s) && passRegexDetail::guardAllowsCaseInsensitive(text, s);
}
inline bool PassRegex::startsSignedNumberCI(const QString& text, qsizetype s)
{
    return startsSignedNumber(text, s) && passRegexDetail::guardAllowsCaseInsensitive(text, s);
}
inline qsizetype PassRegex::numberRunEnd(const QString& text, qsizetype s)
{
    qsizetype e = text[s] == u'-' ? s + 1 : s;
    while (e < text.size() && (passRegexDetail::isDigit(text[e]) || text[e] == u','))
        ++e;
    return e;
}

// Writes `from` with every found range swapped for its replacement, front to back, into `to`, which
// holds room for the result. Ranges are in order and do not overlap.
template <typename Match>
void spliceMatches(const QChar* from, qsizetype size, const std::vector<Match>& found,
                   const std::vector<QString>& replacements, QChar* to)
{
    qsizetype copied = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        const auto r = found[i].range();
        to = std::copy(from + copied, from + r.location, to);
        to = std::copy(replacements[i].constBegin(), replacements[i].constEnd(), to);
        copied = r.end();
    }
    std::copy(from + copied, from + size, to);
}

// Backslash-escapes every ASCII character that is neither a letter, a digit nor a space, so that
// ICU reads the text literally.
QString escapedRegexPattern(const QString& literal);

} // namespace vz::detail
