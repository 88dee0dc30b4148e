#pragma once
// The popover as the application shows it, on a state with in-memory preferences and the read actions
// recording what reaches them; items are found by objectName through the visual tree.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/menu-bar/MenuBarPopoverModel.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/menu-bar/tests/GuiApplication.h"
#include "Vevozozu/menu-bar/tests/support/QuietMenuBarReadActions.h"
#include "Vevozozu/player-presenter/tests/support/StandInPlayerHost.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vz::testing {

// Constructed before the fixture's members, which need the application.
struct PopoverApplication {
    PopoverApplication() { ensureGuiApplication(); }
};

class PopoverFixture : public ::testing::Test, private PopoverApplication {
protected:
    void SetUp() override
    {
        // Screen capture allowed, as an X11 session always allows it.
        state.permissions().setScreenRecordingPermissionState(ScreenRecordingPermissionState::granted);
        system.setDarkOverride(false);
        installReadNowPlayerViews(engine, &system);
        installMenuBarViews(engine);
        MenuBarStatusItemController::Desktop desktop;
        desktop.makePopover =
            [this](MenuBarStatusItemController& c) -> std::unique_ptr<MenuBarPopoverWindow> {
            return std::make_unique<MenuBarQtPopoverWindow>(engine, c, system);
        };
        desktop.frontmostWindow = [] { return MenuBarFocusTarget{7, 70, QStringLiteral("okular")}; };
        desktop.availableScreens = [] { return QList<QRect>{QRect(0, 0, 1440, 900)}; };
        desktop.pointer = [] { return QPoint(900, 10); };
        desktop.getKokoroVoice = [this] { ++voiceRequests; };
        controller = std::make_unique<MenuBarStatusItemController>(executor, std::move(desktop));
        MenuBarReadActions actions = vz::test::quietMenuBarReadActions();
        actions.readClipboard = [this](AppState&, ReadActionOrigin origin) {
            log.push_back(origin == ReadActionOrigin::menuBar ? "readClipboard menuBar" : "readClipboard");
        };
        actions.canApplySentenceStep = [this](const AppState&, int offset) {
            return offset > 0 && stepsForward;
        };
        actions.presentationState = standInPlayerPresentationState;
        controller->configure(
            state, [] {}, std::move(actions), state.services().menuBarActionFeedbackPresenter);
    }
    void TearDown() override { controller.reset(); }

    MenuBarQtPopoverWindow& popover() { return static_cast<MenuBarQtPopoverWindow&>(*controller->popover()); }
    void open()
    {
        controller->togglePopover(QRect(900, 0, 24, 24));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover().window()));
        settle();
    }
    // Lets the model's coalesced refresh and the Loader's screen change happen.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            executor.runUntilIdle();
            QCoreApplication::processEvents();
        }
    }
    QQuickItem* item(const QString& name) { return findItem(popover().window().contentItem(), name); }
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&popover().window(), Qt::LeftButton, {}, centre.toPoint());
        settle();
    }

    ManualExecutor executor;
    QQmlEngine engine;
    InMemoryDesktopCompositing compositing; // a desktop with a compositing manager unless a test says not
    ReadNowSystemAppearance system{nullptr, &compositing};
    AppState state{AppStateEnvironment::inMemory(executor)};
    std::unique_ptr<MenuBarStatusItemController> controller;
    bool stepsForward = false;
    int voiceRequests = 0; // Get the Voice… asked for
    std::vector<std::string> log;
};

} // namespace vz::testing
