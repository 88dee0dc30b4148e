// The shared message panel as the application makes it, on a private X server of 1440x900: a tool
// window that stays on top, takes no focus and shows on every desktop, placed on the screen; pictures of
// the chooser, its help and an action notice for a person to look at.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"
#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-chrome/ReadNowSharedMessagePanelQtWindow.h"
#include "Vevozozu/player-chrome/tests/ChromeFixture.h"
#include "Vevozozu/player-chrome/tests/ScreenShots.h"
#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/windowing/WindowDesktopHints.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::testing;

namespace {

// Drives the presenter of a playback conflict application over an in-memory AppState and inspects
// the real window it puts on the X server. SetUp builds the state, installs the QML views in the
// shared engine and attaches the application; the tests then set state, call presenter() and read
// the result through panel(). Pictures come in two kinds, one rendered by Qt itself and one taken
// from the screen. The popover test at the end leaves the application aside and hosts its own QML
// in its own engine and window. The main function starts the X server before any test creates the
// GUI application.
class PanelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        // The skip returns from SetUp before state and application exist. GoogleTest then leaves
        // out the test body, which is why the bodies can dereference both without a check. The GUI
        // application has to exist first, because platformName() has its real value only after
        // that.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        state = std::make_unique<AppState>(AppStateEnvironment::inMemory(executor));
        installReadNowPlayerChromeViews(desktopViewEngine(), &desktopViewAppearance());
        // The callback counts the cues in the fixture, so a test can tell a first arrival from a
        // mere return of the panel. It captures this, which holds because the application is a
        // member and dies with the fixture.
        application = std::make_unique<ReadNowPlaybackConflictApplication>(
            desktopViewEngine(), desktopViewAppearance(), [this] { ++cues; });
        application->attach(*state, {}, {});
        // Saving an image does not create folders, so the folder has to be there before the first
        // picture. mkpath also succeeds when it exists already.
        QDir().mkpath(vz::test::treePath(CHROME_SCREENSHOT_DIR));
    }
    ReadNowSharedMessagePanelQtWindow* panel() const
    {
        // The presenter is asked on every call and nothing is cached, because hiding,
        // acknowledging or an outside close changes what it returns. A null panel stays null
        // through the cast, so tests can assert on the result before they use it.
        return static_cast<ReadNowSharedMessagePanelQtWindow*>(application->presenter()->panel());
    }
    void settle(int ms = 400)
    {
        // The event loop runs for the whole time, so animations, X events and queued calls make
        // progress, which a plain sleep would not allow. The extra pass afterwards handles what
        // was posted at the very end.
        QTest::qWait(ms);
        QCoreApplication::processEvents();
    }
    void shoot(QQuickWindow* window, const char* name)
    {
        // A failing ASSERT returns from this helper only; the calling test goes on with its next
        // line. The exposure wait comes before the grab so that the window is really up, and the
        // settling after it lets an arrival animation finish before the picture and before any
        // measuring the caller does next.
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle();
        const QString path = vz::test::treePath(CHROME_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
        // grabWindow renders the scene through Qt and does not read the screen, so this picture
        // cannot tell how the X server displays the window's corners. shootScreen covers that.
        EXPECT_TRUE(window->grabWindow().save(path)) << path.toStdString();
    }
    // An application window as the screen shows it without a compositing manager: square and opaque.
    void shootScreen(QQuickWindow* window, const char* name, int inset)
    {
        // There is no null check and no exposure wait here, so the tests call it after shoot on
        // the same window. The suffix keeps the two pictures apart: "action-notice" gives
        // action-notice.png there and action-notice-no-compositor.png here.
        expectSquareOpaqueCorners(
            shotOnScreen(
                window,
                vz::test::treePath(CHROME_SCREENSHOT_DIR "/%1-no-compositor.png").arg(QLatin1String(name))),
            inset);
    }

    // Members are destroyed from the last to the first: the application goes before the state it
    // is attached to, and the executor outlives the state that was built on it. Keep this order
    // when adding members.
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ReadNowPlaybackConflictApplication> application;
    int cues = 0;
};

