// The floating player's costs in the running program's setup: a change from the mini strip to the large view
// until the large window has drawn its first frame, and the player's CPU while a read plays (the active
// word moving four times a second, the clock text once a second), as a share of one core.
// Runs on a display or offscreen with software Qt Quick: QT_QPA_PLATFORM=offscreen vz_player_presenter_bench
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"
#include "Vevozozu/player-presenter/tests/support/StandInPlayerHost.h"
#include "bench/QuickFrames.h"
#include "platform/async/QtExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

using P = vz::ReadNowOverlayIdlePresentation;

const QString sentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog while the strip turns its pages "
                   "along with the voice.");

struct PlayingPlayer {
    PlayingPlayer()
    {
        vz::AppStateEnvironment environment = vz::AppStateEnvironment::inMemory(executor);
        environment.preferences = vz::AppStatePreferenceStores::sharing(defaults, defaults);
        vz::ReadNowOverlayApplicationPresenter::Options options;
        options.executor = &executor;
        options.frameDefaults = defaults;
        vz::testing::useDesktopViews(options);
        overlay = std::make_shared<vz::ReadNowOverlayApplicationPresenter>(options);
        environment.services.readNowOverlayPresenter = overlay;
        state = std::make_unique<vz::AppState>(std::move(environment));
        // The views' host before the state, as the program gives the transport.
        vz::useStandInPlayerHost(*overlay, *state);
        overlay->attach(*state);
        state->player().setReadNowOverlayText(sentence);
        state->playback().setIsPlayingAudio(true);
    }
    ~PlayingPlayer()
    {
        state->playback().setIsPlayingAudio(false);
        state.reset();
    }

    vz::QtExecutor executor;
    std::shared_ptr<vz::InMemoryPreferenceStore> defaults = std::make_shared<vz::InMemoryPreferenceStore>();
    std::shared_ptr<vz::ReadNowOverlayApplicationPresenter> overlay;
    std::unique_ptr<vz::AppState> state;
};

void miniStripToLargeViewFirstFrame(benchmark::State& state)
{
    PlayingPlayer player;
    if (!player.overlay->panel()) {
        state.SkipWithError("the player made no window");
        return;
    }
    waitForFrame(*player.overlay->panel()->window());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        player.overlay->presenter().requestPresentation(P::hugeReading);
        if (!waitForFrame(*player.overlay->panel()->window()))
            state.SkipWithError("the large window drew no frame");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        player.overlay->presenter().requestPresentation(P::miniStrip);
        waitForFrame(*player.overlay->panel()->window());
    }
}
BENCHMARK(miniStripToLargeViewFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void cpuWhileAReadPlays(benchmark::State& state)
{
    PlayingPlayer player;
    const QStringList words = sentence.split(QLatin1Char(' '));
    qsizetype word = 0;
    qint64 location = 0;
    QTimer wordTimer;
    QObject::connect(&wordTimer, &QTimer::timeout, [&] {
        const qint64 length = words[word % words.size()].size();
        player.state->player().setReadNowOverlayActiveWordRange(vz::UTF16TextRange{location, length});
        location = (word + 1) % words.size() == 0 ? 0 : location + length + 1;
        ++word;
    });
    int seconds = 0;
    QTimer clockTimer;
    QObject::connect(&clockTimer, &QTimer::timeout, [&] {
        ++seconds;
        player.state->player().setReadNowOverlayCurrentRemainingText(
            QStringLiteral("-%1:%2").arg(9 - seconds / 60).arg(59 - seconds % 60, 2, 10, QLatin1Char('0')));
    });
    wordTimer.start(250);
    clockTimer.start(1000);
    double share = 0;
    for (auto _ : state) {
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        share = double(std::clock() - cpuStart) / CLOCKS_PER_SEC / (wall.nsecsElapsed() / 1e9);
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
    state.counters["cpu_percent_of_one_core"] = share * 100;
    state.counters["word_moves"] = double(word);
}
BENCHMARK(cpuWhileAReadPlays)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
