// The voice toolbar's views offscreen, through their object trees: the row, its voice button's label when
// it is narrow, the engine setup popover and the feedback sheet.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/tests/ToolbarFixture.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

#include <QTest>

namespace vz::test {
namespace {

// Drives the toolbar's QML offscreen over the toolbar model of the base fixture, one view file per
// load. A test puts the shared state in place, loads a view, lets posted work and bindings settle,
// then looks items up by name and compares their properties. Clicks and keys go in through the
// view, and their effect is read back from the presenter, the recording windows, the speech
// service or the state. Any change made to the state after a load needs another settleAll before
// the items are read.
class ToolbarViewTest : public ToolbarTest {
public:
    // The module root has to be in place before the first load, because the tests name the view
    // files without a path.
    void SetUp() override
    {
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/");
        installVoicePickerViews(view.engine);
    }
    // The row as the large view gives it: as wide as the title row leaves it.
    void loadRow(int width = 820)
    {
        withAnchors = false; // the row registers its own
        // A failed ASSERT in a helper returns from the helper only, and the test body goes on.
        // That is why the tests check the items they look up before they use them.
        ASSERT_TRUE(view.load("ReadVoiceToolbar.qml", {{"model", QVariant::fromValue<QObject*>(&toolbar())}},
                              QSize(width, 40)));
        settleAll();
    }
    void loadInto(const char* file)
    {
        ASSERT_TRUE(
            view.load(QString::fromLatin1(file), {{"model", QVariant::fromValue<QObject*>(&toolbar())}}));
        settleAll();
    }
    // Work run by the executor can change what the views bind to, and settling the views can post
    // new work, so the two alternate. Three rounds are a fixed limit: a longer chain of steps
    // would still be under way on return.
    void settleAll()
    {
        for (int i = 0; i < 3; ++i) {
            executor.runUntilIdle();
            view.settle();
        }
    }
    QString text(const char* name)
    {
        QQuickItem* item = view.item(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    // As a member of the derived class it is destroyed before the members of ToolbarTest, so the
    // QML tree goes before what the base fixture holds.
    vz::testing::ViewFixture view;
};

TEST_F(ToolbarViewTest, TheRowCentresItsButtonsAndTheVoiceButtonOpensThePicker)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("af_sarah"));
    loadRow();
    QQuickItem* favorites = view.item("readVoiceToolbarFavoritesButton");
    QQuickItem* gear = view.item("readVoiceToolbarEngineSetupButton");
    QQuickItem* voice = view.item("readVoiceToolbarVoiceButton");
    ASSERT_TRUE(favorites && gear && voice);
    EXPECT_EQ(text("readVoiceToolbarFavoritesLabel"), "⚡ Favorites");
    EXPECT_FALSE(gear->isVisible());
    // At 820 there is room to spare and the button stands at 460, the same figure the narrow row
    // test uses as its upper limit.
    EXPECT_EQ(voice->width(), 460);
    QQuickItem* buttons = view.item("readVoiceToolbarButtons");
    // The middle of the 820 wide row is 410. One pixel of tolerance allows for rounding when the
    // group's width is odd.
    EXPECT_NEAR(buttons->x() + buttons->width() / 2, 410, 1);
    EXPECT_EQ(text("voiceConfigurationVoiceName"), "Sarah");
    EXPECT_EQ(text("voiceConfigurationEngineName"), "Kokoro");
    EXPECT_EQ(text("voiceConfigurationLanguageBadge"), "US");
    EXPECT_EQ(text("voiceConfigurationRating"), "○");
    EXPECT_EQ(text("voiceConfigurationSpeed"), "1.0x");
    // Full opacity is the unlocked look; the locked row test expects 0.55 for the same button.
    EXPECT_DOUBLE_EQ(voice->opacity(), 1);

    view.click(voice);
    EXPECT_TRUE(presenter->isPresented());
    // The picker is closed before the next click, so the favourites are opened from a row with
    // nothing else presented. The count of 1 shows that the dismissal was reported once.
    presenter->dismiss(true);
    EXPECT_EQ(pickerDismissals, 1);

