// Full-size Kokoro networks on random weights with the public shapes:
//   vz_kokoro_torch_bench [tokens=60] [runs=5] [threads=1,2,4] [isa=avx512,avx2]
// VZ_KOKORO_PAYLOAD=<folder kokoro-payload wrote> runs that payload's networks (the real weights) instead,
// on a real sentence's phonemes and the style of its first voice.
// Several token counts (400,500,450) are taken in turn from run to run, as the chunks of a read come.
// Prints the load time of each part from the public checkpoint, then for each instruction-set level
// (each in a process of its own, with oneDNN's, ATen's, OpenBLAS's and our kernels' maximum set to
// it; AVX-512 only where the machine has it) the load time from the payload's mapped weights, per thread
// count the median real-time factor (compute time per second of audio, frontend + backend), the median user
// and system CPU seconds per second of audio, how long its threads waited for a processor (what other work
// on the machine took from the cores offered), the warm-up run's real-time factor and the time per second of
// audio of each stage; then the real-time factors of the levels side by side. The machine's load average is
// printed too: on a shared machine wall-clock figures drift. VZ_KOKORO_TRACE=<file> records the timed runs of
// the first thread count as a chrome://tracing file.
#include "bench/ProcessorLevel.h"
#include "platform/core/ProcessFacts.h"
#include "platform/core/VectorLevel.h"
#include "platform/ml/CompiledModel.h"
#include "platform/ml/KokoroModelIO.h"
#include "platform/ml/torch/KokoroNetworks.h"
#include "platform/ml/torch/KokoroTorch.h"
#include "platform/ml/torch/KokoroWeightsFile.h"
#include "platform/ml/torch/TensorBufferCache.h"
#include "platform/ml/torch/tests/RandomKokoroWeights.h"

#include <ATen/Parallel.h>
#include <ATen/record_function.h>
#include <c10/core/InferenceMode.h>
#include <torch/csrc/autograd/profiler_legacy.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <immintrin.h>

using namespace vz::ml;
using namespace vz::ml::kokoro;

namespace {

// Seconds this process's threads have been runnable without a processor (the kernel's run delay): on a
// shared machine, what other work took from the cores offered, which no thread count can win back.
double waitedForProcessor()
{
    const auto schedule = vz::ProcessFacts().processSchedule();
    return schedule ? schedule->waitingSeconds : 0.0;
}

struct Clock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double user = 0, system = 0, waited = waitedForProcessor();
    Clock()
    {
        const auto cpu = vz::ProcessFacts::cpuTime();
        user = cpu.userSeconds;
        system = cpu.systemSeconds;
    }
};

struct Span {
    double wall, user, system, waited;
};

Span since(const Clock& from)
{
    const Clock now;
    return {std::chrono::duration<double>(now.wall - from.wall).count(), now.user - from.user,
            now.system - from.system, now.waited - from.waited};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

long peakKiB()
{
    const auto peak = vz::ProcessFacts().peakResidentMemoryBytes();
    return peak ? long(*peak / 1024) : -1;
}

void writeFile(const QString& path, const char* data, std::size_t size)
{
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary).write(data, std::streamsize(size));
}

// A payload laid out by kokoro-payload, when VZ_KOKORO_PAYLOAD names one.
QString realPayload()
{
    return qEnvironmentVariable("VZ_KOKORO_PAYLOAD");
}

// <root>/mapped/<part> as links to the real payload's model folders.
bool linkRealModels(const QString& root, const QString& payload)
{
    QDir().mkpath(root + "/mapped");
    for (const char* part : {"frontend", "backend"})
        if (!QFile::link(QDir(payload).absoluteFilePath(QStringLiteral("kokoro_%1.mlmodelc").arg(part)),
                         root + "/mapped/" + part))
            return false;
    std::printf("networks: the payload in %s (real weights)\n", qUtf8Printable(payload));
    return true;
}

