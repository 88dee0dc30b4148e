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
namespace nlp = vz::nlp;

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

// Each homograph of each sentence of the table (rows of sentence, reading ids, kind and source) is
// read as the row says by the shipped phonemizer.
void expectSentenceReadings(const QString& rowsOfTable)
{
    auto rows = readHomographReadings(homographData() + QStringLiteral("/readings.tsv"));
    ASSERT_TRUE(rows.ok());
    QHash<QString, QString> keyOf;
    for (const HomographReadingRow& r : *rows)
        keyOf.insert(r.wordid, r.key);
    const QString table = QStringLiteral("sentence\treadings\tkind\tsource\n") + rowsOfTable;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sentences.tsv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table.toUtf8());
    file.close();
    const auto sentences = readHomographSentences(file.fileName(), *rows);
    ASSERT_TRUE(sentences.ok()) << sentences.error().toStdString();
    EnglishG2P& g2p = shippedG2P();
    const auto readings = readingsByKey(g2p.lexicon());
    for (const HomographSentence& s : *sentences) {
        const auto [out, tokens] = g2p.phonemize(s.sentence, true);
        for (const HomographExample& e : s.homographs) {
            const auto at = locateIn(tokens, e);
            ASSERT_TRUE(at && tokens[*at]->phonemes) << s.sentence.toStdString();
            std::vector<QString> spelled;
            size_t wanted = 0;
            for (const auto& [key, phonemes] : readings.at(e.homograph)) {
                if (key == keyOf.value(e.wordid))
                    wanted = spelled.size();
                spelled.push_back(phonemes);
            }
            EXPECT_EQ(closestReading(*tokens[*at]->phonemes, spelled), wanted)
                << s.sentence.toStdString() << " → " << out.toStdString() << " (wanted "
                << e.wordid.toStdString() << ")";
        }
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
        EXPECT_EQ(readings.size(), 163u);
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
                                     {"Has she read the report yet?", "read", "VBD"},
                                     {"Did they read the report?", "read", "VERB"},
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
// The trained part-of-speech weights: an adjective after a linking verb, a possessive determiner
// apart from the object pronoun, each sentence from its own start. (A word mostly a noun in their
// text stays one after a linking verb: "She seemed content" reads "content" as a noun.)
TEST(TrainedTagger, ReadsEverydaySentences)
{
    const auto weights =
        nlp::PerceptronTagger::load(homographData() + QStringLiteral("/../tagger/english.tagger"));
    ASSERT_TRUE(weights) << "the tagger's weights are missing";
    const nlp::PosLexTagger tagger(nlp::PosLexTagger::defaultModelFolder(), weights);
    struct Case {
        const char* sentence;
        std::vector<QString> penn;
    };
    const Case cases[] = {
        {"The plan seems perfect.", {"DT", "NN", "VBZ", "JJ", "."}},
        {"She was very happy.", {"PRP", "VBD", "RB", "JJ", "."}},
        {"We saw her. They left.", {"PRP", "VBD", "PRP", ".", "PRP", "VBD", "."}},
        {"They sold her car.", {"PRP", "VBD", "PRP$", "NN", "."}},
    };
    for (const Case& c : cases) {
        std::vector<QString> got;
        for (const nlp::TaggedRange& r : tagger.tag(QString::fromUtf8(c.sentence)))
            if (r.tag != nlp::NLTag::Whitespace)
                got.push_back(r.trainedTag);
        EXPECT_EQ(got, c.penn) << c.sentence;
    }
}

// The shipped phonemizer tags personal, place and organisation names as names, and a capital that
// opens a sentence or a common noun as none.
TEST(TrainedTagger, TagsNames)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    struct Case {
        const char* sentence;
        const char* word;
        std::optional<nlp::NLTag> tag;
    };
    const Case cases[] = {
        {"Yesterday John Smith flew to London.", "Smith", nlp::NLTag::PersonalName},
        {"Yesterday John Smith flew to London.", "London", nlp::NLTag::PlaceName},
        {"She works for Microsoft in Seattle.", "Microsoft", nlp::NLTag::OrganizationName},
        {"She works for Microsoft in Seattle.", "Seattle", nlp::NLTag::PlaceName},
        {"The record was broken.", "The", nlp::NLTag::Determiner},
        {"The record was broken.", "record", nlp::NLTag::Noun},
    };
    for (const Case& c : cases) {
        std::optional<nlp::NLTag> got;
        for (const MTokenPtr& t : shippedG2P().tokenize(QString::fromUtf8(c.sentence), {}))
            if (t->text == QString::fromUtf8(c.word))
                got = t->tag;
        EXPECT_EQ(got, c.tag) << c.sentence << " " << c.word;
    }
}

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

