// Engine time per second of synthesised audio on the test model, split into phonemization, the two
// model predictions, audio clean-up and word timing, so that the share outside the model is known
// (target: everything but the model ≤ 2 % of real time). "per_audio_s" is seconds of work per
// second of audio. The last benchmark is the time from a synthesize call to its result for a
// six-word first chunk through the engine actor.

#include "Kestrine/TindrelNativeEngine.h"
#include "Tindrel/KokoroAudioCleanup.h"
#include "Tindrel/KokoroEngine.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/QtExecutor.h"
#include "platform/ml/KokoroModelIO.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelXPCClient.h"
#include "word-timing-adapter/KokoroWordTimingDurationCoverage.h"
#include "word-timing-adapter/TindrelWordTimingMapper.h"

#include "platform/core/tests/TreePaths.h"
#include <QCoreApplication>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace vz;
using namespace vz::tindrel;
namespace io = vz::ml::kokoro::io;

namespace {

// Times the stages of synthesising one fixed paragraph, then whole requests through the engine
// actor and through a service process. The stage benchmarks share one engine and one reference
// synthesis, both made on first use, and take their input from that reference or from the same
// paragraph. Their times are divided by the reference's audio length, which makes the stages
// comparable with each other. The two request benchmarks report plain time per call after a
// warm-up request.
const QString payload = vz::test::treePath(VZ_DEFAULT_PAYLOAD_DIR);
const QString paragraph = QStringLiteral(
    "The old lighthouse stood at the edge of the cliff, its lamp long dark. Every evening the keeper's "
    "daughter climbed the spiral stairs anyway, counting each of the hundred and twelve steps, and looked "
    "out over the grey water for ships that no longer came.");

// The static is initialised by the first caller and kept for the rest of the process. A failed
// creation ends the program, so callers need no check.
std::shared_ptr<KokoroEngine> engine()
{
    static std::shared_ptr<KokoroEngine> e = [] {
        auto created = KokoroEngine::create(payload, nullptr, nullptr, false, payload);
        if (!created)
            qFatal("engine: %s", qUtf8Printable(created.error().localizedDescription()));
        (*created)->waitUntilLoaded(30);
        return *created;
    }();
    return e;
}

const SourceAssociatedSynthesisResult& reference()
{
    // The arrow binds tighter than the stars, so both stars unwrap the returned result, not the
    // engine pointer.
    static const SourceAssociatedSynthesisResult r =
        **engine()->synthesizeWithSourceAssociation(paragraph, "af_sarah", 1.0f, false);
    return r;
}

// Call it after the timed loop, when the iteration count is final. kIsRate divides the audio
// seconds by the measured time and kInvert turns that over: 10 iterations over 15 s of audio
// taking 3 s give 3 / 150 = 0.02, or 2 % of real time.
void perAudioSecond(benchmark::State& state)
{
    state.counters["per_audio_s"] =
        benchmark::Counter(reference().synthesis.duration() * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Phonemize(benchmark::State& state)
{
    reference(); // loading and the first synthesis stay out of the measurement
    for (auto _ : state) {
        auto projection = engine()->phonemizeWithSourceAssociation(paragraph, false);
        // Splitting the phonemes into token chunks counts as part of this stage.
        auto chunks = engine()->tokenChunks(projection->phonemes);
        benchmark::DoNotOptimize(chunks);
    }
    perAudioSecond(state);
}

// Runs the two models directly, on instances of its own, with loading and phonemization done
// before the loop. Building the input arrays is inside the measurement.
void BM_ModelPredictions(benchmark::State& state)
{
    auto front = ml::CompiledModel::load(payload + "/kokoro_frontend.mlmodelc", {ml::ComputeUnits::cpuOnly});
    auto back = ml::CompiledModel::load(payload + "/kokoro_backend.mlmodelc", {});
    const auto chunks = engine()->tokenChunks(reference().projection.phonemes);
    for (auto _ : state) {
        for (const TokenChunk& chunk : chunks) {
            const qint64 n = qint64(chunk.size());
            std::vector<std::int32_t> ids(chunk.begin(), chunk.end());
            ml::FeatureMap in{
                {io::inputIds, ml::MLMultiArray::fromInt32({1, n}, ids)},
                {io::attentionMask,
                 ml::MLMultiArray::fromInt32({1, n}, std::vector<std::int32_t>(ids.size(), 1))},
                {io::refS, ml::MLMultiArray({1, io::styleLength}, ml::ElementType::float32)},
                {io::speed, ml::MLMultiArray::fromFloat32({1}, {1.0f})},
                {io::randomPhases, ml::MLMultiArray({1, io::phaseCount}, ml::ElementType::float32)}};
            auto f = front->predict(in);
            // The back end takes four of the front end's outputs by name, plus a {1, 128} array
            // made here.
            ml::FeatureMap b{{io::asr, f->at(io::asr)},
                             {io::f0Pred, f->at(io::f0Pred)},
                             {io::nPred, f->at(io::nPred)},
                             {io::har, f->at(io::har)},
                             {io::sContent, ml::MLMultiArray({1, 128}, ml::ElementType::float32)}};
            benchmark::DoNotOptimize(back->predict(b));
        }
    }
    perAudioSecond(state);
}

void BM_AudioCleanup(benchmark::State& state)
{
    // The raw audio of the reference, as the backend would hand it over, chunk by chunk.
    std::vector<std::vector<float>> raw;
    // Undoes the trimming of each chunk: a buffer of 600 samples per frame is filled with zeros
    // and the kept samples go back to their old offset. Durations 10, 20 and 30 make 60 frames, so
    // 36000 samples; with 1200 trimmed in front and 33000 kept, the copy fills 1200 to 34200 and
    // the last 1800 stay zero. The offset plus the kept samples must fit in the buffer.
    for (const SynthesisTimingChunk& c : reference().synthesis.timingChunks) {
        qint64 frames = 0;
        for (qint64 d : c.tokenDurations)
            frames += d;
        std::vector<float> audio(size_t(600 * frames), 0.0f);
        std::copy(reference().synthesis.samples.begin() + c.outputStartSample,
                  reference().synthesis.samples.begin() + c.outputEndSample,
                  audio.begin() + c.leadingTrimSamples);
        raw.push_back(std::move(audio));
    }
    for (auto _ : state) {
        std::vector<float> joined;
        // Taken by value on purpose: the steps below change the audio in place, and each iteration
        // must start from the untrimmed chunk. The copy is part of the measured time.
        for (std::vector<float> audio : raw) {
            const qint64 lead = audio::leadingTrimSampleCount(audio, 2400, 1.0f);
            audio.erase(audio.begin(), audio.begin() + lead);
            // Measured after the leading cut, so no sample is counted in both trims.
            const qint64 trail = audio::trailingTrimSampleCount(audio, 2400, 1.0f);
            audio.resize(audio.size() - size_t(trail));
            audio::silenceTrailingBurst(audio);
            audio::applyChunkFades(audio);
            // The gap goes between chunks only: three chunks get two gaps, 4800 zero samples in
            // all.
            if (!joined.empty())
                joined.insert(joined.end(), 2400, 0.0f);
            joined.insert(joined.end(), audio.begin(), audio.end());
        }
        audio::finalizeOutput(joined);
        benchmark::DoNotOptimize(joined);
    }
    perAudioSecond(state);
}

// Covers the duration check and the building of the timeline; the synthesis they work on is
// fetched before the loop.
void BM_WordTiming(benchmark::State& state)
{
    const auto& r = reference();
    for (auto _ : state) {
        benchmark::DoNotOptimize(KokoroWordTimingDurationCoverage::validate(r.synthesis));
        benchmark::DoNotOptimize(TindrelWordTimingMapper::makeTimeline(paragraph, r.projection, r.synthesis,
                                                                       engine()->tokenVocabulary()));
    }
    perAudioSecond(state);
}

void BM_WholeSynthesis(benchmark::State& state)
{
    reference();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine()->synthesizeWithSourceAssociation(paragraph, "af_sarah", 1.0f, false));
    perAudioSecond(state);
}

// The engine and done are held by reference, so the caller must keep both alive until done is set.
// It means that the call came back; the result itself is not examined.
Task<void> request(TindrelNativeEngine& e, QString text, bool& done)
{
    auto work = e.synthesize(text, "af_sarah", 1.0f, "en-US");
    auto result = co_await std::move(work);
    benchmark::DoNotOptimize(result);
    done = true;
}

void BM_FirstChunkRequest(benchmark::State& state)
{
    ManualExecutor executor;
    auto native = std::make_shared<TindrelNativeEngine>(payload, payload);
    bool warm = false;
    spawn(executor, request(*native, "Warm up.", warm));
    // Short waits alternate with steps of the executor's clock, so that work waiting on that clock
    // can go on while the engine warms up. The timed loop only calls runUntil.
    while (!warm) {
        executor.runUntil([&] { return warm; }, 0.01);
        executor.advance(0.025);
    }
    for (auto _ : state) {
        bool done = false;
        spawn(executor, request(*native, "Here is the first chunk today.", done));
        executor.runUntil([&] { return done; }, 30);
    }
}

// An empty text selects prepare, any other text a synthesis. An exception from either call leaves
// done false, which is how the caller learns of the failure.
Task<void> serviceCall(std::shared_ptr<TindrelXPCClient> client, QString text, bool& done)
{
    if (!text.isEmpty()) {
        auto call = client->synthesize(QUuid::createUuid(), text, "af_sarah", 1.0f, "en-US");
        benchmark::DoNotOptimize(co_await std::move(call));
    } else {
        auto call = client->prepare();
        co_await std::move(call);
    }
    done = true;
}

// From the client's synthesize call to its reply, through a real kestrine process.
void BM_FirstChunkThroughService(benchmark::State& state)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    // The library may call this function several times while it settles the iteration count, and
    // the statics keep that to one application and one executor.
    static int argc = 1;
    static char name[] = "vz_kokoro_engine_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    static QtExecutor* executor = new QtExecutor;
    // Without a script in the environment, the process started below uses its real engine.
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
            QFile::encodeName(vz::test::treePath(VZ_SERVICE_RESOURCE_ROOT)));
    auto client =
        TindrelXPCClient::create(KestrineIdentity::serviceName(), vz::test::treePath(KESTRINE_EXECUTABLE));
    auto run = [&](const QString& text) {
        bool done = false;
        auto handle = spawn(*executor, serviceCall(client, text, done));
        // Waits on the handle rather than on done, so a call that fails ends the loop too.
        while (!handle.isDone())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return done;
    };
    // Prepare has to succeed before the warm-up synthesis is tried; both stay outside the timed
    // loop.
    if (!run({}) || !run("Warm up.")) {
        state.SkipWithError("the service did not prepare");
        return;
    }
    for (auto _ : state)
        run("Here is the first chunk today.");
}

} // namespace

// Registered first, so by default it runs first and the application object exists for the others.
// The work happens in another process, which this thread's CPU time would leave out, hence the
// real time.
BENCHMARK(BM_FirstChunkThroughService)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Phonemize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelPredictions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioCleanup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSynthesis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstChunkRequest)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
