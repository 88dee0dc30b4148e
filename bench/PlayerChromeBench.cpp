// The Playlist navigator's costs per redraw and per pointer event: the landmarks of a Playlist of any
// length, the target badge's place, the label a click lands on, the track model's drawing values for one
// preview, and a whole drag across the track. Their cost must not grow with the Playlist's length.
// Runs offscreen: QT_QPA_PLATFORM=offscreen vz_player_chrome_bench
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorPointerGesture.h"
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorTrackModel.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr double trackWidth = 564; // the large view's navigator column

void landmarks(benchmark::State& state)
{
    const qsizetype n = state.range(0);
    qsizetype count = 0;
    for (auto _ : state) {
        const auto list = vz::ReadNowPlaylistNavigatorLandmark::landmarks(n, n / 3, trackWidth);
        count = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["landmarks"] = double(count);
}
BENCHMARK(landmarks)->Arg(12)->Arg(1'000)->Arg(1'000'000)->Arg(1'000'000'000)->Unit(benchmark::kMicrosecond);

void targetPlacementAndLabelHit(benchmark::State& state)
{
    const qsizetype n = state.range(0);
    const vz::ReadNowOverlayPlaylistNavigatorPresentation navigator{n, n / 3, n / 3 + 1, std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vz::readNowPlaylistNavigator::targetPlacement(navigator, trackWidth));
        benchmark::DoNotOptimize(vz::readNowPlaylistNavigator::labelIndex(200, n, n / 3, trackWidth, 6, 3));
    }
}
BENCHMARK(targetPlacementAndLabelHit)->Arg(12)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// What one preview costs the view's model: a new target and every value the track binds to.
void trackModelPreview(benchmark::State& state)
{
    vz::ReadNowPlaylistNavigatorTrackModel model;
    model.setItemCount(int(state.range(0)));
    model.setCurrentIndex(int(state.range(0) / 3));
    model.setTrackWidth(trackWidth);
    int target = 0;
    for (auto _ : state) {
        model.setTargetIndex(target++ % int(state.range(0)));
        benchmark::DoNotOptimize(model.landmarks());
        benchmark::DoNotOptimize(model.targetBadgeCentreX());
        benchmark::DoNotOptimize(model.showsLeader());
        benchmark::DoNotOptimize(model.targetCountsAsCurrent());
        benchmark::DoNotOptimize(model.accessibilityValue());
    }
}
BENCHMARK(trackModelPreview)->Arg(12)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A press, a drag across the whole track in one-point steps and a release.
void dragAcrossTrack(benchmark::State& state)
{
    vz::ReadNowPlaylistNavigatorPointerGesture gesture;
    gesture.itemCount = state.range(0);
    gesture.currentIndex = 0;
    int previews = 0;
    gesture.onPreviewItem = [&](qsizetype) { ++previews; };
    gesture.onCommitItem = [](qsizetype) {};
    for (auto _ : state) {
        previews = 0;
        gesture.mouseDown(0);
        for (double x = 0; x <= trackWidth; x += 1)
            gesture.mouseDragged(x, trackWidth);
        gesture.mouseUp(trackWidth, trackWidth);
    }
    state.counters["previews"] = double(previews);
}
BENCHMARK(dragAcrossTrack)->Arg(12)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the digit widths come from the application's font
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
