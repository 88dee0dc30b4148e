// The committed payload files (neural-g2p/data, reproduced by tools/train-g2p) load through the
// inference code and pronounce words the network never saw close to the dictionary.
#include "neural-g2p/Drovine.h"
#include "neural-g2p/DrovineText.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vz;

namespace {

std::unique_ptr<Drovine> trainedModel()
{
    return Drovine::fromDirectory(vz::test::treePath(VZ_NEURAL_G2P_DATA_DIR));
}

TEST(TrainedPayload, AllFiveFilesLoadAndRescoringUsesTrigramAndReranker)
{
    for (const char* name : {"drovine.safetensors", "drovine_config.json", "phoneme_trigram.tsv",
                             "reranker.safetensors", "tech_overrides.tsv"})
        EXPECT_TRUE(QFileInfo(QDir(vz::test::treePath(VZ_NEURAL_G2P_DATA_DIR)).filePath(name)).isFile())
            << name;
    auto model = trainedModel();
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->predict(QStringLiteral("fonebrook")).has_value());
    EXPECT_TRUE(model->hasTrigramLM());
    EXPECT_TRUE(model->hasReranker());
    // A plausible sequence scores far above one the dictionary never produces.
    EXPECT_GT(model->trigramScore(QStringLiteral("kˈæt")),
              model->trigramScore(QStringLiteral("ŋʒθð")) + 5.0f);
}

// Held-out dictionary words (the test part of the split the trainer leaves out) with their
// dictionary pronunciations. A neural guess may differ in a vowel or a stress mark or two, and
// now and then a word takes another plausible reading (stamina as "stɑmˈinə"); most are exact.
TEST(TrainedPayload, HeldOutWordsComeOutCloseToTheDictionary)
{
    struct Case {
        const char* word;
        const char* dictionary;
    };
    const Case cases[] = {
        {"contrasted", "kəntɹˈæstəd"}, {"unaltered", "ənˈɔltəɹd"},   {"outperform", "ˈWtpəɹfˌɔɹm"},
        {"oncologist", "ɑŋkˈɑləʤɪst"}, {"stubbornly", "stˈʌbəɹnli"}, {"thrusts", "θɹˈʌsts"},
        {"focusing", "fˈOkəsɪŋ"},      {"ordering", "ˈɔɹdəɹɪŋ"},     {"flashes", "flˈæʃɪz"},
        {"backward", "bˈækwəɹd"},      {"stamina", "stˈæmənə"},      {"greenspun", "ɡɹˈinspˌʌn"},
        {"eyedropper", "ˈIdɹˌɑpəɹ"},   {"remissions", "ɹimˈɪʃənz"},  {"scorcher", "skˈɔɹʧəɹ"},
    };
    auto model = trainedModel();
    ASSERT_TRUE(model);
    int exact = 0;
    int64_t edits = 0;
    for (const Case& c : cases) {
        const auto got = model->predict(QString::fromUtf8(c.word));
        ASSERT_TRUE(got.has_value()) << c.word;
        const QString want = QString::fromUtf8(c.dictionary);
        const int64_t d = editDistance(*got, want);
        EXPECT_LE(d, 5) << c.word << ": " << got->toStdString() << " vs " << c.dictionary;
        edits += d;
        exact += *got == want;
    }
    EXPECT_LE(edits, 12);
    EXPECT_GE(exact, 2 * int(std::size(cases)) / 3);
}

// The hand-written overrides win over the network and only use symbols the model speaks.
TEST(TrainedPayload, TechnicalOverridesAreReturnedAndUseThePhonemeAlphabet)
{
    auto model = trainedModel();
    ASSERT_TRUE(model);
    const auto overrides = model->pronunciationOverrides();
    EXPECT_GE(overrides.size(), 40);
    EXPECT_EQ(model->predict(QStringLiteral("Kubernetes")), QStringLiteral("kˌubəɹnˈɛtiz"));
    QSet<QString> alphabet;
    for (const QString& c : model->idToPhoneme())
        alphabet.insert(c);
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        EXPECT_EQ(it.key(), it.key().toLower());
        for (const QChar c : it.value())
            EXPECT_TRUE(alphabet.contains(QString(c)))
                << it.key().toStdString() << " uses " << QString(c).toStdString();
        EXPECT_EQ(model->predict(it.key()), it.value());
    }
}

} // namespace