// A reading only ever written with a capital is not taken by a lower-case word inside a sentence,
// unless the whole text is in lower case; at the start of a sentence the weights decide.
TEST(HomographReadings, CapitalOnlyReadingsNeedTheCapital)
{
    HomographModel polish{{QStringLiteral("polish_geo"), QStringLiteral("polish")},
                          {{QStringLiteral("bias"), {1.0f, -1.0f}},
                           {HomographDisambiguator::capitalOnlyFeature(), {1.0f, 0.0f}}}};
    const HomographDisambiguator model(QHash<QString, HomographModel>{{QStringLiteral("polish"), polish}});
    // Only the tokenizer is needed, which works without the shipped lexicon.
    const EnglishG2P g2p(false, kUnknown,
                         std::make_shared<const Lexicon>(vz::tindrel::testing::makeLexicon()));
    struct Reading {
        const char* sentence;
        const char* key;
    };
    const Reading cases[] = {
        {"Please polish the silver.", "polish"},  {"She speaks Polish at home.", "polish_geo"},
        {"Polish is spoken here.", "polish_geo"}, {"please polish the silver.", "polish_geo"},
        {"It is late. polish it.", "polish_geo"},
    };
    for (const Reading& c : cases) {
        const auto tokens = g2p.tokenize(QString::fromUtf8(c.sentence), {});
        size_t at = 0;
        while (at < tokens.size() && tokens[at]->text.toLower() != u"polish")
            ++at;
        ASSERT_LT(at, tokens.size()) << c.sentence;
        EXPECT_EQ(model.reading(tokens, at), QString::fromUtf8(c.key)) << c.sentence;
    }
}

// A capital inside a sentence selects the reading the training sentences write with one far more
// often than every other reading; not where the readings are capitalised alike, nor where the
// capital one is rarely written so, nor at a sentence's start or in a word written all in capitals.
TEST(HomographReadings, ACapitalSelectsTheReadingWrittenWithOne)
{
    const QString share = HomographDisambiguator::capitalShareFeature();
    auto model = [&](std::vector<float> shares) {
        return HomographModel{{QStringLiteral("common"), QStringLiteral("name")},
                              {{QStringLiteral("bias"), {1.0f, -1.0f}}, {share, std::move(shares)}}};
    };
    const HomographDisambiguator models(QHash<QString, HomographModel>{
        {QStringLiteral("reading"), model({0.013f, 0.94f})},
        {QStringLiteral("celtic"), model({0.97f, 0.93f})},
        {QStringLiteral("mobile"), model({0.24f, 0.8f})},
        {QStringLiteral("job"), model({0.011f, 0.0f})},
    });
    const EnglishG2P g2p(false, kUnknown,
                         std::make_shared<const Lexicon>(vz::tindrel::testing::makeLexicon()));
    struct Reading {
        const char* sentence;
        const char* word;
        const char* key;
    };
    const Reading cases[] = {
        {"She was born in Reading, Berkshire.", "reading", "name"},
        {"She was reading a book.", "reading", "common"},
        {"Reading is fun.", "reading", "common"},
        {"THE READING ROOM IS OPEN.", "reading", "common"},
        {"\"Reading is fun,\" she said.", "reading", "common"},
        {"(Reading is fun.)", "reading", "common"},
        {"The fans of Celtic cheered.", "celtic", "common"},
        {"He moved to Mobile in May.", "mobile", "common"},
        {"The story of Job is old.", "job", "common"},
    };
    for (const Reading& c : cases) {
        const auto tokens = g2p.tokenize(QString::fromUtf8(c.sentence), {});
        size_t at = 0;
        while (at < tokens.size() && tokens[at]->text.toLower() != QString::fromUtf8(c.word))
            ++at;
        ASSERT_LT(at, tokens.size()) << c.sentence;
        EXPECT_EQ(models.reading(tokens, at), QString::fromUtf8(c.key)) << c.sentence;
    }
}