// <root>/<format>/<part> model folders with either the mapped weights or the public checkpoint.
void writeModels(const QString& root, const KokoroConfig& config)
{
    c10::InferenceMode guard;
    const Weights w = fullSizeBenchWeights(config);
    const std::vector<char> checkpoint = writeCheckpoint(w);
    for (const char* part : {"frontend", "backend"}) {
        for (const char* format : {"mapped", "checkpoint"}) {
            const QString folder = root + "/" + format + "/" + part;
            QDir().mkpath(folder);
            const QByteArray mil = QByteArray(torchModelMarker) + " " + part + "\n";
            writeFile(folder + "/model.mil", mil.constData(), std::size_t(mil.size()));
            if (QByteArray(format) == "checkpoint") {
                writeFile(folder + "/" + weightsFileName, checkpoint.data(), checkpoint.size());
            } else {
                const QByteArray mapped = writeWeightsFile(
                    foldWeights(w, config, QByteArray(part) == "frontend" ? Part::frontend : Part::backend));
                writeFile(folder + "/" + mappedWeightsFileName, mapped.constData(),
                          std::size_t(mapped.size()));
            }
        }
    }
    std::printf("checkpoint: %.1f MB (random weights, public shapes)\n", double(checkpoint.size()) / 1e6);
}

std::pair<double, double> loadSeconds(const QString& folder)
{
    for (const char* part : {"frontend", "backend"}) {
        const Clock start;
        auto model = CompiledModel::load(folder + "/" + part, {ComputeUnits::cpuOnly, 4});
        if (!model) {
            std::fprintf(stderr, "load failed: %s\n", qUtf8Printable(model.error().message));
            std::exit(1);
        }
        (void)since(start);
    }
    // Measured again with warm page caches for both parts alike.
    std::pair<double, double> times;
    for (double* into : {&times.first, &times.second}) {
        const Clock start;
        auto model = CompiledModel::load(folder + (into == &times.first ? "/frontend" : "/backend"),
                                         {ComputeUnits::cpuOnly, 4});
        *into = since(start).wall;
    }
    return times;
}

// Runs body in a child process (before this one starts any torch threads), so its memory does not
// count in this process's peak.
bool inChild(const std::function<void()>& body)
{
    return vz::ProcessFacts::runInChildProcess([&](QByteArray*) {
        body();
        return true;
    });
}

// Wall time per network stage (the scopes the networks name), while `on`.
struct StageTimes {
    std::mutex mutex;
    std::map<std::string, double> seconds;
    std::vector<std::string> order;
    bool on = false;
};
StageTimes& stageTimes()
{
    static StageTimes times;
    return times;
}

struct StageStart : at::ObserverContext {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

void listenToStages()
{
    at::addGlobalCallback(at::RecordFunctionCallback(
                              [](const at::RecordFunction&) -> std::unique_ptr<at::ObserverContext> {
                                  return std::make_unique<StageStart>();
                              },
                              [](const at::RecordFunction& fn, at::ObserverContext* context) {
                                  const double elapsed =
                                      std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                                    static_cast<StageStart*>(context)->at)
                                          .count();
                                  StageTimes& t = stageTimes();
                                  std::lock_guard lock(t.mutex);
                                  if (!t.on)
                                      return;
                                  const std::string name = fn.name();
                                  if (!t.seconds.count(name))
                                      t.order.push_back(name);
                                  t.seconds[name] += elapsed;
                              })
                              .scopes({at::RecordScope::USER_SCOPE}));
}

// Multiply-add work of the generator's stages, in floating-point operations (two per multiply-add) per
// second of audio, from the widths of the configuration.
std::map<std::string, double> generatorFlopsPerAudioSecond(const KokoroConfig& c)
{
    std::map<std::string, double> flops;
    const std::size_t stages = c.upsampleRates.size();
    double frames = double(sampleRate) / c.istftHop; // at the last stage
    std::vector<double> rate(stages);
    for (std::size_t i = stages; i-- > 0;) {
        rate[i] = frames;
        frames /= c.upsampleRates[i];
    }
    double taps = 0;
    for (std::size_t j = 0; j < c.resblockKernelSizes.size(); ++j)
        taps += 2.0 * double(c.resblockDilations[j].size()) * c.resblockKernelSizes[j];
    double upsampling = 0;
    const int bins = c.istftNFFT + 2;
    for (std::size_t i = 0; i < stages; ++i) {
        const double in = double(c.upsampleInitialChannel >> i),
                     ch = double(c.upsampleInitialChannel >> (i + 1));
        const bool last = i + 1 == stages;
        double stride = 1;
        for (std::size_t k = i + 1; k < stages; ++k)
            stride *= c.upsampleRates[k];
        const std::string n = std::to_string(i);
        flops["generator " + n + " resblocks"] = 2 * ch * ch * taps * rate[i];
        flops["generator " + n + " source"] =
            2 * ch * ch * 6 * (last ? 11 : 7) * rate[i] + 2 * bins * ch * (last ? 1 : 2 * stride) * rate[i];
        upsampling += 2 * in * ch * c.upsampleKernelSizes[i] * rate[i] / c.upsampleRates[i];
    }
    flops["generator upsampling"] = upsampling;
    // The decoder's blocks run at half the generator's input rate, the last one's convolutions after its
    // doubling; each block: conv1 (k 3), conv2 (k 3) and the 1×1 shortcut where the widths differ.
    const double decoderRate = rate[0] / c.upsampleRates[0] / 2;
    const auto block = [](double in, double out) { return out * in * 3 + out * out * 3; };
    const double wide = double(c.decoderWidth), concatenated = double(c.decoderWidth + c.asrResWidth + 2);
    double decoder = (block(c.hiddenDim + 2, wide) + wide * (c.hiddenDim + 2)) * decoderRate +
                     double(c.asrResWidth) * c.hiddenDim * decoderRate;
    decoder += 3 * (block(concatenated, wide) + wide * concatenated) * decoderRate;
    decoder += block(concatenated, c.upsampleInitialChannel) * 2 * decoderRate +
               double(c.upsampleInitialChannel) * concatenated * decoderRate;
    flops["decoder"] = 2 * decoder;
    return flops;
}

