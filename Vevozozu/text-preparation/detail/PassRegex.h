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

#include "platform/unicode/Unicode.h"

#include <QString>
#include <memory>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace vz::detail {

class PassRegex {
public:
    // Whether a match may start at text[i]; may say yes too often, never too rarely.
    using StartTest = bool (*)(const QString& text, qsizetype i);

    // Every position is tried, as ICU's own search does.
    static PassRegex anywhere(const QString& pattern, unsigned flags = 0);
    static PassRegex startingWhere(const QString& pattern, unsigned flags, StartTest test);
    // Where a failed start rules out the rest of its run: `test` must be exact, and `runEnd` gives the end
    // of the run a start belongs to, such that every later start in it meets the same text after the run
    // (or fewer ways to end the match).
    using RunEnd = qsizetype (*)(const QString& text, qsizetype s);
    // `continues`, when given, is a necessary condition on the text at the run's end; a run whose
    // continuation fails it is skipped unmatched.
    using Continuation = bool (*)(const QString& text, qsizetype runEnd);
    static PassRegex startingInRuns(const QString& pattern, unsigned flags, StartTest test, RunEnd runEnd,
                                    Continuation continues = nullptr);
    // For a pattern "(?<![A-Za-z0-9_.-])" + optionally "(-?)" + "[0-9][0-9,]*" + a rest that cannot
    // begin with a digit or a comma, or that can end a match only at fewer places the later it starts.
    // The run ends at the first character that is neither a digit nor a comma.
    static PassRegex numberRuns(const QString& pattern, unsigned flags, bool signed_,
                                Continuation continues = nullptr);

    std::vector<unicode::RegexMatch> matches(const QString& text) const;
    bool contains(const QString& text) const;

    const QString& pattern() const { return m_source; }
    unsigned flags() const { return m_flags; }

private:
    enum class Mode { anywhere, startTest, runs };
    PassRegex() = default;
    std::vector<unicode::RegexMatch> scan(const QString& text, bool firstOnly) const;

    std::shared_ptr<const icu::RegexPattern> m_pattern;
    QString m_source;
    unsigned m_flags = 0;
    Mode m_mode = Mode::anywhere;
    StartTest m_test = nullptr;
    RunEnd m_runEnd = nullptr;
    Continuation m_continues = nullptr;
};

} // namespace vz::detail