// For the words whose readings differ in meaning, the content words around them tell which: the
// shipped models weigh them by each reading's sense signature ("largemouth", "toxic", "pencil",
// "book" and "gourd" are no words of the training sentences' contexts that decide).
TEST(HomographReadings, TheClauseSaysTheMeaning)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectReadings(shippedG2P(),
                   {
                       {"The archer drew his bow and loosed an arrow.", "bow", "bow_nou-knot"},
                       {"Waves broke over the bow of the ship.", "bow", "bow_nou-ship"},
                       {"We sat in the front row of chairs.", "row", "row_1"},
                       {"He caught a largemouth bass with a spinning lure.", "bass", "bass_corp"},
                       {"She sings bass in the choir.", "bass", "bass"},
                       {"The pipes contain toxic lead.", "lead", "lead_nou"},
                       {"The pencil needs a softer lead.", "lead", "lead_nou"},
                       {"Detectives are checking a new lead in the case.", "lead", "lead_nou-vrb"},
                       {"A tear rolled down her cheek.", "tear", "NOUN"},
                       {"The Book of Job tells of suffering.", "job", "job_bible"},
                       {"A mobile of paper birds hung over the cradle.", "mobile", "mobile_nou-art"},
                       {"A white dove is a symbol of peace.", "dove", "dove"},
                       {"She drinks mate from a gourd.", "mate", "NOUN"},
                       {"The nurse cleaned the wound.", "wound", "wound_nou-vrb"},
                       {"He wound the rope around the post.", "wound", "VBD"},
                       // "strung" meets the signature's "string" by WordNet's irregular forms.
                       {"The archer strung his bow.", "bow", "bow_nou-knot"},
                   });
}

// A sense signature's words and the clause's meet on their stems; words that occur in every
// meaning's glosses alike say nothing.
TEST(HomographSenses, StemsMeetAndFunctionWordsSayNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tied", "ti"},
        {"ties", "ti"},
        {"tie", "ti"},
        {"Quarrelled", "quarrel"},
        {"quarrels", "quarrel"},
        {"fishing", "fish"},
        {"boxes", "box"},
        {"box", "box"},
        {"the", ""},
        {"About", ""},
        {"1990", ""},
        {"ox", ""},
        {"Mary's", ""},
    };
    for (const auto& [word, stem] : cases)
        EXPECT_EQ(HomographDisambiguator::senseStem(QString::fromUtf8(word)), QString::fromUtf8(stem))
            << word;
}

// The clause's content words weigh more the nearer they are and half past a comma; the word itself
// is left out, and where the sentence holds it again, so are the words nearer that occurrence, which
// speak of it ("shed" is the second tear's, "painting" the first's).
TEST(HomographSenses, NearerWordsWeighMoreAndEachOccurrenceHasItsOwn)
{
    const EnglishG2P g2p(false, kUnknown,
                         std::make_shared<const Lexicon>(vz::tindrel::testing::makeLexicon()));
    using Words = std::vector<std::pair<QString, float>>;
    const struct {
        const char* sentence;
        size_t at;
        Words wanted;
    } cases[] = {
        {"A bass swam near the boat, far away. Fish bite.",
         1,
         {{"swam", 0.8f}, {"near", 4.0f / 6}, {"boat", 4.0f / 8}, {"far", 0.5f * 4 / 10}}},
        {"A bass swam near the bass boat, far away.", 1, {{"swam", 0.8f}}},
        {"A bass swam near the bass boat, far away.", 5, {{"boat", 0.8f}, {"far", 0.5f * 4 / 7}}},
        {"Upon seeing the tear in the painting I shed a tear.", 3, {{"se", 4.0f / 6}, {"paint", 4.0f / 7}}},
        {"Upon seeing the tear in the painting I shed a tear.", 10, {{"shed", 4.0f / 6}}},
        {"The Bass's fins and the bass's strings.", 1, {{"fin", 4.0f / 6}}},
    };
    for (const auto& c : cases) {
        const auto tokens = g2p.tokenize(QString::fromUtf8(c.sentence), {});
        ASSERT_LT(c.at, tokens.size()) << c.sentence;
        const auto words = HomographDisambiguator::senseWords(tokens, c.at);
        ASSERT_EQ(words.size(), c.wanted.size()) << c.sentence << " at " << c.at;
        for (size_t i = 0; i < c.wanted.size(); ++i) {
            EXPECT_EQ(words[i].first, c.wanted[i].first) << c.sentence << " at " << c.at;
            EXPECT_FLOAT_EQ(words[i].second, c.wanted[i].second) << c.sentence << " at " << c.at;
        }
    }
}

