#pragma once
// Test support: the tray's status-item controller and its popover over the composed state, as the program
// wires them, with the popover's views on an engine of their own. Made after the state, gone before it.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/menu-bar/MenuBarPopoverModel.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"

#include <QQmlEngine>
#include <optional>

namespace vz::test {

struct TrayPopoverHarness {
    // The tray icon's place on a 1440 × 900 screen; the pointer rests on it.
    TrayPopoverHarness(Executor& loop, LiveAppState& live, QRect icon) : icon(icon)
    {
        installReadNowPlayerViews(engine, &system);
        installMenuBarViews(engine);
        MenuBarStatusItemController::Desktop desktop;
        desktop.makePopover =
            [this](MenuBarStatusItemController& c) -> std::unique_ptr<MenuBarPopoverWindow> {
            return std::make_unique<MenuBarQtPopoverWindow>(engine, c, system);
        };
        desktop.availableScreens = [] { return QList<QRect>{QRect(0, 0, 1440, 900)}; };
        desktop.pointer = [icon] { return icon.center(); };
        controller.emplace(loop, std::move(desktop));
        controller->configure(
            *live.state, [] {}, liveMenuBarReadActions(live),
            live.state->services().menuBarActionFeedbackPresenter);
        popover.emplace(*controller, *live.state, system);
    }
    ~TrayPopoverHarness()
    {
        popover.reset();
        controller.reset();
    }

    // A click on the tray icon: opens the popover, or closes it when open; its window.
    QQuickWindow& togglePopover()
    {
        controller->togglePopover(icon);
        return static_cast<MenuBarQtPopoverWindow&>(*controller->popover()).window();
    }

    QRect icon;
    ReadNowSystemAppearance system;
    QQmlEngine engine;
    std::optional<MenuBarStatusItemController> controller;
    std::optional<MenuBarPopoverModel> popover;
};

} // namespace vz::test
