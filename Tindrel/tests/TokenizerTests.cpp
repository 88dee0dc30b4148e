/*
 * Tests how a phoneme string becomes model ids: each scalar is looked up by itself, unknown ones
 * are dropped, and the result is framed by boundary id 0. Further tests cover substitutes for
 * symbols a vocabulary lacks, the cut made when the ids exceed the maximum length, and the loading
 * of the vocabulary from JSON. Most use a small made-up vocabulary, so expected ids can be worked
 * out by hand.
 */
#include "Tindrel/Tokenizer.h"

#include "Tindrel/tests/Fixture.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vz::tindrel;

namespace {
// Symbols a..z map to ids 11.., the pause symbols to the break ids, "7" and "8" to themselves.
Tokenizer makeTokenizer()
{
    QHash<QString, int> vocab;
    for (int i = 0; i < 26; ++i)
        vocab.insert(QString(QChar(u'a' + i)), 11 + i);
    const char* breaks[] = {";", ":", ",", ".", "!", "?", "—", "…"};
    const int ids[] = {1, 2, 3, 4, 5, 6, 9, 10};
    for (int i = 0; i < 8; ++i)
        vocab.insert(QString::fromUtf8(breaks[i]), ids[i]);
    vocab.insert(QStringLiteral("7"), 7);
    vocab.insert(QStringLiteral("8"), 8);
    // A combining mark with its own id, to show that it is not fused with the letter before it.
    vocab.insert(QStringLiteral("\u0301"), 40);
    return Tokenizer(vocab);
}
} // namespace

// Input with no known symbols, or a tokenizer with no vocabulary, still gives the two boundaries.
TEST(Tokenizer, EncodesScalarsBetweenBoundaries)
{
    const Tokenizer t = makeTokenizer();
    EXPECT_EQ(t.encode(QString(), 512), (std::vector<int>{0, 0}));
    EXPECT_EQ(t.encode(QStringLiteral("XYZ"), 512), (std::vector<int>{0, 0}));
    EXPECT_EQ(t.encode(QStringLiteral("aab"), 512), (std::vector<int>{0, 11, 11, 12, 0}));
    EXPECT_EQ(t.encode(QStringLiteral("ae\u0301"), 512),
              (std::vector<int>{0, 11, 15, 40, 0})); // mark looked up alone
    // The emoji takes two UTF-16 units but counts as one unknown scalar, so it vanishes without a
    // trace between the letters.
    EXPECT_EQ(t.encode(QStringLiteral("a\U0001F600b"), 512), (std::vector<int>{0, 11, 12, 0}));
    EXPECT_EQ(Tokenizer().encode(QStringLiteral("abc"), 512), (std::vector<int>{0, 0}));
}

