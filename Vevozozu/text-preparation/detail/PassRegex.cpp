#include "Vevozozu/text-preparation/detail/PassRegex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace vz::detail {

namespace {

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

void appendCurrentMatch(const icu::RegexMatcher& matcher, std::vector<unicode::RegexMatch>& out)
{
    unicode::RegexMatch& m = out.emplace_back();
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
}

// A matcher costs a few allocations to set up, and the passes run on many small texts too (every token
// of an address, every option value). Each thread keeps one matcher per pattern; a scan collects all its
// matches before any handler runs, so a matcher is never in use twice at once.
struct CachedMatcher {
    std::shared_ptr<const icu::RegexPattern> pattern; // keeps the matcher's pattern alive
    std::unique_ptr<icu::RegexMatcher> matcher;
};

std::unordered_map<uint64_t, CachedMatcher>& matcherCache()
{
    thread_local std::unordered_map<uint64_t, CachedMatcher> cache;
    return cache;
}

void forgetMatcher(uint64_t id)
{
    matcherCache().erase(id);
}

icu::RegexMatcher* matcherFor(uint64_t id, const std::shared_ptr<const icu::RegexPattern>& pattern)
{
    auto& cache = matcherCache();
    if (auto found = cache.find(id); found != cache.end())
        return found->second.matcher.get();
    // Patterns compiled and dropped again (checks in tests) must not pile up.
    if (cache.size() >= 512)
        cache.clear();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    if (U_FAILURE(status) || !matcher)
        return nullptr;
    return cache.emplace(id, CachedMatcher{pattern, std::move(matcher)}).first->second.matcher.get();
}

uint64_t nextPatternId()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// The matcher reads the text through a UText over the QString's own UTF-16 buffer.
struct TextInput {
    UText text = UTEXT_INITIALIZER;
    explicit TextInput(const QString& s)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&text, reinterpret_cast<const UChar*>(s.utf16()), int64_t(s.size()), &status);
    }
    ~TextInput() { utext_close(&text); }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
};

} // namespace

PassRegex PassRegex::anywhere(const QString& pattern, unsigned flags)
{
    PassRegex r;
    r.m_pattern = compileOrAbort(pattern, flags);
    r.m_id = nextPatternId();
    r.m_source = pattern;
    r.m_flags = flags;
    return r;
}

PassRegex PassRegex::starting(const QString& pattern, unsigned flags, NextStart next)
{
    PassRegex r = anywhere(pattern, flags);
    r.m_mode = Mode::startTest;
    r.m_next = next;
    return r;
}

PassRegex PassRegex::inRuns(const QString& pattern, unsigned flags, NextStart next, RunEnd runEnd,
                            Continuation continues)
{
    PassRegex r = anywhere(pattern, flags);
    r.m_mode = Mode::runs;
    r.m_next = next;
    r.m_runEnd = runEnd;
    r.m_continues = continues;
    return r;
}

PassRegex PassRegex::needing(std::initializer_list<uint32_t> anyOfEach) &&
{
    if (anyOfEach.size() > m_needs.size()) {
        std::fprintf(stderr, "too many character needs for %s\n", qPrintable(m_source));
        std::abort();
    }
    m_needCount = 0;
    for (uint32_t set : anyOfEach)
        m_needs[m_needCount++] = set;
    return std::move(*this);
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
    const qsizetype n = text.size();
    // Nothing can start: no need to set up the matcher.
    const qsizetype first = m_mode == Mode::anywhere ? 0 : m_next(text, 0);
    if (m_mode != Mode::anywhere && first >= n)
        return out;
    icu::RegexMatcher* matcher = matcherFor(m_id, m_pattern);
    if (!matcher)
        return out;
    TextInput input(text);
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a shallow clone of the UText, which it reads again only after the next reset.
    matcher->reset(&input.text);

    if (m_mode == Mode::anywhere) {
        while (matcher->find(status) && U_SUCCESS(status)) {
            appendCurrentMatch(*matcher, out);
            if (firstOnly)
                break;
        }
        return out;
    }

    // An attempt either matches, fails, or runs out of ICU's backtracking stack (a group repeated over
    // hundreds of thousands of characters). The last ends the pass with what it has found: retrying at
    // the next start would redo nearly the same work there, and again at every start after it.
    enum class Outcome { matched, failed, exhausted };
    // The look-arounds see the whole text, and "^" matches only at its start; each region keeps that.
    matcher->useTransparentBounds(true);
    matcher->useAnchoringBounds(false);
    const auto attempt = [&](qsizetype s) {
        UErrorCode st = U_ZERO_ERROR;
        matcher->region(int64_t(s), int64_t(n), st);
        if (U_FAILURE(st))
            return Outcome::exhausted;
        const bool matched = matcher->lookingAt(st);
        if (U_FAILURE(st))
            return Outcome::exhausted;
        return matched ? Outcome::matched : Outcome::failed;
    };

    qsizetype pos = 0;
    for (qsizetype s = first; s < n; s = pos < n ? m_next(text, pos) : n) {
        if (m_continues && !m_continues(text, m_runEnd(text, s))) {
            pos = m_runEnd(text, s);
            continue;
        }
        const Outcome outcome = attempt(s);
        if (outcome == Outcome::exhausted) {
            // Its grown backtracking stack is not kept for the next text.
            forgetMatcher(m_id);
            break;
        }
        if (outcome == Outcome::matched) {
            appendCurrentMatch(*matcher, out);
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

QString escapedRegexPattern(const QString& literal)
{
    const auto isAsciiLetterOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    QString out;
    out.reserve(literal.size() * 2);
    for (QChar c : literal) {
        if (c.unicode() < 0x80 && !isAsciiLetterOrDigit(c) && c != u' ' && c.unicode() >= 0x20)
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

} // namespace vz::detail
