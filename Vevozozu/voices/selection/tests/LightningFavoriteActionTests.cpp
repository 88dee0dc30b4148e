/*
 * Checks the list of favourite voices: adding, choosing, moving, removing and previewing entries,
 * and the menu items built from them. Each favourite stores engine and voice ids together with the
 * display names it was saved with, so an entry can still be named after its engine or voice has
 * gone. Actions find an entry by a key made of both ids and report their result in the status
 * text. The list is held in defaults, and the tests compare that stored copy with the one in the
 * state.
 */
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/LightningFavoriteActions.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "Vevozozu/voices/selection/tests/VoiceStateFixture.h"

namespace vz::test {
namespace {

using namespace VoiceSelection;

class FavoritesTest : public VoiceStateTest {
public:
    // The action under test takes no voice but adds the current one, so the voice has to be
    // selected first. As a side effect the last voice added is also the selected one, which later
    // tests rely on.
    void add(const char* voiceID)
    {
        state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                         QString::fromUtf8(voiceID));
        addCurrentVoiceToLightningFavorites(state());
    }
    QStringList voiceOrder()
    {
        QStringList ids;
        for (const auto& f : state().voices().lightningVoiceFavorites())
            ids.append(f.voiceID);
        return ids;
    }
    // Reads the list back from defaults and not from the state, so comparing the two shows whether
    // a change was saved.
    QList<LightningVoiceFavorite> stored() { return LightningVoiceFavorite::loadAll(*defaults); }
};

TEST_F(FavoritesTest, AddPutsTheNewestFirstOnceAndSaves)
{
    add("af_sarah");
    EXPECT_EQ(status(), QStringLiteral("Added Kokoro • Sarah to ⚡ Favorites."));
    add("ef_dora");
    EXPECT_EQ(voiceOrder(), (QStringList{QStringLiteral("ef_dora"), QStringLiteral("af_sarah")}));

    // ef_dora is both the current voice and the newest favourite here, so a second add must change
    // nothing but the status text.
    EXPECT_FALSE(canAddCurrentVoiceToLightningFavorites(state()));
    addCurrentVoiceToLightningFavorites(state());
    EXPECT_EQ(status(), QStringLiteral("The current engine and voice are already in ⚡ Favorites."));
    EXPECT_EQ(voiceOrder().size(), 2);
    EXPECT_EQ(stored(), state().voices().lightningVoiceFavorites());

    // A selected voice the engine does not list cannot be added either.
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("gone"));
    EXPECT_FALSE(canAddCurrentVoiceToLightningFavorites(state()));

    // Rebuilding the state shows that the entries and their newest-first order survive in
    // defaults.
    rebuild();
    EXPECT_EQ(voiceOrder(), (QStringList{QStringLiteral("ef_dora"), QStringLiteral("af_sarah")}));
}