TEST_F(PanelWindow, ChooserPanelIsAFloatingToolThatTakesNoFocus)
{
    state->conflicts().setPendingPlaybackConflictRequest(conflictRequest(QStringLiteral(
        "The quarterly report came in this morning and it needs a careful read before the meeting")));
    // These two reads give the chooser its list. They are taken away again further down, and the
    // difference in height is what the shrinking check measures.
    QList<PlaybackConflictReadPreview> added{
        {QUuid::createUuid(), QStringLiteral("An article about the northern lights")},
        {QUuid::createUuid(), QStringLiteral("Notes from Tuesday's planning call")}};
    state->conflicts().setAutomaticallyAddedPlaybackConflictReads(added);
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::ocean);
    application->presenter()->showConflictChooser(*state);
    // This has to be an ASSERT and not an EXPECT, because the lines below dereference the panel.
    ASSERT_TRUE(panel());
    QQuickWindow* window = panel()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const Qt::WindowFlags flags = window->flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->objectName(), "vevozozu.shared-message-panel");
    EXPECT_EQ(windowAcceptsInputFocus(*window), false);
    // Qt has no window flag for showing on every desktop, so the flags above cannot prove it. The
    // check reads _NET_WM_DESKTOP, the property that window managers on X11 consult, from the
    // window itself.
    EXPECT_EQ(windowCardinalProperty(*window, "_NET_WM_DESKTOP"), allDesktops);
    EXPECT_EQ(window->width(), 360);
    EXPECT_EQ(cues, 1);
    ASSERT_TRUE(panel()->contentItem());
    EXPECT_EQ(panel()->contentItem()->objectName(), "readNowPlaybackConflictView");
    // As high as its content: the Cancel button's bottom, then the 16 of padding, and nothing more.
    const auto expectFitted = [&] {
        // The button is looked up on each call, because the chooser is rendered again between the
        // two uses. With the button's bottom at y = 300 the window has to be between 314.5 and
        // 317.5 high, that is 316 give or take 1.5, so both a cut-off button and leftover space
        // below it fail.
        auto* cancel = panel()->contentItem()->findChild<QQuickItem*>(
            QStringLiteral("readNowPlaybackConflictCancelButton"));
        ASSERT_TRUE(cancel);
        // mapToScene includes any scale on the way up to the window. While the arrival animation
        // still scales the content, the bottom would come out at the wrong place, so this may run
        // only after shoot has waited.
        const double bottom = cancel->mapToScene(QPointF(0, cancel->height())).y();
        EXPECT_NEAR(window->height(), bottom + 16, 1.5);
        EXPECT_NEAR(panel()->contentItem()->height(), window->height(), 0.5);
    };
    shoot(window, "conflict-chooser");
    expectFitted(); // after the arrival's scale settled
    shootScreen(window, "conflict-chooser", 24);

    // The help opens in its own window above the button.
    auto* help =
        panel()->contentItem()->findChild<QQuickItem*>(QStringLiteral("readNowPlaybackConflictHelpButton"));
    ASSERT_TRUE(help);
    // The point is given in the button's own coordinates and mapped to the scene, since mouseClick
    // expects a position inside the window.
    const QPointF centre = help->mapToScene(QPointF(12, 12));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    settle(100);
    ASSERT_TRUE(panel()->helpWindow());
    // The help's geometry is in screen coordinates but centre is relative to the panel, so the
    // panel's top is added first. With the panel at 200 and the button's centre at 30, the help's
    // top has to be less than 230.
    EXPECT_LT(panel()->helpWindow()->geometry().top(), window->geometry().top() + int(centre.y()));
    shoot(panel()->helpWindow(), "conflict-chooser-help");
    shootScreen(panel()->helpWindow(), "conflict-chooser-help", 16);

    // A new rendering closes the help.
    application->presenter()->showConflictChooser(*state);
    EXPECT_FALSE(panel()->helpWindow());
    // Without reads added meanwhile the list goes, and the panel shrinks with it.
    const int withAdded = window->height();
    state->conflicts().setAutomaticallyAddedPlaybackConflictReads({});
    application->presenter()->showConflictChooser(*state);
    shoot(window, "conflict-chooser-nothing-added");
    EXPECT_LT(window->height(), withAdded);
    expectFitted();
    application->presenter()->hideConflictChooser();
    // No event loop runs between the two lines: hiding has to drop the panel during the call
    // itself.
    EXPECT_FALSE(panel());
}

