/*
 * Exercises the parsing of pronunciation overrides and trigram counts, the scoring built on those
 * counts, log-softmax and edit distance, mostly on small inline inputs. Model tests go from text
 * through `PhonemeTrigramLM::parse` to `logProbability` and compare the score with sums of
 * logarithms worked out by hand. The two tests with a faster and a plainer form of the same
 * computation instead require both to agree. Tests share no state, so they can run in any order.
 */
#include "neural-g2p/DrovineText.h"
#include "neural-g2p/PhonemeTrigramLM.h"
#include "neural-g2p/detail/Characters.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vz;

TEST(PronunciationOverrides, ParsesTheTsvRules)
{
    // Leading tabs are dropped before the key is read, and the first tab after it ends the key.
    // Lines with no phonemes or no tab yield no entry, so the lines here leave five keys: kubectl,
    // nginx, indented, crlf and Upper.
    const QString text = QStringLiteral("kubectl\tˈkubˌkʌtəl\n"
                                        "\n"
                                        "nginx\t\tˈɛnʤɪnɛks\n" // the second tab belongs to the phonemes
                                        "trailing\t\n"
                                        "notab\n"
                                        "\t\tindented\tɪnˈdɛntəd\n"
                                        "crlf\tsiɑɹ\r\n"
                                        "kubectl\tkjub\n" // a later line replaces
                                        "Upper\tʌpəɹ");
    const QHash<QString, QString> o = parsePronunciationOverrides(text);
    EXPECT_EQ(o.size(), 5);
    EXPECT_EQ(o.value("kubectl"), "kjub");
    EXPECT_EQ(o.value("nginx"), "\tˈɛnʤɪnɛks");
    EXPECT_EQ(o.value("indented"), "ɪnˈdɛntəd");
    EXPECT_EQ(o.value("crlf"), "siɑɹ");
    EXPECT_EQ(o.value("Upper"), "ʌpəɹ");
    EXPECT_FALSE(o.contains("trailing"));
    EXPECT_FALSE(o.contains("notab"));
}

TEST(TextFiles, NonUtf8FileIsUnreadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.tsv");
    // Must be an ASSERT: were the write to fail, the file would be unreadable for another reason
    // and the checks below would pass without testing the encoding. The bytes 0xFF and 0xFE never
    // occur in valid UTF-8.
    ASSERT_TRUE(vz::testing::writeBytes(path, QByteArray("word\t\xff\xfe\n")));
    EXPECT_FALSE(readUtf8TextFile(path).has_value());
    EXPECT_FALSE(PhonemeTrigramLM::load(path).has_value());
    EXPECT_FALSE(readUtf8TextFile(dir.filePath("missing.tsv")).has_value());
}

TEST(PhonemeTrigramLM, ParsesCountsTotalsAndVocabulary)
{
    // Empty fields between tabs are skipped, and a line with two or four fields adds nothing.
    const PhonemeTrigramLM lm = PhonemeTrigramLM::parse(QStringLiteral("V=50\n"
                                                                       "^^\tk\t3\n"
                                                                       "^^\tk\t5\n"
                                                                       "^^\t\tæ\t\t+2\n"
                                                                       "kæ\tt\tx\n"
                                                                       "too\tfew\n"
                                                                       "a\tb\tc\t4\n"
                                                                       "kæ\tts\t-1\n"));
    EXPECT_EQ(lm.vocabSize, 50);
    EXPECT_EQ(lm.counts.value("^^").value("k"), 5);
    EXPECT_EQ(lm.counts.value("^^").value("æ"), 2);
    // A repeated trigram replaces its count but still adds to the context total: 3 + 5 + 2 = 10,
    // although the stored counts sum to 7.
    EXPECT_EQ(lm.ctxTotals.value("^^"), 10);
    EXPECT_EQ(lm.counts.value("kæ").value("t"), -1); // only the first character of "next"
    EXPECT_FALSE(lm.counts.contains("a"));

    // The vocabulary size stays at its default of 42 when the value isn't a number, and the last
    // valid V line wins.
    EXPECT_EQ(PhonemeTrigramLM::parse("V=abc\n").vocabSize, 42);
    EXPECT_EQ(PhonemeTrigramLM::parse("V=50\nV=7").vocabSize, 7);
    EXPECT_EQ(PhonemeTrigramLM::parse("").vocabSize, 42);
}