// One core's multiply-add rate at the level, from twelve independent chains in registers: what the
// stages' figures are measured against. Per second of the thread's own processor time, so a busy
// machine's other work does not count against it.
double threadRunningSeconds()
{
    const auto schedule = vz::ProcessFacts().currentThreadSchedule();
    return schedule ? schedule->runningSeconds : 0.0;
}

constexpr long peakSteps = 20000000;

double peakRate(double seconds, double lanes)
{
    return seconds > 0 ? double(peakSteps) * 12 * lanes * 2 / seconds / 1e9 : 0.0;
}

#define VZ_FMA_CHAINS(Vector, fma, set1, lanes)                                                              \
    const Vector m = set1(0.999999f), b = set1(1e-7f);                                                       \
    Vector a0 = m, a1 = m, a2 = m, a3 = m, a4 = m, a5 = m, a6 = m, a7 = m, a8 = m, a9 = m, a10 = m, a11 = m; \
    const double start = threadRunningSeconds();                                                             \
    for (long i = 0; i < peakSteps; ++i) {                                                                   \
        a0 = fma(a0, m, b), a1 = fma(a1, m, b), a2 = fma(a2, m, b), a3 = fma(a3, m, b);                      \
        a4 = fma(a4, m, b), a5 = fma(a5, m, b), a6 = fma(a6, m, b), a7 = fma(a7, m, b);                      \
        a8 = fma(a8, m, b), a9 = fma(a9, m, b), a10 = fma(a10, m, b), a11 = fma(a11, m, b);                  \
        __asm__ volatile("" : "+v"(a0), "+v"(a1), "+v"(a2), "+v"(a3), "+v"(a4), "+v"(a5));                   \
        __asm__ volatile("" : "+v"(a6), "+v"(a7), "+v"(a8), "+v"(a9), "+v"(a10), "+v"(a11));                 \
    }                                                                                                        \
    return peakRate(threadRunningSeconds() - start, lanes);

__attribute__((target("avx2,fma"))) double peakAvx2()
{
    VZ_FMA_CHAINS(__m256, _mm256_fmadd_ps, _mm256_set1_ps, 8)
}
__attribute__((target("avx512f"))) double peakAvx512()
{
    VZ_FMA_CHAINS(__m512, _mm512_fmadd_ps, _mm512_set1_ps, 16)
}

// The best of a few tries: a try the system interrupts reads low.
double corePeakGflops()
{
    double best = 0;
    for (int i = 0; i < 3; ++i)
        best = std::max(best, vz::vectorLevel() == vz::VectorLevel::avx512 ? peakAvx512()
                              : vz::vectorLevel() == vz::VectorLevel::avx2 ? peakAvx2()
                                                                           : 0.0);
    return best;
}

struct Figures {
    double rtf, frontRtf, backRtf, cpu, frontCpu, backCpu, sys, waited, warmup, audio;
    std::vector<double> rtfByInput;                     // with several token counts: the median of each
    std::vector<std::pair<std::string, double>> stages; // seconds per second of audio
};

