// The voice toolbar headless: what its voice button, gear and setup views say for the state, and what its
// buttons open, close and refuse while the voice is locked.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voice-picker/tests/ToolbarFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz::test {
namespace {

// Unrated and none are kept apart in both forms: a circle for a voice not yet judged, three empty
// stars for one judged without any.
TEST(ToolbarTexts, RatingGlyphsAndWords)
{
    struct Row {
        VoiceFavoriteRating rating;
        const char* glyphs;
        const char* words;
    };
    for (const Row& row :
         {Row{VoiceFavoriteRating::unrated, "○", "Unrated"}, Row{VoiceFavoriteRating::none, "☆☆☆", "No Star"},
          Row{VoiceFavoriteRating::starred, "★☆☆", "One Star"},
          Row{VoiceFavoriteRating::superStarred, "★★☆", "Two Stars"},
          Row{VoiceFavoriteRating::favoriteStarred, "★★★", "Three Stars"}}) {
        EXPECT_EQ(ratingMark(row.rating), QString::fromUtf8(row.glyphs));
        EXPECT_EQ(ratingWords(row.rating), QString::fromUtf8(row.words));
    }
}

// The parts come in a fixed order: voice, language, engine, rating, speed. Language and speed are
// left out when absent, but the rating is spoken even when there is none.
TEST(ToolbarTexts, TheVoiceButtonsAccessibilityLabel)
{
    ReadVoiceToolbarVoiceLabel bare{QStringLiteral("Sarah"), QStringLiteral("Kokoro")};
    EXPECT_EQ(bare.accessibilityLabel(), "Voice Sarah, Kokoro, Unrated");
    ReadVoiceToolbarVoiceLabel full = bare;
    full.rating = VoiceFavoriteRating::superStarred;
    full.languageIndicator = VoiceLanguageIndicator::forCode(QStringLiteral("en-GB"));
    full.speedIndicator = VoiceSpeedIndicator(1.25);
    EXPECT_EQ(full.accessibilityLabel(), "Voice Sarah, English (UK), Kokoro, Two Stars, speed 1.25x");
}

// Compares whole presentations, so a change to any one field shows up. Installing is the one state
// with both flags at the end false; with no feedback at all only the last is true.
TEST(ToolbarTexts, TheFeedbackSheetForEachState)
{
    using S = BackendSetupFeedbackState;
    // Passes the same engine and message each time, so the differences in the result come from the
    // state alone. The "m" expected everywhere shows that the message is passed through unchanged.
    const auto of = [](S state) {
        return BackendSetupFeedbackPresentation::of(
            BackendSetupFeedback{QStringLiteral("Test Engine"), state, QStringLiteral("m")});
    };
    EXPECT_EQ(BackendSetupFeedbackPresentation::of(std::nullopt),
              (BackendSetupFeedbackPresentation{"Engine Setup", {}, {}, {}, false, true}));
    EXPECT_EQ(of(S::installing), (BackendSetupFeedbackPresentation{
                                     "Installing Test Engine…", "progress", {}, "m", false, false}));
    EXPECT_EQ(of(S::ready), (BackendSetupFeedbackPresentation{"Test Engine Ready", "checkmark.circle.fill",
                                                              "progressStatus", "m", true, true}));
    EXPECT_EQ(of(S::alreadyReady),
              (BackendSetupFeedbackPresentation{"Test Engine Already Ready", "checkmark.circle.fill",
                                                "progressStatus", "m", true, true}));
    EXPECT_EQ(of(S::failed),
              (BackendSetupFeedbackPresentation{"Test Engine Setup Failed", "xmark.octagon.fill",
                                                "destructive", "m", true, true}));
}

TEST_F(ToolbarTest, TheVoiceButtonNamesTheVoiceWithoutItsStarsAndTheEngineByItsCompactName)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("bf_emma"));
    VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::favoriteStarred, QStringLiteral("bf_emma"));
    // A result that tests false means that the name was saved. The leading spaces are there to be
    // trimmed: the button shows "Emma Reads".
    ASSERT_FALSE(VoiceSelection::saveVoicePreviewSpokenName(state(), QStringLiteral("  Emma Reads"),
                                                            option(QStringLiteral("bf_emma"))));
    ReadVoiceToolbarModel& model = toolbar();
    EXPECT_EQ(model.voiceName(), "Emma Reads");
    EXPECT_EQ(model.engineName(), "Kokoro");
    // The rating has a field of its own, so the name checked above has to be free of stars.
    EXPECT_EQ(model.ratingGlyphs(), "★★★");
    EXPECT_EQ(model.languageBadge(), "UK");
    EXPECT_EQ(model.speedText(), "1.0x");
    EXPECT_EQ(model.speedSymbol(), "gauge.with.dots.needle.50percent");
    EXPECT_EQ(model.voiceAccessibilityLabel(),
              "Voice Emma Reads, English (UK), Kokoro, Three Stars, speed 1.0x");
    EXPECT_EQ(model.voiceHelp(), "Select the default reading voice");
    EXPECT_EQ(model.voiceAccessibilityHint(), "Choose an engine and voice.");
    EXPECT_FALSE(model.showsEngineSetupButton()); // Kokoro comes with the application

    // A voice the engine does not list is shown by its label, rating glyphs first.
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("zz_gone"));
    VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::starred, QStringLiteral("zz_gone"));
    // Brings the model up to date at once instead of waiting for the next turn.
    model.refresh();
    EXPECT_TRUE(model.voiceName().startsWith(QStringLiteral("★☆☆ "))) << model.voiceName().toStdString();
    EXPECT_EQ(model.languageBadge(), "");
}

