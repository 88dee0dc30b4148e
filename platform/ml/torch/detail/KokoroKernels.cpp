#include "platform/ml/torch/detail/KokoroKernels.h"

#include "platform/core/VectorLevel.h"
#include "platform/ml/torch/detail/FloatSeries.h"

#include <ATen/Parallel.h>
#include <c10/core/InferenceMode.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vz::ml::kokoro {

using at::Tensor;

namespace {

constexpr double normEpsilon = 1e-5;

// The row loops, built for the baseline and for the AVX2 and AVX-512 levels.
namespace baseline {
#include "platform/ml/torch/KokoroRowKernels.inc"
} // namespace baseline
#if defined(__x86_64__) && defined(__GNUC__)
#define VZ_ROW_LEVELS 1
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v3")
#define VZ_ROW_F16C 1 // both levels have the float16 conversions
namespace avx2 {
#include "platform/ml/torch/KokoroRowKernels.inc"
} // namespace avx2
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
namespace avx512 {
#include "platform/ml/torch/KokoroRowKernels.inc"
} // namespace avx512
#undef VZ_ROW_F16C
#pragma GCC pop_options

// The convolutions' inner block (KokoroTileKernels.inc), on each level's vectors.
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v3")
namespace avx2 {
using Vector = __m256;
constexpr std::int64_t lanes = 8;
inline Vector zero()
{
    return _mm256_setzero_ps();
}
inline Vector load(const float* p)
{
    return _mm256_loadu_ps(p);
}
inline Vector broadcast(const float* p)
{
    return _mm256_broadcast_ss(p);
}
inline Vector multiplyAdd(Vector a, Vector b, Vector c)
{
    return _mm256_fmadd_ps(a, b, c);
}
inline void store(float* p, Vector v)
{
    _mm256_storeu_ps(p, v);
}
#include "platform/ml/torch/KokoroTileKernels.inc"
} // namespace avx2
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
namespace avx512 {
using Vector = __m512;
constexpr std::int64_t lanes = 16;
inline Vector zero()
{
    return _mm512_setzero_ps();
}
inline Vector load(const float* p)
{
    return _mm512_loadu_ps(p);
}
inline Vector broadcast(const float* p)
{
    return _mm512_set1_ps(*p);
}
inline Vector multiplyAdd(Vector a, Vector b, Vector c)
{
    return _mm512_fmadd_ps(a, b, c);
}
inline void store(float* p, Vector v)
{
    _mm512_storeu_ps(p, v);
}
#include "platform/ml/torch/KokoroTileKernels.inc"
} // namespace avx512
#pragma GCC pop_options
#endif

struct RowKernels {
    void (*moments)(const float*, std::int64_t, double*, double*);
    void (*momentsBf16)(const std::uint16_t*, std::int64_t, double*, double*);
    void (*snake)(const float*, float*, std::int64_t, float, float, float);
    void (*snakeBf16)(const std::uint16_t*, float*, std::int64_t, float, float, float);
    void (*leaky)(const float*, float*, std::int64_t, float, float, float);
    void (*half)(const std::uint16_t*, float*, std::int64_t);
    void (*rowProducts)(const float*, std::int64_t, const float*, const float*, float*, std::int64_t,
                        std::int64_t, std::int64_t);
    void (*winogradInput)(const float*, std::int64_t, std::int64_t, const float*, int, float*, float*,
                          std::int64_t);
    void (*winogradOutput)(const float*, std::int64_t, const float*, int, std::int64_t, float*, std::int64_t);
    void (*winogradWeight)(const float*, std::int64_t, const float*, int, float*);
    void (*winogradStore)(const float*, std::int64_t, std::int64_t, float, float*, bool);
    void (*winogradStoreBf16)(const float*, std::int64_t, std::int64_t, float, std::uint16_t*, bool);
    void (*quads)(const float*, std::int64_t, std::int64_t, float*);
    void (*quadsHalf)(const std::uint16_t*, std::int64_t, std::int64_t, float*);
    void (*turnSines)(double, double, std::int64_t, std::int64_t, float*);
};

const RowKernels& rowKernels()
{
    static const RowKernels chosen = [] {
#ifdef VZ_ROW_LEVELS
        switch (vectorLevel()) {
        case VectorLevel::avx512:
            return RowKernels{
                &avx512::rowMoments,        &avx512::rowMomentsBf16,   &avx512::snakeRow,
                &avx512::snakeRowBf16,      &avx512::leakyRow,         &avx512::halfRow,
                &avx512::rowProducts,       &avx512::winogradInputRow, &avx512::winogradOutputRow,
                &avx512::winogradWeightRow, &avx512::winogradStoreRow, &avx512::winogradStoreRowBf16,
                &avx512::quadRows,          &avx512::quadRowsHalf,     &avx512::turnSinesRow};
        case VectorLevel::avx2:
            return RowKernels{&avx2::rowMoments,        &avx2::rowMomentsBf16,   &avx2::snakeRow,
                              &avx2::snakeRowBf16,      &avx2::leakyRow,         &avx2::halfRow,
                              &avx2::rowProducts,       &avx2::winogradInputRow, &avx2::winogradOutputRow,
                              &avx2::winogradWeightRow, &avx2::winogradStoreRow, &avx2::winogradStoreRowBf16,
                              &avx2::quadRows,          &avx2::quadRowsHalf,     &avx2::turnSinesRow};
        case VectorLevel::baseline:
            break;
        }
#endif
        return RowKernels{
            &baseline::rowMoments,        &baseline::rowMomentsBf16,   &baseline::snakeRow,
            &baseline::snakeRowBf16,      &baseline::leakyRow,         &baseline::halfRow,
            &baseline::rowProducts,       &baseline::winogradInputRow, &baseline::winogradOutputRow,
            &baseline::winogradWeightRow, &baseline::winogradStoreRow, &baseline::winogradStoreRowBf16,
            &baseline::quadRows,          &baseline::quadRowsHalf,     &baseline::turnSinesRow};
    }();
    return chosen;
}

struct ConvolutionTiles {
    // x, its row stride, packed weights, input channels, taps, dilation, the 4 × frames sums, whether
    // to add to what they hold.
    void (*run)(const float*, std::int64_t, const float*, std::int64_t, std::int64_t, std::int64_t, float*,
                bool) = nullptr;
    std::int64_t frames = 0; // per tile
};

// Below AVX2 the library's convolutions run instead.
const ConvolutionTiles& convolutionTiles()
{
    static const ConvolutionTiles chosen = [] {
#ifdef VZ_ROW_LEVELS
        switch (vectorLevel()) {
        case VectorLevel::avx512:
            return ConvolutionTiles{&avx512::convolutionTile, avx512::tileFrames};
        case VectorLevel::avx2:
            return ConvolutionTiles{&avx2::convolutionTile, avx2::tileFrames};
        case VectorLevel::baseline:
            break;
        }
#endif
        return ConvolutionTiles{};
    }();
    return chosen;
}

// Rows per task so each task covers at least about 32k elements.
std::int64_t rowGrain(std::int64_t length)
{
    return std::max<std::int64_t>(1, 32768 / std::max<std::int64_t>(1, length));
}

void moments(const float* row, std::int64_t length, double* mean, double* variance)
{
    rowKernels().moments(row, length, mean, variance);
}

void moments(const c10::BFloat16* row, std::int64_t length, double* mean, double* variance)
{
    rowKernels().momentsBf16(reinterpret_cast<const std::uint16_t*>(row), length, mean, variance);
}

// The adaptive norm of one channel as the scale and shift that map x to v.
template <typename T>
std::pair<float, float> normScaleShift(const T* row, std::int64_t length, const float* gammaBeta,
                                       std::int64_t channels, std::int64_t c)
{
    double mean = 0, variance = 0;
    moments(row, length, &mean, &variance);
    const double scale = (1.0 + gammaBeta[c]) / std::sqrt(variance + normEpsilon);
    return {float(scale), float(gammaBeta[channels + c] - mean * scale)};
}

template <typename Row>
Tensor adaptiveNorm(const Tensor& input, const Tensor& styleProjection, bool inPlace, Row row)
{
    TORCH_CHECK(input.dim() == 3 && input.size(0) == 1, "adaptive norm expects [1, C, L]");
    const Tensor x = input.contiguous();
    const std::int64_t channels = x.size(1), length = x.size(2);
    const Tensor h = styleProjection.contiguous();
    TORCH_CHECK(h.numel() == 2 * channels, "adaptive norm: the style projection needs 2·C values");
    // Each element is read once, before its own output is written.
    Tensor y = inPlace && input.is_contiguous() ? input : at::empty_like(x);
    const float* in = x.data_ptr<float>();
    const float* gammaBeta = h.data_ptr<float>();
    float* out = y.data_ptr<float>();
    at::parallel_for(0, channels, rowGrain(length), [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t c = begin; c < end; ++c) {
            const auto [scale, shift] = normScaleShift(in + c * length, length, gammaBeta, channels, c);
            row(c, in + c * length, out + c * length, length, scale, shift);
        }
    });
    return y;
}

float sigmoid(float v)
{
    return 1.0f / (1.0f + std::exp(-v));
}

} // namespace

Tensor adaptiveNormSnake(const Tensor& x, const Tensor& styleProjection, const Tensor& alpha, bool inPlace)
{
    const Tensor a = alpha.contiguous();
    TORCH_CHECK(a.numel() == x.size(1), "snake: one alpha per channel");
    const float* alphas = a.data_ptr<float>();
    return adaptiveNorm(x, styleProjection, inPlace,
                        [alphas](std::int64_t c, const float* in, float* out, std::int64_t n, float scale,
                                 float shift) { rowKernels().snake(in, out, n, scale, shift, alphas[c]); });
}

