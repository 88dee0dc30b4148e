/*
 * Pins the engine catalogue to a single entry and checks that the picker facts and the speech
 * service's default dependencies agree with it. The tests read the built-in entries directly and
 * work on copies where they need altered ones.
 */
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "Vevozozu/voices/catalog/UnifiedVoicePickerMetadata.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

const QString kokoroEngine(EngineIdentifier::tindrel);

TEST(EngineCatalogTest, OffersKokoroAloneWithItsDefaultVoice)
{
    // An assertion that stops the test, because first() on the next line requires a non-empty
    // list.
    ASSERT_EQ(BackendDefinition::builtInBackends().size(), 1);
    const BackendDefinition& entry = BackendDefinition::builtInBackends().first();
    EXPECT_EQ(entry.id, kokoroEngine);
    EXPECT_EQ(entry.displayName, QStringLiteral("Kokoro"));
    EXPECT_EQ(entry.labelWithFeatureTags(), QStringLiteral("Kokoro"));
    EXPECT_EQ(entry.assetAccessPolicy, BackendAssetAccessPolicy::directBundled);
    EXPECT_EQ(BackendDefinition::defaultVoiceIDForBackend(kokoroEngine), QStringLiteral("af_sarah"));
}

TEST(EngineCatalogTest, OnlyTheExactIdentifierIsCatalogued)
{
    // Near misses in case and spacing, two other engine identifiers and a null string: all must be
    // refused alike by the catalogue check, the default voice and the picker facts.
    for (const QString& id :
         {QStringLiteral("Tindrel"), QStringLiteral(" tindrel"), QStringLiteral("tindrel "),
          QString(EngineIdentifier::pocketTTS), QString(EngineIdentifier::chatterboxTurbo4Bit), QString()}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(BackendDefinition::isCatalogued(id));
        EXPECT_EQ(BackendDefinition::defaultVoiceIDForBackend(id), std::nullopt);
        EXPECT_EQ(UnifiedVoicePickerMetadata::metadata(id), std::nullopt);
    }
}

TEST(EngineCatalogTest, TheSpeechServiceSynthesisesTheCatalogueAlone)
{
    EXPECT_EQ(BackendDefinition::catalogueBackendIDs(), std::set<QString>{kokoroEngine});
    // Default-constructed dependencies must already carry the catalogue's identifiers, without a
    // caller filling them in.
    EXPECT_EQ(TTSService::Dependencies().engineCatalogBackendIDs, BackendDefinition::catalogueBackendIDs());
}

TEST(EngineCatalogTest, LabelWritesTagsBackToBack)
{
    // A copy, so the changed name and tags do not reach the shared built-in list.
    BackendDefinition definition = BackendDefinition::builtInBackends().first();
    definition.displayName = QStringLiteral("Engine");
    definition.featureTags = {BackendFeatureTag::clone, BackendFeatureTag::tags};
    EXPECT_EQ(definition.labelWithFeatureTags(), QStringLiteral("Engine [clone][tags]"));
}

TEST(EngineCatalogTest, StrengthOrderMattersForEquality)
{
    BackendDefinition a = BackendDefinition::builtInBackends().first();
    BackendDefinition b = a;
    // Needs an entry whose strengths read differently backwards; with one strength or none, a and
    // b would stay equal.
    std::reverse(b.strengths.begin(), b.strengths.end());
    EXPECT_NE(a, b);
}

TEST(PickerMetadataTest, KokoroFacts)
{
    // The outer parentheses keep the commas of the braced value from splitting the macro's
    // arguments.
    EXPECT_EQ(UnifiedVoicePickerMetadata::metadata(kokoroEngine),
              (UnifiedVoicePickerMetadata{QStringLiteral("Kokoro"), UnifiedVoicePickerEase::easy,
                                          UnifiedVoicePickerMemory::low, UnifiedVoicePickerQuality::best}));
}

} // namespace