// One thread count: a warm-up run, then the timed runs; medians.
Figures measure(const QString& root, int threads, int runs, const std::vector<FeatureMap>& inputs,
                const std::vector<float>& content, bool traced)
{
    auto front = CompiledModel::load(root + "/frontend", {ComputeUnits::cpuOnly, threads});
    auto back = CompiledModel::load(root + "/backend", {ComputeUnits::all, threads});
    if (!front || !back) {
        std::fprintf(stderr, "load failed: %s\n",
                     qUtf8Printable((front ? back.error() : front.error()).message));
        std::exit(1);
    }
    std::vector<double> rtf, frontRtf, backRtf, cpu, frontCpu, backCpu, sys, waited;
    std::vector<std::vector<double>> byInput(inputs.size());
    Figures r{};
    std::unique_ptr<torch::autograd::profiler::RecordProfile> trace;
    {
        std::lock_guard lock(stageTimes().mutex);
        stageTimes().seconds.clear();
        stageTimes().order.clear();
    }
    double timedAudio = 0;
    for (int run = 0; run <= runs; ++run) {
        {
            std::lock_guard lock(stageTimes().mutex);
            stageTimes().on = run > 0;
        }
        if (run == 1 && traced)
            trace = std::make_unique<torch::autograd::profiler::RecordProfile>(
                qEnvironmentVariable("VZ_KOKORO_TRACE").toStdString());
        const std::size_t input = std::size_t(std::max(run - 1, 0)) % inputs.size(); // the warm-up: the first
        Clock start;
        auto f = front->predict(inputs[input]);
        const Span ft = since(start);
        if (!f) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(f.error().message));
            std::exit(1);
        }
        const FeatureMap b{{io::asr, f->at(io::asr)},
                           {io::f0Pred, f->at(io::f0Pred)},
                           {io::nPred, f->at(io::nPred)},
                           {io::har, f->at(io::har)},
                           {io::sContent, MLMultiArray::fromFloat32({1, 128}, content)}};
        start = Clock();
        auto a = back->predict(b);
        const Span bt = since(start);
        if (!a) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(a.error().message));
            std::exit(1);
        }
        const double audio = double(a->at(io::audio).count()) / sampleRate;
        r.audio += run > 0 ? audio / runs : 0;
        if (run == 0) {
            r.warmup = (ft.wall + bt.wall) / audio;
            continue;
        }
        timedAudio += audio;
        rtf.push_back((ft.wall + bt.wall) / audio);
        byInput[input].push_back(rtf.back());
        frontRtf.push_back(ft.wall / audio);
        backRtf.push_back(bt.wall / audio);
        cpu.push_back((ft.user + bt.user) / audio);
        frontCpu.push_back(ft.user / audio);
        backCpu.push_back(bt.user / audio);
        sys.push_back((ft.system + bt.system) / audio);
        waited.push_back((ft.waited + bt.waited) / audio);
    }
    {
        std::lock_guard lock(stageTimes().mutex);
        stageTimes().on = false;
        for (const std::string& name : stageTimes().order)
            r.stages.emplace_back(name, stageTimes().seconds[name] / timedAudio);
    }
    const TensorBufferCounts buffers = tensorBufferCounts();
    std::printf("(buffers: %.0f MB kept for reuse, %zu mapped in all)\n", double(buffers.keptBytes) / 1e6,
                buffers.mappings);
    r.rtf = median(rtf);
    if (inputs.size() > 1)
        for (const auto& v : byInput)
            r.rtfByInput.push_back(v.empty() ? 0 : median(v));
    r.frontRtf = median(frontRtf);
    r.backRtf = median(backRtf);
    r.cpu = median(cpu);
    r.frontCpu = median(frontCpu);
    r.backCpu = median(backCpu);
    r.sys = median(sys);
    r.waited = median(waited);
    return r;
}