Tensor adaptiveNormLeaky(const Tensor& x, const Tensor& styleProjection, double slope, bool inPlace)
{
    return adaptiveNorm(x, styleProjection, inPlace,
                        [slope](std::int64_t, const float* in, float* out, std::int64_t n, float scale,
                                float shift) { rowKernels().leaky(in, out, n, scale, shift, float(slope)); });
}

int kernelThreadCount()
{
    std::atomic<int> ran{0};
    at::parallel_for(0, at::get_num_threads(), 1, [&](std::int64_t, std::int64_t) { ++ran; });
    return ran.load();
}

Tensor floatWeight(const Tensor& weight)
{
    if (weight.scalar_type() != at::kHalf)
        return weight;
    const Tensor w = weight.contiguous();
    Tensor out = at::empty(w.sizes(), w.options().dtype(at::kFloat));
    const auto* in = reinterpret_cast<const std::uint16_t*>(w.data_ptr<c10::Half>());
    float* to = out.data_ptr<float>();
    at::parallel_for(0, w.numel(), 65536, [&](std::int64_t begin, std::int64_t end) {
        rowKernels().half(in + begin, to + begin, end - begin);
    });
    return out;
}

std::int64_t spanFrames(std::int64_t channels)
{
    // About 2 M values (8 MB of floats): large enough that per-call costs vanish, small enough to stay
    // in the last-level cache from one pass to the next.
    return std::max<std::int64_t>(256, (std::int64_t(1) << 21) / std::max<std::int64_t>(1, channels));
}

namespace {

// [C_out, C_in, k], float or float16, as the tiles read it: [C_out/4][C_in][k][4] floats.
class TileWeights {
public:
    explicit TileWeights(const Tensor& weight)
        : m_weight(weight.contiguous()), m_outputs(m_weight.size(0)),
          m_per(m_weight.size(1) * m_weight.size(2))
    {
    }
    std::int64_t perBlock() const { return 4 * m_per; }

    // Blocks [first, last) of four outputs into `to`, one after the other.
    void pack(std::int64_t first, std::int64_t last, float* to) const
    {
        const bool half = m_weight.scalar_type() == at::kHalf;
        for (std::int64_t b = first; b < last; ++b) {
            float* block = to + (b - first) * 4 * m_per;
            if (half)
                rowKernels().quadsHalf(
                    reinterpret_cast<const std::uint16_t*>(m_weight.data_ptr<c10::Half>()) + 4 * b * m_per,
                    m_per, m_per, block);
            else
                rowKernels().quads(m_weight.data_ptr<float>() + 4 * b * m_per, m_per, m_per, block);
        }
    }

    // All of them, on the threads.
    Tensor packed() const
    {
        Tensor out = at::empty({m_outputs * m_per}, m_weight.options().dtype(at::kFloat));
        float* to = out.data_ptr<float>();
        at::parallel_for(0, m_outputs / 4, 1, [&](std::int64_t begin, std::int64_t end) {
            pack(begin, end, to + begin * 4 * m_per);
        });
        return out;
    }

private:
    Tensor m_weight;
    std::int64_t m_outputs, m_per;
};

// A float as bfloat16 bits, rounded to nearest even as c10 rounds it.
inline std::uint16_t bfloat16Bits(float v)
{
    return baseline::narrowed(v);
}

inline float fromOutput(float v)
{
    return v;
}
inline float fromOutput(c10::BFloat16 v)
{
    return std::bit_cast<float>(std::uint32_t(v.x) << 16);
}
inline void toOutput(float v, float& out)
{
    out = v;
}
inline void toOutput(float v, c10::BFloat16& out)
{
    out.x = bfloat16Bits(v);
}

// One tile's four output rows, n of its frames, with the bias, written or added into the output.
template <typename Out>
void storeTile(const float* tile, std::int64_t tileFrames, std::int64_t n, const float* bias, Out* rows,
               std::int64_t rowStride, bool add)
{
    for (std::int64_t r = 0; r < 4; ++r) {
        const float b = bias ? bias[r] : 0.0f;
        const float* t = tile + r * tileFrames;
        Out* out = rows + r * rowStride;
        if (add)
            for (std::int64_t i = 0; i < n; ++i)
                toOutput(fromOutput(out[i]) + (t[i] + b), out[i]);
        else
            for (std::int64_t i = 0; i < n; ++i)
                toOutput(t[i] + b, out[i]);
    }
}

// What a tiled convolution applies to its input rows as it reads them: the adaptive norm's scale and shift
// per channel (none: the rows as they are), then snake with one alpha per channel, or leaky with a slope
// (1: none).
struct RowActivation {
    const std::vector<std::pair<float, float>>* norms = nullptr;
    const float* alphas = nullptr;
    float slope = 1.0f;

