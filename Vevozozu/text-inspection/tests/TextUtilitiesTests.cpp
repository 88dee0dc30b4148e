// The shared text utilities: collapsing, word-boundary truncation, the preferred title, the
// whitespace-tolerant match (by whole characters, under canonical equivalence) and the blank test.

#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/text-inspection/TextUtilities.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Checks the text helpers on small literal inputs: two tables drive truncation and the
// whitespace-tolerant match through parameterized suites, and plain tests cover collapsing,
// trimming, the blank test and the preferred title. The rows don't depend on each other and share
// no state, so one can be added or moved freely. Expected texts count whole characters, while
// expected match positions count UTF-16 units.
struct TitleCase {
    const char* name;
    QString text;
    // Signed, so that rows can ask for zero and negative lengths.
    qint64 maxLength;
    QString expected;
};

// The three dots come out of the length: at 9, six characters remain, "one two" needs seven, so
// only "one" stays. At least one character is kept whatever the length, so a limit of 0 still
// gives "h...", which is longer than the limit.
const TitleCase truncationCases[] = {
    {"short enough", QStringLiteral("hello"), 5, QStringLiteral("hello")},
    {"exactly the length", QStringLiteral("hello world"), 11, QStringLiteral("hello world")},
    {"whole words that fit the budget", QStringLiteral("one two three"), 9, QStringLiteral("one...")},
    {"first word too long", QStringLiteral("abcdefghij"), 5, QStringLiteral("ab...")},
    {"budget at least one at 2", QStringLiteral("hello world"), 2, QStringLiteral("h...")},
    {"budget at least one at 0", QStringLiteral("hello world"), 0, QStringLiteral("h...")},
    {"budget at least one when negative", QStringLiteral("hello world"), -4, QStringLiteral("h...")},
    {"collapsed before the length test", QStringLiteral("a  b"), 10, QStringLiteral("a b")},
    {"characters, not code units: an emoji counts one", QStringLiteral("\U0001F600\U0001F600 x"), 4,
     QStringLiteral("\U0001F600\U0001F600 x")},
    {"the prefix cut keeps whole characters", QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301"), 4,
     QStringLiteral("e\u0301...")},
};

class TruncationTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TruncationTest, CutsAtWordBoundaries)
{
    EXPECT_EQ(truncatingAtWordBoundary(GetParam().text, GetParam().maxLength), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, TruncationTest, ::testing::ValuesIn(truncationCases), caseName);

TEST(TextUtilities, CollapsingAndTheBlankTest)
{
    // Inner runs shrink to one space, while runs at both ends vanish entirely.
    EXPECT_EQ(collapsingWhitespace(QStringLiteral("  a \n\t b  ")), QStringLiteral("a b"));
    EXPECT_EQ(collapsingWhitespace(QString()), QString());
    // A text of nothing but white space collapses to an empty one, not to a single space.
    EXPECT_EQ(collapsingWhitespace(QStringLiteral(" \n\u2028\u00A0 ")), QString());
    // No-break space and the line separator are separators: a run of them is one space.
    EXPECT_EQ(collapsingWhitespace(QStringLiteral("a\u00A0\u2028b")), QStringLiteral("a b"));
    EXPECT_FALSE(containsNonWhitespace(QStringLiteral(" \n")));
    EXPECT_TRUE(containsNonWhitespace(QStringLiteral(" x ")));
    EXPECT_FALSE(containsNonWhitespace(QString()));
    // Unlike collapsing, trimming leaves the two inner spaces alone; the ideographic space in
    // front counts as white space.
    EXPECT_EQ(trimmingWhitespace(QStringLiteral("\u3000 a  b\n")), QStringLiteral("a  b"));
}

TEST(TextUtilities, PreferredTitle)
{
    // Takes plain UTF-8 literals to keep the rows short; the accented case below builds its
    // strings directly.
    const auto t = [](const char* title, const char* fallback) {
        return preferredTitle(QString::fromUtf8(title), QString::fromUtf8(fallback));
    };
    // The title begins the fallback, so the longer fallback wins, with its double space collapsed.
    EXPECT_EQ(t("Hello", "Hello  world"), QStringLiteral("Hello world"));
    // The dots are part of the comparison: "Hello..." doesn't begin "Hello world", so the title
    // stays.
    EXPECT_EQ(t("Hello...", "Hello world"), QStringLiteral("Hello..."));
    // Being contained in the fallback isn't enough; the title has to stand at its beginning.
    EXPECT_EQ(t("World", "Hello world"), QStringLiteral("World"));
    // An empty title stays empty, although an empty string begins every text.
    EXPECT_EQ(t("", "Hello"), QString());
    // The comparison minds letter case, so "hello" isn't extended.
    EXPECT_EQ(t("hello", "Hello world"), QStringLiteral("hello"));
    // "Cafe" is no beginning of "Café" when the accent is a combining mark on the e.
    EXPECT_EQ(preferredTitle(QStringLiteral("Cafe"), QStringLiteral("Cafe\u0301 noir")),
              QStringLiteral("Cafe"));
}

struct MatchCase {
    const char* name;
    QString needle;
    QString text;
    qsizetype start;
    std::optional<qsizetype> end; // the text's end when absent
    // The position in the text just past the match, not a length: an empty needle tried at 2 gives
    // 2. Absent means no match.
    std::optional<qsizetype> expected;
};

// Whitespace is tolerated in one direction: a run in the needle may meet any run in the text or
// none, but white space found only in the text breaks the match. Positions count UTF-16 units, so
// the family emoji takes five, the two spaces two and "hi" two, which ends at 9.
const MatchCase matchCases[] = {
    {"a space matches a line break and spaces", QStringLiteral("a b"), QStringLiteral("a \n  b c"), 0, {}, 6},
    {"a needle space matches none", QStringLiteral("a  b"), QStringLiteral("ab"), 0, {}, 2},
    {"text whitespace the needle lacks", QStringLiteral("ab"), QStringLiteral("a b"), 0, {}, std::nullopt},
    {"a trailing needle space eats the text's run", QStringLiteral("a "), QStringLiteral("a   x"), 0, {}, 4},
    {"a leading needle space matches none", QStringLiteral(" a"), QStringLiteral("a"), 0, {}, 1},
    {"an empty needle matches at the start", QString(), QStringLiteral("abc"), 2, {}, 2},
    {"no room at the end", QStringLiteral("a"), QStringLiteral("abc"), 1, 1, std::nullopt},
    {"case matters", QStringLiteral("A"), QStringLiteral("a"), 0, {}, std::nullopt},
    {"a precomposed character equals its decomposed form",
     QStringLiteral("caf\u00E9!"),
     QStringLiteral("cafe\u0301!"),
     0,
     {},
     6},
    {"a base letter is not its accented character",
     QStringLiteral("cafe"),
     QStringLiteral("cafe\u0301"),
     0,
     {},
     std::nullopt},
    {"an emoji outside the BMP is one character",
     QStringLiteral("\U0001F600 x"),
     QStringLiteral("\U0001F600\n\nx"),
     0,
     {},
     5},
    {"a family emoji is one character",
     QStringLiteral("\U0001F468\u200D\U0001F469 hi"),
     QStringLiteral("\U0001F468\u200D\U0001F469  hi"),
     0,
     {},
     9},
    {"part of a family emoji does not match it",
     QStringLiteral("\U0001F468 hi"),
     QStringLiteral("\U0001F468\u200D\U0001F469 hi"),
     0,
     {},
     std::nullopt},
    {"the end bounds the text", QStringLiteral("abc"), QStringLiteral("abcdef"), 0, 2, std::nullopt},
    {"a line tabulation is whitespace", QStringLiteral("a b"), QStringLiteral("a\u000Bb"), 0, {}, 3},
    {"a next line is whitespace", QStringLiteral("a\u0085b"), QStringLiteral("a\tb"), 0, {}, 3},
    {"a no-break space and a line separator are whitespace",
     QStringLiteral("a b"),
     QStringLiteral("a\u00A0\u2028b"),
     0,
     {},
     4},
    {"a decomposed needle finds a precomposed text",
     QStringLiteral("e\u0301 x"),
     QStringLiteral("\u00E9\u0085x"),
     0,
     {},
     3},
    {"a zero-width space is no whitespace",
     QStringLiteral("a b"),
     QStringLiteral("a\u200Bb"),
     0,
     {},
     std::nullopt},
};

class WhitespaceTolerantMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WhitespaceTolerantMatchTest, EndsJustPastTheMatch)
{
    const MatchCase& c = GetParam();
    // An absent end becomes the text's size here, so most rows needn't repeat it; a given end cuts
    // the text, and "abc" within the first two units finds nothing.
    EXPECT_EQ(whitespaceTolerantMatchEnd(c.needle, c.text, c.start, c.end.value_or(c.text.size())),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Matches, WhitespaceTolerantMatchTest, ::testing::ValuesIn(matchCases), caseName);

} // namespace
} // namespace vz::test
