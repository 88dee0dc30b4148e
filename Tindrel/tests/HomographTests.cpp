#include "Tindrel/EnglishG2P.h"
#include "Tindrel/HomographDisambiguator.h"
#include "Tindrel/tests/Fixture.h"
#include "Tindrel/tools/HomographSet.h"
#include "platform/nlp/PosLexTagger.h"

#include "platform/core/tests/TreePaths.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace vz::tindrel;

// Named, not anonymous: the unity build puts this file beside the other tests.
namespace homograph_tests {

const QString kUnknown = QStringLiteral("❓");

QString payload()
{
    return vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR);
}

QString homographData()
{
    return vz::test::treePath(VZ_HOMOGRAPH_DATA_DIR);
}

bool shippedDataMissing()
{
    return !QFile::exists(payload() + QStringLiteral("/us_gold.json")) ||
           !vz::nlp::PosLexTagger(vz::nlp::PosLexTagger::defaultModelFolder()).hasModel();
}

// The shipped phonemizer (lexicon, tagger and homograph models from the payload), once.
EnglishG2P& shippedG2P(bool british = false)
{
    static EnglishG2P us(false, kUnknown, payload());
    static EnglishG2P gb(true, kUnknown, payload());
    return british ? gb : us;
}

// Every reading of each homograph as the lexicon spells it, by key.
std::map<QString, std::vector<std::pair<QString, QString>>> readingsByKey(const Lexicon& lexicon)
{
    std::map<QString, std::vector<std::pair<QString, QString>>> out;
    auto rows = readHomographReadings(homographData() + QStringLiteral("/readings.tsv"));
    EXPECT_TRUE(rows.ok());
    for (const HomographReadingRow& r : *rows) {
        const auto entry = lexicon.golds.find(r.homograph);
        out[r.homograph].emplace_back(r.key, entry ? entry->reading(r.key).value_or(QString()) : QString());
    }
    return out;
}

struct Case {
    const char* sentence;
    const char* homograph;
    const char* key; // the lexicon key of the reading the sentence calls for
};

// The homograph's output in the sentence is the reading under the key, not any other of its readings.
void expectReadings(EnglishG2P& g2p, std::initializer_list<Case> cases)
{
    const auto readings = readingsByKey(g2p.lexicon());
    for (const Case& c : cases) {
        const QString word = QString::fromUtf8(c.homograph);
        const HomographExample example{word, {}, QString::fromUtf8(c.sentence), 0, 0};
        const auto [out, tokens] = g2p.phonemize(example.sentence, true);
        const auto at = locateIn(
            tokens, {word, {}, example.sentence, example.sentence.indexOf(word, 0, Qt::CaseInsensitive), 0});
        ASSERT_TRUE(at && tokens[*at]->phonemes) << c.sentence;
        const auto& wordReadings = readings.at(word);
        std::vector<QString> spelled;
        size_t wanted = wordReadings.size();
        for (size_t i = 0; i < wordReadings.size(); ++i) {
            spelled.push_back(wordReadings[i].second);
            if (wordReadings[i].first == QString::fromUtf8(c.key))
                wanted = i;
        }
        ASSERT_LT(wanted, spelled.size()) << c.key;
        EXPECT_EQ(closestReading(*tokens[*at]->phonemes, spelled), wanted)
            << c.sentence << " → " << out.toStdString() << " (wanted " << c.key << ")";
    }
}

} // namespace homograph_tests

using namespace homograph_tests;

TEST(HomographModelFile, RoundTripsAndRefusesMalformedFilesWithTheLine)
{
    HomographModel lead{
        {QStringLiteral("VERB"), QStringLiteral("lead_nou")},
        {{QStringLiteral("bias"), {0.25f, -0.25f}}, {QStringLiteral("det=the"), {-1.5f, 1.5f}}}};
    const HomographDisambiguator model(QHash<QString, HomographModel>{{QStringLiteral("lead"), lead}});
    const auto parsed = HomographDisambiguator::parse(model.serialized());
    ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
    EXPECT_EQ(parsed->models(), model.models());

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"", "line 1: not a homograph model"},
        {"{\"lead\": 1}\n", "line 1: not a homograph model"},
        {"vevozozu-homographs 1\nbias\t1\t2\n", "line 2: a weight before the first homograph"},
        {"vevozozu-homographs 1\nword\tlead\tVERB\n", "line 2: a homograph needs at least two readings"},
        {"vevozozu-homographs 1\nword\tlead\tVERB\tNOUN\nbias\t1\n",
         "line 3: 1 weights where the homograph has 2"},
        {"vevozozu-homographs 1\nword\tlead\tVERB\tNOUN\nbias\t1\tx\n", "line 3: \"x\" is not a number"},
        {"vevozozu-homographs 1\nword\tlead\tVERB\tNOUN\nbias\t1\tnan\n", "line 3: \"nan\" is not a number"},
        {"vevozozu-homographs 1\nword\tlead\tA\tB\nword\tlead\tA\tB\n",
         "line 3: empty or repeated homograph"},
    };
    for (const Bad& b : bad) {
        const auto r = HomographDisambiguator::parse(QByteArray(b.text));
        ASSERT_FALSE(r.ok()) << b.text;
        EXPECT_TRUE(r.error().startsWith(QString::fromUtf8(b.error))) << r.error().toStdString();
    }
}