    template <typename In> void operator()(std::int64_t c, const In* from, float* to, std::int64_t n) const
    {
        const auto [scale, shift] = norms ? (*norms)[std::size_t(c)] : std::pair<float, float>{1.0f, 0.0f};
        if constexpr (std::is_same_v<In, float>) {
            if (alphas)
                rowKernels().snake(from, to, n, scale, shift, alphas[c]);
            else
                rowKernels().leaky(from, to, n, scale, shift, slope);
        } else {
            TORCH_CHECK(alphas, "tiled convolution: a bfloat16 input is for snake only");
            rowKernels().snakeBf16(reinterpret_cast<const std::uint16_t*>(from), to, n, scale, shift,
                                   alphas[c]);
        }
    }
};

// How a tiled convolution's time and output channels are cut into tasks, and how its weights are read.
struct TiledConvolutionPlan {
    std::int64_t perTask = 0, timeTasks = 0, groups = 0, perGroup = 0, tasks = 0;
    std::int64_t sharedWidth = 0, width = 0, reuse = 0, block = 0;
    bool shared = false, packEachTask = false;
};

TiledConvolutionPlan planTiledConvolution(std::int64_t channels, std::int64_t blocks, std::int64_t taps,
                                          std::int64_t reach, std::int64_t nr, std::int64_t tileCount,
                                          std::int64_t threads)
{
    const std::int64_t blockWeightBytes = 4 * channels * taps * std::int64_t(sizeof(float));
    constexpr std::int64_t largeWeight = std::int64_t(1) << 20;
    // About half a megabyte of window per thread, and some four tasks per thread to share out.
    const std::int64_t byCache = std::max<std::int64_t>(1, ((std::int64_t(1) << 17) / channels - reach) / nr);
    const std::int64_t byBalance = std::max<std::int64_t>(1, (tileCount + 4 * threads - 1) / (4 * threads));
    std::int64_t perTask = std::min(byCache, byBalance), timeTasks = (tileCount + perTask - 1) / perTask;
    // Groups of output channels (whole tiles of four), as many as it takes for four tasks a thread; each
    // group activates its window again, which costs little beside a group's products.
    std::int64_t groups = std::clamp<std::int64_t>((4 * threads + timeTasks - 1) / timeTasks, 1,
                                                   std::max<std::int64_t>(1, blocks / 8));
    const std::int64_t sharedWidth = tileCount * nr + reach;
    const bool shared = channels * sharedWidth * std::int64_t(sizeof(float)) <= (std::int64_t(4) << 20) &&
                        (groups > 1 || (blocks * blockWeightBytes > largeWeight && perTask < 4));
    if (shared) {
        // Four tiles a task, the most a weight part runs over in turn, then groups for four tasks a thread.
        perTask = std::min<std::int64_t>(4, tileCount);
        timeTasks = (tileCount + perTask - 1) / perTask;
        groups = std::clamp<std::int64_t>((4 * threads + timeTasks - 1) / timeTasks, 1,
                                          std::max<std::int64_t>(1, blocks / 2));
    }
    const std::int64_t perGroup = (blocks + groups - 1) / groups, tasks = timeTasks * groups;
    const std::int64_t width = shared ? sharedWidth : perTask * nr + reach;
    // Each part of a group's weights runs over several tiles in turn, from the level-1 cache: one tile a
    // part read the whole weight (0.2 to 0.7 MB at the generator's last stage, 12 MB at the decoder's) from
    // the level-2 or -3 cache for every 24 frames.
    const std::int64_t reuse = std::min<std::int64_t>(4, perTask);
    const std::int64_t block =
        std::clamp<std::int64_t>((std::int64_t(16) << 10) / ((reuse * nr + reach) * 4), 8, channels);
    // Where each group of output channels is read by one task alone (a short input's), the task packs its
    // group's weights into a buffer of its thread's as it starts, rather than all of them being packed
    // first at full size (the decoder's: 13 MB written and read back) in a pass of their own.
    const bool packEachTask = shared && timeTasks == 1;
    return {perTask, timeTasks, groups, perGroup, tasks,       sharedWidth,
            width,   reuse,     block,  shared,   packEachTask};
}

// A convolution on the tiles, its input activated as it is read. Time is cut into tasks that the threads
// take in turn, so a thread the system runs later than the others takes fewer of them instead of holding
// the rest up at the end (on a busy machine it often is); where there are too few frames for that (a short
// chunk's early layers), the output channels are split among the tasks as well. Each task activates the
// frames it reads into a window of its thread's own, within the level-2 cache, and runs its output
// channels over it; nothing it makes exists at full length, and no shape needs a kernel made for it first.
// A short input whose split needs the output channels, or whose large weight would come from memory for
// every few tiles, is activated once on the threads instead (it is small), and its tasks are mostly groups
// of output channels over a few tiles each: every group's weight is read once per task, not once per tile,
// and no window is activated again for each group.
template <typename In, typename Out>
void tiledConvolution(const In* x, std::int64_t channels, std::int64_t length, const RowActivation& activate,
                      const TileWeights& weights, std::int64_t outputs, std::int64_t taps, const float* bias,
                      std::int64_t padding, std::int64_t dilation, Out* y, std::int64_t outLength, bool add)
{
    const ConvolutionTiles& tiles = convolutionTiles();
    const std::int64_t reach = dilation * (taps - 1);
    const std::int64_t nr = tiles.frames, tileCount = (outLength + nr - 1) / nr;
    const std::int64_t threads = std::max(at::get_num_threads(), 1);
    const std::int64_t blocks = outputs / 4;
    const TiledConvolutionPlan plan =
        planTiledConvolution(channels, blocks, taps, reach, nr, tileCount, threads);
    const std::int64_t perTask = plan.perTask, groups = plan.groups, perGroup = plan.perGroup,
                       tasks = plan.tasks;
    const std::int64_t sharedWidth = plan.sharedWidth, width = plan.width, reuse = plan.reuse,
                       block = plan.block;
    const bool shared = plan.shared, packEachTask = plan.packEachTask;
    const Tensor packed = packEachTask ? Tensor() : weights.packed();
    const float* allBlocks = packEachTask ? nullptr : packed.data_ptr<float>();
    const std::int64_t perBlock = weights.perBlock();

    // Input frames [first − padding, first − padding + n) into row, zero outside the input, as padding of
    // the activated tensor is.
    const auto activateRow = [&](std::int64_t c, std::int64_t first, std::int64_t n, float* row) {
        const std::int64_t source = first - padding;
        const std::int64_t lo = std::clamp<std::int64_t>(-source, 0, n);
        const std::int64_t hi = std::clamp<std::int64_t>(length - source, lo, n);
        std::fill(row, row + lo, 0.0f);
        activate(c, x + c * length + source + lo, row + lo, hi - lo);
        std::fill(row + hi, row + n, 0.0f);
    };
    std::vector<float> activated;
    if (shared) {
        activated.resize(std::size_t(channels * sharedWidth));
        at::parallel_for(0, channels, rowGrain(sharedWidth), [&](std::int64_t begin, std::int64_t end) {
            for (std::int64_t c = begin; c < end; ++c)
                activateRow(c, 0, sharedWidth, activated.data() + c * sharedWidth);
        });
    }
    std::atomic<std::int64_t> next{0};
    at::parallel_for(0, std::min(threads, tasks), 1, [&](std::int64_t, std::int64_t) {
        thread_local std::vector<float> window, sums, own;
        if (!shared && window.size() < std::size_t(channels * width))
            window.resize(std::size_t(channels * width));
        if (sums.size() < std::size_t(4 * perGroup * reuse * nr))
            sums.resize(std::size_t(4 * perGroup * reuse * nr));
        for (std::int64_t task; (task = next.fetch_add(1)) < tasks;) {
            const std::int64_t span = task / groups, group = task % groups;
            const std::int64_t b0 = group * perGroup, b1 = std::min(blocks, b0 + perGroup);
            const std::int64_t first = span * perTask * nr,
                               frames = std::min(perTask * nr, outLength - first);
            const float* frame0 = shared ? activated.data() + first : window.data();
            if (packEachTask && b1 > b0) {
                if (own.size() < std::size_t((b1 - b0) * perBlock))
                    own.resize(std::size_t((b1 - b0) * perBlock));
                weights.pack(b0, b1, own.data());
            }
            const auto weightsOf = [&](std::int64_t b) {
                return packEachTask ? own.data() + (b - b0) * perBlock : allBlocks + b * perBlock;
            };
            if (!shared)
                for (std::int64_t c = 0; c < channels; ++c)
                    activateRow(c, first, width, window.data() + c * width);
            const std::int64_t tileCountHere = (frames + nr - 1) / nr;
            for (std::int64_t q0 = 0; q0 < tileCountHere; q0 += reuse) {
                const std::int64_t g = std::min(reuse, tileCountHere - q0);
                // A block of input channels at a time, so the frames the tiles read stay in the level-1
                // cache across every output channel.
                for (std::int64_t c = 0; c < channels; c += block)
                    for (std::int64_t b = b0; b < b1; ++b)
                        for (std::int64_t q = 0; q < g; ++q)
                            tiles.run(frame0 + c * width + (q0 + q) * nr, width, weightsOf(b) + c * taps * 4,
                                      std::min(block, channels - c), taps, dilation,
                                      sums.data() + ((b - b0) * reuse + q) * 4 * nr, c > 0);
                for (std::int64_t b = b0; b < b1; ++b)
                    for (std::int64_t q = 0; q < g; ++q) {
                        const std::int64_t at = (q0 + q) * nr;
                        storeTile(sums.data() + ((b - b0) * reuse + q) * 4 * nr, nr,
                                  std::min(nr, frames - at), bias ? bias + 4 * b : nullptr,
                                  y + 4 * b * outLength + first + at, outLength, add);
                    }
            }
        }
    });
}

// Winograd's F(4, q): four outputs of a q-tap correlation from n = q + 3 inputs in n products,
//   y = Aᵀ[(G g) ⊙ (Bᵀ d)],
// from n − 1 points and infinity; the transpose of Toom-Cook's product of two polynomials (G and Aᵀ
// evaluate, Bᵀ interpolates). Each row of Bᵀ is scaled to a largest entry of one, its inverse moved into
// G's row, which keeps the input's transform within a few times its magnitude. Three and four taps take
// 0, ±1, ±2 (and ½); seven taps run whole on ten points, ±½ and ±4/3 added (the set of the few tried with
// the smallest float error, some 4·10⁻⁶ of an output's magnitude against 10⁻⁶ for four taps): 2.5
// products per output where two pieces of four taps took 3.5.
constexpr int mostWinogradPoints = 10;

struct WinogradTransforms {
    int taps = 0, points = 0;
    // Aᵀ [4][n], Bᵀ [n][n], G [n][q]
    float output[4 * mostWinogradPoints] = {}, input[mostWinogradPoints * mostWinogradPoints] = {},
                     weight[mostWinogradPoints * (mostWinogradPoints - 3)] = {};
};

WinogradTransforms makeWinogradTransforms(int taps)
{
    WinogradTransforms t;
    t.taps = taps;
    const int n = t.points = taps + 3;
    constexpr int most = mostWinogradPoints;
    static constexpr double small[] = {0.0, 1.0, -1.0, 2.0, -2.0, 0.5};
    static constexpr double seven[] = {0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, 4.0 / 3.0, -4.0 / 3.0};
    const double* all = taps == 7 ? seven : small;
    const auto power = [](double v, int k) {
        double p = 1;
        for (int i = 0; i < k; ++i)
            p *= v;
        return p;
    };
    // The evaluation matrix of a polynomial of degree n − 1 at the points, infinity its leading
    // coefficient; its inverse interpolates, by Gauss-Jordan elimination with partial pivoting.
    double v[most][2 * most] = {};
    for (int a = 0; a < n; ++a) {
        for (int k = 0; k < n; ++k)
            v[a][k] = a + 1 < n ? power(all[a], k) : double(k == n - 1);
        v[a][n + a] = 1;
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(v[r][col]) > std::abs(v[pivot][col]))
                pivot = r;
        std::swap(v[col], v[pivot]);
        const double d = v[col][col];
        for (int k = 0; k < 2 * n; ++k)
            v[col][k] /= d;
        for (int r = 0; r < n; ++r)
            if (r != col && v[r][col] != 0) {
                const double f = v[r][col];
                for (int k = 0; k < 2 * n; ++k)
                    v[r][k] -= f * v[col][k];
            }
    }
    // Bᵀ[a][k] is the inverse's [k][a].
    for (int a = 0; a < n; ++a) {
        double largest = 0;
        for (int k = 0; k < n; ++k)
            largest = std::max(largest, std::abs(v[k][n + a]));
        for (int k = 0; k < n; ++k) // what elimination leaves of an exact zero is a zero
            t.input[a * n + k] = std::abs(v[k][n + a]) < 1e-12 ? 0.0f : float(v[k][n + a] / largest);
        for (int j = 0; j < taps; ++j)
            t.weight[a * taps + j] = float((a + 1 < n ? power(all[a], j) : double(j == taps - 1)) * largest);
        for (int i = 0; i < 4; ++i)
            t.output[i * n + a] = float(a + 1 < n ? power(all[a], i) : double(i == 3));
    }
    return t;
}

// The transform a kernel runs on: whole for three and seven taps, else in pieces of four. Eleven taps
// whole (fourteen points, 3.5 products per output against 5.25) ran no faster on a short chunk's
// lengths: its transforms took what the products saved, at thirty times the rounding.
const WinogradTransforms& winogradTransforms(std::int64_t kernel)
{
    static const WinogradTransforms three = makeWinogradTransforms(3), four = makeWinogradTransforms(4),
                                    seven = makeWinogradTransforms(7);
    return kernel == 3 ? three : kernel == 7 ? seven : four;
}