// The backend with the last stage's activations as bfloat16 and as float32, in turn on the same frontend
// output: which the level runs faster, and by how much (the memory the compact form saves is the other
// side of the choice).
void compareActivationStorage(const QString& root, int threads, const FeatureMap& input)
{
    auto front = CompiledModel::load(root + "/frontend", {ComputeUnits::cpuOnly, threads});
    auto weights = readWeightsFile(root + "/backend/" + mappedWeightsFileName, KokoroConfig{}, Part::backend);
    if (!front || !weights)
        return;
    auto f = front->predict(input);
    if (!f)
        return;
    c10::InferenceMode guard;
    at::set_num_threads(threads);
    const auto tensor = [&](const char* name) {
        const MLMultiArray& a = f->at(name);
        std::vector<std::int64_t> shape(a.shape().begin(), a.shape().end());
        return at::from_blob(const_cast<float*>(a.float32Data()), shape, at::kFloat).clone();
    };
    const KokoroBackendNet net(KokoroConfig{}, weights.value());
    const at::Tensor style = at::cos(0.21 * at::arange(128, at::kFloat)).view({1, -1});
    std::map<Activations, std::vector<double>> seconds;
    double audio = 0;
    for (int run = 0; run < 4; ++run)
        for (Activations storage : {Activations::compact, Activations::full}) {
            const auto start = std::chrono::steady_clock::now();
            auto out = net.run(tensor(io::asr), tensor(io::f0Pred), tensor(io::nPred), tensor(io::har), style,
                               storage);
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!out)
                return;
            audio = double(out->numel()) / sampleRate;
            if (run > 0)
                seconds[storage].push_back(elapsed / audio);
        }
    std::printf(
        "backend at %d threads, last stage's activations: bfloat16 %.3f, float32 %.3f s per s of audio "
        "(medians of 3, taken in turn)\n",
        threads, median(seconds[Activations::compact]), median(seconds[Activations::full]));
}

// A real sentence's token ids and a real voice's style row, from the payload: the durations and the
// harmonic source the real networks predict for speech, not for random ids.
struct RealVoice {
    std::vector<std::int32_t> ids;
    std::vector<float> style;
};

RealVoice realVoice(const QString& payload)
{
    RealVoice v;
    if (payload.isEmpty())
        return v;
    QFile vocabFile(payload + "/vocab_index.json");
    if (!vocabFile.open(QIODevice::ReadOnly))
        return v;
    const auto vocab = nlohmann::json::parse(vocabFile.readAll().toStdString()).at("vocab");
    const QString sentence = QStringLiteral("ðə kwˈɪk bɹˈaʊn fˈɑks dʒˈʌmps ˌoʊvɚ ðə lˈeɪzi dˈɑɡ, "
                                            "ænd ðə dˈɑɡ slˈɛpt ɑn. ");
    for (const QChar c : sentence) {
        const std::string key = QString(c).toStdString();
        if (vocab.contains(key))
            v.ids.push_back(vocab.at(key).get<std::int32_t>());
    }
    const QStringList packs = QDir(payload + "/voices").entryList({QStringLiteral("*.bin")}, QDir::Files);
    QFile pack(payload + "/voices/" +
               (packs.contains("af_sarah.bin") ? QStringLiteral("af_sarah.bin") : packs.value(0)));
    if (!pack.open(QIODevice::ReadOnly))
        return v;
    // u16 rows, u16 width, then each row as u16 index and its floats; row 60 suits a chunk of ~60 tokens.
    const QByteArray bytes = pack.readAll();
    const qsizetype at = 4 + 60 * (2 + 4 * 256) + 2;
    if (bytes.size() >= at + 4 * 256) {
        v.style.resize(256);
        std::memcpy(v.style.data(), bytes.constData() + at, 256 * sizeof(float));
    }
    return v;
}