// The neighbourhood's words, like the sense words, stop halfway to another occurrence of the word.
TEST(HomographFeatures, EachOccurrenceHasItsOwnNeighbourhood)
{
    const EnglishG2P g2p(false, kUnknown,
                         std::make_shared<const Lexicon>(vz::tindrel::testing::makeLexicon()));
    const auto tokens =
        g2p.tokenize(QStringLiteral("Upon seeing the tear in the painting I shed a tear."), {});
    ASSERT_EQ(tokens[3]->text, QStringLiteral("tear"));
    ASSERT_EQ(tokens[10]->text, QStringLiteral("tear"));
    const auto has = [](const std::vector<QString>& features, const char* name) {
        return std::find(features.begin(), features.end(), QString::fromUtf8(name)) != features.end();
    };
    const auto first = HomographDisambiguator::features(tokens, 3);
    const auto second = HomographDisambiguator::features(tokens, 10);
    EXPECT_TRUE(has(first, "n=painting"));
    EXPECT_FALSE(has(first, "n=shed"));
    EXPECT_TRUE(has(second, "n=shed"));
    EXPECT_FALSE(has(second, "n=painting"));
}

TEST(HomographReadings, ClassNamedReadingsShareTheirFirstClass)
{
    const std::pair<const char*, const char*> cases[] = {
        {"NOUN", "NOUN"},         {"VBD", "VBD"},           {"content_adj-nou-vrb", "ADJ"},
        {"lead_nou-vrb", "NOUN"}, {"bow_nou-knot", "NOUN"}, {"abstract_vrb", "VERB"},
        {"polish_geo", ""},       {"minute", ""},           {"august_nam", ""},
    };
    for (const auto& [key, shared] : cases)
        EXPECT_EQ(HomographDisambiguator::sharedKeyOf(QString::fromUtf8(key)), QString::fromUtf8(shared))
            << key;
}

// Cues of the sentence's structure: a verb after "Let's", "so" or "please", an adjective after a
// linking verb, a lower-case word against a capital-only reading, and each of two occurrences of a
// word read on its own.
TEST(HomographReadings, TheSentencesStructureDecides)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectSentenceReadings(
        QStringLiteral("Let's record the song tonight.\trecord_vrb\t\t\n"
                       "Please polish the silver.\tpolish\t\t\n"
                       "The shoes need a good polish.\tpolish\t\t\n"
                       "An august body of scholars met.\taugust_adj\t\t\n"
                       "The chair will so moderate the debate that everyone speaks.\tmoderate_vrb\t\t\n"
                       "The plan seems perfect.\tperfect_adj\t\t\n"
                       "She seemed content with the result.\tcontent_adj-nou-vrb\t\t\n"
                       "The suspect is someone I suspect.\tsuspect_adj-nou suspect_vrb\t\t\n"
                       "He is a learned man.\tlearned_adj\t\t\n"
                       "The old man was aged and frail.\taged_adj\t\t\n"
                       "The farm was used to produce produce.\tproduce_vrb produce_nou\t\t\n"
                       "The dump was so full that it had to refuse more refuse.\trefuse_vrb refuse_nou\t\t\n"
                       "The insurance was invalid for the invalid.\tinvalid_adj invalid_nou\t\t\n"
                       "They conduct the meetings with great conduct.\tconduct_vrb conduct_nou\t\t\n"
                       "Let's project the project on the screen.\tproject_vrb project_nou\t\t\n"
                       "They console the child beside the console.\tconsole_vrb console_nou\t\t\n"
                       "The wind wound down.\twind_nou wound_vrb\t\t\n"
                       "Those who live nearby saw the live show.\tlive_vrb live_adj\t\t\n"
                       "I did not object to the object.\tobject_vrb object_nou\t\t\n"
                       "Trains leave for Reading every hour.\treading_geo\t\t\n"
                       "The Blessed Virgin is shown above the door.\tblessed_adj\t\t\n"
                       "He bought a Windows Mobile phone.\tmobile\t\t\n"
                       "We sat in a row of chairs.\trow_1\t\t\n"
                       "Nobody saw the suspect's face.\tsuspect_adj-nou\t\t\n"
                       "The invalid's nurse arrived late.\tinvalid_nou\t\t\n"
                       "The boxer's wound needed stitches.\twound_nou-vrb\t\t\n"
                       "She wound the yarn.\twound_vrb\t\t\n"));
}

