// The Experiments pane as a person reaches it, over the state composed as the program composes it: the
// tray's popover opened, its Experiments row clicked, the large view shown with the pane beside the text
// (grabbed for a person to look at), and the pane's own close button hiding it again. On a private X
// server.

#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"
#include "Vevozozu/app/detail/LiveExperimentsPane.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/OwnXServerMain.h"
#include "Vevozozu/app/tests/ShownItems.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class QuietPresenter final : public vz::test::ShowsNothingPresenter {};

struct ExperimentsFromPopoverTest : ::testing::Test, CompositionFixture {
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        CompositionEnvironment composed = environment();
        composed.installDesktopServices = [this](AppStateServices& services) {
            player = installReadNowOverlayPresenter(services, loop, standard, views.engine(),
                                                    views.colorScheme(), views.compositing());
        };
        live.emplace(makeLiveAppState(std::make_shared<QuietPresenter>(), std::move(composed)));
        // The popover's rows reach the live read actions and the player, as in the program.
        platform->menuBarReadActions = liveMenuBarReadActions(*live);
        platform->useServices(desktopShellServices(*live));
        platform->configureStatusItem(*live->state, {});
        player->useTransport(live->playback->transport(), live->playback->scrubbing(),
                             live->playback->sentenceSteps());
        player->attach(*live->state);
        // The side pane as the program gives it.
        ReadNowOverlayRootViewOptions views;
        views.experimentsPane =
            experimentsPane(liveExperimentsPaneSources(*live, treePath(EXPERIMENTS_RESOURCE_DIR)));
        player->usePanelView(makeReadNowOverlayRootView(std::move(views)));
        QObject::connect(&live->playback->transport(), &ReadNowTransport::playerOpened,
                         &live->playback->transport(),
                         [weak = std::weak_ptr(player), &state = *live->state](auto pane) {
                             if (const auto p = weak.lock())
                                 p->showPlayer(state, pane);
                         });
    }
    void TearDown() override
    {
        if (live) {
            auto settling =
                spawn(loop, live->playback->flightRecorder().refreshDeveloperPlaybackFlightRecorderSummary());
            serveUntil([&] { return settling.isDone(); });
        }
        if (player)
            player->dismiss();
        serveUntil([] { return false; }, 50);
        platform.reset();
        live.reset();
        loop.runUntilIdle();
    }

    ApplicationViews views;
    std::unique_ptr<QtShellPlatform> platform = std::make_unique<QtShellPlatform>(views);
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player;
    std::optional<LiveAppState> live;
};

TEST_F(ExperimentsFromPopoverTest, ThePopoversExperimentsRowShowsThePaneBesideTheTextAndItsCloseHidesIt)
{
    platform->statusItemController()->togglePopover(QRect(700, 0, 24, 24));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(serveUntil([&] {
        row = findShown(QStringLiteral("menuBarRow.experiments"), true);
        return row && row->width() > 0 && QTest::qWaitForWindowExposed(row->window(), 10);
    })) << "the popover showed no Experiments row";
    click(row);

    QQuickItem* pane = nullptr;
    ASSERT_TRUE(serveUntil([&] {
        pane = findShown(QStringLiteral("experimentsPane"), true);
        return pane && pane->width() > 0 && QTest::qWaitForWindowExposed(pane->window(), 10);
    })) << "no Experiments pane was shown";
    EXPECT_EQ(live->state->draftReader().draftReaderStatus(), QString()) << "the drafts were listed";
    EXPECT_TRUE(findShown(QStringLiteral("doNotPress"))->isEnabled()) << "the shipped messages were loaded";
    // The side pane may load its content once more as it settles: grab the one that shows then.
    serveUntil([] { return false; }, 300);
    pane = findShown(QStringLiteral("experimentsPane"), true);
    ASSERT_TRUE(pane);
    QDir().mkpath(treePath(APP_SCREENSHOT_DIR));
    ASSERT_TRUE(
        pane->window()->grabWindow().save(treePath(APP_SCREENSHOT_DIR "/app-experiments-side-pane.png")));

    click(findShown(QStringLiteral("experimentsClose")));
    ASSERT_TRUE(serveUntil([&] { return !findShown(QStringLiteral("experimentsPane"), true); }));
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    return vz::test::runTestsOnOwnXServer(argc, argv);
}