// The chooser's help is a transient popup of the chooser: it belongs to the chooser's window (and floats
// on its level, as that floating panel does), and Escape or a click on the desktop beside it closes it.
TEST_F(PanelWindow, TheHelpClosesOnEscapeAndOnAClickOutside)
{
    state->conflicts().setPendingPlaybackConflictRequest(conflictRequest(QStringLiteral("A long read")));
    application->presenter()->showConflictChooser(*state);
    ASSERT_TRUE(panel());
    QQuickWindow* window = panel()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* button =
        panel()->contentItem()->findChild<QQuickItem*>(QStringLiteral("readNowPlaybackConflictHelpButton"));
    ASSERT_TRUE(button);
    // QTest hands its events straight to a Qt window and bypasses the X server. A click on the
    // bare desktop has no Qt window to be handed to, so the closing input goes through the server
    // as real input.
    vz::testing::XTestKeyboard input(QString::fromLocal8Bit(qgetenv("DISPLAY")));
    ASSERT_TRUE(input.isConnected());
    // Both rounds use the same chooser, so the second one also shows that the help can be opened
    // again after Escape has closed it.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "a click outside");
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(12, 12)).toPoint());
        // Existence alone is not enough: input sent before the help is exposed could arrive while
        // it is not yet on the screen. The null check comes first because the window may not have
        // been created at that moment.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return panel()->helpWindow() && panel()->helpWindow()->isExposed(); }));
        QQuickWindow* help = panel()->helpWindow();
        EXPECT_EQ(help->transientParent(), window);
        settle(100);
        // The click lands 20 pixels from the left edge and 20 above the bottom of the
        // 900-pixel-high screen, on the desktop beside both windows.
        if (escape)
            input.tap(9); // Escape on the server's own keymap
        else
            input.click(20, 880);
        // The panel is asked for its help window again on every poll. The pointer in help is not
        // used here, since closing may have deleted what it points to.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel()->helpWindow(); }, 5000));
    }
    application->presenter()->hideConflictChooser();
}

TEST_F(PanelWindow, AUserMoveIsRememberedAndAPanelClosedFromOutsideComesBackWithoutTheCue)
{
    // No pending request is set in this test; it relies on the chooser coming up all the same.
    application->presenter()->showConflictChooser(*state);
    // The window is about to be closed and may be deleted, and a QPointer turns null then instead
    // of dangling.
    QPointer<QQuickWindow> first = panel()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    first->setPosition(100, 120); // as a drag by the window system leaves it
    settle(150);
    ASSERT_TRUE(application->presenter()->userMovedFrame());
    EXPECT_EQ(application->presenter()->userMovedFrame()->x(), 100);

    // The close goes to the window and not to the presenter, so the presenter learns of it only as
    // an outside event. The wait that follows gives it the time to bring the panel back.
    first->close();
    settle(150);
    ASSERT_TRUE(panel());
    // Two outcomes are accepted: the old window is already deleted, or it still exists but the
    // panel has another one. Only the reuse of the closed window fails.
    EXPECT_TRUE(first.isNull() || first != panel()->window());
    EXPECT_TRUE(panel()->window()->isVisible());
    EXPECT_EQ(panel()->contentItem()->objectName(), "readNowPlaybackConflictView");
    // The new window has to open at the remembered x of 100 and not at a freshly computed place,
    // and the cue count stays at the 1 from the first showing.
    EXPECT_EQ(panel()->window()->position().x(), 100);
    EXPECT_EQ(cues, 1);
}