// A weight [C_out, C_in, k], float or float16, transformed as the tiles read it: for each point a,
// [C_out/4][C_in][pieces][4] of Σ_j G[a][j]·w[o][c][4s + j] (zero beyond the kernel), in one pass on
// the threads, block by block of four outputs. Each block's taps are first laid out as quads of its four
// outputs, a piece's q of them side by side, so that every point's sums are one vector loop over them:
// done for every layer each chunk, the scalar form took a sixth of a short chunk's convolution time.
Tensor winogradWeights(const Tensor& weight, const WinogradTransforms& transform, std::int64_t pieces)
{
    const Tensor w = weight.contiguous();
    const std::int64_t outputs = w.size(0), channels = w.size(1), kernel = w.size(2), per = channels * kernel;
    const int n = transform.points, q = transform.taps;
    const std::int64_t padded = pieces * q;
    const bool half = w.scalar_type() == at::kHalf;
    Tensor out = at::empty({n, outputs * channels * pieces}, w.options().dtype(at::kFloat));
    float* to = out.data_ptr<float>();
    at::parallel_for(0, outputs / 4, 1, [&](std::int64_t begin, std::int64_t end) {
        thread_local std::vector<float> rows, quads;
        rows.resize(std::size_t(4 * per));
        quads.resize(std::size_t(4 * channels * padded));
        for (std::int64_t b = begin; b < end; ++b) {
            const float* from = rows.data();
            if (half)
                rowKernels().half(reinterpret_cast<const std::uint16_t*>(w.data_ptr<c10::Half>()) +
                                      4 * b * per,
                                  rows.data(), 4 * per);
            else
                from = w.data_ptr<float>() + 4 * b * per;
            for (std::int64_t c = 0; c < channels; ++c) {
                float* quad = quads.data() + c * padded * 4;
                for (std::int64_t k = 0; k < padded; ++k)
                    for (std::int64_t r = 0; r < 4; ++r)
                        quad[k * 4 + r] = k < kernel ? from[r * per + c * kernel + k] : 0.0f;
            }
            for (int a = 0; a < n; ++a)
                rowKernels().winogradWeight(quads.data(), channels * pieces, transform.weight + a * q, q,
                                            to + a * outputs * channels * pieces + 4 * b * channels * pieces);
        }
    });
    return out;
}

// One task of a transformed convolution: a span of time and a group of output blocks [first, last).
struct SpanTask {
    std::int64_t spanNumber, first, last;
};

// How a transformed convolution's spans (the last one `lastShare` of a full one) are shared out among the
// threads, which take the tasks in turn: a first part of the spans whole (every output block), the rest each
// split into a number of groups of output blocks, as found best of a few such plans for the threads' count.
// Each task transforms its span's input again, a share of a whole span's time that splitting does not
// divide; a few spans over four threads left a quarter of them idle for the last span or two.
std::vector<SpanTask> shareOutSpans(std::int64_t spans, double lastShare, std::int64_t blocks,
                                    std::int64_t threads)
{
    constexpr double inputShare = 0.15;
    const std::int64_t mostGroups = std::max<std::int64_t>(1, blocks / 8);
    const auto tasksOf = [&](std::int64_t whole, std::int64_t groups) {
        std::vector<SpanTask> tasks;
        for (std::int64_t s = 0; s < spans; ++s) {
            const std::int64_t g = s < whole ? 1 : groups;
            for (std::int64_t j = 0; j < g; ++j)
                tasks.push_back({s, blocks * j / g, blocks * (j + 1) / g});
        }
        return tasks;
    };
    // When the last thread finishes, each task going to the one that is free first.
    const auto finish = [&](const std::vector<SpanTask>& tasks) {
        std::vector<double> busy(std::size_t(threads), 0.0);
        for (const SpanTask& t : tasks) {
            const double share = t.spanNumber + 1 == spans ? lastShare : 1.0;
            *std::min_element(busy.begin(), busy.end()) +=
                share * (inputShare + (1.0 - inputShare) * double(t.last - t.first) / double(blocks));
        }
        return *std::max_element(busy.begin(), busy.end());
    };
    // Some four tasks a thread, every span split alike: a thread the system runs late takes fewer of them.
    const std::int64_t even = std::clamp<std::int64_t>((4 * threads + spans - 1) / spans, 1, mostGroups);
    std::vector<SpanTask> best = tasksOf(0, even);
    double bestFinish = finish(best);
    if (spans >= 8 * threads)
        return best;
    for (std::int64_t rounds = spans / threads; rounds >= 0 && rounds + 2 >= spans / threads; --rounds)
        for (std::int64_t groups = 1; groups <= mostGroups; ++groups) {
            std::vector<SpanTask> tasks = tasksOf(rounds * threads, groups);
            const double f = finish(tasks);
            if (f < bestFinish * 0.99) {
                best = std::move(tasks);
                bestFinish = f;
            }
        }
    return best;
}

// How a transformed convolution's time is cut into spans and tasks, and the sizes of each task's buffers.
struct WinogradPlan {
    std::vector<SpanTask> tasks;
    std::int64_t halo = 0, span = 0, blockRun = 0, columns = 0, rowLength = 0, plane = 0, width = 0,
                 channelBlock = 0;
};

WinogradPlan planWinogradConvolution(std::int64_t channels, std::int64_t blocks, int n, std::int64_t pieces,
                                     std::int64_t dilation, std::int64_t nr, std::int64_t outLength)
{
    const std::int64_t period = 4 * dilation;
    // About 48 kB of transformed input per point a task (four tiles of columns at 128 channels), so that it
    // and the sums stay in the level-2 cache; as many groups per phase as that leaves after the pieces' halo.
    const std::int64_t colTiles = std::max<std::int64_t>(2, (std::int64_t(12) << 10) / (channels * nr));
    const std::int64_t halo = pieces - 1;
    const std::int64_t groupsPerPhase = std::max<std::int64_t>(1, colTiles * nr / dilation - halo);
    const std::int64_t span = groupsPerPhase * period;
    const std::int64_t spans = (outLength + span - 1) / span;
    const std::int64_t threads = std::max(at::get_num_threads(), 1);
    std::vector<SpanTask> plan =
        shareOutSpans(spans, double(outLength - (spans - 1) * span) / double(span), blocks, threads);
    std::int64_t largestGroup = 1;
    for (const SpanTask& t : plan)
        largestGroup = std::max(largestGroup, t.last - t.first);
    // Eight blocks of four outputs at a time: their sums of every point stay in the level-2 cache.
    const std::int64_t blockRun = std::min<std::int64_t>(8, largestGroup);
    const std::int64_t columns = ((dilation * (groupsPerPhase + halo) + nr - 1) / nr) * nr;
    const std::int64_t rowLength = columns + halo, plane = channels * rowLength;
    // A tile reads the groups up to (n − 1) / 4 after its own.
    const std::int64_t width = (groupsPerPhase + halo + (n - 1) / 4) * period;
    const std::int64_t channelBlock =
        std::clamp<std::int64_t>((std::int64_t(16) << 10) / ((columns + halo) * 4), 8, channels);
    return {std::move(plan), halo, span, blockRun, columns, rowLength, plane, width, channelBlock};
}

// One output row of a span, from the rows transformed back (`back`, four of `columns`), its bias added.
template <typename Out>
[[gnu::always_inline]] inline void
storeWinogradRow(const float* back, std::int64_t columns, std::int64_t frames, std::int64_t used,
                 std::int64_t groups, std::int64_t dilation, float bo, Out* out, bool add)
{
    const std::int64_t period = 4 * dilation;
    // Tile (p, g)'s output i is frame g·4d + p + d·i. At dilation one (four calls in six) the frames are
    // written in order, tile by tile; at the others, gathered into order they were slower than this scatter.
    if (dilation == 1) {
        if constexpr (std::is_same_v<Out, float>)
            rowKernels().winogradStore(back, columns, frames, bo, out, add);
        else
            rowKernels().winogradStoreBf16(back, columns, frames, bo, reinterpret_cast<std::uint16_t*>(out),
                                           add);
        return;
    }
    for (std::int64_t p = 0; p < dilation; ++p)
        for (std::int64_t i = 0; i < 4; ++i) {
            const std::int64_t at = p + dilation * i;
            const std::int64_t count = std::min(used, (frames - at + period - 1) / period);
            const float* from = back + i * columns + p * groups;
            Out* to = out + at;
            if (add)
                for (std::int64_t g = 0; g < count; ++g)
                    toOutput(fromOutput(to[g * period]) + (from[g] + bo), to[g * period]);
            else
                for (std::int64_t g = 0; g < count; ++g)
                    toOutput(from[g] + bo, to[g * period]);
        }
}