TEST(HomographModelFile, AMalformedFileLeavesThePhonemizerOnTheTagger)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("homographs.model")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("vevozozu-homographs 1\nword\tlead\tVERB\tNOUN\nbias\t1\n");
    file.close();
    const auto loaded = HomographDisambiguator::load(file.fileName());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(),
              QStringLiteral("homographs.model: line 3: 1 weights where the homograph has 2 readings"));
    EXPECT_EQ(EnglishG2P::loadHomographs(dir.path()), nullptr);
    EXPECT_EQ(EnglishG2P::loadHomographs(QStringLiteral("/nonexistent")), nullptr);
}

// The readings table maps every pronunciation of the set onto a reading of the built lexicon, in
// both accents, and a homograph's readings differ; the shipped model knows every homograph of it.
TEST(HomographReadings, EveryPronunciationOfTheSetIsAReadingOfTheLexicon)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    const auto model = HomographDisambiguator::load(payload() + QStringLiteral("/homographs.model"));
    ASSERT_TRUE(model.ok()) << model.error().toStdString();
    for (bool british : {false, true}) {
        const auto readings = readingsByKey(shippedG2P(british).lexicon());
        EXPECT_EQ(readings.size(), 162u);
        for (const auto& [word, keyed] : readings) {
            std::set<QString> distinct;
            for (const auto& [key, phonemes] : keyed) {
                EXPECT_FALSE(phonemes.isEmpty()) << word.toStdString() << " " << key.toStdString();
                distinct.insert(phonemes);
            }
            EXPECT_EQ(distinct.size(), keyed.size()) << word.toStdString();
            const HomographModel* m = model->model(word);
            ASSERT_NE(m, nullptr) << word.toStdString();
            for (const auto& [key, phonemes] : keyed)
                EXPECT_TRUE(m->keys.contains(key)) << word.toStdString() << " " << key.toStdString();
        }
    }
    // An adjective the set pronounces like the noun reads like it even when only the tagger decides.
    const auto abstract = shippedG2P().lexicon().golds.find(u"abstract");
    ASSERT_TRUE(abstract);
    EXPECT_EQ(abstract->reading(u"ADJ"), abstract->reading(u"NOUN"));
    EXPECT_NE(abstract->reading(u"ADJ"), abstract->reading(u"VERB"));
}

TEST(HomographReadings, TenseCuesFromTheWholeSentence)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectReadings(shippedG2P(), {
                                     {"Yesterday I read the letter twice.", "read", "VBD"},
                                     {"I read the paper every morning.", "read", "VERB"},
                                     {"She had already read it.", "read", "VBD"},
                                     {"The book is widely read.", "read", "VBD"},
                                     {"He did not read the report.", "read", "VERB"},
                                     {"They want to read it.", "read", "VERB"},
                                     {"He wrote and read poems in 1820.", "read", "VBD"},
                                     {"Two years ago we read it together.", "read", "VBD"},
                                     {"It was a good read.", "read", "VERB"},
                                 });
}

TEST(HomographReadings, DeterminersAdjectivesBeforeNounsAndSentenceEnds)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectReadings(shippedG2P(),
                   {
                       // A determiner before the homograph.
                       {"The old pipes were made of lead.", "lead", "lead_nou"},
                       {"She will lead the team to victory.", "lead", "lead_nou-vrb"},
                       {"The wind blew all night.", "wind", "NOUN"},
                       {"Remember to wind the clock.", "wind", "VERB"},
                       {"They signed a contract with the club.", "contract", "NOUN"},
                       {"The muscles will contract.", "contract", "VERB"},
                       // An adjective before a noun.
                       {"They played a live concert in Paris.", "live", "ADJ"},
                       {"We live in a small town.", "live", "VERB"},
                       {"The room has a separate entrance.", "separate", "ADJ"},
                       {"The river will separate the two towns.", "separate", "VERB"},
                       {"He is a close friend of mine.", "close", "NOUN"},
                       {"Please close the door.", "close", "VERB"},
                       // The homograph ends the sentence.
                       {"He signed the contract.", "contract", "NOUN"},
                       {"Be careful, the old paper might tear.", "tear", "VERB"},
                       {"Fish in the river include pike, catfish and smallmouth bass.", "bass", "bass_corp"},
                       {"He plays the bass.", "bass", "bass"},
                   });
}

// Without a model of the word, or without any models, the tagger's choice stands.
TEST(HomographReadings, WithoutModelsTheTaggerDecides)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    EnglishG2P taggerOnly(false, kUnknown, std::make_shared<const Lexicon>(false, payload()));
    ASSERT_EQ(taggerOnly.homographs(), nullptr);
    expectReadings(taggerOnly, {
                                   {"I have read it.", "read", "VBD"},
                                   {"They want to record it.", "record", "VERB"},
                                   {"A record of it.", "record", "NOUN"},
                               });
    EXPECT_EQ(HomographDisambiguator().reading(shippedG2P().tokenize(QStringLiteral("lead"), {}), 0),
              std::nullopt);
}