    view.click(favorites);
    EXPECT_TRUE(toolbar().isFavoritesMenuPresented());
    EXPECT_TRUE(windows->isShown(Popover::favorites));
    // Placed under the favourites button itself.
    EXPECT_EQ(windows->anchors[Popover::favorites].width(), favorites->width());
}

// While the built-in test model speaks, the voice button names what speaks as the tray's popover does,
// not the selected voice and its engine.
TEST_F(ToolbarViewTest, WithTheTestModelTheVoiceButtonNamesItAsThePopoverDoes)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("af_sarah"));
    loadRow();
    // Establishes the starting label, so the later change is known to come from the switch and not
    // from the load.
    ASSERT_EQ(text("voiceConfigurationEngineName"), "Kokoro");
    // The flag changes while the row is already loaded, so the label has to follow by its
    // bindings; nothing is reloaded here.
    state().engines().setSpeaksWithTestModel(true);
    settleAll();
    // The label is compared with the shared naming functions first and with literal text
    // afterwards. The first pair catches a button that words it differently from those functions,
    // the second a change in the functions themselves.
    EXPECT_EQ(text("voiceConfigurationVoiceName"), VoiceSelection::speakingVoiceName(state()));
    EXPECT_EQ(text("voiceConfigurationEngineName"), VoiceSelection::speakingEngineName(state()));
    EXPECT_EQ(text("voiceConfigurationVoiceName"), "Test tones");
    EXPECT_EQ(text("voiceConfigurationEngineName"), "Kokoro voice not installed");
    // The selection was never touched, so Sarah and Kokoro must come back without selecting the
    // voice again.
    state().engines().setSpeaksWithTestModel(false);
    settleAll();
    EXPECT_EQ(text("voiceConfigurationVoiceName"), "Sarah");
    EXPECT_EQ(text("voiceConfigurationEngineName"), "Kokoro");
}

TEST_F(ToolbarViewTest, LockedButtonsAreDimmedAndTheGearShowsForAnInstalledEngine)
{
    selectInstalledEngine();
    // Playback has to be running before the row is loaded, as it is what locks the voice and
    // favourites buttons.
    playTimeline(false);
    loadRow();
    EXPECT_TRUE(view.item("readVoiceToolbarEngineSetupButton")->isVisible());
    EXPECT_DOUBLE_EQ(view.item("readVoiceToolbarVoiceButton")->opacity(), 0.55);
    EXPECT_DOUBLE_EQ(view.item("readVoiceToolbarFavoritesButton")->opacity(), 0.55);
    // The gear is not part of the lock: it keeps full opacity and, further down, still opens its
    // popover during playback.
    EXPECT_DOUBLE_EQ(view.item("readVoiceToolbarEngineSetupButton")->opacity(), 1);
    // A dimmed button still takes the click. It answers with the notice, so disabling the item
    // outright would break this.
    view.click(view.item("readVoiceToolbarVoiceButton"));
    EXPECT_EQ(windows->notices, QStringList{"Pause or stop playback to change voices or engines."});
    view.click(view.item("readVoiceToolbarEngineSetupButton"));
    EXPECT_TRUE(windows->isShown(Popover::engineSetup));
}

// In a narrow row (the large view in a tile) the voice button takes the room there is: the names give up
// width, then Favorites keeps only its symbol, and the badge, rating and speed stay whole; nothing runs past
// the row's end (over the Panels button beside it).
TEST_F(ToolbarViewTest, ANarrowButtonShortensTheNamesButNeverTheBadgeRatingOrSpeed)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("bf_emma"));
    // The test goes on only if the call returns a false value. The name is long enough to want
    // more room than even the 460 wide button has, so shortening can be checked at 820 as well.
    ASSERT_FALSE(VoiceSelection::saveVoicePreviewSpokenName(
        state(), QStringLiteral("Emma With A Very Long Spoken Name That Goes On And On"),
        option(QStringLiteral("bf_emma"))));
    struct Row {
        int width;
        // Whether the Favorites label keeps its word at this width: still so at 400, no longer at
        // 330.
        bool fullFavorites;
    };
    for (const Row row : {Row{820, true}, Row{400, true}, Row{330, false}}) {
        SCOPED_TRACE(row.width);
        loadRow(row.width);
        QQuickItem* voice = view.item("readVoiceToolbarVoiceButton");
        QQuickItem* buttons = view.item("readVoiceToolbarButtons");
        ASSERT_TRUE(voice && buttons);
        EXPECT_LE(voice->width(), 460);
        // The right edge is taken in the root's coordinates, since the group's own x says nothing
        // about the row's end. Half a pixel is allowed for rounding, so the 330 row accepts up to
        // 330.5.
        EXPECT_LE(buttons->mapRectToItem(view.root, QRectF(0, 0, buttons->width(), 1)).right(),
                  row.width + 0.5);
        // Compares two truth values, so the 330 row fails if the full label is still there, just
        // as the wider rows fail if it is gone.
        EXPECT_EQ(text("readVoiceToolbarFavoritesLabel") == QStringLiteral("⚡ Favorites"), row.fullFavorites);
        QQuickItem* name = view.item("voiceConfigurationVoiceName");
        // The implicit width is what the whole text would need; a smaller actual width means the
        // name was cut.
        EXPECT_LT(name->width(), name->property("implicitWidth").toReal());
        for (const char* kept :
             {"voiceConfigurationLanguageBadge", "voiceConfigurationRating", "voiceConfigurationSpeed"}) {
            QQuickItem* item = view.item(kept);
            EXPECT_GE(item->width(), item->property("implicitWidth").toReal()) << kept;
            // Full width alone would not show an item pushed over the button's edge, so its
            // rectangle is mapped into the button and the right side checked too.
            const QRectF inButton = item->mapRectToItem(voice, QRectF(0, 0, item->width(), item->height()));
            EXPECT_LE(inButton.right(), voice->width()) << kept;
        }
        // The name must be cut and not wrapped onto a second line.
        EXPECT_EQ(name->property("lineCount").toInt(), 1);
        // The old tree goes before the next width is loaded, so lookups by name cannot find items
        // of the previous row. The pointer is cleared before the delete runs, which leaves nothing
        // dangling in the fixture.
        delete std::exchange(view.root, nullptr);
    }
}

