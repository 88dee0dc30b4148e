// The browser's model over the state: what the list shows as filters change, and what its actions do
// (select and close, a refused selection staying open, ratings, names, speed, languages, engines).

#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace vz::test {
namespace {

// The steps run in order on one model, and each starts from the filters the step before it left,
// so reordering or removing one changes what the later ones should list.
TEST_F(PickerTest, TheListFollowsSearchRatingAndLanguages)
{
    VoiceSelection::openUnifiedVoicePicker(state());
    // This rating puts Emma ahead of Adam in the first step; the alphabetical order of the second
    // step then has to move her.
    VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::favoriteStarred, QStringLiteral("bf_emma"));
    const struct {
        const char* name;
        std::function<void(VoicePreviewBrowserModel&)> change;
        QStringList voices;
    } steps[] = {
        {"English by default, three stars first", [](auto&) {}, {"bf_emma", "am_adam", "af_sarah"}},
        {"by name", [](auto& m) { m.chooseRatingFilter(0); }, {"am_adam", "bf_emma", "af_sarah"}},
        {"every language",
         [](auto& m) { m.selectAllLanguages(); },
         {"am_adam", "bf_emma", "af_sarah", "ef_dora", "ff_siwis"}},
        {"search", [](auto& m) { m.setSearchText(QStringLiteral(" SPAN")); }, {"ef_dora"}},
        {"search cleared, Spanish only",
         [](auto& m) {
             // The search has to go first, or it would still narrow the list. Every language is
             // chosen at this point, so toggling English and French takes them out and leaves
             // Spanish, whose one voice is ef_dora.
             m.setSearchText({});
             m.toggleLanguage(QStringLiteral("en"));
             m.toggleLanguage(QStringLiteral("fr"));
         },
         {"ef_dora"}},
        {"three stars only",
         [](auto& m) {
             // Choosing all languages again leaves the rating as the one filter at work. Of the
             // five voices just bf_emma has three stars, so a list of one proves that index 2
             // filters by rating.
             m.selectAllLanguages();
             m.chooseRatingFilter(2);
         },
         {"bf_emma"}},
        {"a menu index out of range changes nothing", [](auto& m) { m.chooseRatingFilter(99); }, {"bf_emma"}},
    };
    // Every step reaches the list's view as moves, insertions and removals that add up (the tester checks
    // each signal against the rows), never as a reset that would build every row's view again.
    QAbstractItemModelTester tester(model().rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model().rows(), &QAbstractItemModel::modelReset);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(model());
        // The test asks for the refresh itself, so the rows are current without a turn of the
        // event loop.
        model().refresh();
        EXPECT_EQ(listedVoices(), s.voices);
        EXPECT_EQ(model().rows()->count(), s.voices.size());
    }
    // The spy watched the whole table, so this one check covers the changes of every step.
    EXPECT_EQ(resets.size(), 0);
    // The last step left the three-star filter on. Index 0 brings back all five voices, sorted by
    // name inside their language: three English, one Spanish, one French.
    model().chooseRatingFilter(0);
    model().refresh();
    // Sections by language, titled, once the list spans several.
    const auto& entries = model().rows()->entries();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.first().sectionTitle, "English");
    EXPECT_EQ(entries.last().sectionTitle, "French");
    EXPECT_EQ(model().languageSummary(), "All languages");
    // This holds although every language is chosen, so it can't be read as a sign that the list is
    // narrowed.
    EXPECT_TRUE(model().hasLanguageFilter());
}

// select() returns whether the voice was taken, and the close callback runs only on success. The
// dismissal count is never set back, so it must stay at 1 through the refused attempts.
TEST_F(PickerTest, SelectingClosesTheBrowserUnlessTheSelectionIsRefused)
{
    VoiceSelection::openUnifiedVoicePicker(state());
    model().refresh();
    EXPECT_TRUE(model().select(rowID("bf_emma")));
    EXPECT_EQ(state().voices().selectedVoiceID(), "bf_emma");
    EXPECT_EQ(dismissals, 1);
    // Entries are snapshots of the state, so the selected flag shows after a refresh.
    model().refresh();
    EXPECT_TRUE(model().rows()->entry(rowID("bf_emma"))->flags.isSelected);

    // While a read plays the selection is locked: the browser stays open and says why.
    playTimeline(false);
    // The timeline and the voice being read are both set up before the attempt, so that the state
    // holds an active Kokoro read when select() is called.
    readKokoroVoice(QStringLiteral("bf_emma"));
    EXPECT_FALSE(model().select(rowID("am_adam")));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(state().voices().selectedVoiceID(), "bf_emma");
    EXPECT_FALSE(status().isEmpty());
    // An ID that belongs to no row gives false too.
    EXPECT_FALSE(model().select(QStringLiteral("tindrel::nobody")));
}

