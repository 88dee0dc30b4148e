// The Kokoro networks on a tiny configuration: synthetic checkpoints written under the public key
// names, loaded through the real loader and run through CompiledModel.
#include "platform/core/tests/TreePaths.h"
#include "platform/ml/CompiledModel.h"
#include "platform/ml/torch/KokoroNetworks.h"
#include "platform/ml/torch/KokoroTorch.h"
#include "platform/ml/torch/KokoroWeightsFile.h"
#include "platform/ml/torch/TensorBufferCache.h"
#include "platform/ml/torch/detail/ActivationChoice.h"
#include "platform/ml/torch/detail/KokoroKernels.h"
#include "platform/ml/torch/detail/KokoroSignal.h"
#include "platform/ml/torch/tests/RandomKokoroWeights.h"
#include "platform/ml/torch/tests/RoundingBound.h"
#include "platform/ml/torch/tests/Spectrogram.h"
#include "platform/ml/torch/tests/TorchSaveWriter.h"

#include <ATen/CPUGeneratorImpl.h>
#include <ATen/Parallel.h>
#include <c10/core/CPUAllocator.h>
#include <c10/core/InferenceMode.h>
#include <torch/csrc/jit/serialization/pickle.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <thread>

#include <sched.h>

using namespace vz;
using namespace vz::ml;
using namespace vz::ml::kokoro;
using vz::ml::kokoro::test::spectrogramCorrelation;

namespace {

const char* tinyConfigJson = R"({
  "hidden_dim": 16, "style_dim": 8, "decoder_width": 32, "asr_res_width": 8, "max_frames": 400,
  "plbert": {"hidden_size": 16, "num_attention_heads": 2, "intermediate_size": 32,
             "max_position_embeddings": 64, "num_hidden_layers": 2, "embedding_size": 8},
  "istftnet": {"upsample_initial_channel": 16},
  "vocab": {"a": 43, "b": 44, " ": 16, ".": 4}
})";

KokoroConfig tinyConfig(const char* text = tinyConfigJson)
{
    auto c = parseKokoroConfig(QByteArray(text));
    EXPECT_TRUE(c.ok());
    return c.value();
}

// Random weights at a scale that keeps activations tame; durations near four frames a token.
Weights syntheticWeights(const KokoroConfig& config, std::uint64_t seed = 7)
{
    c10::InferenceMode guard;
    return randomWeights(config, seed, 0.2, -2.5);
}

void writeBytes(const QString& path, const std::vector<char>& bytes)
{
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Writes <dir>/front and <dir>/back, each with the full checkpoint.
void writeModels(const QString& dir, const std::vector<char>& checkpoint, const char* config = tinyConfigJson)
{
    for (const char* part : {"frontend", "backend"}) {
        const QString folder = dir + (QByteArray(part) == "frontend" ? "/front" : "/back");
        QDir().mkpath(folder);
        writeText(folder + "/model.mil", QByteArray(torchModelMarker) + " " + part + "\n");
        writeText(folder + "/config.json", config);
        writeBytes(folder + "/weights.pth", checkpoint);
    }
}

FeatureMap frontendInputs(const std::vector<std::int32_t>& ids, float speed, float phase = 1.0f)
{
    const qint64 n = qint64(ids.size());
    std::vector<float> style(256);
    for (std::size_t i = 0; i < style.size(); ++i)
        style[i] = float(std::sin(0.37 * double(i)));
    std::vector<float> phases(9);
    for (int i = 0; i < 9; ++i)
        phases[std::size_t(i)] = std::fmod(phase * float(i + 1), 6.28f);
    return {{"input_ids", MLMultiArray::fromInt32({1, n}, ids)},
            {"attention_mask", MLMultiArray::fromInt32({1, n}, std::vector<std::int32_t>(ids.size(), 1))},
            {"ref_s", MLMultiArray::fromFloat32({1, 256}, style)},
            {"speed", MLMultiArray::fromFloat32({1}, {speed})},
            {"random_phases", MLMultiArray::fromFloat32({1, 9}, phases)}};
}

FeatureMap backendInputs(const FeatureMap& front)
{
    std::vector<float> content(128);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = float(std::cos(0.21 * double(i)));
    return {{"asr", front.at("asr")},
            {"F0_pred", front.at("F0_pred")},
            {"N_pred", front.at("N_pred")},
            {"har", front.at("har")},
            {"s_content", MLMultiArray::fromFloat32({1, 128}, content)}};
}

std::vector<std::int64_t> durationsOf(const FeatureMap& front)
{
    std::vector<std::int64_t> d;
    const MLMultiArray& a = front.at("pred_dur_clamped");
    for (qint64 i = 0; i < a.count(); ++i)
        d.push_back(std::int64_t(a.value(i)));
    return d;
}

bool sameValues(const MLMultiArray& a, const MLMultiArray& b)
{
    return a.shape() == b.shape() && a.count() == b.count() &&
           std::memcmp(a.data(), b.data(), std::size_t(a.count()) * 4) == 0;
}

double peakOf(const MLMultiArray& a)
{
    double peak = 0;
    for (qint64 i = 0; i < a.count(); ++i)
        peak = std::max(peak, std::abs(a.value(i)));
    return peak;
}

double maxDifference(const MLMultiArray& a, const MLMultiArray& b)
{
    double m = a.count() == b.count() ? 0.0 : INFINITY;
    for (qint64 i = 0; i < a.count() && i < b.count(); ++i)
        m = std::max(m, std::abs(a.value(i) - b.value(i)));
    return m;
}

// The weights as the published checkpoint holds them: torch.save of {section: state_dict} with every
// key under "module.", storages alternately tagged "cpu" and "cuda:0".
std::vector<char> publishedCheckpoint(const Weights& weights)
{
    torchsave::Sections sections;
    for (const std::string& section : checkpointSections()) {
        sections.emplace_back(section, std::vector<std::pair<std::string, at::Tensor>>{});
        for (const auto& [key, tensor] : weights)
            if (key.rfind(section + ".", 0) == 0)
                sections.back().second.emplace_back(key.substr(section.size() + 1), tensor);
    }
    return torchsave::torchSaveStateDicts(sections, [](std::size_t i) { return i % 2 ? "cuda:0" : "cpu"; });
}

const std::vector<std::int32_t> sentence{0, 43, 44, 16, 43, 4, 0};

// Results may differ in the last bits between thread counts, so every model here uses one.
const ModelConfiguration oneThread{ComputeUnits::cpuOnly, 1};

class KokoroTorch : public ::testing::Test {
protected:
    void SetUp() override
    {
        installKokoroTorchRuntime();
        ASSERT_TRUE(dir.isValid());
    }
    std::pair<CompiledModel, CompiledModel> loadModels(const std::vector<char>& checkpoint,
                                                       const char* config = tinyConfigJson)
    {
        writeModels(dir.path(), checkpoint, config);
        auto front = CompiledModel::load(dir.path() + "/front", oneThread);
        auto back = CompiledModel::load(dir.path() + "/back", oneThread);
        EXPECT_TRUE(front.ok()) << (front.ok() ? "" : qPrintable(front.error().message));
        EXPECT_TRUE(back.ok()) << (back.ok() ? "" : qPrintable(back.error().message));
        return {std::move(front.value()), std::move(back.value())};
    }
    QTemporaryDir dir;
};

} // namespace

TEST(KokoroInventory, PublicWidthsGiveThePublicCheckpoint)
{
    const TensorShapes shapes = checkpointShapes(KokoroConfig{});
    EXPECT_EQ(shapes.size(), 548u);
    std::map<std::string, int> perSection;
    long long parameters = 0;
    for (const auto& [key, shape] : shapes) {
        ++perSection[key.substr(0, key.find('.'))];
        long long n = 1;
        for (auto d : shape)
            n *= d;
        parameters += n;
    }
    EXPECT_EQ(parameters, 81763410);
    EXPECT_EQ(
        perSection,
        (std::map<std::string, int>{
            {"bert", 25}, {"bert_encoder", 2}, {"predictor", 122}, {"text_encoder", 24}, {"decoder", 375}}));
    EXPECT_EQ(KokoroConfig{}.samplesPerFrame(), 600);
}

