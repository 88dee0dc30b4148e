#include "Vevozozu/text-preparation/detail/PassRegex.h"

#include <unicode/regex.h>

#include <cstdio>
#include <cstdlib>

namespace vz::detail {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isGuardChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_' || c == u'.' ||
           c == u'-';
}

std::shared_ptr<const icu::RegexPattern> compileOrAbort(const QString& pattern, unsigned flags)
{
    uint32_t icuFlags = 0;
    if (flags & unicode::Regex::CaseInsensitive)
        icuFlags |= UREGEX_CASE_INSENSITIVE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(unicode::aliasOf(pattern), icuFlags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        std::fprintf(stderr, "invalid built-in pattern %s: %s at %d\n", qPrintable(pattern),
                     u_errorName(status), parseError.offset);
        std::abort();
    }
    return compiled;
}

unicode::RegexMatch currentMatch(const icu::RegexMatcher& matcher)
{
    unicode::RegexMatch m;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = matcher.groupCount();
    m.groups.reserve(size_t(count) + 1);
    for (int32_t g = 0; g <= count; ++g) {
        const int32_t s = matcher.start(g, status);
        const int32_t e = matcher.end(g, status);
        if (U_FAILURE(status) || s < 0)
            m.groups.push_back({-1, 0});
        else
            m.groups.push_back({s, e - s});
    }
    return m;
}

} // namespace

PassRegex PassRegex::anywhere(const QString& pattern, unsigned flags)
{
    PassRegex r;
    r.m_pattern = compileOrAbort(pattern, flags);
    r.m_source = pattern;
    r.m_flags = flags;
    return r;
}

PassRegex PassRegex::startingWhere(const QString& pattern, unsigned flags, StartTest test)
{
    PassRegex r = anywhere(pattern, flags);
    r.m_mode = Mode::startTest;
    r.m_test = test;
    return r;
}

PassRegex PassRegex::startingInRuns(const QString& pattern, unsigned flags, StartTest test, RunEnd runEnd,
                                    Continuation continues)
{
    PassRegex r = anywhere(pattern, flags);
    r.m_mode = Mode::runs;
    r.m_test = test;
    r.m_runEnd = runEnd;
    r.m_continues = continues;
    return r;
}

namespace {
bool guardAllows(const QString& text, qsizetype s)
{
    return s == 0 || !isGuardChar(text[s - 1]);
}
bool startsUnsignedNumber(const QString& text, qsizetype s)
{
    return isDigit(text[s]) && guardAllows(text, s);
}
bool startsSignedNumber(const QString& text, qsizetype s)
{
    const bool number = isDigit(text[s]) || (text[s] == u'-' && s + 1 < text.size() && isDigit(text[s + 1]));
    return number && guardAllows(text, s);
}
// Case-insensitive matching closes [A-Za-z] over case, which adds the long s and the Kelvin sign.
bool guardAllowsCaseInsensitive(const QString& text, qsizetype s)
{
    return guardAllows(text, s) && !(s > 0 && (text[s - 1] == QChar(0x017F) || text[s - 1] == QChar(0x212A)));
}
bool startsUnsignedNumberCI(const QString& text, qsizetype s)
{
    return startsUnsignedNumber(text, s) && guardAllowsCaseInsensitive(text, s);
}
bool startsSignedNumberCI(const QString& text, qsizetype s)
{
    return startsSignedNumber(text, s) && guardAllowsCaseInsensitive(text, s);
}
qsizetype numberRunEnd(const QString& text, qsizetype s)
{
    qsizetype e = text[s] == u'-' ? s + 1 : s;
    while (e < text.size() && (isDigit(text[e]) || text[e] == u','))
        ++e;
    return e;
}
} // namespace

PassRegex PassRegex::numberRuns(const QString& pattern, unsigned flags, bool signed_, Continuation continues)
{
    const bool ci = flags & unicode::Regex::CaseInsensitive;
    const StartTest test = signed_ ? (ci ? startsSignedNumberCI : startsSignedNumber)
                                   : (ci ? startsUnsignedNumberCI : startsUnsignedNumber);
    return startingInRuns(pattern, flags, test, numberRunEnd, continues);
}

std::vector<unicode::RegexMatch> PassRegex::matches(const QString& text) const
{
    return scan(text, false);
}

bool PassRegex::contains(const QString& text) const
{
    return !scan(text, true).empty();
}

std::vector<unicode::RegexMatch> PassRegex::scan(const QString& text, bool firstOnly) const
{
    std::vector<unicode::RegexMatch> out;
    const icu::UnicodeString input = unicode::aliasOf(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return out;
    const qsizetype n = text.size();

    if (m_mode == Mode::anywhere) {
        while (matcher->find(status) && U_SUCCESS(status)) {
            out.push_back(currentMatch(*matcher));
            if (firstOnly)
                break;
        }
        return out;
    }

    matcher->useTransparentBounds(true);
    matcher->useAnchoringBounds(false);
    // An attempt either matches, fails, or runs out of ICU's backtracking stack (a group repeated over
    // hundreds of thousands of characters). The last ends the pass with what it has found: retrying at
    // the next start would redo nearly the same work there, and again at every start after it.
    enum class Outcome { matched, failed, exhausted };
    const auto attempt = [&](qsizetype s) {
        UErrorCode st = U_ZERO_ERROR;
        matcher->region(int64_t(s), int64_t(n), st);
        matcher->useTransparentBounds(true);
        matcher->useAnchoringBounds(false);
        if (U_FAILURE(st))
            return Outcome::exhausted;
        const bool matched = matcher->lookingAt(st);
        if (U_FAILURE(st))
            return Outcome::exhausted;
        return matched ? Outcome::matched : Outcome::failed;
    };

    qsizetype pos = 0;
    while (pos < n) {
        qsizetype s = pos;
        while (s < n && !m_test(text, s))
            ++s;
        if (s >= n)
            break;
        if (m_continues && !m_continues(text, m_runEnd(text, s))) {
            pos = m_runEnd(text, s);
            continue;
        }
        const Outcome outcome = attempt(s);
        if (outcome == Outcome::exhausted)
            break;
        if (outcome == Outcome::matched) {
            out.push_back(currentMatch(*matcher));
            if (firstOnly)
                break;
            const qsizetype end = out.back().range().end();
            pos = end > s ? end : s + 1;
            continue;
        }
        if (m_mode == Mode::runs) {
            const qsizetype e = m_runEnd(text, s);
            pos = e > s ? e : s + 1;
        } else {
            pos = s + 1;
        }
    }
    return out;
}

} // namespace vz::detail