// One instruction-set level, in a process started with its settings: argv = --measure <models>
// <isa> <tokens> <runs> <threads>. Prints its tables and a "result <threads> <rtf>" line per count.
int measureLevel(char** argv)
{
    const QString root = QString::fromLocal8Bit(argv[2]);
    const QByteArray isa(argv[3]);
    std::vector<int> tokenCounts, threadCounts;
    for (const QByteArray& n : QByteArray(argv[4]).split(','))
        tokenCounts.push_back(std::max(2, n.toInt()));
    const int runs = std::max(1, std::atoi(argv[5]));
    for (const QByteArray& n : QByteArray(argv[6]).split(','))
        threadCounts.push_back(std::max(1, n.toInt()));
    installKokoroTorchRuntime();
    listenToStages();
    std::printf("\n=== %s (load average %s) ===\n%s\n", isa.constData(), loadAverage().constData(),
                processorLevel().constData());
    const long baseline = peakKiB();
    const auto [mappedFront, mappedBack] = loadSeconds(root + "/mapped");
    std::printf("load, payload weights.bin:  frontend %.3f s, backend %.3f s\n", mappedFront, mappedBack);

    std::vector<float> style(256), phases(9, 1.0f), content(128);
    for (int i = 0; i < 256; ++i)
        style[std::size_t(i)] = float(std::sin(0.3 * i)) * 0.5f;
    const RealVoice real = realVoice(realPayload());
    if (!real.style.empty())
        style = real.style;
    for (int i = 0; i < 128; ++i)
        content[std::size_t(i)] = style[std::size_t(i)];
    std::vector<FeatureMap> inputs;
    QStringList counts;
    for (int tokens : tokenCounts) {
        std::vector<std::int32_t> ids(std::size_t(tokens), 0);
        for (int i = 1; i + 1 < tokens; ++i)
            ids[std::size_t(i)] =
                real.ids.empty() ? 16 + (i * 37) % 150 : real.ids[std::size_t(i - 1) % real.ids.size()];
        inputs.push_back({{io::inputIds, MLMultiArray::fromInt32({1, tokens}, ids)},
                          {io::refS, MLMultiArray::fromFloat32({1, 256}, style)},
                          {io::speed, MLMultiArray::fromFloat32({1}, {1.0f})},
                          {io::randomPhases, MLMultiArray::fromFloat32({1, 9}, phases)}});
        counts << QString::number(tokens);
    }
    std::printf("%s tokens, %d timed runs after one warm-up; medians per second of audio\n",
                qPrintable(counts.join(QLatin1Char(','))), runs);
    std::printf(
        "threads |   RTF  frontend  backend | user CPU s/s  frontend  backend | system s/s | waiting for a "
        "processor s/s | warm-up RTF\n");
    std::vector<std::pair<int, Figures>> all;
    for (int threads : threadCounts) {
        // On a thread of its own, as in the service, which runs inference on a worker.
        Figures f{};
        std::thread([&] {
            f = measure(root + "/mapped", threads, runs, inputs, content,
                        threads == threadCounts.front() && qEnvironmentVariableIsSet("VZ_KOKORO_TRACE"));
        }).join();
        if (threads == threadCounts.front())
            std::printf("(%.2f s of audio per run, on average)\n", f.audio);
        std::printf("%7d | %6.3f  %8.3f  %7.3f | %12.3f  %8.3f  %7.3f | %10.3f | %27.3f | %6.3f\n", threads,
                    f.rtf, f.frontRtf, f.backRtf, f.cpu, f.frontCpu, f.backCpu, f.sys, f.waited, f.warmup);
        for (std::size_t i = 0; i < f.rtfByInput.size(); ++i)
            std::printf("        %d tokens: RTF %.3f\n", tokenCounts[i], f.rtfByInput[i]);
        all.emplace_back(threads, f);
    }
    std::printf("stage (seconds per second of audio, all timed runs)");
    for (const auto& [threads, f] : all)
        std::printf(" | %d thr", threads);
    std::printf("\n");
    if (!all.empty())
        for (std::size_t i = 0; i < all.front().second.stages.size(); ++i) {
            std::printf("  %-49s", all.front().second.stages[i].first.c_str());
            for (const auto& [threads, f] : all)
                std::printf(" | %6.4f", i < f.stages.size() ? f.stages[i].second : 0.0);
            std::printf("\n");
        }
    // The multiply-add stages against what the cores can do: GFLOP/s over the stage's wall time, and
    // that as a share of the threads' peak (the machine's other work, when it has some, counts against
    // the share).
    const double peak = corePeakGflops();
    std::printf("one core's peak at this level: %.1f GFLOP/s (multiply-adds in registers)\n", peak);
    std::printf("stage: GFLOP/s achieved, share of the threads' peak");
    for (const auto& [threads, f] : all)
        std::printf(" | %d thr", threads);
    std::printf("\n");
    const auto work = generatorFlopsPerAudioSecond(KokoroConfig{});
    for (const auto& [name, flops] : work) {
        std::printf("  %-25s %6.1f GFLOP per s of audio", name.c_str(), flops / 1e9);
        for (const auto& [threads, f] : all)
            for (const auto& [stage, seconds] : f.stages)
                if (stage == name && seconds > 0)
                    std::printf(" | %6.1f %3.0f %%", flops / seconds / 1e9,
                                peak > 0 ? 100 * flops / seconds / 1e9 / (peak * threads) : 0.0);
        std::printf("\n");
    }
    std::printf("load average: %s\n", loadAverage().constData());
    std::printf("peak resident memory: %.0f MB (%.0f MB before loading)\n", double(peakKiB()) / 1024,
                double(baseline) / 1024);
    // After the peak is read: a float32 last stage takes more.
    std::thread([&] {
        compareActivationStorage(root + "/mapped", threadCounts.back(), inputs.front());
    }).join();
    for (const auto& [threads, f] : all)
        std::printf("result %d %.4f\n", threads, f.rtf);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 7 && QByteArray(argv[1]) == "--measure")
        return measureLevel(argv);
    QCoreApplication app(argc, argv);
    const QByteArray tokens = argc > 1 ? QByteArray(argv[1]) : QByteArray("60");
    const QByteArray runs = argc > 2 ? QByteArray(argv[2]) : QByteArray("5");
    const QByteArray threads = argc > 3 ? QByteArray(argv[3]) : QByteArray("1,2,4");
    QList<QByteArray> levels =
        argc > 4 ? QByteArray(argv[4]).split(',') : QList<QByteArray>{"avx512", "avx2"};