// Each kernel against the operations it replaces, computed in float64, within the rounding its sums allow.
TEST(KokoroKernels, MatchTheATenOperationsTheyReplace)
{
    using namespace vz::ml::kokoro::test;
    c10::InferenceMode guard;
    at::set_num_threads(2);            // the split paths
    ASSERT_EQ(kernelThreadCount(), 2); // which exist only where the kernels were built with OpenMP
    auto gen = at::make_generator<at::CPUGeneratorImpl>(11);
    // Offset and spread so the moments matter; long rows so the vector loops run.
    const at::Tensor x = at::randn({1, 6, 1001}, gen) * 3.0 + 2.0;
    const at::Tensor h = at::randn({1, 12}, gen) * 0.5;
    const at::Tensor alpha = at::rand({1, 6, 1}, gen) * 2.0 + 0.3;
    EXPECT_TRUE(withinRounding(adaptiveNormSnake(x, h, alpha), snakeExact(x, h, alpha)));
    EXPECT_TRUE(withinRounding(adaptiveNormLeaky(x, h, 0.2), leakyExact(x, h, 0.2)));
    // Far from zero (about ±5000 here) the sine's range reduction still holds.
    const at::Tensor ramp = at::linspace(-1, 1, 4096).view({1, 1, 4096});
    const at::Tensor far = at::tensor({2999.0f, 0.0f}).view({1, 2});
    EXPECT_TRUE(withinRounding(adaptiveNormSnake(ramp, far, at::ones({1, 1, 1})),
                               snakeExact(ramp, far, at::ones({1, 1, 1}))));
    // Wide enough that the convolution runs in several spans of time (a short last one), against the
    // activation and the convolution applied whole; with and without a tensor to add into.
    struct SnakeConvolution {
        std::int64_t kernel, padding, dilation, length;
    };
    for (const SnakeConvolution sc :
         {SnakeConvolution{3, 5, 5, 9001}, SnakeConvolution{11, 5, 1, 8300}, SnakeConvolution{7, 0, 2, 5000},
          SnakeConvolution{3, 4, 1, 5000}, SnakeConvolution{1, 0, 1, 3}}) {
        const at::Tensor wide = at::randn({1, 512, sc.length}, gen) * 2.0 + 1.0;
        const at::Tensor sh = at::randn({1, 1024}, gen) * 0.5, sa = at::rand({1, 512, 1}, gen) + 0.3;
        const at::Tensor cw = at::randn({8, 512, sc.kernel}, gen) * 0.05, cb = at::randn({8}, gen);
        const Exact reference = convolutionExact(snakeExact(wide, sh, sa), cw, cb, sc.padding, sc.dilation);
        EXPECT_TRUE(
            withinRounding(snakeConvolution(wide, sh, sa, cw, cb, sc.padding, sc.dilation), reference))
            << sc.kernel << "/" << sc.dilation << "/" << sc.length;
        const at::Tensor base = at::randn(reference.value.sizes(), gen);
        const at::Tensor sum = base.clone();
        snakeConvolution(wide, sh, sa, cw, cb, sc.padding, sc.dilation, sum);
        EXPECT_TRUE(withinRounding(sum, plus(base, reference)))
            << sc.kernel << "/" << sc.dilation << "/" << sc.length;
    }

    {
        // A bfloat16 input over several spans: the float arithmetic on its values, a bfloat16 result.
        const at::Tensor compact = (at::randn({1, 512, 9001}, gen) * 2.0 + 1.0).to(at::kBFloat16);
        const at::Tensor sh = at::randn({1, 1024}, gen) * 0.5, sa = at::rand({1, 512, 1}, gen) + 0.3;
        const at::Tensor cw = at::randn({8, 512, 3}, gen) * 0.05, cb = at::randn({8}, gen);
        const Exact reference = convolutionExact(snakeExact(compact, sh, sa), cw, cb, 5, 5);
        const at::Tensor base = at::randn(reference.value.sizes(), gen).to(at::kBFloat16), sum = base.clone();
        snakeConvolution(compact, sh, sa, cw, cb, 5, 5, sum);
        const at::Tensor out = snakeConvolution(compact, sh, sa, cw, cb, 5, 5);
        ASSERT_EQ(out.scalar_type(), at::kBFloat16);
        EXPECT_TRUE(withinRounding(out, reference));
        EXPECT_TRUE(withinRounding(sum, plus(base, reference)));
    }

    {
        // The leaky form: with the adaptive norm, a plain leak, the convolution alone; long enough for
        // several tasks, short with many outputs, where the tasks split the output channels, and with a
        // weight beyond the level-2 cache, whose parts each run over several tiles in turn.
        struct LeakyConvolution {
            bool normed;
            double slope;
            std::int64_t channels, outputs, kernel, padding, length;
        };
        for (const LeakyConvolution lc :
             {LeakyConvolution{true, 0.2, 70, 12, 3, 1, 3001},
              LeakyConvolution{false, 0.1, 40, 8, 2, 0, 2000}, LeakyConvolution{false, 1.0, 33, 64, 3, 1, 50},
              LeakyConvolution{true, 0.2, 90, 256, 3, 1, 23},
              LeakyConvolution{true, 0.2, 700, 256, 3, 1, 1300},
              // A short chunk's decoder: the input activated once, the tasks groups of output channels
              // over a few tiles each (one, several, and a short last span), the padding at both ends.
              LeakyConvolution{true, 0.2, 500, 512, 3, 1, 75},
              LeakyConvolution{false, 0.2, 300, 128, 3, 1, 150},
              LeakyConvolution{true, 1.0, 200, 64, 5, 2, 10},
              // Outputs the tiles' four do not divide, as the spectrum's 22.
              LeakyConvolution{false, 0.01, 128, 22, 7, 3, 3000},
              LeakyConvolution{true, 0.2, 40, 5, 3, 1, 30}}) {
            const at::Tensor in = at::randn({1, lc.channels, lc.length}, gen) * 2.0 + 0.5;
            const at::Tensor sh = lc.normed ? at::randn({1, 2 * lc.channels}, gen) * 0.5 : at::Tensor();
            const at::Tensor cw = at::randn({lc.outputs, lc.channels, lc.kernel}, gen) * 0.05,
                             cb = at::randn({lc.outputs}, gen);
            const Exact activated = lc.normed ? leakyExact(in, sh, lc.slope)
                                              : Exact{at::leaky_relu(f64(in), lc.slope), f64(in).abs(), 1};
            // Each thread count splits the work differently.
            for (const int threads : {1, 3, 2}) {
                at::set_num_threads(threads);
                EXPECT_TRUE(withinRounding(leakyConvolution(in, sh, lc.slope, cw, cb, lc.padding),
                                           convolutionExact(activated, cw, cb, lc.padding, 1)))
                    << lc.normed << "/" << lc.slope << "/" << lc.outputs << "/" << lc.length << "/"
                    << threads;
            }
            // float16 weights, as the payload keeps them, are the same products.
            const at::Tensor half = cw.to(at::kHalf);
            EXPECT_TRUE(withinRounding(leakyConvolution(in, sh, lc.slope, half, cb, lc.padding),
                                       convolutionExact(activated, half.to(at::kFloat), cb, lc.padding, 1)));
        }
    }

    const at::Tensor w = at::randn({6, 1, 3}, gen), b = at::randn({6}, gen);
    EXPECT_TRUE(
        withinRounding(depthwiseUpsample2(x, w, b), transposedConvolutionExact(x, w, b, 2, 1, 2, 1, 6)));

    struct Upsampling {
        std::int64_t kernel, stride;
    };
    for (const Upsampling u : {Upsampling{20, 10}, Upsampling{12, 6}, Upsampling{5, 5}, Upsampling{9, 3}}) {
        // Enough output channels that the output comes in several spans of time.
        const at::Tensor uw = at::randn({6, 512, u.kernel}, gen), ub = at::randn({512}, gen);
        const PhaseUpsampler upsample(uw, ub, u.stride);
        const Exact reference = transposedConvolutionExact(x, uw, ub, u.stride, (u.kernel - u.stride) / 2,
                                                           6 * ((u.kernel + u.stride - 1) / u.stride));
        EXPECT_TRUE(withinRounding(upsample(x), reference)) << u.kernel << "/" << u.stride;
        const at::Tensor compact = upsample(x, at::kBFloat16);
        EXPECT_EQ(compact.scalar_type(), at::kBFloat16);
        EXPECT_TRUE(withinRounding(compact, reference)) << u.kernel << "/" << u.stride;
        // The input's leak applied as the upsampler reads it.
        const at::Tensor leaked = at::leaky_relu(x, 0.1);
        EXPECT_TRUE(
            withinRounding(upsample(x, at::kFloat, 0.1),
                           transposedConvolutionExact(leaked, uw, ub, u.stride, (u.kernel - u.stride) / 2,
                                                      6 * ((u.kernel + u.stride - 1) / u.stride))))
            << u.kernel << "/" << u.stride;
    }

    const at::Tensor features = at::randn({1, 80, 300}, gen), lw = at::randn({500, 300}, gen) * 0.1,
                     lb = at::randn({500}, gen);
    EXPECT_TRUE(withinRounding(parallelLinear(features, lw, lb), linearExact(features, lw, lb)));
    struct Product {
        std::int64_t rows, in, out;
        bool bias;
    };
    for (const Product f : {// A short chunk's few rows, whose output features the threads share out in blocks
                            // (one that the blocks do not divide evenly), with and without a bias.
                            Product{1, 768, 2304, true}, Product{25, 768, 2048, true},
                            Product{7, 2048, 770, false}, Product{64, 128, 768, true},
                            // Rows three at a time, then two left over.
                            Product{5, 300, 770, true},
                            // One row, as a style projection: rows of the weight left after the fours.
                            Product{1, 128, 1030, false}, Product{1, 300, 7, true},
                            // A long chunk's many rows, by quads against panels of outputs: rows and outputs
                            // that neither divides, inputs over several blocks of sums, and no bias.
                            Product{450, 700, 770, false}, Product{97, 128, 2304, true},
                            // Outputs for a few panels only: the rows split among the tasks too.
                            Product{450, 512, 50, true}}) {
        const at::Tensor fx = at::randn({1, f.rows, f.in}, gen), fw = at::randn({f.out, f.in}, gen) * 0.05;
        const at::Tensor fb = f.bias ? at::randn({f.out}, gen) : at::Tensor();
        const at::Tensor out = parallelLinear(fx, fw, fb);
        EXPECT_EQ(out.sizes(), (std::vector<std::int64_t>{1, f.rows, f.out}));
        EXPECT_TRUE(withinRounding(out, linearExact(fx, fw, f.bias ? fb : at::zeros({f.out}))))
            << f.rows << "x" << f.in << "->" << f.out;
    }

    // A chunk's tokens through a convolution, frame by frame: few frames (the few-row products), many
    // (the tiles', with fewer outputs than a panel holds), a kernel wider than the input, and no padding.
    struct RowConvolution {
        std::int64_t frames, in, out, kernel, padding;
    };
    for (const RowConvolution rc : {RowConvolution{25, 64, 48, 5, 2}, RowConvolution{90, 32, 20, 5, 2},
                                    RowConvolution{3, 16, 8, 5, 2}, RowConvolution{10, 8, 12, 3, 0}}) {
        const at::Tensor rx = at::randn({rc.frames, rc.in}, gen),
                         rw = at::randn({rc.out, rc.in, rc.kernel}, gen), rb = at::randn({rc.out}, gen);
        const Exact reference = convolutionExact(
            Exact{f64(rx.t().unsqueeze(0)), f64(rx.t().unsqueeze(0)).abs(), 1}, rw, rb, rc.padding, 1);
        const at::Tensor out = rowConvolution(rx, rw, rb, rc.padding);
        EXPECT_TRUE(withinRounding(out.t().unsqueeze(0), reference))
            << rc.frames << "/" << rc.in << "/" << rc.kernel << "/" << rc.padding;
    }

    {
        // The source merged sample by sample, on frames voiced and not (10 Hz itself is not, as in the
        // comparison it replaces), against the phases, their interpolation, the excitation and its
        // projection in float64, with thousands of turns; the sines' own rounding (a few float epsilons of
        // a turn) counted in.
        struct Source {
            std::int64_t upsample;
            at::Tensor f0;
        };
        const at::Tensor f0 = at::cat({at::tensor({0.0f, 10.0f, 10.5f, 180.0f, 5.0f, 320.0f, 10.0001f}),
                                       at::rand({40}, gen) * 400.0f})
                                  .view({1, -1});
        // Voiced first and last frames, so that the samples before the first frame's point and after the
        // last's (their phases held) count; one frame alone.
        const at::Tensor voicedEnds =
            at::cat({at::tensor({180.0f}), f0.flatten(), at::tensor({240.0f})}).view({1, -1});
        for (const Source& source : {Source{300, f0}, Source{7, voicedEnds}, Source{2, voicedEnds},
                                     Source{1, voicedEnds}, Source{300, at::full({1, 1}, 150.0f)}}) {
            const std::int64_t upsample = source.upsample, frames = source.f0.size(1),
                               length = frames * upsample;
            const double rate = 24000;
            const at::Tensor noise = at::randn({1, length, 9}, gen), w = at::randn({1, 9}, gen),
                             b = at::randn({1}, gen);
            const at::Tensor h = at::arange(1, 10, at::kDouble).view({1, 9, 1});
            const at::Tensor increments = at::remainder(f64(source.f0).unsqueeze(1) * h / rate, 1.0);
            const at::Tensor turns = at::cumsum(increments, 2) * double(upsample);
            const at::Tensor sampleTurns = at::upsample_linear1d(turns, at::IntArrayRef{length}, false,
                                                                 c10::optional<double>(double(upsample)));
            const at::Tensor sines = at::sin(2 * M_PI * at::remainder(sampleTurns, 1.0));
            const at::Tensor voiced = f64(at::repeat_interleave(source.f0, upsample, 1) > 10.0).unsqueeze(1);
            const at::Tensor amplitude = voiced * 0.003 + (1 - voiced) * (0.1 / 3);
            const at::Tensor terms =
                f64(w).view({1, 9, 1}) * (sines * 0.1 * voiced + amplitude * f64(noise).transpose(1, 2));
            const at::Tensor sum = terms.sum(1) + f64(b);
            // The sines' own error, a few roundings of 1 each, besides the sum's roundings.
            const at::Tensor bound = 13 * floatEpsilon * (terms.abs().sum(1) + f64(b).abs() + 1.0) +
                                     0.1 * 3 * floatEpsilon * f64(w).abs().sum();
            at::set_num_threads(1);
            const at::Tensor one = harmonicSource(source.f0, noise, upsample, rate, w, b);
            EXPECT_TRUE(withinRounding(one, at::tanh(sum), bound))
                << upsample << " samples a frame, " << frames;
            at::set_num_threads(3);
            EXPECT_TRUE(at::equal(harmonicSource(source.f0, noise, upsample, rate, w, b), one))
                << upsample << " samples a frame, " << frames;
            at::set_num_threads(2);
        }
    }

    // Heads over a chunk's few tokens (loops of our own) and over many (the library's operations), against
    // the textbook form on separate q, k, v.
    struct Attention {
        std::int64_t tokens, heads, width;
    };
    for (const Attention a : {Attention{7, 3, 4}, Attention{70, 2, 8}}) {
        const at::Tensor q = at::randn({a.tokens, a.heads * a.width}, gen),
                         k = at::randn({a.tokens, a.heads * a.width}, gen),
                         values = at::randn({a.tokens, a.heads * a.width}, gen);
        const auto [attention, attentionBound] = attentionExact(q / 2.0, k, values, a.heads);
        EXPECT_TRUE(withinRounding(multiHeadSelfAttention(at::cat({q / 2.0, k, values}, 1), a.heads),
                                   attention, attentionBound))
            << a.tokens << " tokens";
    }

    // One quad of hidden units per direction, three, which four threads or more share out within each
    // direction (unevenly), and counts that are no multiple of four, whose last share takes the rest: every
    // thread count gives the one-thread numbers exactly, and those are within rounding of float64.
    struct Lstm {
        std::int64_t in, hidden, steps;
    };
    for (const Lstm l : {Lstm{5, 4, 9}, Lstm{6, 12, 11}, Lstm{5, 6, 7}, Lstm{4, 14, 8}}) {
        std::vector<at::Tensor> params;
        LstmDirection forward, backward;
        for (LstmDirection* d : {&forward, &backward}) {
            const at::Tensor ih = at::randn({4 * l.hidden, l.in}, gen) * 0.5,
                             hh = at::randn({4 * l.hidden, l.hidden}, gen) * 0.5;
            const at::Tensor bih = at::randn({4 * l.hidden}, gen) * 0.5,
                             bhh = at::randn({4 * l.hidden}, gen) * 0.5;
            params.insert(params.end(), {ih, hh, bih, bhh});
            *d = LstmDirection{ih, hh, bih + bhh};
        }
        const at::Tensor sequence = at::randn({1, l.steps, l.in}, gen);
        std::vector<at::Tensor> exactParams;
        for (const at::Tensor& p : params)
            exactParams.push_back(f64(p));
        const at::Tensor h0 = at::zeros({2, 1, l.hidden}, at::kDouble);
        const at::Tensor exactLstm =
            std::get<0>(at::lstm(f64(sequence), {h0, h0}, exactParams, true, 1, 0.0, false, true, true));
        const auto forwardBound =
            lstmDirectionExact(sequence[0], params[0], params[1], params[2], params[3], false).second;
        const auto backwardBound =
            lstmDirectionExact(sequence[0], params[4], params[5], params[6], params[7], true).second;
        at::set_num_threads(1);
        const at::Tensor one = bidirectionalLstm(sequence, forward, backward);
        EXPECT_TRUE(withinRounding(one, exactLstm, at::cat({forwardBound, backwardBound}, 1).unsqueeze(0)))
            << l.hidden << " units";
        for (const int threads : {2, 3, 4, 5, 8}) {
            at::set_num_threads(threads);
            EXPECT_TRUE(at::equal(bidirectionalLstm(sequence, forward, backward), one))
                << l.hidden << " units, " << threads << " threads";
        }
        at::set_num_threads(2);
    }
}

