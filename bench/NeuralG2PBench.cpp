// Neural prediction per out-of-vocabulary word: on a deterministic test model of the real
// dimensions, and on the trained model committed in neural-g2p/data (what users run): greedy
// decoding, beam 8, and the rescored beam-8 path with trigram model and reranker.
#include "neural-g2p/Drovine.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include "bench/LoadAverage.h"
#include "platform/core/tests/TreePaths.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vz;
using namespace vz::testing;

namespace {

const char* const words[] = {"kubernetes", "drovine",     "zyxt",     "photosynthesis",
                             "quux",       "blorptastic", "vevozozu", "tindrelle"};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Drovine> model;
    explicit Fixture(bool withRescoring)
    {
        // Random weights never choose the end id; steer the decoder to it from step 10 on so a
        // word decodes to a realistic length instead of the 50-step limit.
        auto tensors = drovineTensors(7);
        const std::vector<float>& shared = tensors[0].values;
        for (auto& t : tensors)
            if (t.name == "model.decoder.embed_positions.weight")
                for (int row = 12; row < 52; ++row)
                    for (int c = 0; c < 128; ++c)
                        t.values[size_t(row) * 128 + c] = 8.0f * shared[2 * 128 + c];
        writeDrovineModel(dir.path(), 7, &tensors);
        if (withRescoring) {
            writeBytes(dir.filePath("reranker.safetensors"), safetensorsBytes(rerankerTensors(3)));
            writeBytes(dir.filePath("phoneme_trigram.tsv"), "V=42\n^^\tk\t5\n^k\tæ\t3\n");
        }
        model = Drovine::fromDirectory(dir.path());
    }
};

void BM_GreedyPrediction(benchmark::State& state)
{
    Fixture f(false);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model->predict(words[i++ % std::size(words)], 1, 0.0f, false));
    state.SetLabel("per word");
}
BENCHMARK(BM_GreedyPrediction)->Unit(benchmark::kMillisecond);

void BM_Beam8Prediction(benchmark::State& state)
{
    Fixture f(false);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model->predict(words[i++ % std::size(words)], 8, 0.0f, false));
    state.SetLabel("per word");
}
BENCHMARK(BM_Beam8Prediction)->Unit(benchmark::kMillisecond);

void BM_RescoredBeam8WithReranker(benchmark::State& state)
{
    Fixture f(true);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model->predict(words[i++ % std::size(words)]));
    state.SetLabel(f.model->hasReranker() ? "beam 8, reranker" : "no reranker");
}
BENCHMARK(BM_RescoredBeam8WithReranker)->Unit(benchmark::kMillisecond);

void BM_Beam8Steps(benchmark::State& state)
{
    // The decoding alone, to show how many steps the test model takes per word.
    Fixture f(false);
    size_t i = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        auto list = f.model->predictNBestScored(words[i++ % std::size(words)], 8, 0.0f, 1.5f);
        for (const auto& e : list)
            steps = std::max<int64_t>(steps, e.text.size());
        benchmark::DoNotOptimize(list);
    }
    state.counters["longest_output"] = double(steps);
}
BENCHMARK(BM_Beam8Steps)->Unit(benchmark::kMillisecond);

// Dictionary words the trained model never saw (the held-out part of its split), none of them
// among the overrides.
const char* const heldOutWords[] = {"accepts",     "arnone",    "beteta",         "bullhead",     "clothilda",
                                    "currens",     "documents", "eschenbach",     "fretting",     "grismore",
                                    "hollyhock",   "jerky",     "lamby",          "madalena",     "miears",
                                    "no-brainer",  "parenti",   "prognosticated", "restructured", "schliep",
                                    "socialistic", "suppress",  "trapp",          "vitek"};

std::unique_ptr<Drovine> trainedModel(benchmark::State& state)
{
    auto model = Drovine::fromDirectory(vz::test::treePath(VZ_NEURAL_G2P_DATA_DIR));
    if (!model)
        state.SkipWithError(
            ("no trained model in " + vz::test::treePath(VZ_NEURAL_G2P_DATA_DIR).toStdString()).c_str());
    return model;
}

void BM_TrainedGreedy(benchmark::State& state)
{
    auto model = trainedModel(state);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->predict(heldOutWords[i++ % std::size(heldOutWords)], 1, 0.0f, false));
    state.SetLabel("trained, per word");
}
BENCHMARK(BM_TrainedGreedy)->Unit(benchmark::kMillisecond);

void BM_TrainedBeam8(benchmark::State& state)
{
    auto model = trainedModel(state);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->predict(heldOutWords[i++ % std::size(heldOutWords)], 8, 0.0f, false));
    state.SetLabel("trained, per word");
}
BENCHMARK(BM_TrainedBeam8)->Unit(benchmark::kMillisecond);

void BM_TrainedBeam8Rescored(benchmark::State& state)
{
    // The diverse search behind the rescoring rarely finishes all eight hypotheses; it stops once
    // the open ones trail the best finished one by its margin, and the n-best list then goes
    // through the trigram model and the reranker.
    auto model = trainedModel(state);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->predict(heldOutWords[i++ % std::size(heldOutWords)]));
    state.SetLabel(model && model->hasReranker() ? "trained, beam 8, trigram, reranker" : "no reranker");
}
BENCHMARK(BM_TrainedBeam8Rescored)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("load average", loadAverage().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