// The published weights' vocabulary lacks symbols our own maps: the guillemets are read as the curly
// quotes the model's G2P writes for them, the others left out, and a vocabulary that has them keeps its ids.
TEST(Tokenizer, SymbolsTheVocabularyLacks)
{
    QHash<QString, int> published{
        {QStringLiteral("a"), 43}, {QStringLiteral("“"), 14}, {QStringLiteral("”"), 15}};
    // Starts as a copy, so the shared symbols have the same ids in both and only the added ones
    // can cause a difference.
    QHash<QString, int> ours = published;
    const std::pair<const char*, int> own[] = {{"'", 26}, {"’", 27}, {"¿", 28}, {"¡", 29},
                                               {"«", 30}, {"»", 32}, {"-", 34}};
    for (const auto& [symbol, id] : own)
        ours.insert(QString::fromUtf8(symbol), id);
    struct Case {
        const char* phonemes;
        std::vector<int> published, ours;
    };
    // With the smaller vocabulary « becomes “, id 14, and » becomes ”, id 15. The apostrophes, the
    // hyphen and the inverted marks leave nothing behind.
    const Case cases[] = {
        {"«a»", {0, 14, 43, 15, 0}, {0, 30, 43, 32, 0}},
        {"“a”", {0, 14, 43, 15, 0}, {0, 14, 43, 15, 0}},
        {"a'a’a", {0, 43, 43, 43, 0}, {0, 43, 26, 43, 27, 43, 0}},
        {"¿a-a¡", {0, 43, 43, 0}, {0, 28, 43, 34, 43, 29, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokenizer(published).encode(QString::fromUtf8(c.phonemes), 512), c.published) << c.phonemes;
        EXPECT_EQ(Tokenizer(ours).encode(QString::fromUtf8(c.phonemes), 512), c.ours) << c.phonemes;
    }
    // Without the quotes either, a guillemet is left out too.
    EXPECT_EQ(Tokenizer({{QStringLiteral("a"), 43}}).encode(QStringLiteral("«a»"), 512),
              (std::vector<int>{0, 43, 0}));
}

TEST(Tokenizer, CutsLongInputAfterABreak)
{
    const Tokenizer t = makeTokenizer();
    // maxLength 10: low = 4, positions 8 down to 4 are searched.
    struct Case {
        const char* text;
        int maxLength;
        std::vector<int> expected;
    };
    // The boundaries count towards the limit, so eight letters fill 10. In "aaa,aaaaaa" the comma
    // sits at position 4 and the cut follows it, giving only six ids. In "aa,aaaaaaa" it sits at
    // 3, outside the search, so the ids are cut at full length instead. A limit of 1 leaves a
    // single boundary; zero or less gives both.
    const Case cases[] = {
        {"aaaaaaaa", 10, {0, 11, 11, 11, 11, 11, 11, 11, 11, 0}},   // fits exactly
        {"aaaaaaa,a", 10, {0, 11, 11, 11, 11, 11, 11, 11, 3, 0}},   // break at maxLength-2
        {"aaa,aaaaaa", 10, {0, 11, 11, 11, 3, 0}},                  // break exactly at low
        {"aa,aaaaaaa", 10, {0, 11, 11, 3, 11, 11, 11, 11, 11, 0}},  // at low-1: not found
        {"aaaa7aaaa8a", 10, {0, 11, 11, 11, 11, 7, 11, 11, 11, 0}}, // 7 and 8 never cut
        {"abc", 2, {0, 0}},
        {"abc", 1, {0}},
        {"abc", 0, {0, 0}},
        {"abc", -5, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.encode(QString::fromUtf8(c.text), c.maxLength), c.expected)
            << c.text << " / " << c.maxLength;
    // With no break to find, the cut still ends in a boundary and uses the full 512.
    const std::vector<int> long512 = t.encode(QString(600, u'a'), 512);
    EXPECT_EQ(long512.size(), 512u);
    EXPECT_EQ(long512.back(), 0);
}

// The map may sit under "vocab" or be the whole document. A "vocab" that is not an object, or an
// id that is not a whole number, is refused; an empty map is accepted.
TEST(Tokenizer, LoadsBothFileShapes)
{
    struct Case {
        const char* json;
        bool ok;
        int size;
    };
    const Case cases[] = {
        {R"({"vocab": {"a": 1, "b": 2}, "x": 5})", true, 2},
        {R"({"a": 1, "b": 2, "c": 3})", true, 3},
        {R"({"vocab": [1, 2], "a": 1})", false, 0},
        {R"({"vocab": {}})", true, 0},
        {R"({"a": "one"})", false, 0},
        {R"({"a": 1.5})", false, 0},
        {R"([1, 2])", false, 0},
    };
    for (const Case& c : cases) {
        auto r = Tokenizer::fromJson(QByteArray(c.json));
        ASSERT_EQ(r.ok(), c.ok) << c.json;
        // The value exists only on success and the error only on failure, so each is read in its
        // own branch.
        if (c.ok)
            EXPECT_EQ(r->vocab.size(), c.size) << c.json;
        else
            EXPECT_EQ(r.error().message, QStringLiteral("Invalid vocab_index.json format")) << c.json;
    }
    // Broken JSON and an unreadable file have kinds of their own, so a caller can tell them apart.
    EXPECT_EQ(Tokenizer::fromJson("{not json").error().kind, TokenizerError::Kind::ParseFailed);
    EXPECT_EQ(Tokenizer::load(QStringLiteral("/nonexistent/vocab_index.json")).error().kind,
              TokenizerError::Kind::ReadFailed);

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("vocab_index.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"vocab": {"ə": 83, "ˈ": 156}})");
    // Closing writes out the buffered bytes; load() opens the file by name and could otherwise
    // find it incomplete.
    f.close();
    auto loaded = Tokenizer::load(f.fileName());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->encode(QStringLiteral("ˈə"), 512), (std::vector<int>{0, 156, 83, 0}));
}