// A name the dictionary writes with a capital, standing alone inside a sentence; a noun whose meaning
// the preposition after it tells; a noun of a word whose readings differ in meaning, which its part
// of speech does not decide; a word repeated after a determiner as its noun's verb; and a word after
// a possessive, which is no verb.
TEST(HomographReadings, NamesConstructionsAndRepeatedWords)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectSentenceReadings(QStringLiteral("The patience of Job is famous.\tjob_bible\t\t\n"
                                          "Ships sailed from Mobile to Havana.\tmobile_geo\t\t\n"
                                          "She grew up near Mobile and moved north.\tmobile_geo\t\t\n"
                                          "We spent a week in Nice in spring.\tnice_geo\t\t\n"
                                          "Paris is a nice city.\tnice\t\t\n"
                                          "She lost a good job in the city.\tjob\t\t\n"
                                          "They had a bitter row over the will.\trow_2\t\t\n"
                                          "Her row with the landlord lasted a week.\trow_2\t\t\n"
                                          "Their row over money ended the friendship.\trow_2\t\t\n"
                                          "We found a tear in the tent.\ttear_vrb\t\t\n"
                                          "The tear on the sail grew wider.\ttear_vrb\t\t\n"
                                          "Startled, the dove dove under the hedge.\tdove dove_vrb\t\t\n"
                                          "The dove dove into the pond.\tdove dove_vrb\t\t\n"
                                          "Their refuse piles up in the yard.\trefuse_nou\t\t\n"
                                          "Our produce stays fresh.\tproduce_nou\t\t\n"));
}

// Right after "I", "we" or "they", which are never objects, and after the object of a verb that
// takes a bare verb ("made him"), a word is the verb whatever the tagger made of it; a lower-case
// word tagged as an adjective between a determiner and its noun is the adjective. A capitalised one,
// a compound's first noun and a noun after a possessive "her" stay as they were.
TEST(HomographReadings, AfterASubjectOrABareVerbsObjectAndBeforeItsNoun)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectSentenceReadings(
        QStringLiteral("We present awards each year.\tpresent_vrb\t\t\n"
                       "We import tea from India.\timport_vrb\t\t\n"
                       "We transport goods by rail.\ttransport_vrb\t\t\n"
                       "The suspect said they suspect nobody.\tsuspect_adj-nou suspect_vrb\t\t\n"
                       "We export wheat, and the export pays well.\texport_vrb export_nou\t\t\n"
                       "The minute details matter.\tminute_adj\t\t\n"
                       "The minute hand moved.\tminute\t\t\n"
                       "She studied the Celtic languages.\tceltic\t\t\n"
                       "The defect made him defect to the enemy.\tdefect_nou defect_vrb\t\t\n"
                       "Her abuse made him abuse others.\tabuse_nou abuse_vrb\t\t\n"
                       "The coach let them rebel a little.\trebel_vrb\t\t\n"
                       "I saw her record on the shelf.\trecord_nou\t\t\n"));
}

// After a verb that takes an object's complement and an object pronoun, a word with an adjective
// reading is the complement, whatever the tagger made of it; after "her", which is also a
// possessive, only where it closes the clause, and a participle stays the verb's.
TEST(HomographReadings, AnObjectPronounsComplementIsTheAdjective)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectSentenceReadings(QStringLiteral("The long walk left them content.\tcontent_adj-nou-vrb\t\t\n"
                                          "The quiet evening made her content.\tcontent_adj-nou-vrb\t\t\n"
                                          "Good pay kept him content with the job.\tcontent_adj-nou-vrb\t\t\n"
                                          "They considered it invalid and void.\tinvalid_adj\t\t\n"
                                          "She found her content in the archive.\tcontent_nou\t\t\n"
                                          "The editor made her content shorter.\tcontent_nou\t\t\n"
                                          "The bishop declared him blessed in 1609.\tblessed_vrb\t\t\n"));
}

// A noun of several words that holds the homograph, as the dictionary has it, takes the reading it
// has there, inflected too ("bow windows"); a preposition after the word is not a verb's particle
// ("a tear rolled down"), and an expression whose words are as often read each by itself decides
// nothing ("rock bass").
TEST(HomographReadings, AFixedExpressionSaysTheMeaning)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectSentenceReadings(QStringLiteral("Lead poisoning harms children.\tlead_nou\t\t\n"
                                          "The red lead on the gate had faded.\tlead_nou\t\t\n"
                                          "He wore a bow tie to the dinner.\tbow_nou-knot\t\t\n"
                                          "The house had two bow windows.\tbow_nou-knot\t\t\n"
                                          "Police fired tear gas at the crowd.\ttear_nou\t\t\n"
                                          "A tear rolled down her cheek.\ttear_nou\t\t\n"
                                          "Our team was in the lead at half time.\tlead_nou-vrb\t\t\n"
                                          "He plays rock bass in a band.\tbass\t\t\n"
                                          "The lead line of the article was short.\tlead_nou-vrb\t\t\n"));
}

