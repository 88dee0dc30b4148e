// Render-thread cost of one 10 ms quantum (240 frames at 24000 Hz) while buffers join inside the
// quantum and a volume ramp is always running. The budget is 1 % of the quantum (100 µs).

#include "platform/audio/AudioEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// An output that hands the render source to the benchmark loop instead of a thread.
class DrivenOutput final : public vz::AudioOutput {
public:
    vz::Status<vz::AudioError> start(vz::AudioRenderSource& source, const vz::AudioFormat&) override
    {
        this->source = &source;
        return vz::Unit{};
    }
    void stop() override { source = nullptr; }
    bool isRealTime() const override { return false; }
    QString description() const override { return QStringLiteral("bench"); }
    std::optional<std::uint64_t> playedFrames() const override { return std::nullopt; }
    vz::AudioRenderSource* source = nullptr;
};

void BM_RenderQuantumWithJoinsAndRamp(benchmark::State& state)
{
    constexpr std::uint32_t quantum = 240;
    constexpr int batch = 64;
    auto owned = std::make_unique<DrivenOutput>();
    DrivenOutput* output = owned.get();
    vz::AudioEngine engine(std::move(owned));
    const vz::AudioFormat format{24000, 1};
    engine.connectPlayer(format);
    auto& mixer = engine.mainMixerNode();
    mixer.installTap(1024, [](const vz::PCMBuffer&, std::int64_t) {});

    // 300-frame buffers against 240-frame quanta: most quanta hold a join of two buffers.
    std::vector<std::shared_ptr<vz::PCMBuffer>> buffers;
    for (int i = 0; i < 64; ++i) {
        auto b = vz::PCMBuffer::create(format, 300);
        b->setFrameLength(300);
        for (std::uint32_t f = 0; f < 300; ++f)
            b->channelData(0)[f] = 0.25f;
        buffers.push_back(b);
    }
    (void)engine.start();
    engine.playerNode().play();
    std::vector<float> out(quantum);
    std::int64_t time = 0;
    std::size_t next = 0;
    auto feed = [&] {
        for (int i = 0; i < batch * int(quantum) / 300 + 2; ++i)
            engine.playerNode().scheduleBuffer(buffers[next++ % buffers.size()], [] {});
        for (int i = 0; i < batch; ++i)
            mixer.scheduleParameterEvent(time + std::int64_t(i) * quantum, quantum,
                                         vz::AudioMixerNode::outputVolumeAddress, (i & 1) ? 1.0f : 0.2f);
    };
    feed();
    int inBatch = 0;
    for (auto _ : state) {
        output->source->render(out.data(), quantum);
        benchmark::DoNotOptimize(out.data());
        time += quantum;
        if (++inBatch == batch) {
            state.PauseTiming();
            output->source->deliverPendingCallbacks();
            feed();
            inBatch = 0;
            state.ResumeTiming();
        }
    }
    engine.stop();
}
BENCHMARK(BM_RenderQuantumWithJoinsAndRamp);

} // namespace

BENCHMARK_MAIN();