// Covers the row's actions in turn on one state: rating, spoken name, details and preview. Later
// checks rely on the name set earlier.
TEST_F(PickerTest, RowActionsReachTheState)
{
    VoiceSelection::openUnifiedVoicePicker(state());
    model().refresh();
    model().setRating(rowID("af_sarah"), 3); // superStarred
    EXPECT_EQ(VoiceSelection::favoriteRating(state(), QStringLiteral("af_sarah")),
              VoiceFavoriteRating::superStarred);
    // -1 is no rating, so the call is ignored and the rating set just above stays.
    model().setRating(rowID("af_sarah"), -1);
    EXPECT_EQ(VoiceSelection::favoriteRating(state(), QStringLiteral("af_sarah")),
              VoiceFavoriteRating::superStarred);

    // updateSpokenName() returns the text of the refusal, or an empty string when the name is
    // saved. Two spaces count as empty because the name is trimmed first.
    EXPECT_EQ(model().updateSpokenName(rowID("af_sarah"), QStringLiteral("  ")),
              "Voice name cannot be empty.");
    // Lower-case "adam" clashes with the voice Adam, so names are compared without regard to case.
    EXPECT_EQ(model().updateSpokenName(rowID("af_sarah"), QStringLiteral("adam")),
              "That name is already used by another voice in this engine.");
    EXPECT_EQ(model().updateSpokenName(rowID("af_sarah"), QStringLiteral("  Zed ")), "");
    model().refresh();
    const auto* zed = model().rows()->entry(rowID("af_sarah"));
    ASSERT_TRUE(zed);
    EXPECT_EQ(zed->row.spokenName, "Zed");
    // Four actions, since a voice with a name of its own also offers the reset; without one there
    // are three.
    EXPECT_EQ(zed->presentation.menuActions.size(), 4);
    EXPECT_EQ(model().details(rowID("af_sarah")).value("currentName").toString(), "Zed");
    model().resetSpokenName(rowID("af_sarah"));
    model().refresh();
    EXPECT_EQ(model().rows()->entry(rowID("af_sarah"))->row.spokenName, "Sarah");

    model().preview(rowID("am_adam"));
    model().regenerate(rowID("am_adam"));
    // The requests run as coroutines, so the executor has to drain before the record is read. The
    // flag is false for a plain preview and true for a regeneration.
    executor.runUntilIdle();
    EXPECT_EQ(previews, (std::vector<std::pair<QString, bool>>{{"am_adam", false}, {"am_adam", true}}));
}

// Checks through the model's signals that a small change stays small: one row's data changes in
// place, and a search removes and inserts rows without a reset.
TEST_F(PickerTest, AnUnchangedListKeepsItsEntriesAndAChangedOneKeepsTheRowsThatStay)
{
    VoiceSelection::openUnifiedVoicePicker(state());
    model().refresh();
    VoicePreviewRowListModel* rows = model().rows();
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
    browser().setGeneratingVoiceID(rowID("am_adam"));
    model().refresh();
    EXPECT_EQ(resets.size(), 0);
    // Exactly one signal, because generating affects the row of am_adam alone. Its first argument
    // is the index of that row, used below to read the new symbol.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(
        rows->data(changes.first().first().value<QModelIndex>(), VoicePreviewRowListModel::PreviewSymbolRole),
        "progress.indicator");
    QSignalSpy removals(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(rows, &QAbstractItemModel::rowsInserted);
    model().setSearchText(QStringLiteral("sarah"));
    model().refresh();
    EXPECT_EQ(resets.size(), 0);
    // At least one, as the number of signals depends on how neighbouring rows are grouped into
    // ranges; the row count below is the exact check.
    EXPECT_GE(removals.size(), 1);
    ASSERT_EQ(rows->count(), 1);
    EXPECT_EQ(rows->entries().first().row.voice.id, "af_sarah");
    model().setSearchText({});
    model().refresh();
    EXPECT_EQ(resets.size(), 0);
    EXPECT_GE(insertions.size(), 1);
    EXPECT_GT(rows->count(), 1);
}

// applySpeed() and resetSpeed() return the speed in force afterwards, which is what the control
// should show, whether the request was taken, limited or refused.
TEST_F(PickerTest, SpeedAndEngineCard)
{
    VoiceSelection::openUnifiedVoicePicker(state());
    EXPECT_TRUE(model().showsSpeed());
    EXPECT_EQ(model().speedLabel(), "Kokoro speed");
    EXPECT_DOUBLE_EQ(model().applySpeed(1.35), 1.35);
    EXPECT_EQ(status(), "Kokoro speed set to 1.35x.");
    // 9 is above the range and is limited to its top, 2.0.
    EXPECT_DOUBLE_EQ(model().applySpeed(9), 2.0);
    EXPECT_DOUBLE_EQ(model().resetSpeed(), 1.0);
    EXPECT_EQ(model().speedResetHelp(), "Reset to 1.00x");
    EXPECT_EQ(model().formattedSpeed(1.25), "1.25x");
    // While a Kokoro read plays the row is locked, and a release that still arrives is refused.
    playTimeline(false);
    readKokoroVoice(QStringLiteral("af_sarah"));
    EXPECT_TRUE(model().speedLocked());
    // The refused 1.5 gives back 1.0, the speed left by the reset above, and the status says why.
    EXPECT_DOUBLE_EQ(model().applySpeed(1.5), 1.0);
    EXPECT_EQ(status(), VoiceSelection::activePlaybackRefusal);

    const QVariantList engines = model().engines();
    ASSERT_EQ(engines.size(), 1);
    const QVariantMap kokoro = engines.first().toMap();
    EXPECT_TRUE(kokoro.value("isSelected").toBool());
    EXPECT_EQ(kokoro.value("gauges").toList().size(), 3);
    EXPECT_EQ(model().engineLine(), "Available in Kokoro");
    // An unknown engine is ignored and the card stays on Kokoro.
    model().browseEngine(QStringLiteral("not_an_engine"));
    EXPECT_EQ(model().engineLine(), "Available in Kokoro");
}

} // namespace
} // namespace vz::test