#if defined(__x86_64__) && defined(__GNUC__)
    if (!__builtin_cpu_supports("avx512f"))
        levels.removeAll("avx512");
#endif
    QTemporaryDir dir;
    const KokoroConfig config;
    if (!realPayload().isEmpty()) {
        if (!linkRealModels(dir.path(), realPayload())) {
            std::fprintf(stderr, "cannot link the payload's model folders\n");
            return 1;
        }
    } else if (!inChild([&] {
                   installKokoroTorchRuntime();
                   writeModels(dir.path(), config);
               })) {
        std::fprintf(stderr, "writing the synthetic models failed\n");
        return 1;
    }
    std::printf("load average: %s\n", loadAverage().constData());
    if (realPayload().isEmpty())
        inChild([&] {
            installKokoroTorchRuntime();
            std::printf("oneDNN: %s\n", at::hasMKLDNN() ? "yes" : "no");
            const auto [front, back] = loadSeconds(dir.path() + "/checkpoint");
            std::printf("load, public checkpoint:    frontend %.3f s, backend %.3f s\n", front, back);
        });

    // Each level in a process of its own: oneDNN and ATen read their maximum once, at start.
    std::map<int, std::map<QByteArray, double>> results;
    for (const QByteArray& level : levels) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString upper = QString::fromLatin1(level == "avx512" ? "AVX512_CORE" : level.toUpper());
        env.insert(QStringLiteral("ONEDNN_MAX_CPU_ISA"), upper);
        env.insert(QStringLiteral("DNNL_MAX_CPU_ISA"), upper);
        env.insert(QStringLiteral("ATEN_CPU_CAPABILITY"), QString::fromLatin1(level));
        // The attention's products run on OpenBLAS, which picks its kernels by itself.
        if (level == "avx2")
            env.insert(QStringLiteral("OPENBLAS_CORETYPE"), QStringLiteral("HASWELL"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), dir.path(), QString::fromLatin1(level),
                     QString::fromLatin1(tokens), QString::fromLatin1(runs), QString::fromLatin1(threads)});
        child.waitForFinished(-1);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("result ")) {
                const QList<QByteArray> f = line.split(' ');
                results[f.value(1).toInt()][level] = f.value(2).toDouble();
            } else {
                std::printf("%s\n", line.constData());
            }
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "the %s run failed\n", level.constData());
            return 1;
        }
    }
    std::printf("\nreal-time factor by level (lower is faster)\nthreads");
    for (const QByteArray& level : levels)
        std::printf(" | %8s", level.constData());
    if (levels.size() == 2)
        std::printf(" | %s / %s", levels[1].constData(), levels[0].constData());
    std::printf("\n");
    for (const auto& [count, byLevel] : results) {
        std::printf("%7d", count);
        for (const QByteArray& level : levels)
            std::printf(" | %8.3f", byLevel.count(level) ? byLevel.at(level) : 0.0);
        if (levels.size() == 2 && byLevel.count(levels[0]) && byLevel.at(levels[0]) > 0)
            std::printf(" | %.2f", byLevel.at(levels[1]) / byLevel.at(levels[0]));
        std::printf("\n");
    }
    std::printf("load average: %s\n", loadAverage().constData());
    return 0;
}
