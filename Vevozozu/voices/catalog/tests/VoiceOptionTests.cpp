/*
 * Checks how the voices of an engine become the options shown for it, and the detail line under
 * each. Built-in voices come from a catalogue decoded from test data and keep its order, while
 * imported voices are filtered by engine and sorted by name. Both paths yield BackendVoiceOption
 * values, which the tests compare by id order or as a whole. The remaining tests cover the wording
 * of the detail line and the raw values of the kind.
 */
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

const QString kokoro(EngineIdentifier::tindrel);
const QString pocket(EngineIdentifier::pocketTTS);
const QString chatterbox(EngineIdentifier::chatterboxTurbo4Bit);

// Sets only the id, engine and name; the other fields keep their defaults. Pass a backendID to
// make a voice that belongs to another engine.
PocketCustomVoice pocketVoice(const char* id, const char* name, const QString& backendID = pocket)
{
    PocketCustomVoice voice;
    voice.id = QString::fromUtf8(id);
    voice.backendID = backendID;
    voice.displayName = QString::fromUtf8(name);
    return voice;
}

// Reduces options to their ids in the given order, so one comparison checks both order and
// membership.
QStringList ids(const QList<BackendVoiceOption>& options)
{
    QStringList result;
    for (const auto& option : options)
        result.append(option.id);
    return result;
}

TEST(VoiceOptionTest, KokoroOptionsKeepCatalogueOrderAndFields)
{
    const auto catalog = test::kokoroCatalog(
        {{"zf_zed", "Zed", "en-US"}, {"af_sarah", "Sarah", "en-GB", "male"}, {"xx_other", "Other", "de"}});
    // kokoroCatalog returns null when its document does not decode, so the test stops here before
    // using the pointer.
    ASSERT_TRUE(catalog);
    // The imported voice names kokoro as its engine, so its absence below cannot come from a
    // mismatch of engines.
    const auto options =
        BackendVoiceOption::options(kokoro, {pocketVoice("p1", "Imported", kokoro)}, {}, catalog.get());
    // Catalogue order, not by name; a voice in a language the engine does not read is left out; Kokoro
    // has no imported voices.
    EXPECT_EQ(ids(options), (QStringList{QStringLiteral("zf_zed"), QStringLiteral("af_sarah")}));
    EXPECT_EQ(options[1], (BackendVoiceOption{QStringLiteral("af_sarah"), kokoro, QStringLiteral("Sarah"),
                                              BackendVoiceOption::Kind::builtIn, QStringLiteral("en-GB"),
                                              VoiceGender::male}));
}

TEST(VoiceOptionTest, EnginesOutsideTheCatalogueListNothing)
{
    const QList<ChatterboxClonedVoice> cloned{
        {QStringLiteral("c1"), chatterbox, QStringLiteral("Clone"), {}, {}, {}}};
    // No catalogue is passed here. An imported and a cloned voice are supplied for engines in the
    // loop, yet options() still lists nothing for them.
    for (const QString& id : {pocket, chatterbox, QStringLiteral("unknown")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(BackendVoiceOption::options(id, {pocketVoice("p1", "Imported")}, cloned).isEmpty());
        EXPECT_TRUE(BackendVoiceOption::builtInOptions(id).isEmpty());
    }
}

TEST(VoiceOptionTest, ImportedVoicesSortByNameIgnoringCaseAndStably)
{
    // "beta" and "Beta" are equal when case is ignored, so they keep their input order, b2 before
    // b1. "Aardvark" would sort first but belongs to another engine and is left out.
    const QList<PocketCustomVoice> voices{pocketVoice("z", "zeta"), pocketVoice("b2", "beta"),
                                          pocketVoice("other", "Aardvark", QStringLiteral("another_engine")),
                                          pocketVoice("b1", "Beta"), pocketVoice("a", "alpha")};
    const auto options = BackendVoiceOption::importedOptions(pocket, voices, {});
    EXPECT_EQ(ids(options), (QStringList{QStringLiteral("a"), QStringLiteral("b2"), QStringLiteral("b1"),
                                         QStringLiteral("z")}));
    for (const auto& option : options) {
        EXPECT_EQ(option.kind, BackendVoiceOption::Kind::imported);
        EXPECT_EQ(option.backendID, pocket);
        EXPECT_EQ(option.detailText(), std::nullopt);
    }
}

TEST(VoiceOptionTest, DetailLine)
{
    // The separator appears only when both parts exist: an unspecified gender adds nothing to
    // "English (UK)", and a gender alone stands as "Male". With neither there is no line at all,
    // not an empty one.
    struct Case {
        std::optional<QString> language;
        std::optional<VoiceGender> gender;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("en-GB"), VoiceGender::female, QStringLiteral("English (UK) · Female")},
        {QStringLiteral("en-GB"), VoiceGender::unspecified, QStringLiteral("English (UK)")},
        {QStringLiteral("es-ES"), VoiceGender::male, QStringLiteral("Spanish · Male")},
        {QStringLiteral("ko"), std::nullopt, QStringLiteral("ko")},
        {std::nullopt, VoiceGender::male, QStringLiteral("Male")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        BackendVoiceOption option{QStringLiteral("v"), kokoro,
                                  QStringLiteral("V"), BackendVoiceOption::Kind::builtIn,
                                  c.language,          c.gender};
        EXPECT_EQ(option.detailText(), c.expected) << c.language.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(VoiceOptionTest, KindRawValues)
{
    EXPECT_EQ(rawValue(BackendVoiceOption::Kind::imported), QStringLiteral("imported"));
    EXPECT_EQ(voiceKindFromRawValue(QStringLiteral("builtIn")), BackendVoiceOption::Kind::builtIn);
    // The match is by exact case, so a capital first letter is not accepted.
    EXPECT_EQ(voiceKindFromRawValue(QStringLiteral("BuiltIn")), std::nullopt);
}

} // namespace