TEST_F(ToolbarViewTest, TheSetupPopoverStatesTheNeedAndInstalls)
{
    selectInstalledEngine();
    loadInto("EngineSetupPopover.qml");
    EXPECT_EQ(view.root->width(), 300);
    EXPECT_EQ(text("engineSetupStatusTitle"), "Setup needed");
    EXPECT_EQ(view.item("engineSetupStatusSymbol")->property("name").toString(), "arrow.down.circle");
    EXPECT_EQ(text("engineSetupMessage"), "Install the selected engine before starting playback.");
    EXPECT_EQ(text("readNowThemedActionTitle"), "Install Test Engine");
    view.click(view.item("readNowThemedAction.0"));
    settleAll();
    // Comparing the whole list shows that one click started exactly one install, and for the
    // selected engine.
    EXPECT_EQ(speech->installs, QStringList{installedEngineID});
    EXPECT_EQ(state().engines().backendSetupFeedback()->state, BackendSetupFeedbackState::ready);
    EXPECT_EQ(text("readNowThemedActionTitle"), "Install Test Engine");
}

TEST_F(ToolbarViewTest, TheSheetHasNoDoneWhileInstallingAndReturnClosesItAfterwards)
{
    selectInstalledEngine();
    // The feedback is set before the load, so the sheet starts out in its installing state.
    state().engines().setBackendSetupFeedback(BackendSetupFeedback{
        QStringLiteral("Test Engine"), BackendSetupFeedbackState::installing, QStringLiteral("Setting up.")});
    loadInto("BackendSetupFeedbackSheet.qml");
    EXPECT_EQ(view.root->width(), 430);
    EXPECT_EQ(text("backendSetupFeedbackTitle"), "Installing Test Engine…");
    EXPECT_TRUE(view.item("backendSetupFeedbackProgress")->isVisible());
    EXPECT_FALSE(view.item("backendSetupFeedbackDone")->isVisible());
    // Neither key may dismiss the sheet while the install runs; the feedback still being there is
    // the proof.
    QTest::keyClick(view.window.get(), Qt::Key_Escape);
    QTest::keyClick(view.window.get(), Qt::Key_Return);
    settleAll();
    EXPECT_TRUE(state().engines().backendSetupFeedback().has_value());

    // The same loaded sheet moves from installing to failed, which checks that title, message and
    // Done follow the state.
    state().engines().setBackendSetupFeedback(BackendSetupFeedback{
        QStringLiteral("Test Engine"), BackendSetupFeedbackState::failed, QStringLiteral("It broke.")});
    settleAll();
    EXPECT_EQ(text("backendSetupFeedbackTitle"), "Test Engine Setup Failed");
    EXPECT_EQ(text("backendSetupFeedbackMessage"), "It broke.");
    EXPECT_TRUE(view.item("backendSetupFeedbackDone")->isVisible());
    QTest::keyClick(view.window.get(), Qt::Key_Return);
    settleAll();
    EXPECT_FALSE(state().engines().backendSetupFeedback().has_value());
    // With the feedback gone the sheet still has to draw, so it falls back to a neutral title and
    // hides Done.
    EXPECT_EQ(text("backendSetupFeedbackTitle"), "Engine Setup");
    EXPECT_FALSE(view.item("backendSetupFeedbackDone")->isVisible());
}

} // namespace
} // namespace vz::test