TEST_F(FavoritesTest, MenuItemsFollowWhatExistsNow)
{
    // One entry for each situation: engine and voice present, voice gone but engine present, and
    // engine gone. All three must stay in the menu, in their saved order.
    const QList<LightningVoiceFavorite> favorites{
        {kokoroID, QStringLiteral("bf_emma"), QStringLiteral("Kokoro"), QStringLiteral("Emma")},
        {kokoroID, QStringLiteral("gone"), QStringLiteral("Kokoro"), QStringLiteral("Old voice")},
        {QStringLiteral("removed_engine"), QStringLiteral("v"), QStringLiteral("Removed"),
         QStringLiteral("Vee")},
    };
    // The list is written straight to defaults, and the items built below show it without a
    // rebuild().
    LightningVoiceFavorite::saveAll(favorites, *defaults);
    state().voices().voicePreviewBrowser()->setSpokenNameOverrides(
        {{kokoroID, {{QStringLiteral("bf_emma"), QStringLiteral("Em")}}}});
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("bf_emma"));

    const auto items = lightningVoiceFavoriteMenuItems(state(), *voicePreviews());
    ASSERT_EQ(items.size(), 3);
    // The spoken name override "Em" wins over both the saved name and the catalogue name while the
    // voice exists.
    EXPECT_EQ(items[0].voiceDisplayName, QStringLiteral("Em"));
    EXPECT_EQ(items[0].voiceDetailDisplayName, QStringLiteral("English (UK) · Female"));
    EXPECT_EQ(items[0].compactBackendDisplayName, QStringLiteral("Kokoro"));
    EXPECT_TRUE(items[0].isCurrent);
    EXPECT_EQ(items[0].previewUnavailableReason, std::nullopt);
    EXPECT_EQ(items[0].previewActivityState,
              (VoicePreviewActivityState{VoicePreviewActivityState::Kind::generate, {}}));

    // The catalogue has no name for a missing voice, so the title uses the saved "Old voice" and
    // adds a marker. The item has a reason why it cannot be previewed, and no activity state.
    EXPECT_EQ(items[1].displayTitle(), QStringLiteral("Kokoro • Old voice [missing voice]"));
    EXPECT_EQ(items[1].detailLine(), QStringLiteral("Missing voice"));
    EXPECT_EQ(items[1].previewUnavailableReason,
              QStringLiteral("Old voice is no longer available for Kokoro."));
    EXPECT_FALSE(items[1].previewActivityState);

    // When the engine itself is gone, the title names the engine as missing and not the voice, and
    // the help text tells the user what can be done about it.
    EXPECT_EQ(items[2].displayTitle(), QStringLiteral("Removed • Vee [missing engine]"));
    EXPECT_EQ(items[2].selectionHelpText(),
              QStringLiteral(
                  "Removed is no longer available. Remove it from ⚡ Favorites or reinstall the engine."));
    EXPECT_FALSE(items[2].previewCacheState);
}

TEST_F(FavoritesTest, PreviewActivityComesFromTheBrowserFirst)
{
    add("af_sarah");
    auto& browser = *state().voices().voicePreviewBrowser();
    // The browser identifies voices by this combined key, not by the bare voice id, so the same
    // key must be used for every browser value set below.
    const QString key = engineVoiceKey(kokoroID, QStringLiteral("af_sarah"));
    // An old clip can still be played, so with no activity in the browser the item reports ready.
    previewClipState = [](const BackendVoiceOption&) {
        return VoicePreviewCacheState{VoicePreviewCacheState::Kind::old};
    };
    using K = VoicePreviewActivityState::Kind;
    EXPECT_EQ(lightningVoiceFavoriteMenuItems(state(), *voicePreviews())[0].previewActivityState->kind,
              K::ready);
    // Each step from here adds a browser value and leaves the earlier ones set, so every
    // expectation also proves a priority: generating beats waiting, waiting beats failed, failed
    // beats playing, and playing beats the clip's own state. Clearing a value between steps would
    // lose that proof.
    browser.setActiveVoiceID(key);
    EXPECT_EQ(lightningVoiceFavoriteMenuItems(state(), *voicePreviews())[0].previewActivityState->kind,
              K::playing);
    browser.setFailedMessages({{key, QStringLiteral("boom")}});
    EXPECT_EQ(lightningVoiceFavoriteMenuItems(state(), *voicePreviews())[0].previewActivityState,
              (VoicePreviewActivityState{K::failed, QStringLiteral("boom")}));
    browser.setPendingVoiceID(key);
    EXPECT_EQ(lightningVoiceFavoriteMenuItems(state(), *voicePreviews())[0].previewActivityState->kind,
              K::waiting);
    browser.setGeneratingVoiceID(key);
    EXPECT_EQ(lightningVoiceFavoriteMenuItems(state(), *voicePreviews())[0].previewActivityState->kind,
              K::generating);
}

