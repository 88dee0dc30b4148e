#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/menu-bar/detail/MenuBarActionFeedbackQueue.h"
#include "Vevozozu/menu-bar/tests/support/QuietMenuBarReadActions.h"
#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using A = MenuBarPopoverAction;

// One popover instance: shows where it is told and reports its close to the controller, as the Qt window
// does.
class FakePopover final : public MenuBarPopoverWindow {
public:
    FakePopover(MenuBarStatusItemController& c, int serial, int& gone)
        : controller(c), serial(serial), gone(gone)
    {
    }
    ~FakePopover() override { ++gone; }
    bool isShown() const override { return shown; }
    void showAt(const QPoint& topLeft) override
    {
        origin = topLeft;
        shown = true;
    }
    QSize contentSize() const override { return {580, 520}; }
    void close() override
    {
        shown = false;
        controller.popoverDidClose();
    }
    void refitToContent() override { ++refits; }
    QRect frame() const override { return {origin, contentSize()}; }

    MenuBarStatusItemController& controller;
    int serial;
    int& gone;
    bool shown = false;
    QPoint origin;
    int refits = 0;
};

// A desktop of one 1440 × 900 screen with a panel of 28 at the top, where "firefox" is frontmost.
class StatusItem : public ::testing::Test {
protected:
    // Screen capture allowed, as an X11 session always allows it.
    StatusItem()
    {
        state.permissions().setScreenRecordingPermissionState(ScreenRecordingPermissionState::granted);
        makeController();
    }

    // A native Wayland client reaches no other program's window.
    void makeController(bool reachesOtherProgramsWindows = true, bool reachesOnlyX11Programs = false,
                        std::function<std::optional<MenuBarFocusTarget>()> nativeBookSource = {})
    {
        controller.reset();
        MenuBarStatusItemController::Desktop desktop;
        desktop.reachesOtherProgramsWindows = reachesOtherProgramsWindows;
        desktop.nativeBookSource = std::move(nativeBookSource);
        desktop.reachesOnlyX11Programs = reachesOnlyX11Programs;
        desktop.makePopover =
            [this](MenuBarStatusItemController& c) -> std::unique_ptr<MenuBarPopoverWindow> {
            auto popover = std::make_unique<FakePopover>(c, ++made, popoversGone);
            return popover;
        };
        desktop.frontmostWindow = [this] { return frontmost; };
        desktop.activateWindow = [this](const MenuBarFocusTarget& t) {
            log.push_back("activate " + t.windowClass.toStdString());
        };
        desktop.isWindowActive = [](const MenuBarFocusTarget&) { return true; };
        desktop.pointer = [] { return QPoint(700, 400); };
        desktop.availableScreens = [] { return QList<QRect>{QRect(0, 28, 1440, 872)}; };
        desktop.quitApplication = [this] { log.push_back("quit"); };
        desktop.ownWindowClass = QStringLiteral("vevozozu");
        desktop.ownProcessIdentifier = 4242;
        controller = std::make_unique<MenuBarStatusItemController>(executor, std::move(desktop));

        MenuBarReadActions actions = test::quietMenuBarReadActions();
        actions.rememberSourceWindow = [this](AppState&, quint64 id) { rememberedWindows.push_back(id); };
        actions.readClipboard = [this](AppState&, ReadActionOrigin) { log.push_back("readClipboard"); };
        actions.startOCRCapture = [this](AppState&, ReadActionOrigin) { log.push_back("ocr"); };
        actions.readSelection = [this](AppState&, QString trigger, bool, ReadActionOrigin) -> Task<void> {
            log.push_back("readSelection " + trigger.toStdString() + " at " +
                          std::to_string(int(executor.uptime() * 1000)));
            co_return;
        };
        actions.cancelReadURL = [this](AppState&) {
            log.push_back("cancelReadURL");
            return cancelAccepted;
        };
        actions.requestScreenRecordingPermissionForBookReading = [this](AppState&) {
            return askForScreenCapture ? askForScreenCapture() : true;
        };
        actions.startBookReading = [this](AppState&, MenuBarBookReadingStart start) {
            log.push_back("book " + std::to_string(start.prompts.size()) + " " +
                          start.source.bundleIdentifier.value_or(QString()).toStdString());
        };
        controller->configure(
            state, [this] { log.push_back("settings"); }, std::move(actions),
            state.services().menuBarActionFeedbackPresenter);
    }

