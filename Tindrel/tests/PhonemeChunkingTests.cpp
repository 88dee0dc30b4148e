/*
 * Tests the path from text to model-sized pieces: speechLines() splits text into lines,
 * chunkPhonemes() cuts phonemes into sections of at most 505 scalars, and mergeTokenSections()
 * joins encoded sections while they fit.
 */
#include "Tindrel/KokoroPhonemeChunking.h"

#include <gtest/gtest.h>

using namespace vz::tindrel;

TEST(PhonemeChunkingTest, Sectioning)
{
    struct Case {
        const char* name;
        QString input;
        QStringList expected;
    };
    const QString a100(100, u'a'), a300(300, u'a'), a505(505, u'a');
    // The second input has 101 + 395 + 2 + 9 = 507 scalars. It is cut after the full stop at 101,
    // though the comma would fill the first section better. A break mark stays with the section
    // before it, while a space used as the cut is dropped.
    const Case cases[] = {
        {"505 scalars stay one section", a505, {a505}},
        {"empty stays one empty section", QString(), {QString()}},
        {"a sentence end wins over a nearer comma",
         a100 + "." + QString(395, u'b') + ", " + QString(9, u'c'),
         {a100 + ".", QString(395, u'b') + ", " + QString(9, u'c')}},
        {"colon before comma",
         a300 + ":" + QString(150, u'b') + "," + QString(100, u'c'),
         {a300 + ":", QString(150, u'b') + "," + QString(100, u'c')}},
        {"a space when there is no break mark", a300 + " " + QString(300, u'b'), {a300, QString(300, u'b')}},
        {"hard cut without space", QString(600, u'x'), {QString(505, u'x'), QString(95, u'x')}},
        {"whitespace-only long string gives nothing", QString(600, u' '), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chunkPhonemes(c.input), c.expected) << c.name;

    // 504 plain scalars, then a character of two scalars: it does not fit and is not split.
    const QString combined = QString(504, u'a') + QStringLiteral("e\u0301") + "zz";
    const QStringList sections = chunkPhonemes(combined);
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0], QString(504, u'a'));
    EXPECT_EQ(sections[1], QStringLiteral("e\u0301zz"));
}

TEST(PhonemeChunkingTest, MergeUpToTheTokenLimit)
{
    // Builds a section of the given total length, with boundary id 0 at both ends; ids must be at
    // least 1.
    auto section = [](int ids) {
        std::vector<qint64> s(size_t(ids), 7);
        s.front() = s.back() = 0;
        return s;
    };
    auto sizes = [](const std::vector<TokenChunk>& chunks) {
        std::vector<size_t> out;
        for (const auto& c : chunks)
            out.push_back(c.size());
        return out;
    };
    EXPECT_EQ(sizes(mergeTokenSections({section(300), section(250)})), (std::vector<size_t>{300, 250}));
    // Joining drops one end and one start boundary: 300 + 200 - 2 = 498.
    const auto merged = mergeTokenSections({section(300), section(200)});
    EXPECT_EQ(sizes(merged), (std::vector<size_t>{498}));
    EXPECT_EQ(merged[0][298], 7); // no boundary id left at the join
    EXPECT_EQ(merged[0].back(), 0);
    // Two bare sections merge to 2 + 2 - 2 = 2 ids. The section of 600 is passed on whole, not
    // split.
    EXPECT_EQ(sizes(mergeTokenSections({section(2), section(2), section(600)})),
              (std::vector<size_t>{2, 600}));
    EXPECT_TRUE(mergeTokenSections({}).empty());
}

// The Unicode line separator and \r\n break lines too; lines are trimmed and blank ones dropped.
TEST(PhonemeChunkingTest, SpeechLines)
{
    EXPECT_EQ(speechLines(QStringLiteral(" one \n\n\t two\u2028three\r\n")),
              (QStringList{"one", "two", "three"}));
    EXPECT_EQ(speechLines(QStringLiteral("\n  \n")), QStringList{});
}