// The generator's widths run their convolutions on transformed tiles: against float64 over lengths the
// tiles do not divide, every dilation's phases, padding beyond the kernel's reach and none, a short input
// whose tasks split the output channels, and a weight in pieces of four taps, within the rounding a direct
// sum of the same terms allows.
TEST(KokoroKernels, TransformedConvolutionsMatchFloat64)
{
    using namespace vz::ml::kokoro::test;
    c10::InferenceMode guard;
    auto gen = at::make_generator<at::CPUGeneratorImpl>(23);
    struct Shape {
        std::int64_t channels, outputs, kernel, dilation, padding, length;
    };
    for (const Shape s :
         {Shape{64, 32, 3, 1, 1, 1001}, Shape{48, 36, 3, 5, 5, 997}, Shape{40, 32, 3, 3, 0, 203},
          Shape{128, 64, 7, 3, 9, 1203}, Shape{36, 40, 7, 1, 3, 7}, Shape{40, 32, 11, 5, 25, 613},
          Shape{32, 32, 11, 1, 5, 50}, Shape{96, 128, 11, 3, 15, 4001}, Shape{32, 32, 5, 2, 6, 333}}) {
        const at::Tensor x = at::randn({1, s.channels, s.length}, gen) * 2.0 + 1.0;
        const at::Tensor h = at::randn({1, 2 * s.channels}, gen) * 0.5,
                         alpha = at::rand({1, s.channels, 1}, gen) + 0.3;
        const at::Tensor w = at::randn({s.outputs, s.channels, s.kernel}, gen) * 0.05,
                         b = at::randn({s.outputs}, gen);
        const Exact reference = convolutionExact(snakeExact(x, h, alpha), w, b, s.padding, s.dilation);
        for (const int threads : {1, 3}) {
            at::set_num_threads(threads);
            EXPECT_TRUE(withinRounding(snakeConvolution(x, h, alpha, w, b, s.padding, s.dilation), reference))
                << s.channels << "/" << s.outputs << "/" << s.kernel << "/" << s.dilation << "/" << s.length
                << "/" << threads;
        }
        // float16 weights, as the payload keeps them, transformed as they are converted.
        const at::Tensor half = w.to(at::kHalf);
        EXPECT_TRUE(withinRounding(
            snakeConvolution(x, h, alpha, half, b, s.padding, s.dilation),
            convolutionExact(snakeExact(x, h, alpha), half.to(at::kFloat), b, s.padding, s.dilation)))
            << s.kernel << "/" << s.dilation;
        // Added into a sum, and bfloat16 in and out, as the last stage keeps its activations.
        const at::Tensor base = at::randn(reference.value.sizes(), gen), sum = base.clone();
        snakeConvolution(x, h, alpha, w, b, s.padding, s.dilation, sum);
        EXPECT_TRUE(withinRounding(sum, plus(base, reference))) << s.kernel << "/" << s.dilation;
        const at::Tensor compact = x.to(at::kBFloat16);
        const at::Tensor out = snakeConvolution(compact, h, alpha, w, b, s.padding, s.dilation);
        ASSERT_EQ(out.scalar_type(), at::kBFloat16);
        EXPECT_TRUE(withinRounding(
            out, convolutionExact(snakeExact(compact.to(at::kFloat), h, alpha), w, b, s.padding, s.dilation)))
            << s.kernel << "/" << s.dilation;
    }
}