TEST_F(ToolbarTest, AnEngineThatInstallsAPackageHasTheGearAndItsSetupStatus)
{
    // Selected before the model is made, so its first values already belong to this engine.
    selectInstalledEngine();
    ReadVoiceToolbarModel& model = toolbar();
    EXPECT_TRUE(model.showsEngineSetupButton());
    EXPECT_EQ(model.engineName(), "Test Engine"); // no picker facts: the catalogue's name
    EXPECT_EQ(model.setupStatusTitle(), "Setup needed");
    EXPECT_EQ(model.setupStatusSymbol(), "arrow.down.circle");
    EXPECT_EQ(model.setupMessage(), "Install the selected engine before starting playback.");
    EXPECT_EQ(model.installTitle(), "Install Test Engine");
    EXPECT_TRUE(model.installEnabled());

    state().engines().setReadyBackendIDs({installedEngineID});
    model.refresh();
    EXPECT_EQ(model.setupStatusTitle(), "Engine ready");
    EXPECT_EQ(model.setupStatusSymbol(), "checkmark.circle");
    EXPECT_EQ(model.setupMessage(), "");
    // A ready engine can be installed again; only a running setup or an engine without one
    // disables the button.
    EXPECT_TRUE(model.installEnabled());

    // The engine is still in the ready list, so this shows that a running setup outranks
    // readiness. No refresh() follows: these texts have to change at once.
    state().engines().setIsInstallingBackend(true);
    EXPECT_EQ(model.setupStatusTitle(), "Setup running");
    EXPECT_EQ(model.setupStatusSymbol(), "progress.indicator");
    EXPECT_EQ(model.installTitle(), "Installing...");
    EXPECT_FALSE(model.installEnabled());

    // Kokoro and an engine nobody offers: no gear, setup unavailable.
    state().engines().setIsInstallingBackend(false);
    for (const QString& engine : {kokoroID, QStringLiteral("unknown_engine")}) {
        state().services().voiceSelection->selectBackend(engine, state().voices().selectedVoiceID());
        settle();
        EXPECT_FALSE(model.showsEngineSetupButton());
        EXPECT_EQ(model.setupStatusTitle(), "Setup unavailable");
        EXPECT_EQ(model.setupStatusSymbol(), "exclamationmark.triangle");
        EXPECT_FALSE(model.installEnabled());
    }
    // The loop leaves the unknown engine selected. With no catalogue entry the title falls back to
    // a general one and the engine name to the bare id.
    EXPECT_EQ(model.installTitle(), "Install Backend");
    EXPECT_EQ(model.engineName(), "unknown_engine");
}

// Works on the presenter shared with the model, so the test can close or replace the picker behind
// the toolbar's back and count what the toolbar hears.
TEST_F(ToolbarTest, TheVoiceButtonOpensThePickerAtItsAnchorAndHearsEachClose)
{
    ReadVoiceToolbarModel& model = toolbar();
    model.clickVoice();
    EXPECT_TRUE(presenter->isPresented());
    EXPECT_TRUE(browser().isPresented());
    presenter->dismiss(true);
    EXPECT_EQ(pickerDismissals, 1);
    // A later present from anyone replaces it silently.
    model.clickVoice();
    // Carries an empty callback. Neither the replacement nor the dismissal after it may reach the
    // toolbar, so the count stays at 1.
    presenter->present(state(), {}, {});
    EXPECT_EQ(pickerDismissals, 1);
    presenter->dismiss(true);
    EXPECT_EQ(pickerDismissals, 1);
}

