// The voice toolbar in the large view's title row as the player draws it, and the windows it opens, on
// the private X server of this program: pictures of the row normal and locked (with the lock notice), of
// the favourites popover and editor, and of the engine setup popover and sheet for a test catalogue's
// engine, for a person to look at.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-chrome/HugeReadingPanelsPopoverWindow.h"
#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarQtWindows.h"
#include "Vevozozu/voice-picker/tests/ToolbarFixture.h"
#include "Vevozozu/voices/favorites/LightningFavoritesPopoverWindow.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/ForeignX11Window.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/desktop-testing/XTestKeyboard.h"

#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace vz::test {
namespace {

// Shows the large view on a real X server with the toolbar in its title row, and works the popups
// with mouse and keyboard input. SetUp creates the picker's window and the toolbar's windows,
// showLargeView builds the models over them and loads the player's QML, and the tests then click,
// wait and save pictures. The assertions cover which windows open and close and what the model,
// session and state say afterwards; the look itself is left to the pictures. State that a picture
// should show is set before the large view is loaded.
class ToolbarWindowTest : public ToolbarTest {
public:
    void SetUp() override
    {
        // Skipping here leaves out the test body, but TearDown still runs, so it has to cope with
        // a view that was never loaded.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        // Saving an image does not create missing folders, so the folder has to exist before the
        // first picture.
        QDir().mkpath(vz::test::treePath(VOICE_PICKER_SCREENSHOT_DIR));
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");
        installVoicePickerViews(view.engine);
        // The presenter takes ownership, so the plain pointer is taken beforehand. It is good only
        // as long as the presenter keeps this window.
        auto pickerWindow = std::make_unique<UnifiedVoicePickerQtWindow>(view.engine, voicePreviews());
        picker = pickerWindow.get();
        presenter->useWindowing(std::move(pickerWindow));
        qtWindows = std::make_shared<ReadVoiceToolbarQtWindows>(view.engine, voicePreviews());
    }
    // The picker is dismissed first, while the engine and the large view's window still exist. The
    // QML tree is deleted by hand because the models it binds to are declared after the view and
    // so are destroyed before it; left to the destructors, the tree would outlive them. Clearing
    // the root keeps the fixture from deleting it again.
    void TearDown() override
    {
        presenter->dismiss(false);
        delete view.root;
        view.root = nullptr;
        view.window.reset();
    }
    // The large view with the toolbar in its title row, in the theme for both the player and the state.
    void showLargeView(ReadNowBarTheme theme)
    {
        // The theme goes into the app state here and into the player's presentation below, so that
        // toolbar and player agree in the pictures.
        state().look().setReadNowOverlayBarTheme(theme);
        ReadNowOverlayPresentationState presentation = vz::testing::playingState(theme);
        presentation.presentation = ReadNowOverlayIdlePresentation::hugeReading;
        presentation.readNowOverlayCurrentSourceTitle = QStringLiteral("The Fox Article");
        presentation.readNowOverlayCurrentElapsedText = QStringLiteral("0:40");
        presentation.readNowOverlayCurrentRemainingLabelText = QStringLiteral("-1:24");
        view.model.setState(presentation);
        // The last callback asks the session for the focus. The first test counts these requests
        // after the picker has been dismissed.
        model = std::make_unique<ReadVoiceToolbarModel>(
            state(), ReadVoiceToolbarLayout::hugeReading, qtWindows,
            state().services().unifiedVoicePickerPresenter, state().services().ttsService,
            std::function<void()>(), [this] { session.requestFocus(); });
        chrome = std::make_unique<ReadNowOverlayViewModel>(view.model, &session, true);
        panelsPopover = std::make_unique<HugeReadingPanelsPopoverWindow>(view.engine, view.model, nullptr);
        panels = std::make_unique<HugeReadingPanelsControlModel>(session, panelsPopover.get());
        // The toolbar is handed over as a source and its properties, for the large view to create.
        // The address is written out in full because the module root points at the player chrome's
        // QML, not the voice picker's.
        const QVariantMap toolbarView{
            {"source", QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/ReadVoiceToolbar.qml"))},
            {"properties", QVariantMap{{"model", QVariant::fromValue<QObject*>(model.get())}}}};
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowOverlayView.qml"),
                              {{"chrome", QVariant::fromValue<QObject*>(chrome.get())},
                               {"panels", QVariant::fromValue<QObject*>(panels.get())},
                               {"titleBarHeight", 28},
                               {"voiceToolbar", toolbarView}},
                              QSize(980, 620)));
        view.window->setColor(QColor(0x5a, 0x60, 0x68));
        // With its size of 980 by 620 the window covers x 200 to 1180 and y 80 to 700. The clicks
        // on the desktop and the other program's window further down rely on the space beyond
        // that.
        view.window->setPosition(200, 80);
        settle();
    }
    // Showing, moving and focusing windows goes through the X server and takes real time, so
    // running the executor alone is not enough. It runs again at the end because the events
    // handled in between may have posted work.
    void settle(int ms = 250)
    {
        executor.runUntilIdle();
        QTest::qWait(ms);
        QCoreApplication::processEvents();
        executor.runUntilIdle();
    }
    // The window's top down to the bottom of the toolbar row.
    void shootTitleRow(const char* name)
    {
        QQuickItem* row = view.item("readNowHugeReadingToolbarRow");
        ASSERT_TRUE(row);
        // Eight pixels of margin are added in scene units. The grabbed image counts device pixels,
        // hence the scaling below: a row ending at 60 gives 68, which is 136 image lines at a
        // ratio of 2.
        const qreal bottom = row->mapToScene(QPointF(0, row->height())).y() + 8;
        const QImage image = view.grab();
        EXPECT_TRUE(
            image.copy(0, 0, image.width(), int(bottom * image.devicePixelRatio()))
                .save(vz::test::treePath(VOICE_PICKER_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
    }
    // Takes any window, including none: a popup that did not open fails here rather than at the
    // grab. The wait for exposure comes first because a window not yet drawn has no picture to
    // give.
    void shoot(QQuickWindow* shown, const char* name)
    {
        ASSERT_TRUE(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        settle();
        EXPECT_TRUE(shown->grabWindow().save(
            vz::test::treePath(VOICE_PICKER_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
    }
    // The click goes to the item's own window, since popover and editor items do not live in the
    // large view's window. The target is the item's centre in that window's scene.
    void click(QQuickItem* item)
    {
        ASSERT_TRUE(item);
        QTest::mouseClick(item->window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        settle(100);
    }
    QQuickItem* in(QQuickItem* from, const QString& name) { return vz::testing::findItem(from, name); }
    // Fills the favourites with rows in different states for the pictures: Emma is super-starred
    // and has a ready clip, Dora is being generated and Sarah is plain. The fourth entry belongs
    // to another engine.
    void favour()
    {
        QList<LightningVoiceFavorite> list;
        for (const char* voice : {"af_sarah", "bf_emma", "ef_dora"})
            list.append(
                {kokoroID, QString::fromLatin1(voice), QStringLiteral("Kokoro"), QString::fromLatin1(voice)});
        list.append({QStringLiteral("gone_engine"), QStringLiteral("old_voice"),
                     QStringLiteral("Gone Engine"), QStringLiteral("Old Voice")});
        state().voices().setLightningVoiceFavorites(list);
        VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::superStarred, QStringLiteral("bf_emma"));
        state().voices().voicePreviewBrowser()->setGeneratingVoiceID(
            engineVoiceKey(kokoroID, QStringLiteral("ef_dora")));
        // Voices other than Emma get a default state, so only her clip counts as ready.
        previewClipState = [](const BackendVoiceOption& voice) {
            if (voice.id == QStringLiteral("bf_emma"))
                return VoicePreviewCacheState{VoicePreviewCacheState::Kind::ready,
                                              VoicePreviewCacheEntry{QStringLiteral("/c/e.wav"), {}}};
            return VoicePreviewCacheState{};
        };
    }

    vz::testing::ViewFixture view;
    HugeReadingSession session;
    // Not owned; the presenter holds the window.
    UnifiedVoicePickerQtWindow* picker = nullptr;
    // Shared with the toolbar model, while the tests reach the real windows through it.
    std::shared_ptr<ReadVoiceToolbarQtWindows> qtWindows;
    // This and the members after it are destroyed before the view, which is why TearDown removes
    // the QML tree itself.
    std::unique_ptr<ReadVoiceToolbarModel> model;
    std::unique_ptr<ReadNowOverlayViewModel> chrome;
    std::unique_ptr<HugeReadingPanelsPopoverWindow> panelsPopover;
    std::unique_ptr<HugeReadingPanelsControlModel> panels;
};

TEST_F(ToolbarWindowTest, TheTitleRowOpensThePickerAndThroughTheFavouritesTheEditor)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("bf_emma"));
    favour();
    showLargeView(ReadNowBarTheme::hearth);
    QQuickItem* voice = view.item("readVoiceToolbarVoiceButton");
    ASSERT_TRUE(voice && voice->isVisible());
    EXPECT_FALSE(view.item("readVoiceToolbarEngineSetupButton")->isVisible());
    shootTitleRow("voice-toolbar-title-row");

    click(voice);
    ASSERT_TRUE(picker->popup().isShown());
    // The picker must open below the button: its top may not lie above the button's lower edge,
    // give or take one pixel of rounding.
    EXPECT_GE(picker->popup().window()->y(), voice->mapToGlobal(QPointF(0, voice->height())).y() - 1);
    presenter->dismiss(true);
    EXPECT_EQ(session.focusRequest(), 1) << "the reading text gets the focus back";

    click(view.item("readVoiceToolbarFavoritesButton"));
    QQuickWindow* popover = qtWindows->favorites().window();
    ASSERT_TRUE(popover && QTest::qWaitForWindowExposed(popover));
    shoot(popover, "voice-toolbar-favorites");
    click(in(qtWindows->favorites().contentItem(), QStringLiteral("lightningFavoritesEditFavorites")));
    settle();
    // Choosing to edit has to close the menu as well as open the editor, so both flags are
    // checked.
    EXPECT_FALSE(model->isFavoritesMenuPresented());
    ASSERT_TRUE(model->isLightningFavoritesEditorPresented());
    QQuickWindow* editor = qtWindows->editor().window();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->width(), 560 + 28);
    shoot(editor, "favorites-editor");

    // Its close button ends it.
    click(in(qtWindows->editor().contentItem(), QStringLiteral("lightningFavoritesEditorClose")));
    settle();
    // The model and the window are checked separately, as a hidden window with the flag still set
    // would leave the model believing the editor is open.
    EXPECT_FALSE(model->isLightningFavoritesEditorPresented());
    EXPECT_FALSE(qtWindows->editor().isShown());
}

TEST_F(ToolbarWindowTest, WhileAReadPlaysTheRowIsLockedAndSaysWhy)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("af_sarah"));
    playTimeline(false);
    showLargeView(ReadNowBarTheme::minimalBlack);
    shootTitleRow("voice-toolbar-title-row-locked");
    click(view.item("readVoiceToolbarVoiceButton"));
    // The click on the locked button must bring up the notice in place of the picker.
    EXPECT_FALSE(picker->popup().isShown());
    QQuickWindow* notice = qtWindows->lockNotice().popup().window();
    ASSERT_TRUE(notice);
    shoot(notice, "voice-toolbar-lock-notice");
}

// Every transient window the large view's title row opens goes away as a desktop user expects: on Escape,
// on a click on the desktop beside it or in the large view it belongs to, and when another program takes
// the keyboard. Each tells its owner once; meanwhile it belongs to the large view, not above every window.
TEST_F(ToolbarWindowTest, EveryPopupClosesOnEscapeAClickOutsideAndAnotherProgramTakingTheKeyboard)
{
    selectInstalledEngine();
    VoiceSelection::selectVoice(state(), QStringLiteral("bf_emma"));
    favour();
    showLargeView(ReadNowBarTheme::macLight);
    QQuickWindow* owner = view.window.get();
    // These windows are built with the large view as their owner, unlike those from SetUp, so the
    // transient parent can be checked. The model made by showLargeView is still the one the
    // popovers show.
    ReadVoiceToolbarQtWindows windows(view.engine, voicePreviews(), owner);
    HugeReadingPanelsPopoverWindow panelsMenu(view.engine, view.model, owner);
    HugeReadingPanelsControlModel panelsControl(session, &panelsMenu);
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    // Input is injected at the server, so it reaches whatever window is really there or has the
    // focus. Events sent straight to a Qt window would not test a click outside it.
    vz::testing::XTestKeyboard input(display);
    ASSERT_TRUE(input.isConnected());
    // Global coordinates near the large view's top: with the window at 200, 80 the anchor starts
    // at 500, 110.
    const QRectF anchor(owner->x() + 300, owner->y() + 30, 24, 24);

    struct Popup {
        // Names the popup in failure messages and in its picture's file name.
        const char* name;
        // Counts its closes while `scope` lives.
        std::function<QQuickWindow*(int& closes, QObject& scope)> open;
    };
    const Popup popups[] = {
        {"lock notice",
         [&](int& closes, QObject& scope) {
             windows.showLockNotice(QStringLiteral("Pause or stop playback to change voices or engines."),
                                    anchor, QStringLiteral("macLight"));
             QQuickWindow* shown = windows.lockNotice().popup().window();
             if (shown)
                 QObject::connect(shown, &QWindow::visibleChanged, &scope, [&closes](bool visible) {
                     if (!visible)
                         ++closes;
                 });
             return shown;
         }},
        {"favourites",
         [&](int& closes, QObject& scope) {
             (void)scope;
             // The popover reports its end through the callback, so no connection and no scope are
             // needed.
             windows.showPopover(ReadVoiceToolbarWindowing::Popover::favorites, *model, anchor,
                                 [&closes] { ++closes; });
             return windows.favorites().window();
         }},
        {"engine setup",
         [&](int& closes, QObject& scope) {
             (void)scope;
             windows.showPopover(ReadVoiceToolbarWindowing::Popover::engineSetup, *model, anchor,
                                 [&closes] { ++closes; });
             return windows.engineSetup().window();
         }},
        {"side panels",
         [&](int& closes, QObject& scope) {
             // The signal also fires on opening, and the connection is made before the toggle, so
             // only a change to not presented is counted.
             QObject::connect(&panelsControl, &HugeReadingPanelsControlModel::isPresentedChanged, &scope,
                              [&closes, &panelsControl] {
                                  if (!panelsControl.isPresented())
                                      ++closes;
                              });
             // Toggling opens the menu only if it is closed, so each round depends on the one
             // before having closed it.
             panelsControl.toggle(anchor);
             return panelsMenu.window();
         }},
    };
    enum class Way { escape, clickOnTheDesktop, clickInTheLargeView, anotherProgram };
    // Lives outside the loops because the popovers' callbacks hold a reference to it and are not
    // bound to a round's scope.
    int closes = 0;
    for (const Popup& popup : popups) {
        for (Way way : {Way::escape, Way::clickOnTheDesktop, Way::clickInTheLargeView, Way::anotherProgram}) {
            SCOPED_TRACE(::testing::Message() << popup.name << ", way " << int(way));
            closes = 0;
            // Ends the round's signal connections when it goes. Without that the panels control,
            // which is shared by all rounds, would keep the old ones, and its fourth close would
            // count as 4.
            QObject scope;
            // Turns null if closing deletes the window, so the wait further down accepts either a
            // deleted or a hidden one.
            QPointer<QQuickWindow> shown = popup.open(closes, scope);
            ASSERT_TRUE(shown);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            EXPECT_EQ(shown->transientParent(), owner);
            EXPECT_FALSE(shown->flags().testFlag(Qt::WindowStaysOnTopHint));
            // The application must be active before the input is sent: in the last way the popup
            // has to notice that activity is lost, and the round before may have left the keyboard
            // with another window.
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 5000));
            settle(50);
            // One picture per popup is enough, so it is taken in the first way only. The whole
            // screen is grabbed to show the popup in its place, and spaces become dashes, as in
            // transient-lock-notice.png.
            if (way == Way::escape)
                EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                    vz::test::treePath(VOICE_PICKER_SCREENSHOT_DIR "/transient-%1.png")
                        .arg(QString::fromLatin1(popup.name).replace(u' ', u'-'))));
            // Declared outside the switch so that the other program's window stays up during the
            // wait and goes at the end of the round.
            std::unique_ptr<vz::testing::ForeignX11Window> other;
            switch (way) {
            case Way::escape:
                input.tap(9); // Escape on the server's own keymap
                break;
            case Way::clickOnTheDesktop:
                // Right of and below the large view, which ends at 1180, 700.
                input.click(1400, 880);
                break;
            case Way::clickInTheLargeView:
                // For a window at 200, 80 this is the point 690, 660, near the bottom and well
                // away from the popups at the top.
                input.click(owner->x() + owner->width() / 2, owner->y() + owner->height() - 40);
                break;
            case Way::anotherProgram:
                // Placed clear of the large view, so the popup must react to losing the keyboard
                // and not to being covered.
                other = std::make_unique<vz::testing::ForeignX11Window>(display, QRect(1300, 780, 120, 100),
                                                                        4242);
                other->takeInputFocus();
                break;
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 5000));
            settle(50);
            // The pause before this lets a late second report arrive: 0 means the owner was not
            // told, 2 that it was told twice.
            EXPECT_EQ(closes, 1);
        }
    }
}

