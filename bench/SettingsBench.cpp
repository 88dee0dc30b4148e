// The Settings window: from the request to show it (made on first use, as the application makes it) to
// its first frame, shown again after a close, and one keystroke of the settings search (the query set and
// the results the sidebar reads, then in the window to the frame that shows them).
// Runs on a display or offscreen: QT_QPA_PLATFORM=offscreen vz_settings_bench
#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-shortcuts/RoutedShortcutActions.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/settings/SettingsNavigation.h"
#include "Vevozozu/settings/views/SettingsWindowController.h"
#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "bench/QuickFrames.h"
#include "platform/async/QtExecutor.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

struct Application {
    vz::QtExecutor executor;
    QQmlEngine engine;
    vz::ReadNowSystemAppearance system;
    vz::AppState state{vz::AppStateEnvironment::inMemory(executor)};
    vz::InProcessNotificationCenter notifications;
    vz::AppShortcuts shortcuts{vz::AppShortcuts::Dependencies::fromServices(
        state.services(), state, notifications, std::make_shared<vz::RoutedShortcutActions>(state.status()))};
    vz::AppUpdateController updates{nullptr};

    Application() { vz::installReadNowPlayerViews(engine, &system); }
    std::unique_ptr<vz::SettingsWindowController> makeWindow()
    {
        vz::SettingsWindowController::Dependencies deps;
        deps.state = &state;
        deps.voicePreviews = std::make_shared<vz::VoicePreviews>(
            vz::VoicePreviews::Dependencies::fromServices(state.services(), state));
        deps.shortcuts = &shortcuts;
        deps.updates = &updates;
        deps.privacyAccess = state.services().privacyAccess;
        deps.permissionGuidance = state.services().permissionGuidancePresenter;
        deps.supportCapture = state.services().supportCaptureStore;
        deps.savePanel = state.services().saveFilePanel;
        deps.closedAppShortcutHelper = {state.services().shortcutHelperLaunchAgentManager,
                                        state.services().distributedNotificationCenter};
        deps.playbackStatisticsRecorder = state.services().playbackStatisticsRecorder;
        return std::make_unique<vz::SettingsWindowController>(engine, std::move(deps));
    }
};

Application& application()
{
    static Application* shared = new Application;
    return *shared;
}

// Made, loaded and shown: the first Settings… of a run.
void settingsWindowFirstShown(benchmark::State& state)
{
    Application& app = application();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = app.makeWindow();
        window->present();
        if (!waitForFrame(*window->window()))
            state.SkipWithError("the window drew no frame");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        window.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(settingsWindowFirstShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Closed and shown again: the window is kept.
void settingsWindowShownAgain(benchmark::State& state)
{
    Application& app = application();
    auto window = app.makeWindow();
    window->present();
    waitForFrame(*window->window());
    for (auto _ : state) {
        window->window()->hide();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window->present();
        if (!waitForFrame(*window->window()))
            state.SkipWithError("the window drew no frame");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(settingsWindowShownAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

const QString typed = QStringLiteral("unload during memory pressure");

// The query one character longer, and the results the sidebar reads for it.
void searchKeystrokeResults(benchmark::State& state)
{
    vz::SettingsNavigation navigation(application().state.status());
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        navigation.setSearchQuery(typed.left(length));
        benchmark::DoNotOptimize(navigation.searchResults());
    }
}
BENCHMARK(searchKeystrokeResults)->Unit(benchmark::kMicrosecond);

// The same in the window, to the frame that shows the new results.
void searchKeystrokeInWindow(benchmark::State& state)
{
    Application& app = application();
    auto window = app.makeWindow();
    window->present();
    waitForFrame(*window->window());
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        QElapsedTimer timer;
        timer.start();
        window->navigation().setSearchQuery(typed.left(length));
        if (!waitForFrame(*window->window()))
            state.SkipWithError("the window drew no frame");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(searchKeystrokeInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
