// The status item's popover in the running program's setup: a click on the tray icon until the popover has
// drawn its first frame (the popover instance is built at the previous close, as the application does).
// Runs on a display or offscreen: QT_QPA_PLATFORM=offscreen vz_menu_bar_bench
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/menu-bar/tests/support/QuietMenuBarReadActions.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "bench/QuickFrames.h"
#include "platform/async/QtExecutor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// The setup is built once per benchmark, outside the measured loop, so its cost never enters the
// figures. The locals are destroyed in reverse order, so the controller goes before the engine,
// the appearance and the executor it was built on.
void trayClickToPopoverFirstFrame(benchmark::State& state, vz::ReadNowBarTheme theme)
{
    vz::QtExecutor executor;
    QQmlEngine engine;
    vz::ReadNowSystemAppearance system;
    vz::installReadNowPlayerViews(engine, &system);
    vz::installMenuBarViews(engine);
    vz::AppState appState(vz::AppStateEnvironment::inMemory(executor));
    appState.look().setReadNowOverlayBarTheme(theme);
    vz::MenuBarStatusItemController::Desktop desktop;
    // The factory holds engine and system by reference, so both must outlive the controller that
    // keeps it.
    desktop.makePopover =
        [&](vz::MenuBarStatusItemController& c) -> std::unique_ptr<vz::MenuBarPopoverWindow> {
        return std::make_unique<vz::MenuBarQtPopoverWindow>(engine, c, system);
    };
    desktop.availableScreens = [] { return QList<QRect>{QRect(0, 0, 1440, 900)}; };
    vz::MenuBarStatusItemController controller(executor, std::move(desktop));
    const auto notices = appState.services().menuBarActionFeedbackPresenter;
    controller.configure(
        appState, [] {}, vz::test::quietMenuBarReadActions(), notices);
    const QRect tray(1300, 0, 24, 24);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        controller.togglePopover(tray);
        // The cast is unchecked and relies on makePopover above building this one type.
        auto* popover = static_cast<vz::MenuBarQtPopoverWindow*>(controller.popover());
        if (!waitForFrame(popover->window()))
            state.SkipWithError("the popover drew no frame");
        // The manual time is in seconds: 25,000,000 ns become 0.025, reported as 25 ms.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // This second toggle closes the popover so that the next iteration's first one opens it
        // again. It comes after the time is taken, and the pending events are handled before the
        // next measurement starts.
        controller.togglePopover(tray);
        QCoreApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(trayClickToPopoverFirstFrame, systemTheme, vz::ReadNowBarTheme::macOSPlain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(trayClickToPopoverFirstFrame, fixedTheme, vz::ReadNowBarTheme::hearth)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // The graphics API has to be chosen before the first Qt Quick window exists; the software
    // renderer needs no GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