TEST_F(ToolbarWindowTest, TheGearsPopoverAndTheSetupSheetForATestEngine)
{
    selectInstalledEngine();
    showLargeView(ReadNowBarTheme::macLight);
    QQuickItem* gear = view.item("readVoiceToolbarEngineSetupButton");
    ASSERT_TRUE(gear && gear->isVisible());
    shootTitleRow("voice-toolbar-title-row-engine-setup");
    click(gear);
    QQuickWindow* popover = qtWindows->engineSetup().window();
    shoot(popover, "engine-setup-popover");

    // Nothing is clicked to open the sheet; setting the feedback in the state has to bring it up.
    state().engines().setBackendSetupFeedback(BackendSetupFeedback{
        QStringLiteral("Test Engine"), BackendSetupFeedbackState::failed,
        QStringLiteral(
            "Test Engine install failed: Asset package source is missing required file `model.bin`.")});
    settle();
    QQuickWindow* sheet = qtWindows->sheet().window();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 430);
    shoot(sheet, "engine-setup-feedback");
    QTest::keyClick(sheet, Qt::Key_Return);
    settle();
    // Return must clear the feedback in the state and also hide the window that was showing it.
    EXPECT_FALSE(state().engines().backendSetupFeedback().has_value());
    EXPECT_FALSE(qtWindows->sheet().isShown());
}

} // namespace
} // namespace vz::test