TEST(PhonemeTrigramLM, EmptyModelScoresEveryTermEqually)
{
    const PhonemeTrigramLM lm;
    // Add-one smoothing gives an unseen trigram (0 + 1) / (0 + 42). The end of the text is scored
    // as a term too, so three phonemes make four terms and an empty text makes one.
    const float term = std::log(1.0f / 42.0f);
    EXPECT_FLOAT_EQ(lm.logProbability(""), term);
    EXPECT_FLOAT_EQ(lm.logProbability("ˈˌʔ"), term);
    EXPECT_FLOAT_EQ(lm.logProbability("kæt"), 4 * term);
}

TEST(PhonemeTrigramLM, MarksAreIgnoredAndVariantsMapped)
{
    const PhonemeTrigramLM lm =
        PhonemeTrigramLM::parse(QStringLiteral("^^\tb\t9\n^b\tʌ\t4\nbʌ\tt\t7\nʌt\tə\t2\ntə\t$\t3\n"));
    // Each term is (count + 1) / (context total + 42); the first, b after ^^, is (9 + 1) / (9 +
    // 42) = 10/51. Stress marks and ʔ drop out before contexts form, ɾ counts as t and ᵊ as ə, so
    // the variants below walk the same five trigrams.
    const float plain = lm.logProbability("bʌtə");
    EXPECT_FLOAT_EQ(lm.logProbability("ˈbʌʔtə"), plain);
    EXPECT_FLOAT_EQ(lm.logProbability("bʌɾə"), plain);
    EXPECT_FLOAT_EQ(lm.logProbability("bʌtᵊ"), plain);
    EXPECT_FLOAT_EQ(plain, std::log(10.0f / 51) + std::log(5.0f / 46) + std::log(8.0f / 49) +
                               std::log(3.0f / 44) + std::log(4.0f / 45));
}

TEST(PhonemeTrigramLM, HostileFilesStayFinite)
{
    // These inputs push the smoothed fraction towards a zero or negative numerator or denominator,
    // and the last pair has counts whose sum exceeds the int64_t range.
    for (const char* text : {"V=0\n", "V=-5\n", "V=0\n^^\tk\t-3\n", "^^\tk\t-100\n^^\tk\t-100\n",
                             "^^\tk\t9223372036854775807\n^^\tæ\t9223372036854775807\n"}) {
        const PhonemeTrigramLM lm = PhonemeTrigramLM::parse(QString::fromUtf8(text));
        EXPECT_TRUE(std::isfinite(lm.logProbability("kæt"))) << text;
        EXPECT_TRUE(std::isfinite(lm.logProbability(""))) << text;
    }
}

TEST(LogSoftmax, NormalisesAndKeepsOrder)
{
    std::array<float, 63> x{};
    for (int i = 0; i < 63; ++i)
        x[size_t(i)] = float(i % 7) * 3.0f + 1000.0f; // large values must not overflow
    logSoftmax(x);
    float total = 0, largest = 0;
    for (float v : x) {
        EXPECT_LE(v, 0.0f);
        total += std::exp(v);
        largest = std::max(largest, -v);
    }
    // 63 terms summed, each exponential off by its argument's rounding, a share ε·|v| of it.
    EXPECT_NEAR(total, 1.0f, (float(x.size()) + largest + 2) * std::numeric_limits<float>::epsilon());
    // Softmax shifts every element by the same amount, so differences survive: 6 * 3 - 0 * 3 = 18.
    EXPECT_FLOAT_EQ(x[6] - x[0], 18.0f);
}

