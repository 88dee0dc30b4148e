// Find: trimmed queries, case-insensitive and canonically equivalent matches by whole characters, found
// ranges that differ in length from the query, no overlaps, and the early stops.

#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/text-inspection/TextSearchMatcher.h"

#include <gtest/gtest.h>

namespace vz::test {
namespace {

using Ranges = QList<UTF16TextRange>;

// Runs a table of queries and texts through textInspectionSearchMatches and compares the complete
// list of found ranges, so a missing, extra or misplaced match fails as much as a wrong length.
// Each row becomes a test of its own through the parameterized suite, with caseName supplying the
// test names. One test stands outside the table because its rule is about the number of scalars
// and not about the folded text.
struct SearchCase {
    const char* name;
    QString query;
    QString text;
    // Location and length in UTF-16 units of the text, not of the query: an emoji takes two units,
    // so the "x" behind it is {2, 1}.
    Ranges expected;
};

// Rows whose query and text differ in form show that the length comes from the text: "cafe" with a
// combining accent has five units but finds the four of the precomposed word at {3, 4}.
const SearchCase searchCases[] = {
    {"spaces and line breaks only", QStringLiteral(" \n\t "), QStringLiteral("a b"), {}},
    {"surrounding spaces are trimmed", QStringLiteral(" cat "), QStringLiteral("concatenate"), {{3, 3}}},
    {"letter case does not matter",
     QStringLiteral("the"),
     QStringLiteral("The THE tHe"),
     {{0, 3}, {4, 3}, {8, 3}}},
    {"matches never overlap", QStringLiteral("aa"), QStringLiteral("aaaa"), {{0, 2}, {2, 2}}},
    {"the rest too short for another", QStringLiteral("aa"), QStringLiteral("aaa"), {{0, 2}}},
    {"a query longer than the text", QStringLiteral("longer"), QStringLiteral("long"), {}},
    {"an empty text", QStringLiteral("a"), QString(), {}},
    {"UTF-16 ranges after an emoji", QStringLiteral("x"), QStringLiteral("\U0001F600x"), {{2, 1}}},
    {"a decomposed query finds a precomposed text",
     QStringLiteral("cafe\u0301"),
     QStringLiteral("un caf\u00E9"),
     {{3, 4}}},
    {"a precomposed query finds a decomposed text",
     QStringLiteral("CAF\u00C9"),
     QStringLiteral("cafe\u0301 caf\u00E9"),
     {{0, 5}, {6, 4}}},
    {"accents matter", QStringLiteral("cafe"), QStringLiteral("caf\u00E9 cafe\u0301 cafe"), {{11, 4}}},
    {"full case folding: the sharp s finds ss",
     QStringLiteral("\u00DF"),
     QStringLiteral("STRASSE"),
     {{4, 2}}},
    {"a whole emoji, never a person of a family",
     QStringLiteral("\U0001F468"),
     QStringLiteral("\U0001F468\u200D\U0001F469 \U0001F468"),
     {{6, 2}}},
    {"a combining mark inside the query",
     QStringLiteral("e\u0301t\u00E9"),
     QStringLiteral("\u00C9T\u00C9!"),
     {{0, 3}}},
    {"Greek final sigma folds to sigma",
     QStringLiteral("\u039F\u03A3"),
     QStringLiteral("\u03BF\u03C2"),
     {{0, 2}}},
};

class TextSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TextSearchTest, FindsTheQueryWhereTheRulesSay)
{
    EXPECT_EQ(textInspectionSearchMatches(GetParam().query, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Queries, TextSearchTest, ::testing::ValuesIn(searchCases), caseName);

// The table's STRASSE row goes the other way: there one scalar finds two.
TEST(TextSearch, AQueryWithMoreScalarsThanTheTextFindsNothingEvenWhenItFoldsShorter)
{
    // "ss" folds as "ß" does, but two scalars are more than the text's one.
    EXPECT_TRUE(textInspectionSearchMatches(QStringLiteral("ss"), QStringLiteral("\u00DF")).isEmpty());
}

} // namespace
} // namespace vz::test