// A convolution through Winograd's F(4, q): whole for three and seven taps (per output and input channel
// 1.5 and 2.5 products against 3 and 7), other kernels in pieces of four taps, the last one padded with
// zero taps (1.75 products per four taps against 4). A dilation d runs on its phases: the tiles are 4d
// frames apart, each a tile of every residue below d, and a piece s of the weight is the tile s groups on, so
// the pieces are the taps of a convolution over the transformed tiles, which our tiles compute as they
// compute any other. Each task activates its window, transforms it, runs each point's products over every
// group of output channels and transforms those back, all within its thread's level-2 cache.
template <typename In, typename Out>
void winogradConvolution(const In* x, std::int64_t channels, std::int64_t length,
                         const RowActivation& activate, const Tensor& weight, const float* bias,
                         std::int64_t padding, std::int64_t dilation, Out* y, std::int64_t outLength,
                         bool add)
{
    const ConvolutionTiles& tiles = convolutionTiles();
    const std::int64_t outputs = weight.size(0), kernel = weight.size(2);
    const WinogradTransforms& transform = winogradTransforms(kernel);
    const int n = transform.points, q = transform.taps;
    const std::int64_t pieces = (kernel + q - 1) / q, period = 4 * dilation, nr = tiles.frames;
    const Tensor packed = winogradWeights(weight, transform, pieces);
    const float* packedWeights = packed.data_ptr<float>();
    const std::int64_t perBlock = 4 * channels * pieces, blocks = outputs / 4;

    const WinogradPlan planned =
        planWinogradConvolution(channels, blocks, n, pieces, dilation, nr, outLength);
    const std::vector<SpanTask>& plan = planned.tasks;
    const std::int64_t tasks = std::int64_t(plan.size()), threads = std::max(at::get_num_threads(), 1);
    const std::int64_t halo = planned.halo, span = planned.span, blockRun = planned.blockRun;
    const std::int64_t columns = planned.columns, rowLength = planned.rowLength, plane = planned.plane;
    const std::int64_t width = planned.width, channelBlock = planned.channelBlock;

    std::atomic<std::int64_t> next{0};
    at::parallel_for(0, std::min(threads, tasks), 1, [&](std::int64_t, std::int64_t) {
        thread_local std::vector<float> window, residues, tiled, sums, back;
        window.resize(std::size_t(width));
        residues.resize(std::size_t(width + period));
        tiled.resize(std::size_t(n * plane));
        sums.resize(std::size_t(n * blockRun * columns * 4));
        back.resize(std::size_t(4 * columns));
        for (std::int64_t task; (task = next.fetch_add(1)) < tasks;) {
            const SpanTask& planned = plan[std::size_t(task)];
            const std::int64_t first = planned.spanNumber * span, frames = std::min(span, outLength - first);
            const std::int64_t used = (frames + period - 1) / period; // groups with outputs
            const std::int64_t groups = used + halo;
            // Input frames [first − padding, first − padding + width), zero outside the input.
            const std::int64_t source = first - padding;
            const std::int64_t lo = std::clamp<std::int64_t>(-source, 0, width);
            const std::int64_t hi = std::clamp<std::int64_t>(length - source, lo, width);
            for (std::int64_t c = 0; c < channels; ++c) {
                float* row = window.data();
                std::fill(row, row + lo, 0.0f);
                activate(c, x + c * length + source + lo, row + lo, hi - lo);
                std::fill(row + hi, row + width, 0.0f);
                float* to = tiled.data() + c * rowLength;
                rowKernels().winogradInput(row, dilation, groups, transform.input, n, residues.data(), to,
                                           plane);
                for (int a = 0; a < n; ++a)
                    std::fill(to + a * plane + dilation * groups, to + a * plane + rowLength, 0.0f);
            }
            const std::int64_t b0 = planned.first, b1 = planned.last;
            for (std::int64_t r0 = b0; r0 < b1; r0 += blockRun) {
                const std::int64_t r1 = std::min(b1, r0 + blockRun);
                const auto sumsOf = [&](int a, std::int64_t b, std::int64_t col) {
                    return sums.data() + ((a * blockRun + (b - r0)) * columns + col) * 4;
                };
                for (int a = 0; a < n; ++a) {
                    const float* weights = packedWeights + a * outputs * channels * pieces;
                    const float* points = tiled.data() + a * plane;
                    for (std::int64_t c = 0; c < channels; c += channelBlock)
                        for (std::int64_t b = r0; b < r1; ++b)
                            for (std::int64_t col = 0; col < columns; col += nr)
                                tiles.run(points + c * rowLength + col, rowLength,
                                          weights + b * perBlock + c * pieces * 4,
                                          std::min(channelBlock, channels - c), pieces, 1, sumsOf(a, b, col),
                                          c > 0);
                }
                for (std::int64_t b = r0; b < r1; ++b)
                    for (std::int64_t r = 0; r < 4; ++r) {
                        for (std::int64_t col = 0; col < columns; col += nr)
                            rowKernels().winogradOutput(sumsOf(0, b, col) + r * nr, blockRun * columns * 4,
                                                        transform.output, n, nr, back.data() + col, columns);
                        storeWinogradRow(back.data(), columns, frames, used, groups, dilation,
                                         bias ? bias[4 * b + r] : 0.0f, y + (4 * b + r) * outLength + first,
                                         add);
                    }
            }
        }
    });
}

// Where the transformed products win on this machine: the generator's widths and kernels.
bool winogradPays(std::int64_t channels, std::int64_t outputs, std::int64_t kernel)
{
    return kernel >= 3 && kernel <= 12 && channels >= 32 && outputs >= 32 && outputs % 4 == 0;
}

// The adaptive norm's scale and shift of every channel of x [1, C, L], float or bfloat16.
std::vector<std::pair<float, float>> channelNorms(const Tensor& x, const Tensor& styleProjection)
{
    const std::int64_t channels = x.size(1), length = x.size(2);
    const float* gammaBeta = styleProjection.data_ptr<float>();
    std::vector<std::pair<float, float>> norms(static_cast<std::size_t>(channels));
    const auto normsOf = [&](const auto* in) {
        at::parallel_for(0, channels, rowGrain(length), [&](std::int64_t begin, std::int64_t end) {
            for (std::int64_t c = begin; c < end; ++c)
                norms[std::size_t(c)] = normScaleShift(in + c * length, length, gammaBeta, channels, c);
        });
    };
    if (x.scalar_type() == at::kBFloat16)
        normsOf(x.data_ptr<c10::BFloat16>());
    else
        normsOf(x.data_ptr<float>());
    return norms;
}

Tensor floatBias(const Tensor& bias)
{
    return bias.defined() ? bias.contiguous().to(at::kFloat) : Tensor();
}

} // namespace

Tensor leakyConvolution(const Tensor& input, const Tensor& styleProjection, double slope,
                        const Tensor& weight, const Tensor& bias, std::int64_t padding, std::int64_t dilation)
{
    TORCH_CHECK(input.dim() == 3 && input.size(0) == 1 && input.scalar_type() == at::kFloat,
                "leaky convolution expects float [1, C, L]");
    const Tensor x = input.contiguous();
    const std::int64_t channels = x.size(1), length = x.size(2);
    TORCH_CHECK(weight.dim() == 3 && weight.size(1) == channels, "leaky convolution: weight [C_out, C, k]");
    const Tensor h = styleProjection.defined() ? styleProjection.contiguous() : Tensor();
    TORCH_CHECK(!h.defined() || h.numel() == 2 * channels, "leaky convolution: 2·C style values");
    if (!convolutionTiles().run) {
        const Tensor v = h.defined()    ? adaptiveNormLeaky(x, h, slope)
                         : slope == 1.0 ? x
                                        : at::leaky_relu(x, slope);
        return at::conv1d(v, floatWeight(weight), bias, at::IntArrayRef{1}, at::IntArrayRef{padding},
                          at::IntArrayRef{dilation});
    }
    const std::int64_t outputs = weight.size(0),
                       outLength = length + 2 * padding - dilation * (weight.size(2) - 1);
    TORCH_CHECK(outLength > 0, "leaky convolution: input shorter than the kernel");
    // The tiles make four outputs at a time: a count they do not divide (the spectrum's 22) gets zero rows
    // that are computed and dropped.
    const std::int64_t extra = (4 - outputs % 4) % 4;
    const Tensor w = extra ? at::constant_pad_nd(weight, {0, 0, 0, 0, 0, extra}) : weight;
    Tensor b = floatBias(bias);
    if (extra && b.defined())
        b = at::constant_pad_nd(b, {0, extra});
    Tensor y = at::empty({1, outputs + extra, outLength}, x.options());
    const std::vector<std::pair<float, float>> norms = h.defined() ? channelNorms(x, h) : decltype(norms){};
    tiledConvolution(x.data_ptr<float>(), channels, length,
                     RowActivation{h.defined() ? &norms : nullptr, nullptr, float(slope)}, TileWeights(w),
                     outputs + extra, w.size(2), b.defined() ? b.data_ptr<float>() : nullptr, padding,
                     dilation, y.data_ptr<float>(), outLength, false);
    return extra ? y.narrow(1, 0, outputs) : y;
}

Tensor snakeConvolution(const Tensor& input, const Tensor& styleProjection, const Tensor& alpha,
                        const Tensor& weight, const Tensor& bias, std::int64_t padding, std::int64_t dilation,
                        const Tensor& into)
{
    TORCH_CHECK(input.dim() == 3 && input.size(0) == 1, "snake convolution expects [1, C, L]");
    const Tensor x = input.contiguous(), h = styleProjection.contiguous(), a = alpha.contiguous();
    const bool compact = x.scalar_type() == at::kBFloat16;
    TORCH_CHECK(compact || x.scalar_type() == at::kFloat, "snake convolution: float or bfloat16 input");
    const std::int64_t channels = x.size(1), length = x.size(2);
    TORCH_CHECK(h.numel() == 2 * channels && a.numel() == channels && weight.dim() == 3 &&
                    weight.size(1) == channels,
                "snake convolution: 2·C style values, C alphas, weight [C_out, C, k]");
    const std::int64_t reach = dilation * (weight.size(2) - 1);
    const std::int64_t outLength = length + 2 * padding - reach;
    TORCH_CHECK(outLength > 0, "snake convolution: input shorter than the kernel");
    Tensor y = into.defined() ? into : at::empty({1, weight.size(0), outLength}, x.options());
    TORCH_CHECK(y.is_contiguous() && y.size(1) == weight.size(0) && y.size(2) == outLength &&
                    !y.is_alias_of(x),
                "snake convolution: the output it adds into has the output's shape and is not the input");

    const std::vector<std::pair<float, float>> norms = channelNorms(x, h);
    const float* alphas = a.data_ptr<float>();
    if (convolutionTiles().run && weight.size(0) % 4 == 0) {
        const Tensor b = floatBias(bias);
        const float* bp = b.defined() ? b.data_ptr<float>() : nullptr;
        const bool add = into.defined();
        const bool winograd = winogradPays(channels, weight.size(0), weight.size(2));
        const auto run = [&](const auto* in, auto* out) {
            if (winograd)
                winogradConvolution(in, channels, length, RowActivation{&norms, alphas}, weight, bp, padding,
                                    dilation, out, outLength, add);
            else
                tiledConvolution(in, channels, length, RowActivation{&norms, alphas}, TileWeights(weight),
                                 weight.size(0), weight.size(2), bp, padding, dilation, out, outLength, add);
        };
        if (compact && y.scalar_type() == at::kBFloat16)
            run(x.data_ptr<c10::BFloat16>(), y.data_ptr<c10::BFloat16>());
        else if (compact)
            run(x.data_ptr<c10::BFloat16>(), y.data_ptr<float>());
        else if (y.scalar_type() == at::kBFloat16)
            run(x.data_ptr<float>(), y.data_ptr<c10::BFloat16>());
        else
            run(x.data_ptr<float>(), y.data_ptr<float>());
        return y;
    }
    const Tensor floats = floatWeight(weight);
    const std::int64_t span = spanFrames(channels);
    Tensor window =
        at::empty({1, channels, std::min(span, outLength) + reach}, x.options().dtype(at::kFloat));
    for (std::int64_t first = 0; first < outLength; first += span) {
        const std::int64_t frames = std::min(span, outLength - first);
        const std::int64_t width = frames + reach;
        const Tensor w = width == window.size(2) ? window : at::empty({1, channels, width}, window.options());
        float* wp = w.data_ptr<float>();
        // Input frames [first − padding, first − padding + width), zero outside the input, as padding
        // of the activated tensor is.
        const std::int64_t source = first - padding;
        const std::int64_t lo = std::clamp<std::int64_t>(-source, 0, width);
        const std::int64_t hi = std::clamp<std::int64_t>(length - source, lo, width);
        // A compact input's frames of this span, as floats.
        const Tensor read = compact && hi > lo ? x.narrow(2, source + lo, hi - lo).to(at::kFloat) : Tensor();
        // On the threads, as the convolution after it is.
        at::parallel_for(0, channels, rowGrain(width), [&](std::int64_t begin, std::int64_t end) {
            for (std::int64_t c = begin; c < end; ++c) {
                float* row = wp + c * width;
                std::fill(row, row + lo, 0.0f);
                const float* from = compact ? read.data_ptr<float>() + c * (hi - lo)
                                            : x.data_ptr<float>() + c * length + source + lo;
                const auto [scale, shift] = norms[std::size_t(c)];
                rowKernels().snake(from, row + lo, hi - lo, scale, shift, alphas[c]);
                std::fill(row + hi, row + width, 0.0f);
            }
        });
        const Tensor part =
            at::conv1d(w, floats, bias, at::IntArrayRef{1}, at::IntArrayRef{0}, at::IntArrayRef{dilation});
        Tensor target = y.narrow(2, first, frames);
        if (into.defined())
            target.add_(part);
        else
            target.copy_(part);
    }
    return y;
}

