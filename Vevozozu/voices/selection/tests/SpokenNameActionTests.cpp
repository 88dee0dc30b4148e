/*
 * Checks saving and resetting a voice's spoken name against a real app state whose speech service
 * only records the preview clips it is told to remove. A test calls the save or reset action, then
 * reads the outcome from the return value, the browser's status and overrides, the preference
 * store and the list of removals. The state is built at first use, and rebuild() drops it while
 * the preference store stays, which is how persistence is tested.
 */
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "Vevozozu/voices/selection/tests/VoiceStateFixture.h"

namespace vz::test {
namespace {

using namespace VoiceSelection;

// The speech service's clip removals, as engine and voice keys.
class ClipRemovingSpeech final : public IdleSpeechService {
public:
    explicit ClipRemovingSpeech(QStringList& removed) : m_removed(removed) {}
    void removeVoicePreviewFiles(const QString& engine, const QString& voice) override
    {
        m_removed.append(engineVoiceKey(engine, voice));
    }

private:
    // The list belongs to the fixture, so a new service made after rebuild() appends to the same
    // one.
    QStringList& m_removed;
};

class SpokenNameTest : public VoiceStateTest {
public:
    SpokenNameTest()
    {
        // Runs at each build of the state, so it has to be set before the first state() call; a
        // later change would wait for rebuild().
        customize = [this](AppStateEnvironment& env) {
            env.services.ttsService = std::make_shared<ClipRemovingSpeech>(removed);
        };
    }
    // Looked up anew at each call, because rebuild() destroys the state and a kept reference would
    // dangle.
    VoicePreviewBrowserState& browser() { return *state().voices().voicePreviewBrowser(); }
    QStringList removed;
};

TEST_F(SpokenNameTest, ValidationTable)
{
    struct Case {
        const char* name;
        const char* voice;
        QString proposed;
        // nullopt means the name was saved; otherwise the refusal is also the status shown.
        std::optional<QString> refusal;
        QString storedName; // empty: no override stored
        // Expected only when the name to be spoken changes, case included: "SARAH" over "Sarah"
        // drops the clip, while "Sarah" itself is stored as an override and keeps it.
        bool clipRemoved;
        QString status;
    } cases[] = {
        {"trimmed", "af_sarah", QStringLiteral("  Sally \n"), std::nullopt, QStringLiteral("Sally"), true,
         QStringLiteral("Saved name for Sally. Its preview will regenerate next time.")},
        {"blank", "af_sarah", QStringLiteral(" \n\t"), emptyVoiceNameRefusal, QString(), false,
         emptyVoiceNameRefusal},
        {"another voice's name in other case", "af_sarah", QStringLiteral("dORA"), duplicateVoiceNameRefusal,
         QString(), false, duplicateVoiceNameRefusal},
        {"own name in other case", "af_sarah", QStringLiteral("SARAH"), std::nullopt, QStringLiteral("SARAH"),
         true, QStringLiteral("Saved name for SARAH. Its preview will regenerate next time.")},
        {"own display name", "af_sarah", QStringLiteral("Sarah"), std::nullopt, QStringLiteral("Sarah"),
         false, QStringLiteral("Saved name for Sarah.")},
        {"accented is another name", "ef_dora", QStringLiteral("Dorá"), std::nullopt, QStringLiteral("Dorá"),
         true, QStringLiteral("Saved name for Dorá. Its preview will regenerate next time.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new store must be in place before the state is next built, or the name saved by the
        // previous case would load again.
        defaults = std::make_shared<InMemoryPreferenceStore>();
        rebuild();
        removed.clear();
        const BackendVoiceOption voice = option(QString::fromUtf8(c.voice));
        EXPECT_EQ(saveVoicePreviewSpokenName(state(), c.proposed, voice), c.refusal);
        EXPECT_EQ(browser().status(), c.status);
        // value() gives an empty string when the engine or the voice has no entry, which matches
        // the empty storedName of the refused cases.
        EXPECT_EQ(browser().spokenNameOverrides().value(kokoroID).value(voice.id), c.storedName);
        EXPECT_EQ(!removed.isEmpty(), c.clipRemoved);
    }
}

TEST_F(SpokenNameTest, NamesAreUniquePerEngineAgainstOverridesToo)
{
    // The steps build on each other: this override makes "Nova" taken and "Dora" free for the
    // checks below.
    EXPECT_EQ(saveVoicePreviewSpokenName(state(), QStringLiteral("Nova"), option(QStringLiteral("ef_dora"))),
              std::nullopt);
    EXPECT_EQ(
        saveVoicePreviewSpokenName(state(), QStringLiteral(" nova "), option(QStringLiteral("af_sarah"))),
        duplicateVoiceNameRefusal);
    // The renamed voice's old name is free again.
    EXPECT_EQ(saveVoicePreviewSpokenName(state(), QStringLiteral("Dora"), option(QStringLiteral("af_sarah"))),
              std::nullopt);
    // The same name on another engine's voice is no conflict.
    const BackendVoiceOption elsewhere{QStringLiteral("x"), QStringLiteral("other_engine"),
                                       QStringLiteral("X"), BackendVoiceOption::Kind::imported,
                                       std::nullopt,        std::nullopt};
    EXPECT_EQ(saveVoicePreviewSpokenName(state(), QStringLiteral("Nova"), elsewhere), std::nullopt);
}

TEST_F(SpokenNameTest, SavedNamesPersistAndShowInLists)
{
    const BackendVoiceOption sarah = option(QStringLiteral("af_sarah"));
    // A failure planted under the voice's key, to show that saving a name clears it.
    browser().setFailedMessages({{engineVoiceKey(kokoroID, sarah.id), QStringLiteral("old failure")}});
    saveVoicePreviewSpokenName(state(), QStringLiteral("Sally"), sarah);
    EXPECT_TRUE(browser().failedMessages().isEmpty());
    EXPECT_EQ(voiceDisplayName(state(), sarah.id, kokoroID), QStringLiteral("Sally"));
    // The second state shares nothing with the first but the store, so the label below can only
    // come from the saved preference.
    rebuild();
    EXPECT_EQ(voiceLabelWithRating(state(), sarah.id, kokoroID), QStringLiteral("Sally"));
}

TEST_F(SpokenNameTest, ResetRemovesTheKeyWithTheLastOverride)
{
    const BackendVoiceOption sarah = option(QStringLiteral("af_sarah"));
    // With no override to remove, the reset still reports a status but leaves the clip alone.
    resetVoicePreviewSpokenName(state(), sarah);
    EXPECT_EQ(browser().status(), QStringLiteral("Reset name to Sarah."));
    EXPECT_TRUE(removed.isEmpty());

    saveVoicePreviewSpokenName(state(), QStringLiteral("Sally"), sarah);
    EXPECT_TRUE(defaults->contains(QStringLiteral("voicePreviewSpokenNameOverrides")));
    // Saving "Sally" recorded a removal too; clearing it leaves only the one made by the reset.
    removed.clear();
    resetVoicePreviewSpokenName(state(), sarah);
    EXPECT_EQ(browser().status(),
              QStringLiteral("Reset name to Sarah. Its preview will regenerate next time."));
    EXPECT_EQ(removed, QStringList{engineVoiceKey(kokoroID, sarah.id)});
    EXPECT_TRUE(browser().spokenNameOverrides().isEmpty());
    // The last override takes the whole preference key with it, rather than leaving an empty map
    // stored.
    EXPECT_FALSE(defaults->contains(QStringLiteral("voicePreviewSpokenNameOverrides")));
}

} // namespace
} // namespace vz::test
