// The token diff of a read's original and final text: how texts are cut into tokens, the highlighted
// stretches of the small cases, canonical equivalence, and the token budget beyond which only a summary is
// given.

#include "Vevozozu/text-inspection/TextInspectionDiff.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Detail = TextInspectionDiffResult::Detail;
using Range = TextInspectionDiffHighlightRange;

QStringList tokensOf(const QString& text)
{
    QStringList tokens;
    for (const UTF16TextRange& range : TextInspectionDiff::tokenRanges(text))
        tokens.append(text.mid(range.location, range.length));
    return tokens;
}

TEST(TextInspectionDiff, TokensAreWordsNumbersAndSpacingRunsOfUserPerceivedCharacters)
{
    struct Case {
        QString text;
        QStringList tokens;
    };
    const QList<Case> cases{
        {QStringLiteral("It's $1,234.56 now"), {"It's", " ", "$1,234.56", " ", "now"}},
        {QStringLiteral("3.14"), {"3", ".", "14"}},
        {QStringLiteral("a\u2014b"), {"a", "\u2014", "b"}},
        {QStringLiteral("well-known snake_case it\u2019s"),
         {"well-known", " ", "snake_case", " ", "it\u2019s"}},
        {QStringLiteral("\u20AC5-10!"), {"\u20AC5-10", "!"}},
        {QStringLiteral("one \t\n two"), {"one", " \t\n ", "two"}},
        // A combining mark stays with its letter; an emoji with its modifier is one character on its own.
        {QStringLiteral("cafe\u0301 \U0001F44D\U0001F3FDok"),
         {"cafe\u0301", " ", "\U0001F44D\U0001F3FD", "ok"}},
        {QStringLiteral("\u00A0x"), {"\u00A0", "x"}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text.toStdString();
}

TEST(TextInspectionDiff, ChangedTokensBecomeStretchesJoinedByTheSpacingBetweenThem)
{
    struct Case {
        const char* name;
        QString original, current;
        QList<Range> originalRanges, currentRanges;
    };
    const QList<Case> cases{
        {"a doubled space", "Hello world", "Hello  world", {{{5, 1}, true}}, {{{5, 2}, true}}},
        {"two words replaced", "a b c", "x y c", {{{0, 3}, false}}, {{{0, 3}, false}}},
        {"a removed word takes its space", "one two", "two", {{{0, 4}, false}}, {}},
        {"from nothing", "", "New text here.", {}, {{{0, 14}, false}}},
        {"to nothing", "Gone.", "", {{{0, 5}, false}}, {}},
        {"a changed number",
         "It costs $5 today.",
         "It costs five dollars today.",
         {{{9, 2}, false}},
         {{{9, 12}, false}}},
        // Spacing after the last changed token of a stretch stays out of it.
        {"two stretches",
         "a b c d e",
         "a X c Y e",
         {{{2, 1}, false}, {{6, 1}, false}},
         {{{2, 1}, false}, {{6, 1}, false}}},
        {"canonically equal tokens match",
         "caf\u00E9 x",
         "cafe\u0301 y",
         {{{5, 1}, false}},
         {{{6, 1}, false}}},
    };
    for (const Case& c : cases) {
        const TextInspectionDiffResult result = TextInspectionDiffResult::compute(c.original, c.current);
        EXPECT_EQ(result.detail, Detail::inlineHighlights) << c.name;
        EXPECT_EQ(result.originalRanges, c.originalRanges) << c.name;
        EXPECT_EQ(result.currentRanges, c.currentRanges) << c.name;
    }
}

TEST(TextInspectionDiff, AMovedWordIsRemovedAtOnePlaceAndInsertedAtTheOther)
{
    const auto result = TextInspectionDiffResult::compute("red green blue", "green blue red");
    // "green blue" is kept; "red" goes from the front and comes back at the end.
    EXPECT_EQ(result.originalRanges, (QList<Range>{{{0, 4}, false}}));
    EXPECT_EQ(result.currentRanges, (QList<Range>{{{10, 4}, false}}));
}

// A text of exactly `count` tokens: words of `word` and single spaces taking turns.
QString textOfTokens(qsizetype count, const QString& word)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i % 2 == 0 ? word + QString::number(i) : QStringLiteral(" ");
    return text;
}

TEST(TextInspectionDiff, TextsOfMoreThanAThousandTokensTogetherAreOnlySummarised)
{
    struct Case {
        qsizetype originalTokens, currentTokens;
        Detail detail;
    };
    const QList<Case> cases{
        {600, 400, Detail::inlineHighlights}, {600, 401, Detail::summary},
        {1001, 0, Detail::summary},           {1000, 0, Detail::inlineHighlights},
        {0, 1001, Detail::summary},           {500, 500, Detail::inlineHighlights},
    };
    for (const Case& c : cases) {
        const QString original = textOfTokens(c.originalTokens, QStringLiteral("a"));
        const QString current = textOfTokens(c.currentTokens, QStringLiteral("b"));
        ASSERT_EQ(TextInspectionDiff::tokenRanges(original).size(), c.originalTokens);
        ASSERT_EQ(TextInspectionDiff::tokenRanges(current).size(), c.currentTokens);
        const auto result = TextInspectionDiffResult::compute(original, current);
        EXPECT_EQ(result.detail, c.detail) << c.originalTokens << "+" << c.currentTokens;
        if (c.detail == Detail::summary) {
            EXPECT_TRUE(result.originalRanges.isEmpty());
            EXPECT_TRUE(result.currentRanges.isEmpty());
        } else {
            // Nothing in common but the spaces: every word of each side is highlighted.
            EXPECT_EQ(result.originalRanges.isEmpty(), c.originalTokens == 0);
            EXPECT_EQ(result.currentRanges.isEmpty(), c.currentTokens == 0);
        }
    }
    // Equal texts are compared whatever their size, and have nothing to highlight.
    for (const QString& text :
         {textOfTokens(50'000, QStringLiteral("w")), textOfTokens(3, QStringLiteral("w"))}) {
        EXPECT_EQ(TextInspectionDiffResult::compute(text, text), TextInspectionDiffResult{});
    }
    EXPECT_EQ(TextInspectionDiffResult::compute(textOfTokens(5'000, "caf\u00E9"),
                                                textOfTokens(5'000, "cafe\u0301")),
              TextInspectionDiffResult{});
}

TEST(TextInspectionDiff, CountingStopsJustPastTheBudget)
{
    EXPECT_EQ(TextInspectionDiff::tokenRanges(textOfTokens(100'000, "w"), 1000).size(), 1001);
}

} // namespace
} // namespace vz