    FakePopover& popover() { return static_cast<FakePopover&>(*controller->popover()); }
    void open() { controller->togglePopover(tray); }

    static AppStateEnvironment presentingTo(AppStateEnvironment environment,
                                            std::shared_ptr<MenuBarActionFeedbackQueue> notices)
    {
        environment.services.menuBarActionFeedbackPresenter = std::move(notices);
        return environment;
    }

    ManualExecutor executor;
    std::shared_ptr<MenuBarActionFeedbackQueue> notices = std::make_shared<MenuBarActionFeedbackQueue>();
    AppState state{presentingTo(AppStateEnvironment::inMemory(executor), notices)};
    std::unique_ptr<MenuBarStatusItemController> controller;
    std::optional<MenuBarFocusTarget> frontmost = MenuBarFocusTarget{77, 901, QStringLiteral("firefox")};
    std::vector<std::string> log;
    std::vector<quint64> rememberedWindows;
    bool cancelAccepted = true;
    std::function<bool()> askForScreenCapture;
    int made = 0;
    int popoversGone = 0;
    const QRect tray{1300, 2, 24, 24};
};

TEST_F(StatusItem, OpensUnderTheTrayIconWithTheFrontmostWindowFrozenAndEveryCloseGivesANewGeneration)
{
    ASSERT_EQ(made, 1);
    controller->keyboardNavigation().setItems({{A::readClipboard, true}});
    controller->keyboardNavigation().setSelectedAction(A::readClipboard);
    open();
    EXPECT_TRUE(popover().shown);
    EXPECT_EQ(popover().frame(), QRect(1440 - 580, 30, 580, 520)); // centred on the icon, kept on the screen
    EXPECT_EQ(controller->focusHandoff().frozenTarget, frontmost);
    EXPECT_FALSE(controller->keyboardNavigation().selectedAction());

    const QUuid first = controller->popoverGeneration();
    frontmost = MenuBarFocusTarget{5, 6, QStringLiteral("other")};
    open(); // the icon again: closes only
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(popover().shown);
    EXPECT_NE(controller->popoverGeneration(), first);
    EXPECT_FALSE(controller->focusHandoff().frozenTarget);
    open();
    EXPECT_EQ(controller->focusHandoff().frozenTarget->windowClass, "other");
    // Each showing names its window once, for the selection read that may follow.
    EXPECT_EQ(rememberedWindows, (std::vector<quint64>{77, 5}));
}

TEST(PopoverPlacement, BelowATopIconAboveABottomOneAtThePointerWithoutOneAndAlwaysOnScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1440, 900), QRect(1440, 0, 1280, 1024)};
    const QSize size(580, 400);
    struct Case {
        const char* name;
        QRect tray;
        std::optional<QPoint> pointer;
        QRect expected;
    } cases[] = {
        {"top panel", QRect(600, 0, 24, 24), {}, QRect(322, 28, 580, 400)},
        {"neither tray geometry nor pointer", QRect(), std::nullopt, QRect(430, 250, 580, 400)},
        {"bottom panel", QRect(600, 876, 24, 24), {}, QRect(322, 872 - 400, 580, 400)},
        {"no geometry", QRect(), QPoint(100, 100), QRect(0, 105, 580, 400)},
        {"second screen's corner", QRect(2700, 1000, 20, 24), {}, QRect(2720 - 580, 996 - 400, 580, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuBarPopoverFrame(c.tray, c.pointer, size, screens), c.expected);
    }
}