// The source's spectrum and the audio's inverse against the library's transforms in float64, with the
// model's frames (twenty samples every five) and others, the same on any thread count; the noise the
// same on any thread count too, and standard normal.
TEST(KokoroKernels, SignalStepsMatchTheLibrarysTransformsInFloat64)
{
    using namespace vz::ml::kokoro::test;
    c10::InferenceMode guard;
    auto gen = at::make_generator<at::CPUGeneratorImpl>(29);
    struct Frames {
        std::int64_t nfft, hop, length;
    };
    for (const Frames s : {Frames{20, 5, 3000}, Frames{20, 5, 11}, Frames{16, 4, 4097}, Frames{8, 3, 500},
                           Frames{20, 5, 50000}, Frames{8, 3, 30001}}) {
        const at::Tensor window = at::hann_window(s.nfft, true, at::kFloat);
        const at::Tensor signal = at::randn({1, s.length}, gen) * 0.3;
        const auto stft = [&](const at::Tensor& x, const at::Tensor& w) {
            return at::stft(x, s.nfft, s.hop, s.nfft, w, true, "reflect", false, true, true);
        };
        const at::Tensor exact = stft(f64(signal), f64(window));
        const at::Tensor exactSpectrum = at::cat({at::abs(exact), at::angle(exact)}, 1);
        // Each bin of a frame sums the frame's windowed samples, turned: Σ|x·w| is the DC bin of |x|, |w|.
        // A phase's error is its bin's over the bin's magnitude, and the arctangent's own.
        const at::Tensor sums = double(s.nfft + 2) * floatEpsilon *
                                at::real(stft(f64(signal).abs(), f64(window).abs())).select(1, 0);
        const at::Tensor spectrumBound = at::cat(
            {sums.unsqueeze(1).expand_as(exact), sums.unsqueeze(1) / at::abs(exact) + 4 * floatEpsilon}, 1);

        const std::int64_t bins = s.nfft / 2 + 1, frames = s.length / s.hop + 1;
        const at::Tensor magnitude = at::rand({1, bins, frames}, gen) * 2,
                         phase = at::randn({1, bins, frames}, gen) * 3;
        const auto istft = [&](const at::Tensor& X, const at::Tensor& w) {
            return at::istft(X, s.nfft, s.hop, s.nfft, w, true, false, true);
        };
        const at::Tensor audio = istft(at::polar(f64(magnitude), f64(phase)), f64(window));
        // An output's terms: every frame's bins (both parts; the imaginary parts of DC and Nyquist left out)
        // through the frame's window, as the DC bin of a spectrum of those magnitudes gives them.
        const at::Tensor perFrame = f64(magnitude).select(1, 0) + f64(magnitude).select(1, bins - 1) +
                                    2 * std::sqrt(2.0) * f64(magnitude).slice(1, 1, bins - 1).sum(1);
        const at::Tensor magnitudes = at::zeros({1, bins, frames}, at::kComplexDouble);
        magnitudes.select(1, 0).copy_(perFrame);
        const at::Tensor audioBound = double(2 * bins + 12) * floatEpsilon * istft(magnitudes, f64(window));

        // A phase of π and one of −π are one angle, and a frame symmetric about its middle (the first, the
        // signal reflected) has real bins, whose phases rounding puts on either side; those within rounding
        // of ±π are compared as angles. Every phase lies in [−π, π], and a DC or Nyquist bin, which has no
        // imaginary part, has +π where it is negative, as an FFT's.
        at::set_num_threads(1);
        const at::Tensor spectrum = shortTimeMagnitudeAndPhase(signal, window, s.nfft, s.hop);
        const at::Tensor got = f64(spectrum);
        const at::Tensor phases = got.slice(1, bins), exactPhases = exactSpectrum.slice(1, bins);
        EXPECT_TRUE(phases.abs().le(float(M_PI)).all().item<bool>())
            << s.nfft << "/" << s.hop << "/" << s.length;
        for (const std::int64_t edge : {std::int64_t(0), bins - 1}) {
            const at::Tensor negative = at::real(exact.select(1, edge)).lt(0);
            EXPECT_TRUE(
                at::equal(phases.select(1, edge).masked_select(negative),
                          at::full({negative.sum().item<std::int64_t>()}, double(float(M_PI)), at::kDouble)))
                << s.nfft << "/" << s.hop << "/" << s.length << ", bin " << edge;
        }
        const at::Tensor nearTurn = exactPhases.abs().gt(M_PI - spectrumBound.slice(1, bins));
        phases.copy_(at::where(
            nearTurn, exactPhases + at::remainder(phases - exactPhases + M_PI, 2 * M_PI) - M_PI, phases));
        EXPECT_TRUE(withinRounding(got, exactSpectrum, spectrumBound))
            << s.nfft << "/" << s.hop << "/" << s.length;
        const at::Tensor inverse = inverseShortTimeSpectrum(magnitude, phase, window, s.nfft, s.hop);
        EXPECT_TRUE(withinRounding(inverse, audio, audioBound)) << s.nfft << "/" << s.hop << "/" << s.length;
        // The long signals split over the threads, which change nothing.
        at::set_num_threads(3);
        EXPECT_TRUE(at::equal(shortTimeMagnitudeAndPhase(signal, window, s.nfft, s.hop), spectrum))
            << s.length;
        EXPECT_TRUE(at::equal(inverseShortTimeSpectrum(magnitude, phase, window, s.nfft, s.hop), inverse))
            << s.length;
        at::set_num_threads(2);
    }
    // What the library refuses, refused: a signal shorter than half a frame, a window whose overlap leaves
    // samples uncovered, an odd frame.
    const at::Tensor hann = at::hann_window(20, true, at::kFloat);
    EXPECT_THROW(shortTimeMagnitudeAndPhase(at::randn({1, 10}, gen), hann, 20, 5), c10::Error);
    const at::Tensor magnitude = at::rand({1, 11, 30}, gen), phase = at::randn({1, 11, 30}, gen);
    EXPECT_THROW(inverseShortTimeSpectrum(magnitude, phase, at::zeros({20}), 20, 5), c10::Error);
    EXPECT_THROW(inverseShortTimeSpectrum(magnitude, phase, hann.narrow(0, 0, 19).contiguous(), 19, 5),
                 c10::Error);

    // Six blocks of the noise's generators and a part of a seventh.
    const std::int64_t frames = 25000;
    at::set_num_threads(1);
    const at::Tensor noise = excitationNoise(frames, 9, 42);
    ASSERT_EQ(noise.sizes(), (at::IntArrayRef{1, frames, 9}));
    for (const int threads : {2, 5}) {
        at::set_num_threads(threads);
        EXPECT_TRUE(at::equal(excitationNoise(frames, 9, 42), noise)) << threads << " threads";
    }
    at::set_num_threads(2);
    const double n = double(noise.numel());
    EXPECT_NEAR(noise.mean().item<double>(), 0.0, 5 / std::sqrt(n));
    EXPECT_NEAR(noise.to(at::kDouble).var().item<double>(), 1.0, 5 * std::sqrt(2 / n));
    const at::Tensor flat = noise.flatten();
    const std::int64_t block = std::int64_t(1) << 15;
    EXPECT_FALSE(at::equal(flat.narrow(0, 0, 1000), flat.narrow(0, block, 1000))); // each block its own
    EXPECT_FALSE(at::equal(excitationNoise(frames, 9, 43), noise));
}

