// Welcome & Setup in the program's setup (software Qt Quick, the player's views in the same engine): the
// window made and shown until its first frame, and a step change (the primary button) until the frame
// that shows the new page. Runs on a display or offscreen: QT_QPA_PLATFORM=offscreen vz_onboarding_bench
#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-shortcuts/RoutedShortcutActions.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/onboarding/views/OnboardingWindowController.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "platform/async/QtExecutor.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include "bench/QuickFrames.h"
#include <QApplication>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The first, the median and the worst of the iterations' times, in ms, beside the mean.
void report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    state.counters["first_ms"] = ms.front();
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

struct Setup {
    vz::QtExecutor executor;
    QQmlEngine engine;
    vz::ReadNowSystemAppearance system;
    vz::AppState state{vz::AppStateEnvironment::inMemory(executor)};
    vz::InProcessNotificationCenter notifications;
    vz::AppShortcuts shortcuts{vz::AppShortcuts::Dependencies::fromServices(
        state.services(), state, notifications, std::make_shared<vz::RoutedShortcutActions>(state.status()))};
    vz::OnboardingController onboarding{std::make_shared<vz::InMemoryPreferenceStore>()};

    Setup()
    {
        vz::installReadNowPlayerViews(engine, &system);
        vz::installOnboardingViews(engine, &state.look());
    }
    std::unique_ptr<vz::OnboardingWindowController> window()
    {
        vz::OnboardingWindowModel::Dependencies deps;
        deps.state = &state;
        deps.voicePreviews = std::make_shared<vz::VoicePreviews>(
            vz::VoicePreviews::Dependencies::fromServices(state.services(), state));
        deps.onboarding = &onboarding;
        deps.shortcuts = &shortcuts;
        deps.finish = [] {};
        return std::make_unique<vz::OnboardingWindowController>(engine, std::move(deps));
    }
};

// The first iteration is the process's first window (its QML compiled and loaded for the first time).
void windowShownToFirstFrame(benchmark::State& state)
{
    Setup setup;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = setup.window();
        window->present();
        if (!waitForFrame(*window->window()))
            state.SkipWithError("the window drew no frame");
        ms.push_back(timer.nsecsElapsed() / 1e6);
        state.SetIterationTime(ms.back() / 1e3);
        window.reset();
        QCoreApplication::processEvents();
    }
    report(state, ms);
}
BENCHMARK(windowShownToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Every step in turn: the press until the new page's first frame, after the time a person takes to read a
// page (the window prepares the next one meanwhile).
void stepChangeToFrame(benchmark::State& state)
{
    Setup setup;
    auto window = setup.window();
    window->present();
    waitForFrame(*window->window());
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        if (setup.onboarding.currentStepIndex() == vz::OnboardingSteps::lastIndex) {
            setup.onboarding.setCurrentStepIndex(0);
            waitForFrame(*window->window());
        }
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window->model().performPrimaryAction();
        if (!waitForFrame(*window->window()))
            state.SkipWithError("the step change drew no frame");
        ms.push_back(timer.nsecsElapsed() / 1e6);
        state.SetIterationTime(ms.back() / 1e3);
    }
    report(state, ms);
}
BENCHMARK(stepChangeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vevozozu"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