TEST_F(StatusItem, PressesOutsideCloseAndOnTheIconAreSwallowedKeysFollowThePanels)
{
    open();
    EXPECT_FALSE(controller->handlePress(popover().frame().center()));
    EXPECT_TRUE(popover().shown);
    EXPECT_TRUE(controller->handlePress(tray.center()));
    EXPECT_FALSE(popover().shown);
    open(); // the icon's activation of that same click
    EXPECT_FALSE(popover().shown);

    open();
    EXPECT_FALSE(controller->handlePress(QPoint(10, 500)));
    EXPECT_FALSE(popover().shown);

    // The Read URL panel: typing passes on, Escape cancels the panel only.
    open();
    controller->dispatcher().dispatch(A::readURL);
    ASSERT_TRUE(controller->readURLState().isPresented());
    EXPECT_FALSE(controller->handleKey(Qt::Key_Space, {}));
    EXPECT_FALSE(controller->handleKey(Qt::Key_V, Qt::ControlModifier));
    EXPECT_TRUE(controller->handleKey(Qt::Key_Escape, {}));
    EXPECT_FALSE(controller->readURLState().isPresented());
    EXPECT_TRUE(popover().shown);

    // The book panel: Escape closes the popover, and with it the panel.
    controller->dispatcher().dispatch(A::bookReading);
    ASSERT_TRUE(controller->bookSetupState().isPresented());
    EXPECT_FALSE(controller->handleKey(Qt::Key_Down, {}));
    EXPECT_TRUE(controller->handleKey(Qt::Key_Escape, {}));
    EXPECT_FALSE(popover().shown);
    EXPECT_FALSE(controller->bookSetupState().isPresented());
}

TEST_F(StatusItem, ActionsAfterTheCloseRunOncePerShowingAndReadSelectionWaitsForTheHandBack)
{
    open();
    controller->keyboardNavigation().setItems({{A::ocrCapture, true}});
    controller->keyboardNavigation().setSelectedAction(A::ocrCapture);
    EXPECT_TRUE(controller->handleKey(Qt::Key_Return, {}));
    EXPECT_FALSE(controller->handleKey(Qt::Key_Return, {})); // the popover has gone: one capture
    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"ocr"}));
    EXPECT_FALSE(popover().shown);

    log.clear();
    open();
    controller->keyboardNavigation().setItems({{A::readSelection, true}});
    EXPECT_TRUE(controller->handleKey(Qt::Key_Down, {}));
    EXPECT_TRUE(controller->handleKey(Qt::Key_Return, {}));
    executor.advance(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"activate firefox", "readSelection Menu bar at 120"}));
}

TEST_F(StatusItem, WithoutTheKokoroWeightsTheVoiceSelectorShowsHowToInstallTheVoice)
{
    state.engines().setSpeaksWithTestModel(true);
    open();
    controller->dispatcher().dispatch(A::chooseVoiceConfiguration);
    executor.runUntilIdle();
    EXPECT_FALSE(popover().shown);
    ASSERT_TRUE(notices->onScreen());
    EXPECT_EQ(notices->onScreen()->title, QStringLiteral("Get the Kokoro Voice"));
    EXPECT_EQ(notices->onScreen()->message,
              EngineSetup::testModelNotice() + u' ' + EngineSetup::kokoroVoiceInstructions());
    EXPECT_FALSE(notices->onScreen()->message.contains(QStringLiteral("tools/")))
        << "no script of the source folder";
}