TEST_F(KokoroTorch, FrontendAndBackendShapesAndSixHundredSamplesPerFrame)
{
    const KokoroConfig config = tinyConfig();
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(config)));
    auto f = front.predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(f.ok()) << qPrintable(f.error().message);
    const auto durations = durationsOf(f.value());
    ASSERT_EQ(durations.size(), sentence.size());
    std::int64_t frames = 0;
    for (auto d : durations) {
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 50);
        frames += d;
    }
    EXPECT_GT(frames, std::int64_t(sentence.size())); // the durations are really predicted
    EXPECT_EQ(f->at("audio_length_samples").value(0), 600.0 * double(frames));
    EXPECT_EQ(f->at("asr").shape(), (std::vector<qint64>{1, 16, frames}));
    EXPECT_EQ(f->at("F0_pred").shape(), (std::vector<qint64>{1, 2 * frames}));
    EXPECT_EQ(f->at("N_pred").shape(), (std::vector<qint64>{1, 2 * frames}));
    EXPECT_EQ(f->at("har").shape(), (std::vector<qint64>{1, 22, 120 * frames + 1}));

    auto b = back.predict(backendInputs(f.value()));
    ASSERT_TRUE(b.ok()) << qPrintable(b.error().message);
    const MLMultiArray& audio = b->at("audio");
    EXPECT_EQ(audio.shape(), (std::vector<qint64>{1, 1, 600 * frames}));
    double energy = 0;
    for (qint64 i = 0; i < audio.count(); ++i) {
        ASSERT_TRUE(std::isfinite(audio.value(i))) << i;
        energy += audio.value(i) * audio.value(i);
    }
    EXPECT_GT(energy, 0.0);
}

TEST_F(KokoroTorch, SameInputsSameOutputsAndFreshPhasesFreshNoise)
{
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
    auto a = front.predict(frontendInputs(sentence, 1.0f, 1.0f));
    auto again = front.predict(frontendInputs(sentence, 1.0f, 1.0f));
    auto other = front.predict(frontendInputs(sentence, 1.0f, 2.5f));
    ASSERT_TRUE(a.ok() && again.ok() && other.ok());
    for (const char* name : {"pred_dur_clamped", "asr", "F0_pred", "N_pred", "har"})
        EXPECT_TRUE(sameValues(a->at(name), again->at(name))) << name;
    EXPECT_TRUE(sameValues(a->at("pred_dur_clamped"), other->at("pred_dur_clamped")));
    EXPECT_TRUE(sameValues(a->at("F0_pred"), other->at("F0_pred")));
    EXPECT_FALSE(sameValues(a->at("har"), other->at("har"))); // the excitation noise
    auto audio1 = back.predict(backendInputs(a.value()));
    auto audio2 = back.predict(backendInputs(again.value()));
    ASSERT_TRUE(audio1.ok() && audio2.ok());
    EXPECT_TRUE(sameValues(audio1->at("audio"), audio2->at("audio")));
}

// Without a thread count the networks take the cores this process may run on: pinned to one processor of a
// larger machine, one thread, not one per core of the machine (a thread team larger than the cores it runs
// on waits at every barrier for a thread that has no processor).
TEST_F(KokoroTorch, WithoutAThreadCountTheModelsUseTheCoresOffered)
{
    if (qEnvironmentVariableIsSet("VEVOZOZU_KOKORO_THREADS"))
        GTEST_SKIP() << "VEVOZOZU_KOKORO_THREADS sets the count";
    writeModels(dir.path(), writeCheckpoint(syntheticWeights(tinyConfig())), tinyConfigJson);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    int threads = 0, offered = 0;
    std::thread([&] {
        // Affinity is per thread: this one alone is pinned.
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        offered = offeredCoreCount();
        auto front = CompiledModel::load(dir.path() + "/front", {ComputeUnits::cpuOnly, 0});
        ASSERT_TRUE(front.ok()) << qPrintable(front.error().message);
        ASSERT_TRUE(front->predict(frontendInputs(sentence, 1.0f)).ok());
        threads = at::get_num_threads();
    }).join();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(threads, 1);
}

// The module the speech service loads instead of linking LibTorch holds the same runtime: models loaded
// through it predict exactly what the linked runtime's do.
TEST_F(KokoroTorch, TheRuntimeModulePredictsWhatTheLinkedRuntimeDoes)
{
    // The module's own copy of the buffer cache becomes the CPU allocator as its models load; the tests
    // after this one in the same process read the linked copy's counts, so the allocator goes back.
    c10::Allocator* const allocator = c10::GetCPUAllocator();
    const auto restore = qScopeGuard([allocator] { c10::SetCPUAllocator(allocator, 1); });
    const auto entry = vz::ml::detail::loadRuntimeModule(vz::test::treePath(KOKORO_TORCH_MODULE));
    ASSERT_TRUE(entry.ok()) << qPrintable(entry.error().message);
    EXPECT_EQ(entry->name, QString::fromLatin1(torchRuntimeName));
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
    const auto viaModule = [&](const QString& folder) {
        QFile mil(folder + "/model.mil");
        EXPECT_TRUE(mil.open(QIODevice::ReadOnly));
        auto loaded = entry->loader(folder, mil.readAll(), oneThread);
        EXPECT_TRUE(loaded && loaded->ok());
        return loaded && loaded->ok() ? loaded->value() : nullptr;
    };
    const auto moduleFront = viaModule(dir.path() + "/front");
    const auto moduleBack = viaModule(dir.path() + "/back");
    ASSERT_TRUE(moduleFront && moduleBack);
    const auto linked = front.predict(frontendInputs(sentence, 1.0f));
    const auto loaded = moduleFront->predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(linked.ok() && loaded.ok());
    for (const char* name : {"pred_dur_clamped", "asr", "F0_pred", "N_pred", "har"})
        EXPECT_TRUE(sameValues(linked->at(name), loaded->at(name))) << name;
    const auto linkedAudio = back.predict(backendInputs(linked.value()));
    const auto moduleAudio = moduleBack->predict(backendInputs(loaded.value()));
    ASSERT_TRUE(linkedAudio.ok() && moduleAudio.ok());
    EXPECT_TRUE(sameValues(linkedAudio->at("audio"), moduleAudio->at("audio")));
}

// The service's models run through the module, whose parallel loops are compiled apart from the library's:
// a thread's first loop in each sets up the thread's count once, to the default of a thread that never had
// one, and neither may undo the count the model was loaded with (a team of every core of the machine on
// the four a service is offered spins at each barrier). The count asked here differs from that default.
TEST_F(KokoroTorch, ModelsRunThroughTheModuleKeepTheirThreadCount)
{
    c10::Allocator* const allocator = c10::GetCPUAllocator();
    const auto restore = qScopeGuard([allocator] { c10::SetCPUAllocator(allocator, 1); });
    const auto entry = vz::ml::detail::loadRuntimeModule(vz::test::treePath(KOKORO_TORCH_MODULE));
    ASSERT_TRUE(entry.ok()) << qPrintable(entry.error().message);
    writeModels(dir.path(), writeCheckpoint(syntheticWeights(tinyConfig())), tinyConfigJson);
    int untouched = 0;
    std::thread([&] { untouched = at::get_num_threads(); }).join();
    const int asked = untouched == 1 ? 2 : untouched - 1;
    struct Counts {
        int afterLoad = 0, afterFrontend = 0, afterBackend = 0;
    } counts;
    std::thread([&] {
        std::shared_ptr<const vz::ml::detail::ModelBackend> models[2];
        for (int i = 0; i < 2; ++i) {
            QFile mil(dir.path() + (i ? "/back" : "/front") + "/model.mil");
            ASSERT_TRUE(mil.open(QIODevice::ReadOnly));
            auto loaded = entry->loader(dir.path() + (i ? "/back" : "/front"), mil.readAll(),
                                        {ComputeUnits::cpuOnly, asked});
            ASSERT_TRUE(loaded && loaded->ok());
            models[i] = loaded->value();
        }
        counts.afterLoad = at::get_num_threads();
        const auto front = models[0]->predict(frontendInputs(sentence, 1.0f));
        ASSERT_TRUE(front.ok()) << qPrintable(front.error().message);
        counts.afterFrontend = at::get_num_threads();
        ASSERT_TRUE(models[1]->predict(backendInputs(front.value())).ok());
        counts.afterBackend = at::get_num_threads();
    }).join();
    EXPECT_EQ(counts.afterLoad, asked);
    EXPECT_EQ(counts.afterFrontend, asked);
    EXPECT_EQ(counts.afterBackend, asked);
}

TEST_F(KokoroTorch, CompactWeightsAndActivationsKeepTheSpectrum)
{
    const KokoroConfig config = tinyConfig();
    const Weights weights = syntheticWeights(config);
    auto [front, unused] = loadModels(writeCheckpoint(weights));
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 9; ++i) // 63 of the 64 tokens the tiny model takes
        ids.insert(ids.end(), sentence.begin(), sentence.end());
    auto f = front.predict(frontendInputs(ids, 1.0f));
    ASSERT_TRUE(f.ok()) << qPrintable(f.error().message);
    c10::InferenceMode guard;
    const auto tensor = [&](const char* name) {
        const MLMultiArray& a = f->at(name);
        std::vector<std::int64_t> shape(a.shape().begin(), a.shape().end());
        return at::from_blob(const_cast<float*>(a.float32Data()), shape, at::kFloat).clone();
    };
    const Weights fullWeights = foldWeights(weights, config, Part::backend, WeightStorage::full);
    const Weights compactWeights = foldWeights(weights, config, Part::backend);
    const auto bytes = [](const Weights& w) {
        std::size_t n = 0;
        for (const auto& [key, t] : w)
            n += t.nbytes();
        return n;
    };
    EXPECT_LT(bytes(compactWeights), bytes(fullWeights) * 6 / 10);
    const at::Tensor style = at::cos(0.21 * at::arange(config.styleDim, at::kFloat)).view({1, -1});
    const auto audio = [&](const Weights& w, Activations storage) {
        auto r = KokoroBackendNet(config, w).run(tensor("asr"), tensor("F0_pred"), tensor("N_pred"),
                                                 tensor("har"), style, storage);
        EXPECT_TRUE(r.ok()) << qPrintable(r.error().message);
        return r.ok() ? r.value() : at::zeros({1, 1, 600});
    };
    const at::Tensor reference = audio(fullWeights, Activations::full);
    ASSERT_GT(reference.numel(), 48000);
    const struct {
        const char* what;
        const Weights& weights;
        Activations activations;
    } cases[] = {{"float16 weights", compactWeights, Activations::full},
                 {"bfloat16 activations", fullWeights, Activations::compact},
                 {"both, as the service runs", compactWeights, Activations::compact}};
    for (const auto& c : cases) {
        const at::Tensor a = audio(c.weights, c.activations);
        ASSERT_EQ(a.sizes(), reference.sizes()) << c.what;
        EXPECT_FALSE(at::equal(a, reference)) << c.what; // the reduced precision really is in the path
        EXPECT_GE(spectrogramCorrelation(reference, a), 0.999) << c.what;
    }
}