TEST_F(FavoritesTest, ChoosingAFavourite)
{
    add("ef_dora");
    add("af_sarah");
    const QString dora = engineVoiceKey(kokoroID, QStringLiteral("ef_dora"));

    // af_sarah was added last and is therefore current, so choosing ef_dora is a real change. It
    // must reach the state, the status text and defaults.
    selectLightningVoiceFavorite(state(), dora);
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("ef_dora"));
    EXPECT_EQ(status(), QStringLiteral("Selected ⚡ Favorite Kokoro • Dora."));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("selectedVoiceID.tindrel")), QStringLiteral("ef_dora"));

    // Already current: nothing to change, still confirmed.
    const qsizetype chosen = choices().size();
    // The number of recorded choices is compared before and after, because the selected id alone
    // could not show a repeated selection.
    selectLightningVoiceFavorite(state(), dora);
    EXPECT_EQ(choices().size(), chosen);
    EXPECT_EQ(status(), QStringLiteral("Selected ⚡ Favorite Kokoro • Dora."));

    // Locked while a read plays.
    playTimeline(false);
    // The false passed to playTimeline() means not paused. The refusal explains itself in the
    // status text and leaves ef_dora selected.
    selectLightningVoiceFavorite(state(), engineVoiceKey(kokoroID, QStringLiteral("af_sarah")));
    EXPECT_EQ(status(), QStringLiteral("Pause or stop playback to change voices or engines."));
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("ef_dora"));

    // Unknown ids do nothing.
    state().status().setInteractionStatus(QString());
    // The status is emptied first; otherwise the refusal text from the previous step would hide
    // whether this call wrote anything.
    selectLightningVoiceFavorite(state(), QStringLiteral("nope"));
    EXPECT_EQ(status(), QString());
}

TEST_F(FavoritesTest, ChoosingAMissingFavouriteExplains)
{
    LightningVoiceFavorite::saveAll(
        {{kokoroID, QStringLiteral("gone"), QStringLiteral("Kokoro"), QStringLiteral("Old")},
         {QStringLiteral("removed"), QStringLiteral("v"), QStringLiteral("Removed"), QStringLiteral("Vee")}},
        *defaults);
    // The engine exists and only the voice is gone, so the text names the voice. The second
    // favourite has lost its engine, and its text names the engine instead.
    selectLightningVoiceFavorite(state(), engineVoiceKey(kokoroID, QStringLiteral("gone")));
    EXPECT_EQ(status(), QStringLiteral("Old is no longer available for Kokoro."));
    // Spells out the key's form: engine id, two colons, voice id.
    selectLightningVoiceFavorite(state(), QStringLiteral("removed::v"));
    EXPECT_EQ(status(),
              QStringLiteral(
                  "Removed is no longer available. Remove it from ⚡ Favorites or reinstall the engine."));
    EXPECT_EQ(state().voices().selectedVoiceID(), QStringLiteral("af_sarah"));
    EXPECT_EQ(state().voices().lightningVoiceFavorites().size(), 2); // never removed by themselves
}