TEST_F(StatusItem, BookReadingStartsOnlyOnAnotherApplicationAndAsksForBothPages)
{
    frontmost = MenuBarFocusTarget{9, 4242, QStringLiteral("vevozozu")};
    open();
    controller->dispatcher().dispatch(A::bookReading);
    controller->startBookReading(BookReadingPageLayout::onePage, BookPageTurnKey::pageDown,
                                 BookReadingTextOrderMode::standard);
    EXPECT_EQ(state.status().captureStatus(),
              "Choose the Book / Document app before starting Book / Document Reading.");
    EXPECT_FALSE(popover().shown);
    EXPECT_TRUE(log.empty());

    frontmost = MenuBarFocusTarget{77, 901, QStringLiteral("okular")};
    open();
    controller->dispatcher().dispatch(A::bookReading);
    controller->startBookReading(BookReadingPageLayout::twoPages, BookPageTurnKey::downArrow,
                                 BookReadingTextOrderMode::standard);
    EXPECT_FALSE(popover().shown);
    EXPECT_FALSE(controller->bookSetupState().isPresented());
    EXPECT_EQ(log, (std::vector<std::string>{"book 2 okular"}));
}

// The permission alert runs its own event loop inside the row's handler: the popover has closed (the action
// closes it before asking), and the work posted then runs inside that loop. The closed popover, whose handler
// is still running, goes only once the action has returned; answered either way.
TEST_F(StatusItem, APopoverClosedByTheScreenCaptureAlertOutlivesTheActionThatShowedIt)
{
    state.permissions().setScreenRecordingPermissionState(ScreenRecordingPermissionState::notGranted);
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "access given" : "access refused");
        open();
        FakePopover* shown = &popover();
        const int goneBefore = popoversGone;
        int goneDuringAlert = -1;
        askForScreenCapture = [&] {
            if (shown->shown) // the alert's focus closes it, where the action did not first
                shown->close();
            executor.runUntilIdle();
            goneDuringAlert = popoversGone - goneBefore;
            return agreed;
        };
        controller->dispatcher().dispatch(A::bookReading);
        EXPECT_EQ(goneDuringAlert, 0) << "deleted inside its own handler";
        executor.runUntilIdle();
        EXPECT_EQ(popoversGone - goneBefore, 1) << "kept after the action returned";
        EXPECT_NE(controller->popover(), shown);
        controller->closeBookSetup();
    }
}

// Where the desktop shows no other program's window the refusal says why, instead of asking for a choice
// that cannot be made.
TEST_F(StatusItem, BookReadingWhereNoOtherProgramsWindowIsReachableSaysWhy)
{
    makeController(false);
    frontmost.reset();
    open();
    controller->dispatcher().dispatch(A::bookReading);
    controller->startBookReading(BookReadingPageLayout::onePage, BookPageTurnKey::pageDown,
                                 BookReadingTextOrderMode::standard);
    const QString message = state.status().captureStatus();
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Book / Document Reading is not available in this Wayland session")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("page turns"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Choose the Book / Document app")));
    ASSERT_TRUE(notices->onScreen());
    EXPECT_EQ(notices->onScreen()->message, message);
    EXPECT_FALSE(popover().shown);
    EXPECT_TRUE(log.empty());
}

