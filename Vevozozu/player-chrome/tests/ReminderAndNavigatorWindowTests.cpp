// The "Player hidden" reminder as the application makes it, and the navigator row in a window, on the
// private X server of this executable: the reminder's window kind and place, its dismissal, a real Escape
// reaching a drag on the track of a panel without focus, and pictures of both for a person to look at.

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-chrome/ReadNowPlayerHiddenNoticeQtWindow.h"
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlaylistNavigatorInteractionView.h"
#include "Vevozozu/player-chrome/tests/ScreenShots.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/windowing/WindowDesktopHints.h"

#include "platform/core/tests/TreePaths.h"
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

// Puts two pieces of the player's chrome into real X windows: the reminder through its application
// presenter, and the navigator row in windows that the tests build themselves. The fixture holds
// no state; it checks for an X server, makes the picture folder and offers shoot, while engines,
// presenters and windows belong to the tests. Mouse input is handed to the windows directly by
// QTest, but the Escape that has to cancel a drag goes through the X server, because the way it
// reaches a window without focus is the point of that test.
class ChromeWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        // A skip in SetUp also keeps the test body from running, so on another platform no window
        // is created at all.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        QDir().mkpath(vz::test::treePath(CHROME_SCREENSHOT_DIR));
    }
    void shoot(QQuickWindow* window, const char* name)
    {
        // The ASSERTs end only this helper and not the test that called it. A caller that goes on
        // to use the window has to make its own check first, as the reminder test does.
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(400);
        const QString path = vz::test::treePath(CHROME_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window->grabWindow().save(path)) << path.toStdString();
    }
};

TEST_F(ChromeWindows, ReminderIsAFloatingToolCentredOnThePlayerThatGoesWhenDismissed)
{
    installReadNowPlayerChromeViews(desktopViewEngine(), &desktopViewAppearance());
    auto presenter = makeReadNowPlayerHiddenNoticeApplicationPresenter(desktopViewEngine());
    auto defaults = std::make_shared<InMemoryPreferenceStore>();
    // The player's frame in the bottom-left space of the 1440 x 900 screen.
    const QRectF player(500, 500, 420, 64);
    presenter->show(player, defaults, true);
    auto* panel = static_cast<ReadNowPlayerHiddenNoticeQtWindow*>(presenter->panel());
    ASSERT_TRUE(panel);
    // A QPointer, because the last check of this test is that the window has really been deleted,
    // which a plain pointer could not tell.
    QPointer<QQuickWindow> window = panel->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const Qt::WindowFlags flags = window->flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus)) << "a click gives it the keyboard, for Escape";
    EXPECT_EQ(window->title(), "Player hidden");
    EXPECT_EQ(window->objectName(), "vevozozu.player-hidden-notice");
    EXPECT_EQ(window->width(), 360);
    EXPECT_EQ(panel->contentItem()->property("announcement").toString(),
              "Player hidden. Closing the player pauses reading. Use the tray icon to resume or show the "
              "player again.");
    EXPECT_EQ(windowCardinalProperty(*window, "_NET_WM_DESKTOP"), allDesktops);
    // Centred on the player, converted to Qt's top-left space.
    const QRectF qtPlayer = readNowFlippedRect(player, readNowOverlayQtFlipHeight());
    // QRect keeps whole pixels and its centre is half a pixel or more low for even sizes: a window
    // 360 wide at x = 530 covers 530 to 889 and reports 709, not 710. The tolerance of 1 allows
    // for that.
    EXPECT_NEAR(window->geometry().center().x(), qtPlayer.center().x(), 1);
    EXPECT_NEAR(window->geometry().center().y(), qtPlayer.center().y(), 1);
    shoot(window, "player-hidden-reminder");
    // As the screen shows it without a compositing manager: square and opaque.
    expectSquareOpaqueCorners(
        shotOnScreen(window,
                     vz::test::treePath(CHROME_SCREENSHOT_DIR "/player-hidden-reminder-no-compositor.png")),
        24);

    QTest::mouseClick(window, Qt::LeftButton, {},
                      panel->contentItem()
                          ->findChild<QQuickItem*>(QStringLiteral("readNowPlayerHiddenNoticeDismiss"))
                          ->mapToScene(QPointF(12, 12))
                          .toPoint());
    // The presenter has to let go of the panel during the click itself; the window may live a
    // little longer, until its deferred deletion is handled.
    EXPECT_FALSE(presenter->panel());
    QTest::qWait(50);
    // deleteLater only posts an event, and plain event processing does not always deliver that
    // kind outside a running event loop. It is sent explicitly so that the check on the QPointer
    // does not depend on chance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The compact player's kind of window takes no focus: a real Escape on the X server reaches the track
