// Pictures of the player's root view in its three presentations and of the side-panels menu, on the
// private X server of this program, for a person to look at.

#include "Vevozozu/player-chrome/HugeReadingPanelsPopoverWindow.h"
#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>

using namespace vz;
using namespace vz::testing;

namespace {

using P = ReadNowOverlayIdlePresentation;

// Loads the root view straight into a test window, without the floating player, and saves one
// picture for each pairing of presentation, theme and size in the list. Each round fills a
// presentation state by hand, gives it to the view model, builds the chrome and panels objects
// around it and passes them to the QML as initial properties. The large view gets a second step,
// in which a click on its panels button opens the menu window for its own picture and checks. The
// round ends by taking the QML down before the objects it uses go out of scope.
struct Shot {
    P presentation;
    ReadNowBarTheme theme;
    QSize size;
    const char* name;
};

TEST(RootViewScreenshots, ThreePresentationsAndThePanelsMenu)
{
    ensureGuiApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QDir().mkpath(vz::test::treePath(CHROME_SCREENSHOT_DIR));
    for (const Shot& shot :
         {Shot{P::iconPill, ReadNowBarTheme::hearth, {272, 64}, "root-icon-pill-hearth"},
          Shot{P::iconPill, ReadNowBarTheme::macOSPlain, {272, 64}, "root-icon-pill-plain"},
          Shot{P::miniStrip, ReadNowBarTheme::ocean, {504, 116}, "root-mini-strip-ocean"},
          Shot{P::hugeReading, ReadNowBarTheme::hearth, {900, 600}, "root-large-view-hearth"},
          Shot{P::hugeReading, ReadNowBarTheme::macOSPlain, {900, 600}, "root-large-view-plain"}}) {
        // A new fixture for every shot, so no state, theme or window carries over from the one
        // before.
        ViewFixture view;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");
        ReadNowOverlayPresentationState state = playingState(shot.theme);
        state.presentation = shot.presentation;
        state.readNowOverlayShowsQueueNavigation = true;
        state.readNowOverlayCurrentElapsedText = QStringLiteral("0:40");
        state.readNowOverlayCurrentRemainingLabelText = QStringLiteral("-1:24");
        state.readNowOverlayCurrentSourceTitle = QStringLiteral("The Fox Article");
        state.readNowOverlayQueueElapsedText = QStringLiteral("4:10");
        state.readNowOverlayQueueRemainingLabelText = QStringLiteral("-22:05");
        // Ten items with index 2 as the current one and the two optional values left empty. The
        // position text below is written by hand and counts from 1, so index 2 has to read "Now 3
        // of 10"; change both together.
        state.readNowOverlayPlaylistNavigator = {10, 2, std::nullopt, std::nullopt};
        state.readNowOverlayDisplayedQueuePositionText = QStringLiteral("Now 3 of 10");
        state.readNowOverlayDisplayedNextQueuedText = QStringLiteral("Next: Morning notes");
        view.model.setState(state);
        HugeReadingSession session;
        // Gives the session an open side pane, so the large view is pictured with the statistics
        // beside the text.
        session.showSidePane(HugeReadingSidePane::playbackStatistics);
        ReadNowOverlayViewModel chrome(view.model, &session, true);
        HugeReadingPanelsPopoverWindow popover(view.engine, view.model, nullptr);
        HugeReadingPanelsControlModel panels(session, &popover);
        // The QML receives plain pointers to chrome and panels, which are locals of this round.
        // Only the large view is given a title bar height, 28; the pill and the strip get 0.
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowOverlayView.qml"),
                              {{"chrome", QVariant::fromValue<QObject*>(&chrome)},
                               {"panels", QVariant::fromValue<QObject*>(&panels)},
                               {"titleBarHeight", shot.presentation == P::hugeReading ? 28 : 0}},
                              shot.size));
        // Darker than any theme's card so the shell's edge shows.
        view.window->setColor(QColor(0x5a, 0x60, 0x68));
        QTest::qWait(300);
        EXPECT_TRUE(view.grab().save(
            vz::test::treePath(CHROME_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(shot.name))));

        if (shot.presentation == P::hugeReading) {
            view.click(view.item("vevozozu.huge-reader-panels-button"));
            // The popover object is created for every shot, but its window is asked for only after
            // the click that opens it.
            QQuickWindow* menu = popover.window();
            ASSERT_TRUE(menu);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            QTest::qWait(300);
            // Every theme other than hearth is saved as "plain". That keeps the two large shots
            // apart, but a third one would overwrite a picture unless this choice is extended.
            EXPECT_TRUE(menu->grabWindow().save(
                vz::test::treePath(CHROME_SCREENSHOT_DIR "/root-panels-menu-%1.png")
                    .arg(shot.theme == ReadNowBarTheme::hearth ? QLatin1String("hearth")
                                                               : QLatin1String("plain"))));
            // With a compositor the window itself is clear around the rounded surface, so the surface is
            // what keeps the desktop from showing through the menu: it is opaque.
            QQuickItem* surface = menu->findChild<QQuickItem*>(QStringLiteral("readNowThemedPopoverSurface"));
            ASSERT_TRUE(surface);
            // The two values belong together: alpha 0 leaves the corners around the rounded
            // surface clear, and 255 on the surface hides what lies behind the menu's text.
            EXPECT_EQ(menu->color().alpha(), 0);
            EXPECT_EQ(surface->property("color").value<QColor>().alpha(), 255);
        }
        // The order matters. Chrome, popover and panels are declared after the fixture and would
        // be destroyed before it, leaving the QML bound to objects that are gone. The root is
        // therefore deleted here, while they still exist, its pointer is cleared so that nothing
        // uses or deletes it again, and the window goes last.
        delete view.root;
        view.root = nullptr;
        view.window.reset();
    }
}

} // namespace