// A native Wayland client on a compositor that lists its windows: the book's program is the window that was
// in front before this program's, whatever the X server says is in front; with none, or this program's
// own, the start asks for a choice.
TEST_F(StatusItem, BookReadingOnANativeWaylandDesktopReadsTheWindowInFrontBeforeOurs)
{
    const struct {
        const char* name;
        std::optional<MenuBarFocusTarget> before;
        std::optional<MenuBarFocusTarget> x11Front;
        std::vector<std::string> log;
    } cases[] = {
        {"a native window before ours",
         MenuBarFocusTarget{3, 3, QStringLiteral("org.kde.okular")},
         std::nullopt,
         {"book 1 org.kde.okular"}},
        {"the X server's front window is not taken",
         std::nullopt,
         MenuBarFocusTarget{77, 901, QStringLiteral("xterm")},
         {}},
        {"our own window", MenuBarFocusTarget{4, 4, QStringLiteral("vevozozu")}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        makeController(true, false, [&c] { return c.before; });
        frontmost = c.x11Front;
        open();
        controller->dispatcher().dispatch(A::bookReading);
        controller->startBookReading(BookReadingPageLayout::onePage, BookPageTurnKey::pageDown,
                                     BookReadingTextOrderMode::standard);
        EXPECT_EQ(log, c.log);
        if (c.log.empty())
            EXPECT_EQ(state.status().captureStatus(),
                      "Choose the Book / Document app before starting Book / Document Reading.");
    }
}

// An X11 client in a Wayland session that finds no X11 program in front: a Wayland program may be there,
// and the refusal says that only X11 programs can be read, instead of turning pages elsewhere.
TEST_F(StatusItem, BookReadingWithNoX11ProgramInFrontOfAWaylandSessionSaysOnlyX11ProgramsCanBeRead)
{
    const struct {
        const char* name;
        std::optional<MenuBarFocusTarget> front;
        bool x11Only;
        bool saysX11Only;
    } cases[] = {
        {"Wayland session, nothing of X11 in front", std::nullopt, true, true},
        {"Wayland session, this application in front",
         MenuBarFocusTarget{9, 4242, QStringLiteral("vevozozu")}, true, false},
        {"X11 session, nothing in front", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeController(true, c.x11Only);
        frontmost = c.front;
        open();
        controller->dispatcher().dispatch(A::bookReading);
        controller->startBookReading(BookReadingPageLayout::onePage, BookPageTurnKey::pageDown,
                                     BookReadingTextOrderMode::standard);
        const QString message = state.status().captureStatus();
        // There is no control to choose with: the refusal says which window to bring forward, and that
        // the native mode reads Wayland programs.
        EXPECT_EQ(message.startsWith(QStringLiteral("Choose the Book / Document app")), !c.saysX11Only)
            << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("not in Wayland apps")), c.saysX11Only)
            << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("default native mode), which reads Wayland apps")),
                  c.saysX11Only)
            << message.toStdString();
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(StatusItem, ReadURLRefusesWhatIsNotAnHttpsAddressAndKeepsThePanelWithTheMessage)
{
    struct Case {
        const char* name;
        QString address;
        ReadURLArticleFailure failure;
    } cases[] = {
        {"file", QStringLiteral("file:///etc/passwd"), ReadURLArticleFailure::invalidURL},
        {"javascript", QStringLiteral("javascript:alert(1)"), ReadURLArticleFailure::invalidURL},
        {"no scheme", QStringLiteral("example.com/article"), ReadURLArticleFailure::invalidURL},
        {"10 kB of text", QString(10240, QLatin1Char('a')), ReadURLArticleFailure::invalidURL},
        {"http", QStringLiteral("http://example.com/a"), ReadURLArticleFailure::insecureURL},
        {"credentials", QStringLiteral("https://user:secret@example.com/a"),
         ReadURLArticleFailure::credentialsInURL},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->dispatcher().dispatch(A::readURL);
        EXPECT_EQ(state.status().readURLFeedback(), ReadURLFeedback::idle());
        controller->readURLState().setAddress(c.address);
        controller->submitReadURL(c.address);
        executor.runUntilIdle();
        EXPECT_EQ(state.status().readURLFeedback(), ReadURLFeedback::failure(c.failure));
        EXPECT_TRUE(controller->readURLState().isPresented());
        EXPECT_TRUE(popover().shown);
    }
    // Closing the popover with the panel shown stops the request and hides the panel.
    controller->closePopover();
    EXPECT_EQ(log, (std::vector<std::string>{"cancelReadURL"}));
    EXPECT_FALSE(controller->readURLState().isPresented());
}

TEST_F(StatusItem, ACancelThatComesTooLateKeepsTheReadURLPanel)
{
    open();
    controller->dispatcher().dispatch(A::readURL);
    cancelAccepted = false;
    EXPECT_TRUE(controller->handleKey(Qt::Key_Escape, {}));
    EXPECT_TRUE(controller->readURLState().isPresented());
}

} // namespace
} // namespace vz