Tensor depthwiseUpsample2(const Tensor& input, const Tensor& weight, const Tensor& bias)
{
    const Tensor x = input.contiguous(), w = weight.contiguous(), b = bias.contiguous();
    const std::int64_t channels = x.size(1), length = x.size(2);
    TORCH_CHECK(w.numel() == 3 * channels && b.numel() == channels, "depthwise upsample: weight [C, 1, 3]");
    Tensor y = at::empty({1, channels, 2 * length}, x.options());
    const float* in = x.data_ptr<float>();
    const float* wp = w.data_ptr<float>();
    const float* bp = b.data_ptr<float>();
    float* out = y.data_ptr<float>();
    // Output 2m sees input m through tap 1; output 2m+1 sees input m through tap 2 and m+1 through tap 0.
    at::parallel_for(0, channels, rowGrain(2 * length), [&](std::int64_t begin, std::int64_t end) {
        for (std::int64_t c = begin; c < end; ++c) {
            const float* xr = in + c * length;
            float* yr = out + c * 2 * length;
            const float w0 = wp[3 * c], w1 = wp[3 * c + 1], w2 = wp[3 * c + 2], bc = bp[c];
            for (std::int64_t m = 0; m < length; ++m) {
                const float next = m + 1 < length ? xr[m + 1] : 0.0f;
                yr[2 * m] = xr[m] * w1 + bc;
                yr[2 * m + 1] = (xr[m] * w2 + next * w0) + bc;
            }
        }
    });
    return y;
}

PhaseUpsampler::PhaseUpsampler(const Tensor& weight, const Tensor& bias, std::int64_t stride)
    : m_stride(stride), m_pad((weight.size(2) - stride) / 2), m_taps((weight.size(2) + stride - 1) / stride)
{
    const std::int64_t in = weight.size(0), out = weight.size(1), kernel = weight.size(2);
    TORCH_CHECK(kernel >= stride && (kernel - stride) % 2 == 0, "phase upsampler: kernel k ≥ s, k − s even");
    // Tap t = m·s + r carries input frame q − m into phase r of output frame q; as a correlation
    // over taps u = taps − 1 − m.
    const Tensor padded = at::constant_pad_nd(weight, {0, m_taps * stride - kernel});
    m_weight = padded.view({in, out, m_taps, stride})
                   .flip({2})
                   .permute({3, 1, 0, 2})
                   .reshape({stride * out, in, m_taps})
                   .contiguous();
    m_bias = bias.to(at::kFloat).repeat({stride});
}

Tensor PhaseUpsampler::operator()(const Tensor& input, at::ScalarType type, double slope) const
{
    TORCH_CHECK(type == at::kFloat || type == at::kBFloat16, "phase upsampler: float or bfloat16 output");
    TORCH_CHECK(input.scalar_type() == at::kFloat, "phase upsampler: float input");
    const Tensor x = input.contiguous();
    const std::int64_t channels = m_weight.size(0) / m_stride, inLength = x.size(2);
    const std::int64_t length = inLength * m_stride, stride = m_stride, pad = m_pad, taps = m_taps;
    Tensor y = at::empty({1, channels, length}, x.options().dtype(type));
    // Span by span of output frames, so that the phases never exist at full length.
    const std::int64_t span = spanFrames(channels);
    for (std::int64_t first = 0; first < length; first += span) {
        const std::int64_t last = std::min(length, first + span);
        // Output n of channel c is phase (n + pad) mod s of frame (n + pad) div s; phase frame q reads
        // input frames q − taps + 1 … q, zero outside the input.
        const std::int64_t q0 = (first + pad) / stride, q1 = (last - 1 + pad) / stride + 1;
        const std::int64_t from = q0 - (taps - 1);
        const std::int64_t lo = std::clamp<std::int64_t>(from, 0, inLength),
                           hi = std::clamp(q1, lo, inLength);
        Tensor piece = x.narrow(2, lo, hi - lo);
        if (lo > from || hi < q1)
            piece = at::constant_pad_nd(piece, {lo - from, q1 - hi});
        // The input's leak on this span alone, not on a full-length copy. oneDNN's kernels rather than our
        // tiles: with two taps over wide inputs its blocking keeps the large weight in the caches.
        const Tensor phases =
            at::conv1d(slope == 1.0 ? piece : at::leaky_relu(piece, slope), m_weight, m_bias).contiguous();
        const std::int64_t frames = phases.size(2);
        const float* z = phases.data_ptr<float>();
        const auto interleave = [&](auto* out) {
            at::parallel_for(0, channels, rowGrain(last - first), [&](std::int64_t begin, std::int64_t end) {
                for (std::int64_t c = begin; c < end; ++c) {
                    auto* row = out + c * length;
                    // Phase and frame counted along, not divided out per value.
                    std::int64_t phase = (first + pad) % stride, frame = (first + pad) / stride - q0;
                    for (std::int64_t n = first; n < last; ++n) {
                        row[n] = z[(phase * channels + c) * frames + frame];
                        if (++phase == stride) {
                            phase = 0;
                            ++frame;
                        }
                    }
                }
            });
        };
        if (type == at::kBFloat16)
            interleave(y.data_ptr<c10::BFloat16>());
        else
            interleave(y.data_ptr<float>());
    }
    return y;
}