TEST(EditDistance, CountsCharactersUnderCanonicalEquivalence)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int64_t distance;
    };
    // The composed and decomposed é are equal, while a tilde on ɑ, which has no composed form,
    // still costs one edit.
    const Case cases[] = {
        {u"kitten", u"sitting", 3}, {u"", u"abc", 3}, {u"abc", u"", 3},     {u"", u"", 0},
        {u"é", u"e\u0301", 0},      {u"ɑ̃", u"ɑ", 1},  {u"ˈkæt", u"kæt", 1}, {u"flaw", u"lawn", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editDistance(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.distance)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

TEST(PhonemeTrigramLM, DecomposedContextsMatchComposedPhonemes)
{
    // The end term has an unseen context for both texts and cancels in the subtraction, leaving
    // only the first term: 10/51 for the known phoneme against 1/51 for x.
    const PhonemeTrigramLM lm = PhonemeTrigramLM::parse(QString::fromUtf16(u"^^\te\u0301\t9\n"));
    EXPECT_FLOAT_EQ(lm.logProbability(QString::fromUtf16(u"\u00e9")) - lm.logProbability("x"),
                    std::log(10.0f / 51) - std::log(1.0f / 51));
}

// The bit-parallel distance (patterns up to 64 characters) against the plain table, on random
// sequences over small and large alphabets, both ways round, and across the 64 boundary.
TEST(EditDistance, BitParallelFormAgreesWithTheTable)
{
    // Reference distance that keeps two rows: `previous[j]` is the cost of turning the first i - 1
    // elements of x into the first j of y.
    auto table = [](const std::vector<int>& x, const std::vector<int>& y) {
        std::vector<int64_t> previous(y.size() + 1), current(y.size() + 1);
        for (size_t j = 0; j <= y.size(); ++j)
            previous[j] = int64_t(j);
        for (size_t i = 1; i <= x.size(); ++i) {
            current[0] = int64_t(i);
            for (size_t j = 1; j <= y.size(); ++j)
                current[j] = std::min(
                    {previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
            std::swap(previous, current);
        }
        // The last swap moved the finished row into `previous`; with x empty it is still the
        // initial row, giving y.size().
        return previous[y.size()];
    };
    // A fixed seed makes each run draw the same sequences, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition, and the shift discards the low bits, which vary
    // least in such a generator.
    uint32_t state = 17;
    auto next = [&](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % bound);
    };
    for (int round = 0; round < 400; ++round) {
        const uint32_t alphabet = round % 2 ? 3 : 40;
        // x has 0 to 65 elements in the first 300 rounds and 0 to 89 afterwards, y 0 to 79, so
        // empty inputs and lengths on both sides of 64 can occur.
        std::vector<int> x(size_t(next(round < 300 ? 66 : 90))), y(size_t(next(80)));
        for (int& c : x)
            c = next(alphabet);
        for (int& c : y)
            c = next(alphabet);
        ASSERT_EQ(detail::levenshtein(x, y), table(x, y)) << x.size() << " x " << y.size();
        ASSERT_EQ(detail::levenshtein(y, x), table(x, y)) << y.size() << " x " << x.size();
    }
}

// Text of plain characters is scored on its code units; the result is that of the string path.
TEST(PhonemeTrigramLM, CodeUnitPathScoresLikeTheStringPath)
{
    const PhonemeTrigramLM lm = PhonemeTrigramLM::parse(QStringLiteral(
        "V=40\n^^\tk\t5\n^k\tæ\t3\nkæ\tt\t4\næt\t$\t2\n^^\tɹ\t1\ntə\t$\t7\nəɪ\tn\t2\n^^\tt\t-3\n"));
    // Without this flag both models would take the string path and the comparison would prove
    // nothing.
    ASSERT_TRUE(lm.unitsIndexed);
    // The copy has identical counts, so clearing its flag changes only the path taken.
    PhonemeTrigramLM strings = lm;
    strings.unitsIndexed = false;
    for (const char* text : {"kæt", "kˈæt", "ɾə", "kæᵊt", "ᵻn", "ʔʔ", "", "zzz", "tə"})
        EXPECT_EQ(lm.logProbability(QString::fromUtf8(text)), strings.logProbability(QString::fromUtf8(text)))
            << text;
}
