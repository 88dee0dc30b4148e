#include "platform/nlp/PerceptronTagger.h"

#include <gtest/gtest.h>

using namespace vz::nlp;

namespace {

// Two classes; "record" is a noun after "the" and a verb after "to", by the previous word's weights
// alone, and "the" is in the tag dictionary.
const char kWeights[] = "vevozozu-tagger 1\n"
                        "tags\tnn\tvb\tdt\n"
                        "word\tthe\tdt\n"
                        "bias\t0:0.5\n"
                        "i-1 word to\t1:2\n"
                        "i-1 tag dt\t0:1.5 1:-1\n"
                        "i shape Aa first\t2:0.25\n";

std::vector<QString> tagsOf(const PerceptronTagger& t, const std::vector<QStringView>& words)
{
    std::vector<QString> out;
    for (int k : t.tag(words))
        out.push_back(t.tags()[k]);
    return out;
}

} // namespace

TEST(PerceptronTagger, ScoresFeaturesOfTheWordsAndTagsBefore)
{
    const auto t = PerceptronTagger::parse(kWeights);
    ASSERT_TRUE(t);
    EXPECT_EQ(tagsOf(*t, {u"the", u"record"}), (std::vector<QString>{"dt", "nn"}));
    EXPECT_EQ(tagsOf(*t, {u"to", u"record"}), (std::vector<QString>{"nn", "vb"}));
    // The dictionary holds the lowered word; a capital first word adds its shape's weight.
    EXPECT_EQ(tagsOf(*t, {u"The", u"record"}), (std::vector<QString>{"dt", "nn"}));
    EXPECT_EQ(tagsOf(*t, {}), std::vector<QString>{});
}

TEST(PerceptronTagger, FoldsHyphenatedWordsYearsAndNumbers)
{
    struct Case {
        const char16_t* word;
        const char* normalized;
    };
    const Case cases[] = {
        {u"well-known", "!HYPHEN"}, {u"-5", "-5"},       {u"1999", "!YEAR"},    {u"12", "!DIGITS"},
        {u"3rd", "!DIGITS"},        {u"Don’t", "don't"}, {u"Record", "record"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PerceptronTagger::normalized(c.word), QString::fromUtf8(c.normalized)) << c.normalized;
}

TEST(PerceptronTagger, RefusesMalformedFilesWithTheLine)
{
    struct Bad {
        const char* data;
        const char* error;
    };
    const Bad bad[] = {
        {"vevozozu-tagger 2\ntags\tnn\n", "line 1"},
        {"vevozozu-tagger 1\nbias\t0:1\n", "line 2: the tags are missing"},
        {"vevozozu-tagger 1\ntags\tnn\nword\tthe\tdt\n", "line 3: a dictionary word needs one of the tags"},
        {"vevozozu-tagger 1\ntags\tnn\nbias\t1:0.5\n", "line 3: a weight is not"},
        {"vevozozu-tagger 1\ntags\tnn\nbias\t0:x\n", "line 3: a weight is not"},
        {"vevozozu-tagger 1\ntags\tnn\nbias\n", "line 3: a feature needs its weights"},
        {"vevozozu-tagger 1\n", "line 2: the tags are missing"},
    };
    for (const Bad& b : bad) {
        QString error;
        EXPECT_FALSE(PerceptronTagger::parse(b.data, &error)) << b.data;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(b.error))) << error.toStdString();
    }
}