// only because it holds the keyboard while the press lasts.
TEST_F(ChromeWindows, EscapeOnTheXServerCancelsADragInAPanelWithoutFocus)
{
    vz::testing::XTestKeyboard keyboard(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(keyboard.isConnected());
    ReadNowSystemAppearance appearance;
    QQmlEngine engine;
    installReadNowPlayerChromeViews(engine, &appearance);
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/ReadNowPlaylistNavigatorRow.qml")));
    // The properties are set while the row is being created, so its bindings see five items with
    // index 2 as the current one from the start and never a row without items.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("itemCount"), 5}, {QStringLiteral("currentIndex"), 2}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* row = qobject_cast<QQuickItem*>(object.get());
    QQuickWindow window;
    // WindowDoesNotAcceptFocus is what makes this window stand for the compact player's kind;
    // without it the window could get the keyboard in the ordinary way.
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                    Qt::WindowStaysOnTopHint);
    row->setParentItem(window.contentItem());
    row->setSize(QSizeF(520, 44));
    window.setGeometry(200, 200, 520, 44);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    // This is the condition that gives the test its meaning. An active window would receive Escape
    // anyway, and the cancel below would prove nothing about holding the keyboard during the
    // press.
    EXPECT_FALSE(window.isActive());

    auto* surface = row->findChild<ReadNowPlaylistNavigatorInteractionView*>(
        QStringLiteral("readNowPlaylistNavigatorInteraction"));
    ASSERT_TRUE(surface);
    // Both signals write to one list, so the checks cover their order and number as well as their
    // arrival.
    QStringList calls;
    QObject::connect(surface, &ReadNowPlaylistNavigatorInteractionView::previewItem, surface,
                     [&](int i) { calls << QStringLiteral("preview %1").arg(i); });
    QObject::connect(surface, &ReadNowPlaylistNavigatorInteractionView::cancelInteraction, surface,
                     [&] { calls << QStringLiteral("cancel"); });
    // Turns an item's index into a point in the window: trackX gives the x for that index among 5
    // items at the surface's present width, and half the height puts the point on the middle line.
    const auto at = [&](qsizetype index) {
        const double x = readNowPlaylistNavigator::trackX(index, 5, surface->width());
        return surface->mapToScene(QPointF(x, surface->height() / 2)).toPoint();
    };
    // The press lands on item 0 and records nothing; only the move to item 3 makes an entry. The
    // list has to be exactly "preview 3", so a preview for the press itself would fail the test.
    QTest::mousePress(&window, Qt::LeftButton, {}, at(0));
    QTest::mouseMove(&window, at(3));
    ASSERT_EQ(calls, QStringList{QStringLiteral("preview 3")});
    keyboard.tap(9); // Escape
    // The key travels through the X server and arrives some time later, so the test polls for the
    // second entry for up to 3 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 3000));
    EXPECT_EQ(calls.value(1), "cancel");
    // The button is still down after the cancel. Its release must bring neither another preview
    // nor a second cancel, so the count stays at 2.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at(3));
    EXPECT_EQ(calls.size(), 2);
    // Deletes the row while its window, the recorded list and the appearance still exist. The
    // lambdas hold the list by reference, and their connections end with the surface.
    object.reset();
}

// The three rows cover different cases. In the first, index 4 of 12 with target 5 reads "Go to 6
// of 12", since indexes start at 0 and the text at 1, and both step buttons are on. In the second,
// target -1 means no target, so the status stays empty. In the third, current is -1: -1 > 0 and -1
// >= 0 are both false, so neither step button is on.
TEST_F(ChromeWindows, NavigatorRowScreenshot)
{
    ReadNowSystemAppearance appearance;
    appearance.setDarkOverride(false);
    QQmlEngine engine;
    installReadNowPlayerChromeViews(engine, &appearance);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Vevozozu.PlayerViews
        import Vevozozu.PlayerChrome
        Column {
            id: page
            width: 620
            spacing: 0
            Repeater {
                model: [
                    {theme: "ocean", count: 12, current: 4, target: 5, context: "Go to 6 of 12 • Morning notes"},
                    {theme: "macLight", count: 200, current: 120, target: -1, context: "Now 121 of 200 • Next: Letters home"},
                    {theme: "minimalBlack", count: 1, current: -1, target: -1, context: ""}
                ]
                delegate: Rectangle {
                    required property var modelData
                    readonly property var colors: ReadNowThemes.colors(modelData.theme)
                    width: page.width
                    height: 64
                    color: colors.barBackground
                    ReadNowPlaylistNavigatorRow {
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        colors: parent.colors
                        elapsedText: "14:05"
                        remainingText: "-32:40"
                        itemCount: modelData.count
                        currentIndex: modelData.current
                        targetIndex: modelData.target
                        contextText: modelData.context
                        statusText: modelData.target >= 0 ? "Ready" : ""
                        canStepBackward: modelData.current > 0
                        canStepForward: modelData.current >= 0 && modelData.current < modelData.count - 1
                    }
                }
            }
        })",
                      QUrl(QStringLiteral("qrc:/navigator-screenshot.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* root = qobject_cast<QQuickItem*>(object.get());
    QQuickWindow window;
    root->setParentItem(window.contentItem());
    // The size is taken from the column, whose three rows of 64 make it 192 high at a width of
    // 620, so a row added to the model enlarges the picture without a change here.
    window.resize(int(root->width()), int(root->height()));
    window.show();
    shoot(&window, "playlist-navigator");
    // The column is deleted while the window that displays it still exists; left to scope, the
    // window would go first.
    object.reset();
}

} // namespace