TEST_F(ToolbarTest, ButtonsWhoseAnchorDoesNotExistYetDoNothing)
{
    // Has to be set before toolbar(), which hands over the anchors when it makes the model.
    withAnchors = false;
    ReadVoiceToolbarModel& model = toolbar();
    model.clickVoice();
    model.clickFavorites();
    EXPECT_FALSE(presenter->isPresented());
    EXPECT_FALSE(model.isFavoritesMenuPresented());
    playTimeline(false);
    // The voice is locked now, and this click would normally show a notice; that needs an anchor
    // just as the picker does.
    model.clickVoice();
    EXPECT_TRUE(windows->notices.isEmpty());
}

TEST_F(ToolbarTest, FavouritesOpenUnderTheirButtonAndHandOverToTheEditor)
{
    ReadVoiceToolbarModel& model = toolbar();
    model.clickFavorites();
    EXPECT_TRUE(model.isFavoritesMenuPresented());
    ASSERT_TRUE(windows->isShown(Popover::favorites));
    // The size of the favourites item in the fixture, which shows that the popover got its own
    // button as the anchor.
    EXPECT_EQ(windows->anchors[Popover::favorites].size(), QSizeF(40, 28));

    // Swaps one popover for the other in a single step: the menu has to be gone from the windows
    // as well as from the flags.
    model.showFavoritesEditor();
    EXPECT_FALSE(model.isFavoritesMenuPresented());
    EXPECT_TRUE(model.isLightningFavoritesEditorPresented());
    EXPECT_FALSE(windows->isShown(Popover::favorites));
    EXPECT_TRUE(windows->isShown(Popover::favoritesEditor));

    // Closed by a click outside: the flag follows on the next turn.
    windows->closeOnItsOwn(Popover::favoritesEditor);
    settle();
    EXPECT_FALSE(model.isLightningFavoritesEditorPresented());

    // A second click closes the popover; a press that closed it itself makes its click no reopening.
    model.clickFavorites();
    model.clickFavorites();
    EXPECT_FALSE(model.isFavoritesMenuPresented());
    model.clickFavorites();
    // The press has to come while the menu is still open, as that is how the model knows what the
    // click belongs to. Without it the click would find the menu closed and open it again.
    model.pressFavorites();
    windows->closeOnItsOwn(Popover::favorites);
    settle();
    model.clickFavorites();
    EXPECT_FALSE(model.isFavoritesMenuPresented());
    EXPECT_FALSE(windows->isShown(Popover::favorites));
}

// Follows the lock through its whole course: it closes an open popover, turns clicks into notices,
// leaves the gear working, and ends with the pause without restoring what it closed.
TEST_F(ToolbarTest, WhileAReadPlaysTheLargeViewLocksBothButtonsButNotTheGear)
{
    selectInstalledEngine();
    ReadVoiceToolbarModel& model = toolbar();
    // Opened before playback starts, since the lock would refuse it afterwards.
    model.clickFavorites();
    ASSERT_TRUE(model.isFavoritesMenuPresented());

    playTimeline(false);
    state().playback().setIsPlaybackPaused(false); // a signal the toolbar hears
    state().status().setPlaybackStatus(QStringLiteral("Reading"));
    settle();
    const QString locked = QStringLiteral("Pause or stop playback to change voices or engines.");
    EXPECT_TRUE(model.voiceLocked());
    EXPECT_TRUE(model.favoritesLocked());
    EXPECT_FALSE(model.isFavoritesMenuPresented()) << "the open popover closes when the lock sets in";
    EXPECT_EQ(model.favoritesHelp(), locked);
    EXPECT_EQ(model.favoritesAccessibilityHint(), locked);
    EXPECT_EQ(model.voiceHelp(), locked);
    EXPECT_EQ(model.voiceAccessibilityHint(), locked);

    model.clickFavorites();
    model.clickVoice();
    // One notice for each refused click, both with the text also used as help and hint.
    EXPECT_EQ(windows->notices, (QStringList{locked, locked}));
    // The windows keep the latest anchor only, and the voice button was clicked last.
    EXPECT_EQ(windows->noticeAnchor.width(), 460); // the voice button's
    EXPECT_FALSE(model.isFavoritesMenuPresented());
    EXPECT_FALSE(presenter->isPresented());
    model.clickEngineSetup();
    EXPECT_TRUE(model.isBackendSetupMenuPresented());

    // It does not reopen when the lock ends.
    playTimeline(true);
    state().status().setPlaybackStatus(QStringLiteral("Paused"));
    settle();
    EXPECT_FALSE(model.favoritesLocked());
    EXPECT_FALSE(model.isFavoritesMenuPresented());
    // A paused read has a help text of its own, because a change now restarts the reading. With
    // nothing being read the button speaks of the default voice instead.
    EXPECT_EQ(model.voiceHelp(), "Change the voice or engine and restart from the current location.");
}

