/*
 * Checks which languages the voice pickers offer, how a requested set of codes is normalised, and
 * how the chosen set filters, titles and sections the voices. The tests share the fixture's state:
 * the selection lives in the preview browser state, the filter functions read it from there, and
 * toggling also writes it to defaults. Tests that need other voices replace catalog and then call
 * rebuild(), in that order, before asking for options again. The last test covers the badge, which
 * follows the selected engine and voice and not the filter.
 */
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "Vevozozu/voices/selection/tests/VoiceStateFixture.h"

namespace vz::test {
namespace {

using namespace VoiceSelection;

// Writes each language as code=name, so that one list comparison checks codes, display names and
// order together.
QStringList codesOf(const QList<VoiceLanguage>& languages)
{
    QStringList codes;
    for (const auto& l : languages)
        codes.append(l.code + QLatin1Char('=') + l.displayName);
    return codes;
}

class LanguageFilterTest : public VoiceStateTest {
public:
    VoicePreviewBrowserState& browser() { return *state().voices().voicePreviewBrowser(); }
    // Applies the filter to the Kokoro voices in the order voiceOptions() lists them, so the
    // expected lists below depend on that order as well as on membership.
    QStringList voiceIDsPassing()
    {
        QStringList ids;
        for (const auto& voice : state().voices().voiceOptions(kokoroID))
            if (voiceOptionMatchesLanguageFilter(state(), voice))
                ids.append(voice.id);
        return ids;
    }
    // Gives nullopt when nothing is stored under the key, which lets a test tell "not written"
    // from "written as some list".
    std::optional<QStringList> remembered()
    {
        return defaults->stringListValue(QStringLiteral("voicePickerLanguages.tindrel"));
    }
};

TEST_F(LanguageFilterTest, MenuOffersEnglishVariantsWhenBothAccentsExist)
{
    // The list for one engine has a single English entry, while the unified picker splits it into
    // all, US and UK because the catalogue has voices of both accents.
    EXPECT_EQ(codesOf(voiceLanguageOptions(state(), kokoroID)),
              (QStringList{"en=English", "es=Spanish", "fr=French"}));
    EXPECT_EQ(codesOf(unifiedVoicePickerLanguageOptions(state())),
              (QStringList{"en=English (all)", "en-US=English (US)", "en-GB=English (UK)", "es=Spanish",
                           "fr=French"}));

    // With only US voices left, the split would offer no real choice, so the unified picker
    // returns to a plain "English" without "(all)". French disappears because no voice speaks it
    // any more.
    catalog = kokoroCatalog({{"af_sarah", "Sarah", "en-US"}, {"ef_dora", "Dora", "es-ES"}});
    rebuild();
    EXPECT_EQ(codesOf(unifiedVoicePickerLanguageOptions(state())), (QStringList{"en=English", "es=Spanish"}));
}

TEST_F(LanguageFilterTest, NormalisationTable)
{
    // English may appear at most once in a normalised set: "en" absorbs an accent beside it, so
    // {en, en-GB, es} gives {en, es}, and two accents without "en" reduce to en-US. Codes that are
    // not offered are dropped, and a set left empty falls back.
    struct Case {
        const char* name;
        LanguageCodeSet requested;
        LanguageCodeSet expected;
    } cases[] = {
        {"both accents become US", {"en-US", "en-GB"}, {"en-US"}},
        {"all and an accent become all", {"en", "en-GB", "es"}, {"en", "es"}},
        {"unknown code falls back to English", {"de"}, {"en"}},
        {"empty falls back to English", {}, {"en"}},
        {"offered codes kept", {"fr", "en-GB"}, {"fr", "en-GB"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizedVoiceLanguageSelection(state(), c.requested), c.expected) << c.name;

    // Without both accents, an accent is not offered: English it is.
    catalog = kokoroCatalog({{"af_sarah", "Sarah", "en-US"}, {"ef_dora", "Dora", "es-ES"}});
    rebuild();
    EXPECT_EQ(normalizedVoiceLanguageSelection(state(), {"en-GB"}), LanguageCodeSet{"en"});
    // Without English voices the fallback is every offered language.
    catalog = kokoroCatalog(
        {{"af_sarah", "Sarah", "ja"}, {"ef_dora", "Dora", "es-ES"}, {"ff_siwis", "Siwis", "fr-FR"}});
    rebuild();
    // The Japanese voice adds nothing to the fallback, as "ja" is not an offered language; only es
    // and fr remain.
    EXPECT_EQ(normalizedVoiceLanguageSelection(state(), {"de"}), (LanguageCodeSet{"es", "fr"}));
}

TEST_F(LanguageFilterTest, EachFilterPassesItsVoices)
{
    // The title depends on how many offered languages are chosen: one shows its own name, two of
    // the three show a count, and all three show "All languages".
    struct Case {
        const char* name;
        LanguageCodeSet selection;
        QStringList passing;
        const char* title;
    } cases[] = {
        {"english all", {"en"}, {"af_sarah", "am_adam", "bf_emma"}, "English (all)"},
        {"english us", {"en-US"}, {"af_sarah", "am_adam"}, "English (US)"},
        {"english uk", {"en-GB"}, {"bf_emma"}, "English (UK)"},
        {"spanish", {"es"}, {"ef_dora"}, "Spanish"},
        {"two", {"es", "fr"}, {"ef_dora", "ff_siwis"}, "2 languages"},
        {"all",
         {"en", "es", "fr"},
         {"af_sarah", "am_adam", "bf_emma", "ef_dora", "ff_siwis"},
         "All languages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser().setLanguageSelection(c.selection);
        EXPECT_EQ(voiceIDsPassing(), c.passing);
        EXPECT_EQ(voiceLanguageFilterTitle(state()), QString::fromUtf8(c.title));
    }
}

TEST_F(LanguageFilterTest, TogglingKeepsOneEnglishChoiceAndRemembers)
{
    browser().setLanguageSelection({"en"});
    // Switching an accent on replaces the "en" already chosen instead of joining it, so the set
    // stays at one English entry. Other languages are simply added or taken out, as the next two
    // toggles show.
    toggleVoiceLanguage(state(), QStringLiteral("en-GB"));
    EXPECT_EQ(browser().languageSelection(), LanguageCodeSet{"en-GB"});
    EXPECT_EQ(remembered(), QStringList{"en-GB"});

    toggleVoiceLanguage(state(), QStringLiteral("es"));
    EXPECT_EQ(browser().languageSelection(), (LanguageCodeSet{"en-GB", "es"}));
    EXPECT_EQ(remembered(), (QStringList{"en-GB", "es"}));

    toggleVoiceLanguage(state(), QStringLiteral("en-GB"));
    EXPECT_EQ(browser().languageSelection(), LanguageCodeSet{"es"});

    // The last language stays, and nothing is written.
    defaults->remove(QStringLiteral("voicePickerLanguages.tindrel"));
    // The stored value was removed just before, so finding nullopt afterwards proves that the
    // refused toggle did not write the unchanged selection again.
    toggleVoiceLanguage(state(), QStringLiteral("es"));
    EXPECT_EQ(browser().languageSelection(), LanguageCodeSet{"es"});
    EXPECT_EQ(remembered(), std::nullopt);

    selectAllVoiceLanguages(state());
    EXPECT_EQ(voiceLanguageFilterTitle(state()), QStringLiteral("All languages"));
    selectEnglishVoiceLanguageOnly(state());
    EXPECT_EQ(remembered(), QStringList{"en"});

    // The remembered selection is the start-up selection.
    rebuild();
    EXPECT_EQ(browser().languageSelection(), LanguageCodeSet{"en"});
}

TEST_F(LanguageFilterTest, SectionsByLanguage)
{
    const auto voices = state().voices().voiceOptions(kokoroID);
    browser().setLanguageSelection({"en-GB", "es"});
    // Sectioning does not filter. With en-GB and es chosen, the French voices still get a section
    // and the English one holds all three voices, US ones included; the chosen accent only changes
    // that section's title, while its id stays "en".
    const auto sections = voiceLanguageSections(state(), voices);
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].id, QStringLiteral("en"));
    EXPECT_EQ(sections[0].title, QStringLiteral("English (UK)"));
    EXPECT_EQ(sections[0].voices.size(), 3);
    EXPECT_EQ(sections[1].title, QStringLiteral("Spanish"));
    EXPECT_EQ(sections[2].id, QStringLiteral("fr"));

    // Both voices are English, so there is nothing to divide: the result is one section with the
    // id "all" and no title, holding the list as given. An empty list gives no section at all.
    const QList<BackendVoiceOption> single{voices[0], voices[1]};
    const auto one = voiceLanguageSections(state(), single);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], (VoiceLanguageSection{QStringLiteral("all"), std::nullopt, single}));
    EXPECT_TRUE(voiceLanguageSections(state(), {}).isEmpty());