namespace {

// Rows [4q, 4q + 4) of x [m, k] as quads, [k][4], zero rows past m.
void packQuad(const float* x, std::int64_t m, std::int64_t k, std::int64_t q, float* to)
{
    if (4 * q + 4 <= m) {
        rowKernels().quads(x + 4 * q * k, k, k, to);
        return;
    }
    for (std::int64_t i = 0; i < k; ++i)
        for (std::int64_t r = 0; r < 4; ++r)
            to[4 * i + r] = 4 * q + r < m ? x[(4 * q + r) * k + i] : 0.0f;
}

// Outputs [first, first + width) of a linear layer's weight [n, k] as the tiles read them, [k][width], zero
// past n: four of its rows at a time as quads, set side by side.
void packPanel(const float* weight, std::int64_t k, std::int64_t n, std::int64_t first, std::int64_t width,
               float* panel, std::vector<float>& quads)
{
    quads.resize(std::size_t(4 * k));
    for (std::int64_t j = 0; j < width; j += 4) {
        packQuad(weight, n, k, (first + j) / 4, quads.data());
        for (std::int64_t i = 0; i < k; ++i)
            std::copy(quads.data() + 4 * i, quads.data() + 4 * i + 4, panel + i * width + j);
    }
}

// Inputs summed per tile before the partial sums are added: one running sum over two thousand inputs
// erred five times as much as oneDNN's blocked sums.
constexpr std::int64_t productBlock = 256;

// y [m, n] = x [m, k] · weightᵀ (+ bias [n]) for a linear layer's weight [n, k], on the convolutions'
// tiles: each task one or two panels of the tile's width of outputs, packed into its thread's level-2
// cache and run against the quads of rows, which it reads once for both. A long chunk's ALBERT took some
// 6 % less time on one thread than on oneDNN's inner product, and as long on four.
void tiledLinear(const float* x, std::int64_t m, std::int64_t k, const float* weight, std::int64_t n,
                 const float* bias, float* y)
{
    const ConvolutionTiles& tiles = convolutionTiles();
    const std::int64_t width = tiles.frames, quadCount = (m + 3) / 4, panels = (n + width - 1) / width;
    const Tensor packed = at::empty({quadCount * 4 * k}, at::kFloat);
    float* quads = packed.data_ptr<float>();
    at::parallel_for(0, quadCount, std::max<std::int64_t>(1, 8192 / k),
                     [&](std::int64_t begin, std::int64_t end) {
                         for (std::int64_t q = begin; q < end; ++q)
                             packQuad(x, m, k, q, quads + q * 4 * k);
                     });
    // Two panels a task where that still leaves four tasks a thread and both fit a quarter of a megabyte.
    // Too few panels for that (a few outputs), and the rows are split too, in parts of eight quads or more:
    // each part packs its panel again, an eighth of a part's products or less.
    const std::int64_t threads = std::max(at::get_num_threads(), 1);
    const bool pairFits = 2 * k * width * std::int64_t(sizeof(float)) <= (std::int64_t(1) << 18);
    const std::int64_t together = panels >= 8 * threads && pairFits ? 2 : 1;
    const std::int64_t panelTasks = (panels + together - 1) / together;
    const std::int64_t parts = std::clamp<std::int64_t>((4 * threads + panelTasks - 1) / panelTasks, 1,
                                                        std::max<std::int64_t>(1, quadCount / 8));
    const std::int64_t tasks = panelTasks * parts;
    std::atomic<std::int64_t> next{0};
    at::parallel_for(0, std::min(tasks, threads), 1, [&](std::int64_t, std::int64_t) {
        thread_local std::vector<float> panel, scratch, sums;
        panel.resize(std::size_t(together * k * width));
        sums.resize(std::size_t((together + 1) * 4 * width));
        float* part = sums.data() + together * 4 * width;
        for (std::int64_t task; (task = next.fetch_add(1)) < tasks;) {
            const std::int64_t p0 = task / parts * together, p1 = std::min(panels, p0 + together);
            const std::int64_t share = task % parts;
            for (std::int64_t p = p0; p < p1; ++p)
                packPanel(weight, k, n, p * width, width, panel.data() + (p - p0) * k * width, scratch);
            for (std::int64_t q = quadCount * share / parts; q < quadCount * (share + 1) / parts; ++q)
                for (std::int64_t p = p0; p < p1; ++p) {
                    float* tile = sums.data() + (p - p0) * 4 * width;
                    const float* weights = panel.data() + (p - p0) * k * width;
                    for (std::int64_t i = 0; i < k; i += productBlock) {
                        tiles.run(weights + i * width, width, quads + q * 4 * k + 4 * i,
                                  std::min(productBlock, k - i), 1, 1, i ? part : tile, false);
                        if (i)
                            for (std::int64_t t = 0; t < 4 * width; ++t)
                                tile[t] += part[t];
                    }
                    const std::int64_t first = p * width, valid = std::min(width, n - first);
                    for (std::int64_t r = 0; r < 4 && 4 * q + r < m; ++r) {
                        const float* from = tile + r * width;
                        float* to = y + (4 * q + r) * n + first;
                        if (bias)
                            for (std::int64_t t = 0; t < valid; ++t)
                                to[t] = from[t] + bias[first + t];
                        else
                            std::copy(from, from + valid, to);
                    }
                }
        }
    });
}

// A short chunk's few rows (a style projection's one): the products on the weight as it is stored, each
// thread taking a block of output features and writing them into place.
Tensor linearOfFewRows(const Tensor& x, const Tensor& weight, const Tensor& bias)
{
    const std::int64_t rows = x.size(0), in = weight.size(1), out = weight.size(0);
    const Tensor w = weight.contiguous(), v = x.contiguous();
    const Tensor b = floatBias(bias);
    Tensor y = at::empty({rows, out}, v.options());
    const float* wp = w.data_ptr<float>();
    const float* vp = v.data_ptr<float>();
    const float* bp = b.defined() ? b.data_ptr<float>() : nullptr;
    float* yp = y.data_ptr<float>();
    // Some 64k products a task at least: below that the threads' start costs more than it shares out.
    const std::int64_t grain =
        std::max<std::int64_t>(1, (std::int64_t(1) << 14) / std::max<std::int64_t>(1, rows * in));
    at::parallel_for(0, (out + 3) / 4, grain, [&](std::int64_t begin, std::int64_t end) {
        const std::int64_t first = 4 * begin, last = std::min(out, 4 * end);
        rowKernels().rowProducts(vp, rows, wp + first * in, bp ? bp + first : nullptr, yp + first,
                                 last - first, in, out);
    });
    return y;
}

} // namespace

Tensor parallelLinear(const Tensor& input, const Tensor& weight, const Tensor& bias)
{
    const std::int64_t in = weight.size(1), out = weight.size(0);
    const Tensor x = input.reshape({-1, in});
    const std::int64_t rows = x.size(0);
    std::vector<std::int64_t> shape(input.sizes().begin(), input.sizes().end());
    shape.back() = out;
    // A first chunk's few tokens through ALBERT, and every style projection: through a GEMM, on one BLAS
    // thread or through oneDNN's format changes, they took most of the frontend's time.
    if (rows <= 64 && weight.scalar_type() == at::kFloat && x.scalar_type() == at::kFloat)
        return linearOfFewRows(x, weight, bias).view(shape);
    if (convolutionTiles().run && weight.scalar_type() == at::kFloat && x.scalar_type() == at::kFloat) {
        const Tensor v = x.contiguous(), w = weight.contiguous();
        const Tensor b = floatBias(bias);
        Tensor y = at::empty({rows, out}, v.options());
        tiledLinear(v.data_ptr<float>(), rows, in, w.data_ptr<float>(), out,
                    b.defined() ? b.data_ptr<float>() : nullptr, y.data_ptr<float>());
        return y.view(shape);
    }
    // Below AVX2, or for another type: below a few million products the format changes and the threads'
    // start around oneDNN do not pay.
    if (!at::hasMKLDNN() || rows * in <= 20480 || rows * in * out < (std::int64_t(1) << 22))
        return at::linear(input, weight, bias);
    return at::mkldnn_linear(x.contiguous().to_mkldnn(), weight, bias).to_dense().view(shape);
}

Tensor rowConvolution(const Tensor& x, const Tensor& weight, const Tensor& bias, std::int64_t padding)
{
    TORCH_CHECK(x.dim() == 2 && weight.dim() == 3 && weight.size(1) == x.size(1),
                "row convolution: x [L, C_in], weight [C_out, C_in, k]");
    const std::int64_t kernel = weight.size(2), outLength = x.size(0) + 2 * padding - kernel + 1;
    TORCH_CHECK(outLength > 0, "row convolution: input shorter than the kernel");
    // Row t holds input frames t − padding … t − padding + k − 1 as [C_in][k], the weight's order.
    const Tensor frames =
        at::constant_pad_nd(x, {0, 0, padding, padding}).unfold(0, kernel, 1).reshape({outLength, -1});
    return parallelLinear(frames, weight.reshape({weight.size(0), -1}), bias);
}

namespace {

// One head's attention over a few tokens on the few-row products, without the library's operations, whose
// calls cost more than their sums: for 22 tokens, 12 heads and 12 layers, some two milliseconds on one
// thread. The head's queries and keys are copied out as rows, its values as columns; the context goes into
// its place in `context` [N, width].
void attentionOfFewTokens(const float* packed, std::int64_t n, std::int64_t width, std::int64_t d,
                          std::int64_t head, float* context)
{
    thread_local std::vector<float> buffer;
    buffer.resize(std::size_t(3 * n * d + n * n));
    float* q = buffer.data();
    float* k = q + n * d;
    float* columns = k + n * d; // [d, N]
    float* p = columns + n * d; // [N, N]
    for (std::int64_t i = 0; i < n; ++i) {
        const float* row = packed + i * 3 * width + head * d;
        std::copy(row, row + d, q + i * d);
        std::copy(row + width, row + width + d, k + i * d);
        for (std::int64_t t = 0; t < d; ++t)
            columns[t * n + i] = row[2 * width + t];
    }
    rowKernels().rowProducts(q, n, k, nullptr, p, n, d, n);
    for (std::int64_t i = 0; i < n; ++i) {
        float* r = p + i * n;
        const float largest = *std::max_element(r, r + n);
        float sum = 0;
        for (std::int64_t j = 0; j < n; ++j) {
            r[j] = std::exp(r[j] - largest);
            sum += r[j];
        }
        for (std::int64_t j = 0; j < n; ++j)
            r[j] /= sum;
    }
    rowKernels().rowProducts(p, n, columns, nullptr, context + head * d, d, n, width);
}

} // namespace

Tensor multiHeadSelfAttention(const Tensor& qkv, std::int64_t heads)
{
    TORCH_CHECK(qkv.dim() == 2 && qkv.size(1) % (3 * heads) == 0, "attention expects [N, 3·heads·d]");
    const Tensor packed = qkv.contiguous();
    const std::int64_t n = packed.size(0), width = packed.size(1) / 3, d = width / heads;
    Tensor context = at::empty({n, width}, packed.options());
    if (n <= 64 && packed.scalar_type() == at::kFloat) {
        const float* in = packed.data_ptr<float>();
        float* out = context.data_ptr<float>();
        at::parallel_for(0, heads, 1, [&](std::int64_t begin, std::int64_t end) {
            for (std::int64_t h = begin; h < end; ++h)
                attentionOfFewTokens(in, n, width, d, h, out);
        });
        return context;
    }
    at::parallel_for(0, heads, 1, [&](std::int64_t begin, std::int64_t end) {
        c10::InferenceMode guard;
        for (std::int64_t h = begin; h < end; ++h) {
            const Tensor q = packed.slice(1, h * d, (h + 1) * d);
            const Tensor k = packed.slice(1, width + h * d, width + (h + 1) * d);
            const Tensor v = packed.slice(1, 2 * width + h * d, 2 * width + (h + 1) * d);
            const Tensor weights = at::softmax(at::mm(q, k.t()), -1);
            context.slice(1, h * d, (h + 1) * d).copy_(at::mm(weights, v));
        }
    });
    return context;
}