TEST_F(ToolbarTest, TheCompactLayoutLocksOnlyTheVoiceButton)
{
    ReadVoiceToolbarModel& model = toolbar(ReadVoiceToolbarLayout::compact);
    playTimeline(false);
    // Reads the lock at once, without a turn of the event loop.
    model.refresh();
    EXPECT_FALSE(model.favoritesLocked());
    EXPECT_EQ(model.favoritesHelp(), "Switch or manage saved engine and voice favorites");
    EXPECT_EQ(model.favoritesAccessibilityHint(), "Switch or manage saved engine and voice favorites.");
    model.clickFavorites();
    EXPECT_TRUE(model.isFavoritesMenuPresented());
    model.clickVoice();
    // Only the voice click was refused; the favourites click before it opened the menu without a
    // notice.
    EXPECT_EQ(windows->notices.size(), 1);
}

// Checks the sheet from inside the installation, where its state lasts only for a moment, and
// again after the end. The values seen during it are collected as text and compared in one go.
TEST_F(ToolbarTest, InstallingClosesThePopoverAndTheSheetFollowsTheFeedback)
{
    selectInstalledEngine();
    ReadVoiceToolbarModel& model = toolbar();
    model.clickEngineSetup();
    ASSERT_TRUE(windows->isShown(Popover::engineSetup));
    // The popover has to be closed when this returns, before the installation has had a turn to
    // run.
    model.install();
    EXPECT_FALSE(model.isBackendSetupMenuPresented());
    EXPECT_FALSE(windows->isShown(Popover::engineSetup));

    // The install sets its feedback, then yields once: meanwhile the sheet shows it and cannot be closed,
    // and the desktop closing it brings it back.
    QStringList whileInstalling;
    // Connected directly, so this runs within the change of the feedback. Waiting for settle()
    // would show only the finished state.
    QObject::connect(&state().engines(), &EngineSetup::backendSetupFeedbackChanged, &model, [&] {
        const auto& feedback = state().engines().backendSetupFeedback();
        // The signal also comes for the finished state and for the removal of the feedback, which
        // are checked after the loop has settled.
        if (!feedback || feedback->state != BackendSetupFeedbackState::installing)
            return;
        model.refresh();
        whileInstalling << model.feedbackTitle() << QString::number(model.feedbackShowsDone())
                        << QString::number(model.isSetupFeedbackPresented());
        // Refused while installing, so the feedback is still there and "1" is recorded next.
        model.closeSetupFeedback();
        whileInstalling << QString::number(state().engines().backendSetupFeedback().has_value());
        // Plays the desktop closing the sheet. The model shows it again on the next turn, which
        // takes the count of shows from 1 to 2.
        windows->sheetClosed();
        QCoreApplication::processEvents();
        whileInstalling << QString::number(windows->sheetShows);
    });
    settle();
    // In order: the title, no Done button, sheet presented, feedback kept after the attempt to
    // close, and two shows. Exactly five entries also mean that the installing state was announced
    // once.
    EXPECT_EQ(whileInstalling, (QStringList{"Installing Test Engine…", "0", "1", "1", "2"}));
    EXPECT_EQ(speech->installs, QStringList{installedEngineID});
    EXPECT_EQ(model.feedbackTitle(), "Test Engine Ready");
    EXPECT_EQ(model.feedbackMessage(), "Test Engine is ready.");
    EXPECT_TRUE(model.feedbackShowsDone());
    model.closeSetupFeedback();
    EXPECT_FALSE(state().engines().backendSetupFeedback().has_value());
    EXPECT_FALSE(model.isSetupFeedbackPresented());
    // Only the last close reached the window: the one refused during the installation did not.
    EXPECT_EQ(windows->sheetCloses, 1);
    EXPECT_EQ(model.feedbackTitle(), "Engine Setup");
}

TEST_F(ToolbarTest, AFailedInstallIsShownWithItsReason)
{
    selectInstalledEngine();
    // Read when the installation runs, so it has to be set before settle().
    speech->failure = QStringLiteral("The package source is missing.");
    ReadVoiceToolbarModel& model = toolbar();
    model.install();
    settle();
    EXPECT_EQ(model.feedbackTitle(), "Test Engine Setup Failed");
    EXPECT_EQ(model.feedbackSymbol(), "xmark.octagon.fill");
    // The reason from the service follows a prefix that names the engine, so the user sees both
    // what failed and why.
    EXPECT_EQ(model.feedbackMessage(), "Test Engine install failed: The package source is missing.");
    // A failed setup is finished like a successful one, so its sheet can be closed.
    EXPECT_TRUE(model.feedbackShowsDone());
}

} // namespace
} // namespace vz::test
