// The application's floating player with the root view in its panels, on this program's X server: each
// presentation shows the root view's own content in the real window, and the large view's side-panels
// button opens its menu window under itself. The server has no compositing manager: the screen shows
// each window square and opaque.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"
#include "Vevozozu/player-chrome/tests/ScreenShots.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"
#include "Vevozozu/player-presenter/tests/support/StandInPlayerHost.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace vz;

namespace {

using P = ReadNowOverlayIdlePresentation;

QQuickItem* find(QQuickItem* from, const QString& name)
{
    return vz::testing::findItem(from, name);
}

TEST(RootViewPlayerWindow, EveryPresentationOfTheRealPlayerIsTheRootView)
{
    vz::testing::ensureGuiApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    ManualExecutor executor;
    auto defaults = std::make_shared<InMemoryPreferenceStore>();
    AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
    // The store in defaults is also given to the presenter as its frameDefaults below, so the
    // state and the player's window work on the same preferences.
    environment.preferences =
        AppStatePreferenceStores::sharing(defaults, std::make_shared<InMemoryPreferenceStore>());
    ReadNowOverlayApplicationPresenter::Options options;
    options.executor = &executor;
    options.frameDefaults = defaults;
    vz::testing::useDesktopViews(options);
    auto overlay = std::make_shared<ReadNowOverlayApplicationPresenter>(options);
    // The panel view is set before the overlay is attached, so the first panel that appears can
    // already have the root view in it.
    overlay->usePanelView(makeReadNowOverlayRootView());
    // The environment is moved into the state on the next line, so the presenter has to be in it
    // by now. The local shared pointer keeps a second hold on the same overlay for the calls that
    // follow.
    environment.services.readNowOverlayPresenter = overlay;
    AppState state(std::move(environment));
    useStandInPlayerHost(*overlay, state);
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::plum);
    state.player().setReadNowOverlayText(QStringLiteral("The quick brown fox jumps over the lazy dog."));
    state.player().setReadNowOverlayCurrentRemainingText(QStringLiteral("-0:42"));
    overlay->attach(state);
    state.playback().setIsSynthesizing(true);
    state.playback().setIsPlayingAudio(true);
    // Nothing above asks for a panel by name: attaching the overlay and the two playback flags
    // have to be enough to bring it up.
    ASSERT_NE(overlay->panel(), nullptr);

    QDir().mkpath(vz::test::treePath(CHROME_SCREENSHOT_DIR));
    // The name serves twice, as the text that the model reports for the presentation and as part
    // of the picture's file name, so it has to match the model's spelling exactly. The content is
    // the object name to look for.
    struct Shot {
        P presentation;
        const char* name;
        const char* content;
    };
    for (const Shot& shot : {Shot{P::iconPill, "iconPill", "readNowIconPill"},
                             Shot{P::miniStrip, "miniStrip", "readNowMiniStrip"},
                             Shot{P::hugeReading, "hugeReading", "readNowHugeReadingShell"}}) {
        SCOPED_TRACE(shot.name);
        overlay->presenter().requestPresentation(shot.presentation);
        // The panel is fetched after the request in every round and not kept from before it.
        ReadNowOverlayQtPanel* panel = overlay->panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
        // The request need not have taken effect when it returns. Looking for the content before
        // the model reports the new presentation could find the previous one's.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return panel->model().presentation() == QLatin1String(shot.name); }));
        QTest::qWait(400); // the size change animates
        QQuickItem* root = find(panel->contentItem(), QStringLiteral("readNowOverlayView"));
        ASSERT_NE(root, nullptr);
        // The search starts at the root view and not at the window's content, so an item of that
        // name outside the root view would not count.
        EXPECT_NE(find(root, QLatin1String(shot.content)), nullptr);
        EXPECT_TRUE(panel->window()->grabWindow().save(
            vz::test::treePath(CHROME_SCREENSHOT_DIR "/player-root-%1.png").arg(QLatin1String(shot.name))));
        EXPECT_TRUE(panel->model().opaqueWindow());
        vz::testing::expectSquareOpaqueCorners(
            vz::testing::shotOnScreen(
                panel->window(), vz::test::treePath(CHROME_SCREENSHOT_DIR "/player-root-%1-no-compositor.png")
                                     .arg(QLatin1String(shot.name))),
            24);
    }

    // The panels button of the real large view: its menu is a popup window just under it, on a surface of its
    // own also in the desktop's own look.
    ReadNowOverlayQtPanel* panel = overlay->panel();
    // The button belongs to the large view, which is on the screen only because hugeReading comes
    // last in the list above. Changing that order breaks everything from here on.
    QQuickItem* button = find(panel->contentItem(), QStringLiteral("vevozozu.huge-reader-panels-button"));
    ASSERT_NE(button, nullptr);
    for (const auto& [theme, name] :
         {std::pair{ReadNowBarTheme::plum, "plum"}, std::pair{ReadNowBarTheme::macOSPlain, "desktop"}}) {
        SCOPED_TRACE(name);
        state.look().setReadNowOverlayBarTheme(theme);
        overlay->update(state);
        const auto windowsBefore = QGuiApplication::topLevelWindows().size();
        QTest::mouseClick(panel->window(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QPointer<QWindow> menu; // closing deletes it
        // The name alone is not enough in the second round: the first menu may still be among the
        // windows, closed but not yet deleted. Asking for a visible one leaves it out.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (w->objectName() == QLatin1String("vevozozu.huge-reader-panels-popover") && w->isVisible())
                    menu = w;
            return menu != nullptr;
        }));
        EXPECT_GT(QGuiApplication::topLevelWindows().size(), windowsBefore);
        const QPointF below = button->mapToGlobal(QPointF(0, button->height()));
        // The button's lower left corner is taken in screen coordinates and the menu is expected 4
        // pixels below it. With that corner at y = 300 the menu may start anywhere from 302 to
        // 306.
        EXPECT_NEAR(menu->y(), below.y() + 4, 2);
        QTest::qWait(200);
        vz::testing::expectSquareOpaqueCorners(
            vz::testing::shotOnScreen(
                menu, vz::test::treePath(CHROME_SCREENSHOT_DIR "/player-panels-menu-%1-no-compositor.png")
                          .arg(QLatin1String(name))),
            12);
        QTest::keyClick(menu, Qt::Key_Escape);
        // A closed menu may be hidden or already deleted, and both count. The null check has to
        // stand first, as the pointer clears itself on deletion.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu || !menu->isVisible(); }));
    }

    // The size buttons in the large view's title row take their press, though the row moves the window.
    QQuickItem* smaller = find(panel->contentItem(), QStringLiteral("readNowPlayerSmallerButton"));
    ASSERT_NE(smaller, nullptr);
    QTest::mouseClick(panel->window(), Qt::LeftButton, {},
                      smaller->mapToScene(QPointF(smaller->width() / 2, smaller->height() / 2)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return overlay->panel()->model().presentation() == QLatin1String("miniStrip"); }));
    // The state is declared after the overlay and is destroyed before this local pointer lets go,
    // so the player is dismissed while the state it is attached to still exists.
    overlay->dismiss();
}

} // namespace