// The service's backend tries both forms of the last stage's activations on its runs, in turn, then keeps
// one: every run's audio is the same voice, and exactly two versions of it come out.
TEST_F(KokoroTorch, TheBackendTriesBothActivationFormsThenKeepsOne)
{
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
    auto f = front.predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(f.ok()) << qPrintable(f.error().message);
    std::vector<MLMultiArray> versions;
    const auto asTensor = [](const MLMultiArray& a) {
        return at::from_blob(const_cast<float*>(a.float32Data()), {a.count()}, at::kFloat);
    };
    const int runs = 1 + 2 * ActivationChoice::trialsPerForm + 3;
    for (int run = 0; run < runs; ++run) {
        auto b = back.predict(backendInputs(f.value()));
        ASSERT_TRUE(b.ok()) << qPrintable(b.error().message);
        const MLMultiArray& audio = b->at("audio");
        if (!versions.empty())
            EXPECT_GE(spectrogramCorrelation(asTensor(versions.front()), asTensor(audio)), 0.999) << run;
        if (std::none_of(versions.begin(), versions.end(),
                         [&](const MLMultiArray& v) { return sameValues(v, audio); }))
            versions.push_back(audio);
    }
    EXPECT_EQ(versions.size(), 2u);
}

TEST_F(KokoroTorch, SpeedDividesTheDurations)
{
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
    auto normal = front.predict(frontendInputs(sentence, 1.0f));
    auto slow = front.predict(frontendInputs(sentence, 0.5f));
    auto fast = front.predict(frontendInputs(sentence, 4.0f));
    ASSERT_TRUE(normal.ok() && slow.ok() && fast.ok());
    const auto d1 = durationsOf(normal.value()), dSlow = durationsOf(slow.value()),
               dFast = durationsOf(fast.value());
    std::int64_t total1 = 0, totalSlow = 0;
    for (std::size_t i = 0; i < d1.size(); ++i) {
        // round(2x) and 2·round(x) differ by at most one; the clamp at 1 keeps that.
        EXPECT_LE(std::abs(dSlow[i] - 2 * d1[i]), 1) << i;
        EXPECT_LE(dFast[i], std::max<std::int64_t>(1, (d1[i] + 3) / 4 + 1)) << i;
        EXPECT_GE(dFast[i], 1);
        total1 += d1[i];
        totalSlow += dSlow[i];
    }
    EXPECT_GT(totalSlow, total1);
    EXPECT_EQ(slow->at("audio_length_samples").value(0), 600.0 * double(totalSlow));
    auto audio = back.predict(backendInputs(slow.value()));
    ASSERT_TRUE(audio.ok());
    EXPECT_EQ(audio->at("audio").count(), 600 * totalSlow);
}

TEST_F(KokoroTorch, ThePublishedCheckpointLayoutGivesTheSameVoice)
{
    const Weights weights = syntheticWeights(tinyConfig());
    auto [front, back] = loadModels(writeCheckpoint(weights));
    QTemporaryDir publishedDir;
    writeModels(publishedDir.path(), publishedCheckpoint(weights));
    auto publishedFront = CompiledModel::load(publishedDir.path() + "/front", oneThread);
    auto publishedBack = CompiledModel::load(publishedDir.path() + "/back", oneThread);
    ASSERT_TRUE(publishedFront.ok()) << qPrintable(publishedFront.error().message);
    ASSERT_TRUE(publishedBack.ok()) << qPrintable(publishedBack.error().message);
    auto f = front.predict(frontendInputs(sentence, 1.0f));
    auto g = publishedFront->predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(f.ok() && g.ok());
    for (const char* name : {"pred_dur_clamped", "asr", "F0_pred", "N_pred", "har"})
        EXPECT_TRUE(sameValues(f->at(name), g->at(name))) << name;
    auto a = back.predict(backendInputs(f.value()));
    auto b = publishedBack->predict(backendInputs(f.value()));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_TRUE(sameValues(a->at("audio"), b->at("audio")));
}

TEST_F(KokoroTorch, WeightNormIsFoldedScaleFree)
{
    // W = g·v/‖v‖: scaling every v leaves both networks' outputs unchanged.
    const KokoroConfig config = tinyConfig();
    Weights weights = syntheticWeights(config);
    auto [front, back] = loadModels(writeCheckpoint(weights));
    for (auto& [key, tensor] : weights)
        if (key.ends_with(".weight_v"))
            tensor = tensor * 3.0;
    QTemporaryDir scaledDir;
    writeModels(scaledDir.path(), writeCheckpoint(weights));
    auto scaledFront = CompiledModel::load(scaledDir.path() + "/front", oneThread);
    auto scaledBack = CompiledModel::load(scaledDir.path() + "/back", oneThread);
    ASSERT_TRUE(scaledFront.ok() && scaledBack.ok());
    auto f = front.predict(frontendInputs(sentence, 1.0f));
    auto g = scaledFront->predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(f.ok() && g.ok());
    ASSERT_TRUE(sameValues(f->at("pred_dur_clamped"), g->at("pred_dur_clamped")));
    // Folded weights that differ in their last bits: F0 by a share of its size near N·ε, N some thousand
    // terms along the frontend's path (a weight folded wrongly would move it by a share near one).
    EXPECT_LT(maxDifference(f->at("F0_pred"), g->at("F0_pred")), 1e-4 * peakOf(f->at("F0_pred")));
    auto a = back.predict(backendInputs(f.value()));
    auto b = scaledBack->predict(backendInputs(f.value()));
    ASSERT_TRUE(a.ok() && b.ok());
    // The last stage's bfloat16 activations round a last-bit difference of the weights either way.
    EXPECT_LT(maxDifference(a->at("audio"), b->at("audio")), 1e-2 * peakOf(a->at("audio")));
}

TEST_F(KokoroTorch, BadCheckpointsAreClearLoadErrors)
{
    const KokoroConfig config = tinyConfig();
    const Weights good = syntheticWeights(config);
    const std::vector<char> goodBytes = writeCheckpoint(good);
    struct Case {
        const char* name;
        std::vector<char> bytes;
        const char* frontMessage; // the frontend's error must contain this
    };
    Weights wrongShape = good;
    wrongShape["predictor.lstm.weight_hh_l0"] = at::zeros({64, 9});
    Weights missing = good;
    missing.erase("bert.encoder.albert_layer_groups.0.albert_layers.0.ffn.bias");
    Weights unexpected = good;
    unexpected["text_encoder.extra.weight"] = at::zeros({1});
    Weights integer = good;
    integer["bert_encoder.bias"] = at::zeros({16}, at::kLong);
    const std::string text = "this is not a checkpoint";
    const std::vector<Case> cases{
        {"truncated", std::vector<char>(goodBytes.begin(), goodBytes.begin() + long(goodBytes.size() / 2)),
         "could not be read"},
        {"not a zip", std::vector<char>(text.begin(), text.end()), "could not be read"},
        {"empty", {}, "could not be read"},
        {"wrong shape", writeCheckpoint(wrongShape),
         "predictor.lstm.weight_hh_l0 has shape [64, 9], expected [32, 8]"},
        {"missing", writeCheckpoint(missing),
         "missing the tensor bert.encoder.albert_layer_groups.0.albert_layers.0.ffn.bias [32]"},
        {"unexpected", writeCheckpoint(unexpected), "unexpected tensor text_encoder.extra.weight"},
        {"integer", writeCheckpoint(integer), "bert_encoder.bias is not stored as float32"},
        {"a bare tensor", torch::jit::pickle_save(at::zeros({3})), "is not a dict of state dicts"},
    };
    for (const Case& c : cases) {
        QTemporaryDir d;
        writeModels(d.path(), c.bytes);
        auto front = CompiledModel::load(d.path() + "/front", oneThread);
        ASSERT_FALSE(front.ok()) << c.name;
        EXPECT_TRUE(front.error().message.contains(QString::fromUtf8(c.frontMessage)))
            << c.name << ": " << qPrintable(front.error().message);
        EXPECT_TRUE(front.error().message.contains(d.path() + "/front/weights.pth")) << c.name;
    }
    // Each part checks only its own tensors, so a backend checkpoint may lack the frontend's.
    Weights backendOnly;
    for (const auto& [key, t] : good)
        if (partOwns(Part::backend, key))
            backendOnly[key] = t;
    writeModels(dir.path(), writeCheckpoint(backendOnly));
    EXPECT_TRUE(CompiledModel::load(dir.path() + "/back", oneThread).ok());
    auto front = CompiledModel::load(dir.path() + "/front", oneThread);
    ASSERT_FALSE(front.ok());
    EXPECT_TRUE(front.error().message.contains("missing the tensor bert.embeddings.word_embeddings.weight"));

    writeText(dir.path() + "/back/model.mil", QByteArray(torchModelMarker) + " sideways\n");
    EXPECT_FALSE(CompiledModel::load(dir.path() + "/back", oneThread).ok());
    writeText(dir.path() + "/back/config.json", "{\"hidden_dim\": -4}");
    writeText(dir.path() + "/back/model.mil", QByteArray(torchModelMarker) + " backend\n");
    auto badConfig = CompiledModel::load(dir.path() + "/back", oneThread);
    ASSERT_FALSE(badConfig.ok());
    EXPECT_TRUE(badConfig.error().message.contains("config.json"));
}