TEST_F(FavoritesTest, MoveTable)
{
    // The destination is an index into the list before anything is taken out. For {0, 2} to 2 in
    // a, b, c, the moved a and c leave b; one moved item stood before index 2, so they go in at 2
    // - 1 = 1, giving b, a, c. A destination past the end means last, and offsets outside the list
    // are skipped.
    struct Case {
        const char* name;
        std::set<qsizetype> offsets;
        qsizetype destination;
        QStringList expected;
    } cases[] = {
        {"first to second", {0}, 2, {"b", "a", "c"}},
        {"past the end goes last", {0}, 9, {"b", "c", "a"}},
        {"last to front", {2}, 0, {"c", "a", "b"}},
        {"two keep their order", {0, 2}, 2, {"b", "a", "c"}},
        {"offsets beyond the list ignored", {1, 7}, 0, {"b", "a", "c"}},
        {"only invalid offsets", {5}, 0, {"a", "b", "c"}},
        {"nothing", {}, 0, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<LightningVoiceFavorite> list;
        for (const char* v : {"a", "b", "c"})
            list.append({kokoroID, QString::fromUtf8(v), QStringLiteral("Kokoro"), QString::fromUtf8(v)});
        // Every case starts again from a, b, c, so no result depends on the case before it.
        state().voices().setLightningVoiceFavorites(list);
        moveLightningVoiceFavorites(state(), c.offsets, c.destination);
        EXPECT_EQ(voiceOrder(), c.expected);
    }
    // The last case moved nothing, so the list is a, b, c again. This extra move ends in a changed
    // order, which makes the comparison with the stored list meaningful.
    moveLightningVoiceFavorites(state(), {0}, 2);
    EXPECT_EQ(voiceOrder(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(stored(), state().voices().lightningVoiceFavorites());
}

TEST_F(FavoritesTest, RemoveReportsTheSnapshots)
{
    add("af_sarah");
    state().voices().voicePreviewBrowser()->setSpokenNameOverrides(
        {{kokoroID, {{QStringLiteral("af_sarah"), QStringLiteral("Sally")}}}});
    // The menu shows the override "Sally", but the removal message below uses the saved name
    // "Sarah".
    EXPECT_EQ(lightningVoiceFavoriteMenuItems(state(), *voicePreviews())[0].voiceDisplayName,
              QStringLiteral("Sally"));
    state().status().setInteractionStatus(QString());
    // An unknown key must neither remove anything nor touch the status, which was emptied just
    // before to make that visible.
    removeLightningVoiceFavorite(state(), QStringLiteral("nope"));
    EXPECT_EQ(status(), QString());
    removeLightningVoiceFavorite(state(), engineVoiceKey(kokoroID, QStringLiteral("af_sarah")));
    EXPECT_EQ(status(), QStringLiteral("Removed Kokoro • Sarah from ⚡ Favorites."));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FavoritesTest, PreviewOfAMissingFavouriteExplains)
{
    LightningVoiceFavorite::saveAll(
        {{QStringLiteral("removed"), QStringLiteral("v"), QStringLiteral("Removed"), QStringLiteral("Vee")}},
        *defaults);
    // The preview is a coroutine, so the executor has to run until idle before the status can be
    // checked. The handle is kept in a variable until then.
    auto handle = spawn(executor, previewLightningVoiceFavorite(state(), *voicePreviews(),
                                                                QStringLiteral("removed::v"), false));
    executor.runUntilIdle();
    EXPECT_EQ(status(),
              QStringLiteral(
                  "Removed is no longer available. Remove it from ⚡ Favorites or reinstall the engine."));
}

// A free coroutine that takes what it needs as parameters, because these are kept in the coroutine
// frame; captures of a lambda coroutine would end with the lambda object. The voice is therefore
// passed by value, while the vector behind the pointer must outlive the task.
Task<> recordPreview(std::vector<std::pair<QString, bool>>* calls, BackendVoiceOption voice, bool force)
{
    calls->emplace_back(voice.id, force);
    co_return;
}

TEST_F(FavoritesTest, PreviewPlaysTheFavouritesVoice)
{
    add("ff_siwis");
    std::vector<std::pair<QString, bool>> calls;
    // This lambda is no coroutine itself; it only forwards to recordPreview() and returns its
    // task, so its capture is used before the call returns.
    previewPlayer = [&calls](BackendVoiceOption voice, bool force) {
        return recordPreview(&calls, std::move(voice), force);
    };
    auto handle = spawn(
        executor, previewLightningVoiceFavorite(state(), *voicePreviews(),
                                                engineVoiceKey(kokoroID, QStringLiteral("ff_siwis")), true));
    executor.runUntilIdle();
    // Exactly one call is expected, for the favourite's voice and with the force flag passed
    // through unchanged.
    EXPECT_EQ(calls, (std::vector<std::pair<QString, bool>>{{QStringLiteral("ff_siwis"), true}}));
}

} // namespace
} // namespace vz::test