// Idioms and set compounds WordNet lacks, from our own table.
TEST(HomographReadings, AnIdiomSaysTheMeaning)
{
    if (shippedDataMissing())
        GTEST_SKIP() << "the English lexicon or the tagger model is missing; tools/setup installs them";
    expectSentenceReadings(QStringLiteral("The joke went over like a lead balloon.\tlead_nou\t\t\n"
                                          "Old houses still have lead pipes.\tlead_nou\t\t\n"
                                          "Come on, get the lead out!\tlead_nou\t\t\n"
                                          "She is the lead singer of the band.\tlead_nou-vrb\t\t\n"
                                          "They won five games in a row.\trow_1\t\t\n"
                                          "The actor took a bow.\tbow_nou-ship\t\t\n"));
}

// Our evaluation sentences: each names readings the table knows, at words the sentence holds, and
// the reader says which line is at fault otherwise.
TEST(HomographSentences, TheEvaluationSetReadsAndBadLinesAreNamed)
{
    auto rows = readHomographReadings(homographData() + QStringLiteral("/readings.tsv"));
    ASSERT_TRUE(rows.ok());
    const auto kindsOf = [&](const char* name) {
        const auto set = readHomographSentences(homographData() + u'/' + QString::fromUtf8(name), *rows);
        std::set<QString> kinds;
        EXPECT_TRUE(set.ok()) << set.error().toStdString();
        if (!set.ok())
            return kinds;
        for (const HomographSentence& s : *set) {
            EXPECT_FALSE(s.source.isEmpty()) << s.sentence.toStdString();
            kinds.insert(s.kind);
            for (const HomographExample& e : s.homographs)
                EXPECT_EQ(s.sentence.mid(e.start, e.end - e.start).toLower(), e.homograph)
                    << s.sentence.toStdString();
        }
        return kinds;
    };
    EXPECT_EQ(kindsOf("everyday.tsv"),
              (std::set<QString>{"verb-after-cue", "noun-after-determiner", "adjective-complement",
                                 "plural-noun", "capitalisation", "meaning", "two-readings"}));
    EXPECT_EQ(kindsOf("published.tsv"),
              (std::set<QString>{"verb-after-cue", "noun-after-determiner", "adjective-complement",
                                 "possessive-noun", "capitalisation", "meaning", "two-readings"}));
    const auto everyday = readHomographSentences(homographData() + QStringLiteral("/everyday.tsv"), *rows);
    ASSERT_TRUE(everyday.ok());
    // The second of two readings of a word is found after the first.
    const auto conduct = std::find_if(everyday->begin(), everyday->end(), [](const HomographSentence& s) {
        return s.sentence.startsWith(u"They conduct");
    });
    ASSERT_NE(conduct, everyday->end());
    ASSERT_EQ(conduct->homographs.size(), 2u);
    EXPECT_EQ(conduct->homographs[0].start, 5);
    EXPECT_EQ(conduct->homographs[1].start, conduct->sentence.lastIndexOf(u"conduct"));

    struct Bad {
        const char* line;
        const char* error;
    };
    const Bad bad[] = {
        {"A record.\trecord_xyz\tk\ts", "line 2: no reading \"record_xyz\""},
        {"A record.\trecord_nou record_vrb\tk\ts", "line 2: \"record\" does not occur that often"},
        {"Recorded it.\trecord_vrb\tk\ts", "line 2: \"record\" does not occur that often"},
        {"A record.\t\tk\ts", "line 2: a sentence and at least one reading are needed"},
        {"A record.\trecord_nou\tk", "line 2: 3 fields, expected 4"},
    };
    QTemporaryDir dir;
    for (const Bad& b : bad) {
        QFile file(dir.filePath(QStringLiteral("bad.tsv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("sentence\treadings\tkind\tsource\n") + b.line + '\n');
        file.close();
        const auto r = readHomographSentences(file.fileName(), *rows);
        ASSERT_FALSE(r.ok()) << b.line;
        EXPECT_TRUE(r.error().contains(QString::fromUtf8(b.error))) << r.error().toStdString();
    }
}