TEST(KokoroConfig, ValuesThatAreNotIntegersInRangeAreRefused)
{
    // Each would once have been truncated, wrapped, shifted past the width of an int or left the
    // service building shapes for ever.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"hidden_dim": 16.5})", "\"hidden_dim\" must be an integer from 1 to"},
        {R"({"hidden_dim": "16"})", "\"hidden_dim\" must be an integer"},
        {R"({"max_dur": 3000000000})", "\"max_dur\" must be an integer"},
        {R"({"n_layer": 100000000})", "\"n_layer\" must be an integer from 1 to 48"},
        {R"({"plbert": {"num_hidden_layers": 1e9}})", "\"num_hidden_layers\" must be an integer"},
        {R"({"max_frames": -1})", "\"max_frames\" must be an integer"},
        {R"({"istftnet": {"upsample_rates": [2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2],
                          "upsample_kernel_sizes": [2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2]}})",
         "\"upsample_rates\" must be a list of 1 to 4 integers"},
        {R"({"istftnet": {"resblock_kernel_sizes": [3, 1e300]}})",
         "\"resblock_kernel_sizes\" must be an integer"},
        {R"({"istftnet": {"resblock_dilation_sizes": [[1, 2.5]]}})", "\"resblock_dilation_sizes\" must be"},
        {R"({"istftnet": {"resblock_dilation_sizes": 7}})", "\"resblock_dilation_sizes\" must be a list"},
        {R"({"istftnet": {"upsample_rates": [60, 60], "upsample_kernel_sizes": [60, 60]}, "max_frames": 100000})",
         "exceeds the longest audio"},
    };
    for (const Case& c : cases) {
        auto parsed = parseKokoroConfig(QByteArray(c.json));
        ASSERT_FALSE(parsed.ok()) << c.json;
        EXPECT_TRUE(parsed.error().message.contains(QString::fromUtf8(c.message)))
            << c.json << ": " << qPrintable(parsed.error().message);
        EXPECT_TRUE(parsed.error().message.startsWith("Kokoro config.json")) << c.json;
    }
    // Whole numbers written as floats are integers.
    auto whole = parseKokoroConfig(QByteArray(R"({"hidden_dim": 512.0})"));
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole->hiddenDim, 512);
}

TEST_F(KokoroTorch, FrameLimitAndBadInputsAreInferenceErrors)
{
    // max_frames 12: the sentence's ~25 frames are refused, with the bound named.
    std::string config = tinyConfigJson;
    config.replace(config.find("\"max_frames\": 400"), 17, "\"max_frames\": 12 ");
    auto [front, back] =
        loadModels(writeCheckpoint(syntheticWeights(tinyConfig(config.c_str()))), config.c_str());
    auto tooLong = front.predict(frontendInputs(sentence, 0.5f));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_TRUE(tooLong.error().message.contains("limit of 12")) << qPrintable(tooLong.error().message);

    auto ok = front.predict(frontendInputs({0, 43, 0}, 1.0f));
    ASSERT_TRUE(ok.ok()) << qPrintable(ok.error().message);

    FeatureMap unknownId = frontendInputs({0, 178, 0}, 1.0f);
    FeatureMap tooMany = frontendInputs(std::vector<std::int32_t>(65, 0), 1.0f);
    FeatureMap noSpeed = frontendInputs(sentence, 0.0f);
    FeatureMap shortStyle = frontendInputs(sentence, 1.0f);
    shortStyle["ref_s"] = MLMultiArray::fromFloat32({1, 8}, std::vector<float>(8));
    for (const FeatureMap* inputs : {&unknownId, &tooMany, &noSpeed, &shortStyle})
        EXPECT_FALSE(front.predict(*inputs).ok());

    FeatureMap mismatched = backendInputs(ok.value());
    mismatched["F0_pred"] = MLMultiArray::fromFloat32({1, 3}, {100, 100, 100});
    EXPECT_FALSE(back.predict(mismatched).ok());
    FeatureMap tooManyFrames = backendInputs(ok.value());
    tooManyFrames["asr"] = MLMultiArray({1, 16, 13}, ElementType::float32);
    auto refused = back.predict(tooManyFrames);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains("limit of 12"));
}

TEST_F(KokoroTorch, PayloadStepLaysOutModelsVoicesCatalogueAndVocabulary)
{
    const KokoroConfig config = tinyConfig();
    const QString weights = dir.path() + "/weights", payload = dir.path() + "/payload";
    QDir().mkpath(weights + "/voices");
    QDir().mkpath(payload + "/voices");
    writeText(payload + "/voices/old_test_voice.bin", "old");
    writeText(weights + "/config.json", tinyConfigJson);
    writeBytes(weights + "/kokoro-v1_0.pth", publishedCheckpoint(syntheticWeights(config)));
    const at::Tensor pack = at::arange(510 * 16, at::kFloat).view({510, 1, 16});
    writeBytes(weights + "/voices/af_test.pt", torchsave::torchSaveTensor(pack, "cuda:0"));
    writeBytes(weights + "/voices/bm_other.pt", torch::jit::pickle_save(pack * 2));

    auto built = buildKokoroPayload(weights, payload);
    ASSERT_TRUE(built.ok()) << qPrintable(built.error().message);
    EXPECT_EQ(built.value(), (QStringList{"af_test", "bm_other"}));
    EXPECT_FALSE(QFile::exists(payload + "/voices/old_test_voice.bin"));

    QFile bin(payload + "/voices/af_test.bin");
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    const QByteArray bytes = bin.readAll();
    ASSERT_EQ(bytes.size(), 4 + 510 * (2 + 4 * 16));
    const auto u16 = [&](int at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
    const auto f32 = [&](int at) {
        float v;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    EXPECT_EQ(u16(0), 510);
    EXPECT_EQ(u16(2), 16);
    const int entry = 2 + 4 * 16;
    EXPECT_EQ(u16(4), 0);                            // row 0 as the generic vector
    EXPECT_EQ(u16(4 + 7 * entry), 7);                // key r = row r
    EXPECT_EQ(f32(4 + 7 * entry + 2), 7.0f * 16.0f); // row 7's first value

    const auto catalogue = nlohmann::json::parse(QFile(payload + "/voice-catalog.json").exists()
                                                     ? [&] {
                                                           QFile f(payload + "/voice-catalog.json");
                                                           f.open(QIODevice::ReadOnly);
                                                           return f.readAll().toStdString();
                                                       }()
                                                     : std::string("null"));
    EXPECT_EQ(catalogue["schemaVersion"], 1);
    EXPECT_EQ(catalogue["runtimeVersion"], "0.11.2");
    ASSERT_EQ(catalogue["voices"].size(), 2u);
    EXPECT_EQ(catalogue["voices"][1]["voiceID"], "bm_other");
    EXPECT_EQ(catalogue["voices"][1]["assetRelativePath"], "voices/bm_other.bin");
    QFile vocabFile(payload + "/vocab_index.json");
    ASSERT_TRUE(vocabFile.open(QIODevice::ReadOnly));
    const auto vocab = nlohmann::json::parse(vocabFile.readAll().toStdString());
    EXPECT_EQ(vocab["vocab"]["a"], 43);

    // The split checkpoints load and run.
    auto front = CompiledModel::load(payload + "/kokoro_frontend.mlmodelc", oneThread);
    auto back = CompiledModel::load(payload + "/kokoro_backend.mlmodelc", oneThread);
    ASSERT_TRUE(front.ok()) << qPrintable(front.error().message);
    ASSERT_TRUE(back.ok()) << qPrintable(back.error().message);
    auto f = front->predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(back->predict(backendInputs(f.value())).ok());
    EXPECT_FALSE(QFile::exists(payload + "/kokoro_backend.mlmodelc/weights.pth"));
    EXPECT_LT(QFileInfo(payload + "/kokoro_backend.mlmodelc/weights.bin").size(),
              QFileInfo(weights + "/kokoro-v1_0.pth").size());

    // A voice of the wrong size is refused before anything is rewritten.
    writeBytes(weights + "/voices/zz_bad.pt", torch::jit::pickle_save(at::zeros({510, 1, 15})));
    QFile::remove(payload + "/voice-catalog.json");
    auto refused = buildKokoroPayload(weights, payload);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains("zz_bad.pt is not a float32 tensor of shape [510, 1, 16]"))
        << qPrintable(refused.error().message);
    EXPECT_FALSE(QFile::exists(payload + "/voice-catalog.json"));
}

TEST_F(KokoroTorch, MappedWeightsGiveTheCheckpointsResults)
{
    const KokoroConfig config = tinyConfig();
    const Weights checkpoint = syntheticWeights(config);
    auto [front, back] = loadModels(writeCheckpoint(checkpoint));
    QTemporaryDir mappedDir;
    writeModels(mappedDir.path(), {});
    for (const auto& [folder, part] :
         {std::pair{"/front", Part::frontend}, std::pair{"/back", Part::backend}}) {
        QFile::remove(mappedDir.path() + folder + "/weights.pth");
        writeText(mappedDir.path() + folder + "/weights.bin",
                  writeWeightsFile(foldWeights(checkpoint, config, part)));
    }
    auto mappedFront = CompiledModel::load(mappedDir.path() + "/front", oneThread);
    auto mappedBack = CompiledModel::load(mappedDir.path() + "/back", oneThread);
    ASSERT_TRUE(mappedFront.ok()) << qPrintable(mappedFront.error().message);
    ASSERT_TRUE(mappedBack.ok()) << qPrintable(mappedBack.error().message);
    auto f = front.predict(frontendInputs(sentence, 1.0f));
    auto g = mappedFront->predict(frontendInputs(sentence, 1.0f));
    ASSERT_TRUE(f.ok() && g.ok());
    for (const char* name : {"pred_dur_clamped", "asr", "F0_pred", "N_pred", "har"})
        EXPECT_TRUE(sameValues(f->at(name), g->at(name))) << name;
    auto a = back.predict(backendInputs(f.value()));
    auto b = mappedBack->predict(backendInputs(f.value()));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_TRUE(sameValues(a->at("audio"), b->at("audio")));

    // Files written before element types were recorded hold float32 throughout and still load.
    QByteArray earlier =
        writeWeightsFile(foldWeights(checkpoint, config, Part::backend, WeightStorage::full));
    const QByteArray type = "\"dtype\":\"float32\",";
    ASSERT_TRUE(earlier.contains(type));
    earlier.replace(type, QByteArray(type.size(), ' '));
    writeText(mappedDir.path() + "/back/weights.bin", earlier);
    auto earlierBack = CompiledModel::load(mappedDir.path() + "/back", oneThread);
    ASSERT_TRUE(earlierBack.ok()) << qPrintable(earlierBack.error().message);
    auto c = earlierBack->predict(backendInputs(f.value()));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->at("audio").count(), a->at("audio").count());
}