Tensor harmonicSource(const Tensor& f0, const Tensor& noise, std::int64_t upsample, double sampleRate,
                      const Tensor& weight, const Tensor& bias)
{
    const Tensor z = noise.contiguous(), f = f0.contiguous(), w = weight.contiguous(), b = bias.contiguous();
    const std::int64_t harmonics = w.numel(), frames = f.numel(), length = frames * upsample;
    TORCH_CHECK(f.scalar_type() == at::kFloat && z.scalar_type() == at::kFloat && frames >= 1 &&
                    upsample >= 1 && z.numel() == harmonics * length && b.numel() == 1,
                "harmonic source: f0 [1, F], noise [1, F·upsample, H], weight [1, H], bias [1]");
    const float *zp = z.data_ptr<float>(), *fp = f.data_ptr<float>();
    const float *wp = w.data_ptr<float>(), bp = b.data_ptr<float>()[0];
    // Per frame and harmonic, in turns: the phase at the frame's point (its fraction; whole turns do not
    // change a sine) and its step from the frame before, the frame's increment times the upsampling.
    std::vector<double> phase(std::size_t(frames * harmonics)), step(phase.size());
    for (std::int64_t h = 0; h < harmonics; ++h) {
        double turn = 0;
        for (std::int64_t t = 0; t < frames; ++t) {
            const double increment = double(fp[t]) * double(h + 1) / sampleRate;
            const double d = double(upsample) * (increment - std::floor(increment));
            turn += d;
            turn -= std::floor(turn);
            phase[std::size_t(t * harmonics + h)] = turn;
            step[std::size_t(t * harmonics + h)] = d;
        }
    }
    // Sample n sits at frame position (n + ½)/upsample − ½ (before the first frame's point: the first
    // frame's phase; from the last frame's point on, the last's), between frames g and g + 1 linear in n.
    const double up = double(upsample);
    const auto firstOf = [&](std::int64_t g) { // the first sample at or after frame g's point
        return std::clamp<std::int64_t>(std::int64_t(std::ceil(up * (double(g) + 0.5) - 0.5)), 0, length);
    };
    Tensor y = at::empty({1, length}, f.options());
    float* out = y.data_ptr<float>();
    // What the library's operations gave, one tensor of the source's length after the other: a dozen passes
    // over it, some on one thread, and a product of nine inputs through the BLAS.
    at::parallel_for(0, length, 4096, [&](std::int64_t begin, std::int64_t end) {
        constexpr std::int64_t block = 512;
        std::vector<float> sines(std::size_t(harmonics * block));
        for (std::int64_t from = begin; from < end; from += block) {
            const std::int64_t to = std::min(end, from + block);
            for (std::int64_t g =
                     std::max<std::int64_t>(-1, std::int64_t(std::floor((double(from) + 0.5) / up - 0.5)));
                 g < frames; ++g) {
                const std::int64_t origin = g < 0 ? 0 : firstOf(g); // the segment's first sample
                const std::int64_t first = std::max(from, origin);
                const std::int64_t last = std::min(to, g + 1 < frames ? firstOf(g + 1) : length);
                if (first >= to)
                    break;
                if (first >= last)
                    continue;
                const std::int64_t held = std::max<std::int64_t>(g, 0); // g < frames throughout
                for (std::int64_t h = 0; h < harmonics; ++h) {
                    const double base = phase[std::size_t(held * harmonics + h)];
                    double start = base, perSample = 0;
                    if (g >= 0 && g + 1 < frames) {
                        const double d = step[std::size_t((g + 1) * harmonics + h)];
                        start = base + ((double(origin) + 0.5) / up - 0.5 - double(g)) * d;
                        perSample = d / up;
                    }
                    rowKernels().turnSines(start, perSample, first - origin, last - first,
                                           sines.data() + h * block + (first - from));
                }
            }
            for (std::int64_t n = from; n < to; ++n) {
                const float voiced = fp[n / upsample] > 10.0f ? 1.0f : 0.0f;
                const float amplitude = voiced * 0.003f + (1.0f - voiced) * float(0.1 / 3);
                float sum = 0;
                for (std::int64_t h = 0; h < harmonics; ++h)
                    sum += wp[h] * (sines[std::size_t(h * block + n - from)] * 0.1f * voiced +
                                    amplitude * zp[n * harmonics + h]);
                out[n] = std::tanh(sum + bp);
            }
        }
    });
    return y;
}

namespace {

// One direction of an LSTM's recurrence over its input contributions `projected` [L, 4H] (bias included),
// its state h kept twice, for the step that reads it and the step that writes it.
struct LstmRecurrence {
    const float* projected;
    const float* hiddenWeight; // [4H, H]
    bool reverse;
    float* out; // step t's h at out + t·outStride
    std::int64_t outStride, steps, hidden;
    float* state; // [2, H]
};

// Step s of hidden units [first, last) of a direction: their gates from the whole of the last step's h,
// their cells (`cell`, theirs alone) and their share of the next h. `gates` holds 4·(last − first).
void lstmUnits(const LstmRecurrence& d, std::int64_t s, std::int64_t first, std::int64_t last, float* gates,
               float* cell)
{
    const std::int64_t hidden = d.hidden, n = last - first, t = d.reverse ? d.steps - 1 - s : s;
    const float* h = d.state + (s % 2) * hidden;
    float* next = d.state + ((s + 1) % 2) * hidden;
    // The state starts at zero, so the first step's recurrent contributions are zero too.
    if (s > 0)
        for (std::int64_t gate = 0; gate < 4; ++gate)
            rowKernels().rowProducts(h, 1, d.hiddenWeight + (gate * hidden + first) * hidden, nullptr,
                                     gates + gate * n, n, hidden, n);
    else
        std::fill(gates, gates + 4 * n, 0.0f);
    const float* pt = d.projected + t * 4 * hidden + first;
    float* ot = d.out + t * d.outStride + first;
    for (std::int64_t j = 0; j < n; ++j) {
        const float i = sigmoid(gates[j] + pt[j]);
        const float f = sigmoid(gates[n + j] + pt[hidden + j]);
        const float candidate = std::tanh(gates[2 * n + j] + pt[2 * hidden + j]);
        const float o = sigmoid(gates[3 * n + j] + pt[3 * hidden + j]);
        cell[j] = f * cell[j] + i * candidate;
        next[first + j] = o * std::tanh(cell[j]);
        ot[j] = next[first + j];
    }
}

// Until `count` reaches `target`: the threads of one parallel loop, all running, so the wait is short.
void waitUntil(const std::atomic<std::int64_t>& count, std::int64_t target)
{
    for (int spins = 0; count.load(std::memory_order_acquire) < target; ++spins) {
#if defined(__x86_64__)
        if (spins < 4096) {
            _mm_pause();
            continue;
        }
#endif
        std::this_thread::yield();
    }
}

} // namespace

Tensor bidirectionalLstm(const Tensor& input, const LstmDirection& forward, const LstmDirection& backward)
{
    const Tensor x = input[0];
    const std::int64_t steps = x.size(0), hidden = forward.hiddenWeight.size(1);
    // The input contributions of every step, for both directions, before the recurrences: those run on
    // two threads at most, the products on all of them.
    const Tensor projected[] = {parallelLinear(x, forward.inputWeight, forward.bias).contiguous(),
                                parallelLinear(x, backward.inputWeight, backward.bias).contiguous()};
    const Tensor hiddenWeights[] = {forward.hiddenWeight.contiguous(), backward.hiddenWeight.contiguous()};
    Tensor y = at::empty({1, steps, 2 * hidden}, x.options());
    std::vector<float> state(std::size_t(4 * hidden), 0.0f);
    const LstmRecurrence directions[] = {
        {projected[0].data_ptr<float>(), hiddenWeights[0].data_ptr<float>(), false, y.data_ptr<float>(),
         2 * hidden, steps, hidden, state.data()},
        {projected[1].data_ptr<float>(), hiddenWeights[1].data_ptr<float>(), true,
         y.data_ptr<float>() + hidden, 2 * hidden, steps, hidden, state.data() + 2 * hidden}};
    // With four threads or more, each direction's hidden units are shared out among some of them (in
    // fours, as the products take them), which then meet after every step: a short chunk's recurrences
    // ran on two threads while the others waited, and a share's weight rows stay in its core's cache.
    const std::int64_t most = std::clamp<std::int64_t>(hidden / 4, 1, 4);
    const std::int64_t shares =
        at::in_parallel_region() ? 1 : std::clamp<std::int64_t>(at::get_num_threads() / 2, 1, most);
    const std::int64_t parts = 2 * shares;
    // The last share ends at the last unit, whatever the count's remainder by four.
    const auto unitsOf = [&](std::int64_t share) {
        return share == shares ? hidden : hidden / 4 * share / shares * 4;
    };
    std::atomic<std::int64_t> arrived{0};
    at::parallel_for(0, parts, 1, [&](std::int64_t begin, std::int64_t end) {
        std::vector<float> gates(std::size_t(4 * hidden)), cells(std::size_t(2 * hidden), 0.0f);
        for (std::int64_t s = 0; s < steps; ++s) {
            for (std::int64_t part = begin; part < end; ++part) {
                const std::int64_t share = part % shares, first = unitsOf(share), last = unitsOf(share + 1);
                const std::int64_t direction = part / shares;
                lstmUnits(directions[direction], s, first, last, gates.data() + 4 * first,
                          cells.data() + direction * hidden + first);
            }
            if (shares > 1) {
                // Every share of both directions has written its h for step s before any reads it.
                arrived.fetch_add(end - begin, std::memory_order_acq_rel);
                waitUntil(arrived, parts * (s + 1));
            }
        }
    });
    return y;
}

} // namespace vz::ml::kokoro