    // Voices outside the five languages or without one are in no section once there are several.
    BackendVoiceOption hindi = voices[0];
    hindi.id = QStringLiteral("hindi");
    hindi.languageCode = QStringLiteral("hi-IN");
    // Both extra voices are copies of a listed one with a different id and language, so the
    // language alone decides that they are left out. The two sections that remain are English,
    // from voices[0], and Spanish, from voices[3].
    BackendVoiceOption none = voices[0];
    none.id = QStringLiteral("none");
    none.languageCode = std::nullopt;
    const auto mixed = voiceLanguageSections(state(), {voices[0], hindi, none, voices[3]});
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0].voices, QList<BackendVoiceOption>{voices[0]});
}

TEST_F(LanguageFilterTest, SelectedVoiceBadge)
{
    // The badge pairs a short code with the full name, and for English it shows the accent of the
    // selected voice.
    EXPECT_EQ(selectedVoiceLanguageIndicator(state()), (VoiceLanguageIndicator{"US", "English (US)"}));
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("ef_dora"));
    EXPECT_EQ(selectedVoiceLanguageIndicator(state()), (VoiceLanguageIndicator{"ES", "Spanish"}));
    state().services().voiceSelection->selectBackend(
        state().voices().selectedBackendID(),
        QStringLiteral("jf_alpha")); // in the catalogue, language not offered
    EXPECT_EQ(selectedVoiceLanguageIndicator(state()), std::nullopt);
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("gone"));
    EXPECT_EQ(selectedVoiceLanguageIndicator(state()), std::nullopt);
    state().services().voiceSelection->selectBackend(QStringLiteral("other"),
                                                     state().voices().selectedVoiceID());
    // selectedBackendID() is now "other", so this selects ef_dora under an engine that does not
    // list it. The badge stays empty although Kokoro has a voice with that id, which shows that
    // the lookup uses engine and voice together.
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("ef_dora"));
    EXPECT_EQ(selectedVoiceLanguageIndicator(state()), std::nullopt);
}

} // namespace
} // namespace vz::test