TEST_F(KokoroTorch, BadMappedWeightsAreClearLoadErrors)
{
    const KokoroConfig config = tinyConfig();
    const Weights folded = foldWeights(syntheticWeights(config), config, Part::backend);
    const QByteArray good = writeWeightsFile(folded);
    Weights wrongShape = folded;
    wrongShape["decoder.generator.ups.1.weight"] = at::zeros({8, 3, 12});
    Weights missing = folded;
    missing.erase("decoder.generator.conv_post.weight");
    Weights unknown = folded;
    unknown["decoder.generator.extra"] = at::zeros({2});
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const std::vector<Case> cases{
        {"truncated", good.left(good.size() - 100), "are truncated"},
        {"tiny", good.left(10), "are truncated"},
        {"trailing bytes", good + QByteArray(8, '\0'), "have the wrong size"},
        {"not a weights file", QByteArray(4096, 'x'), "are not a Kokoro weights file"},
        {"wrong shape", writeWeightsFile(wrongShape),
         "tensor decoder.generator.ups.1.weight has shape [8, 3, 12], expected [8, 4, 12]"},
        {"missing", writeWeightsFile(missing),
         "missing the tensor decoder.generator.conv_post.weight [22, 4, 7]"},
        {"unknown", writeWeightsFile(unknown), "an unexpected tensor decoder.generator.extra"},
        {"unfolded", writeWeightsFile(syntheticWeights(config)), "missing the tensor decoder.F0_conv.weight"},
        {"negative offset", QByteArray(good).replace("\"offset\":64,", "\"offset\":-1,"),
         "an offset is not a non-negative integer"},
        {"offset written as a float", QByteArray(good).replace("\"offset\":128,", "\"offset\":1e2,"),
         "an offset is not a non-negative integer"},
        {"unknown element type", QByteArray(good).replace("\"dtype\":\"float16\"", "\"dtype\":\"float64\""),
         "a dtype is neither \"float32\" nor \"float16\": \"float64\""},
    };
    for (const Case& c : cases) {
        QTemporaryDir d;
        writeModels(d.path(), {});
        writeText(d.path() + "/back/weights.bin", c.bytes);
        auto back = CompiledModel::load(d.path() + "/back", oneThread);
        ASSERT_FALSE(back.ok()) << c.name;
        EXPECT_TRUE(back.error().message.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << qPrintable(back.error().message);
        EXPECT_TRUE(back.error().message.contains(d.path() + "/back/weights.bin")) << c.name;
    }
}

TEST_F(KokoroTorch, LargeBuffersAreReusedWhileModelsAreLoaded)
{
    const auto bigTensor = [] { return at::empty({4 << 20}, at::kFloat); };
    const void* first = nullptr;
    {
        auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
        first = bigTensor().data_ptr();
        const TensorBufferCounts afterFree = tensorBufferCounts();
        EXPECT_GE(afterFree.keptBytes, std::size_t(16 << 20));
        EXPECT_EQ(bigTensor().data_ptr(), first); // the kept buffer, not a new mapping
        EXPECT_EQ(tensorBufferCounts().mappings, afterFree.mappings);
        {
            const at::Tensor small = at::ones({16});
            EXPECT_EQ(tensorBufferCounts().liveBytes, 0u); // small tensors stay with the default allocator
        }
    }
    // No model loaded: nothing is kept.
    EXPECT_EQ(tensorBufferCounts().keptBytes, 0u);
    bigTensor();
    EXPECT_EQ(tensorBufferCounts().keptBytes, 0u);
    EXPECT_EQ(tensorBufferCounts().liveBytes, 0u);
}

TEST_F(KokoroTorch, KeptBuffersServeTensorsOfOtherSizes)
{
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
    const auto filled = [](std::int64_t count) {
        at::Tensor t = at::empty({count}, at::kFloat);
        t.fill_(2.0f); // every page of a grown buffer is writable
        EXPECT_EQ(t.sum().item<double>(), 2.0 * double(count));
        return t;
    };
    filled(4 << 20);
    const std::size_t mappings = tensorBufferCounts().mappings;
    struct Case {
        const char* name;
        std::int64_t floats;
        bool newMapping;
    };
    const Case cases[] = {
        {"a tenth larger: the kept buffer grows", (4 << 20) + (4 << 20) / 10, false},
        {"a quarter smaller: the kept buffer serves as it is", 3 << 20, false},
        {"less than half: a buffer of its own", 1 << 20, true},
    };
    std::size_t expected = mappings;
    for (const Case& c : cases) {
        filled(c.floats);
        expected += c.newMapping ? 1 : 0;
        EXPECT_EQ(tensorBufferCounts().mappings, expected) << c.name;
        EXPECT_EQ(tensorBufferCounts().liveBytes, 0u) << c.name;
    }
}

TEST_F(KokoroTorch, KeptBuffersStayWithinTheLimitLongestIdleFirst)
{
    constexpr std::int64_t mb = std::int64_t(1) << 20;
    const auto floats = [](std::int64_t bytes) { return at::empty({bytes / 4}, at::kFloat); };
    const auto within = [] {
        const TensorBufferCounts c = tensorBufferCounts();
        return c.keptBytes + c.liveBytes <= keptBufferLimit;
    };
    const std::vector<char> checkpoint = writeCheckpoint(syntheticWeights(tinyConfig()));
    {
        // Freed while a large tensor is alive: the kept ones never pile up past the limit beside it.
        auto models = loadModels(checkpoint);
        const at::Tensor live = floats(std::int64_t(keptBufferLimit) / 2);
        {
            std::vector<at::Tensor> freed;
            for (int i = 0; i < 4; ++i)
                freed.push_back(floats(std::int64_t(keptBufferLimit) / 6));
        }
        EXPECT_TRUE(within());
        EXPECT_GT(tensorBufferCounts().keptBytes, 0u);
    }
    auto models = loadModels(checkpoint);
    // 64 MB freed first, then 24 MB: a tensor that needs room takes it from the one idle longest.
    floats(64 * mb);
    floats(24 * mb);
    const at::Tensor large = floats(std::int64_t(keptBufferLimit) - 80 * mb);
    EXPECT_EQ(tensorBufferCounts().keptBytes, std::size_t(24 * mb));
    EXPECT_TRUE(within());
}

TEST_F(KokoroTorch, AKeptBufferServingASmallerTensorHandsItsLargeTailBack)
{
    auto [front, back] = loadModels(writeCheckpoint(syntheticWeights(tinyConfig())));
    constexpr std::int64_t mb = std::int64_t(1) << 20;
    struct Case {
        const char* name;
        std::int64_t bytes, counted;
    };
    const Case cases[] = {
        {"a large tail goes back", 40 * mb, 40 * mb},
        {"a small tail stays and counts", 58 * mb, 64 * mb},
    };
    for (const Case& c : cases) {
        at::ones({64 * mb / 4}, at::kFloat); // every page faulted in, then kept
        const std::size_t mappings = tensorBufferCounts().mappings;
        const at::Tensor t = at::empty({c.bytes / 4}, at::kFloat);
        EXPECT_EQ(tensorBufferCounts().mappings, mappings) << c.name; // the kept buffer serves it
        EXPECT_EQ(tensorBufferCounts().liveBytes, std::size_t(c.counted)) << c.name;
    }
}