// A notice goes in through present() and not through the chooser, yet it comes up in the same kind
// of panel: the same width of 360 with a different content item. Acknowledging it has to remove
// the panel during the call, as no event loop runs before the last check.
TEST_F(PanelWindow, ActionNoticeScreenshot)
{
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::macLight);
    application->presenter()->present(
        {QStringLiteral("Book reading paused"),
         QStringLiteral("The book's window stopped changing, so reading was paused. "
                        "Open the book again and choose Resume to continue."),
         MenuBarActionFeedback::Kind::bookReadingSuspension});
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->contentItem()->objectName(), "readNowActionNoticeView");
    EXPECT_EQ(panel()->window()->width(), 360);
    shoot(panel()->window(), "action-notice");
    shootScreen(panel()->window(), "action-notice", 24);
    // OK closes it.
    application->presenter()->acknowledgeActiveFeedback();
    EXPECT_FALSE(panel());
}

// The notice that the speech service stopped and is being started again, in the player's notice panel.
TEST_F(PanelWindow, SpeechServiceExitNoticeScreenshot)
{
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::macLight);
    // Title and message are fetched from the application's own functions, so the picture follows
    // the wording if that changes.
    application->presenter()->present({ReadinessAndPermissions::engineServiceExitTitle(),
                                       ReadinessAndPermissions::engineServiceExitMessage(),
                                       MenuBarActionFeedback::Kind::readAction});
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->contentItem()->objectName(), "readNowActionNoticeView");
    shoot(panel()->window(), "speech-service-exit-notice");
    application->presenter()->acknowledgeActiveFeedback();
    EXPECT_FALSE(panel());
}

TEST_F(PanelWindow, ThemedPopoverWithAnActionListScreenshot)
{
    QQmlEngine engine;
    ReadNowSystemAppearance appearance;
    // Fixes the light look, so the picture does not depend on the system's setting.
    appearance.setDarkOverride(false);
    installReadNowPlayerChromeViews(engine, &appearance);
    QQmlComponent component(&engine);
    // The third action is there for its edge cases: it is disabled and has an empty image name,
    // while the other two leave isEnabled out and so use its default.
    component.setData(
        "import QtQuick\nimport Vevozozu.PlayerChrome\n"
        "ReadNowThemedPopoverChrome { id: chrome; theme: 'hearth'; cornerRadius: 10; width: 240; height: "
        "150\n"
        "  ReadNowPopoverWindowLevelBridge { }\n"
        "  ReadNowThemedPopoverDismissButton { x: 212; y: 4; themedPalette: chrome.themedPalette;"
        "    accessibilityLabel: 'Close'; help: 'Close' }\n"
        "  ReadNowThemedActionList { y: 26; width: 240; themedPalette: chrome.themedPalette; actions: ["
        "    { title: 'Play Now', systemImage: 'play.fill', action: function() {} },"
        "    { title: 'Add to Playlist', systemImage: 'list.bullet', action: function() {} },"
        "    { title: 'Remove from Favorites', systemImage: '', isEnabled: false, action: function() {} }] } "
        "}",
        QUrl(QStringLiteral("qrc:/screenshots/ThemedPopover.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    QQuickWindow window;
    // The stay-on-top flag is left out on purpose of this list. Only then does the check after the
    // picture prove that the level bridge inside the QML added it.
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window.setColor(Qt::transparent);
    window.resize(240, 150);
    auto* content = qobject_cast<QQuickItem*>(object.get());
    // This sets the visual parent only; the unique_ptr still owns the item.
    content->setParentItem(window.contentItem());
    window.show();
    shoot(&window, "themed-popover-action-list");
    // A popover without a parent window is lifted above the ordinary windows.
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    // The window is declared after the object and is therefore destroyed first. The item is taken
    // out while both exist, so the window does not go away with a foreign item in its scene.
    content->setParentItem(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The server is a local of main, so it lives until RUN_ALL_TESTS has returned. The last number
    // of the screen size is the colour depth.
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    // This has to come before the tests run: Qt chooses its platform and display when the GUI
    // application is created, and that happens in the first test that asks for it.
    display.exportToQt();
    return RUN_ALL_TESTS();
}
