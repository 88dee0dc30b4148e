#include "neural-g2p/detail/LinearKernel.h"
#include "platform/core/VectorLevel.h"

#include <Eigen/Core>
#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
// GCC 12 warns about its own AVX-512 headers (their "undefined" vectors).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#define VZ_HAVE_X86_KERNEL 1
#endif

namespace vz::detail {

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

void linearPortable(const float* x, int rows, int in, const float* w, int out, const float* b, float* y)
{
    Eigen::Map<const RowMatrix> X(x, rows, in);
    Eigen::Map<const RowMatrix> W(w, out, in);
    Eigen::Map<RowMatrix> Y(y, rows, out);
    if (rows == 1)
        Y.row(0).transpose().noalias() = W * X.row(0).transpose();
    else
        Y.noalias() = X * W.transpose();
    if (b)
        Y.rowwise() += Eigen::Map<const Eigen::RowVectorXf>(b, out);
}

#ifdef VZ_HAVE_X86_KERNEL

__attribute__((target("avx2,fma"))) static inline float horizontalSum(__m256 v)
{
    __m128 s = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    s = _mm_add_ps(s, _mm_movehl_ps(s, s));
    s = _mm_add_ss(s, _mm_movehdup_ps(s));
    return _mm_cvtss_f32(s);
}

// Lanes i and i + 4 of p, then of q.
__attribute__((target("avx2,fma"))) static inline __m256 halvesAdded(__m256 p, __m256 q)
{
    return _mm256_add_ps(_mm256_permute2f128_ps(p, q, 0x20), _mm256_permute2f128_ps(p, q, 0x31));
}

// Lanes 0 + 2 and 1 + 3 of each half of p and q: [p.0 p.1 q.0 q.1 | p.4 p.5 q.4 q.5].
__attribute__((target("avx2,fma"))) static inline __m256 pairsAdded(__m256 p, __m256 q)
{
    return _mm256_add_ps(_mm256_shuffle_ps(p, q, _MM_SHUFFLE(1, 0, 1, 0)),
                         _mm256_shuffle_ps(p, q, _MM_SHUFFLE(3, 2, 3, 2)));
}

// The sums of eight accumulators at once, each in horizontalSum's order: lanes i and i + 4, then
// 0 + 2 and 1 + 3, then the two halves (an addition gives the same bits either way round).
__attribute__((target("avx2,fma"))) static inline __m256 reduceEight(const __m256* a)
{
    // Sums of accumulators [0 2 | 1 3] and [4 6 | 5 7], two each; then [0 2 4 6 | 1 3 5 7].
    const __m256 u0 = pairsAdded(halvesAdded(a[0], a[1]), halvesAdded(a[2], a[3]));
    const __m256 u1 = pairsAdded(halvesAdded(a[4], a[5]), halvesAdded(a[6], a[7]));
    const __m256 v = _mm256_add_ps(_mm256_shuffle_ps(u0, u1, _MM_SHUFFLE(2, 0, 2, 0)),
                                   _mm256_shuffle_ps(u0, u1, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Weights come in blocks of eight outputs (8 * in floats). Within a block, the eight values of
// output o at inputs 8 kb to 8 kb + 7 lie at o * in + 8 kb in row-major order, and at 8 o + 64 kb
// when packed (the AVX-512 kernel's layout: one block of eight inputs of all eight outputs after
// the other, read as one stream).
template <bool Packed> constexpr size_t outputStep(int in)
{
    return Packed ? 8 : size_t(in);
}
template <bool Packed> constexpr size_t inputBlockStep()
{
    return Packed ? 64 : 8;
}

// R rows against O outputs of one block: every loaded weight vector feeds R products and every
// loaded input vector O, with R * O independent sums in registers.
template <int R, int O, bool Packed>
__attribute__((target("avx2,fma"))) static inline void
tileAvx2(const float* x, size_t stride, int in, const float* w, const float* b, float* y, int out)
{
    constexpr int N = R * O;
    const size_t oStep = outputStep<Packed>(in);
    __m256 acc[N];
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i)
        acc[i] = _mm256_setzero_ps();
    for (int k = 0; k < in; k += 8, w += inputBlockStep<Packed>()) {
        __m256 xv[R];
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r) {
            xv[r] = _mm256_loadu_ps(x + size_t(r) * stride + k);
            // Loaded once for all outputs: kept out of the products' memory operands, which
            // would load it once per output.
            __asm__("" : "+x"(xv[r]));
        }
#pragma GCC unroll 8
        for (int o = 0; o < O; ++o) {
            const __m256 wv = _mm256_loadu_ps(w + size_t(o) * oStep);
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                acc[r * O + o] = _mm256_fmadd_ps(xv[r], wv, acc[r * O + o]);
        }
    }
    alignas(32) float sums[(N + 7) / 8 * 8];
    int i = 0;
    for (; i + 8 <= N; i += 8)
        _mm256_store_ps(sums + i, reduceEight(acc + i));
    for (; i < N; ++i)
        sums[i] = horizontalSum(acc[i]);
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 8
        for (int o = 0; o < O; ++o)
            y[size_t(r) * out + o] = b ? sums[r * O + o] + b[o] : sums[r * O + o];
}

// Tiles of T outputs from output o of a block on while they fit in `count`; returns where they end.
template <int R, int T, bool Packed>
__attribute__((target("avx2,fma"))) static inline int tilesAvx2(const float* x, size_t stride, int in,
                                                                const float* block, int o, int count,
                                                                const float* b, float* y, int out)
{
    for (; o + T <= count; o += T)
        tileAvx2<R, T, Packed>(x, stride, in, block + size_t(o) * outputStep<Packed>(in), b ? b + o : nullptr,
                               y + o, out);
    return o;
}

// R rows against the first `count` outputs of a block, in the widest tiles that keep the sums in
// registers.
template <int R, bool Packed>
__attribute__((target("avx2,fma"))) static void rowsAvx2(const float* x, size_t stride, int in,
                                                         const float* block, int count, const float* b,
                                                         float* y, int out)
{
    constexpr int O = R == 1 ? 8 : R == 4 ? 2 : 4;
    int o = tilesAvx2<R, O, Packed>(x, stride, in, block, 0, count, b, y, out);
    if constexpr (O > 4)
        o = tilesAvx2<R, 4, Packed>(x, stride, in, block, o, count, b, y, out);
    if constexpr (O > 2)
        o = tilesAvx2<R, 2, Packed>(x, stride, in, block, o, count, b, y, out);
    tilesAvx2<R, 1, Packed>(x, stride, in, block, o, count, b, y, out);
}

// Block by block, so that a block's weights are read from memory once for all rows: four rows
// at a time take it in tiles, fewer rows in wider ones.
template <bool Packed>
__attribute__((target("avx2,fma"))) static void linearBlocksAvx2(const float* x, size_t stride, int rows,
                                                                 int in, const float* w, int out,
                                                                 const float* b, float* y)
{
    constexpr int blockOutputs = 8;
    for (int o = 0; o < out; o += blockOutputs) {
        const float* block = w + size_t(o) * size_t(in);
        const int count = std::min(blockOutputs, out - o);
        const float* bias = b ? b + o : nullptr;
        int r = 0;
        for (; r + 4 <= rows; r += 4)
            rowsAvx2<4, Packed>(x + size_t(r) * stride, stride, in, block, count, bias,
                                y + size_t(r) * out + o, out);
        const float* xr = x + size_t(r) * stride;
        float* yr = y + size_t(r) * out + o;
        switch (rows - r) {
        case 3:
            rowsAvx2<3, Packed>(xr, stride, in, block, count, bias, yr, out);
            break;
        case 2:
            rowsAvx2<2, Packed>(xr, stride, in, block, count, bias, yr, out);
            break;
        case 1:
            rowsAvx2<1, Packed>(xr, stride, in, block, count, bias, yr, out);
            break;
        default:
            break;
        }
    }
}

void linearAvx2(const float* x, int rows, int in, const float* w, int out, const float* b, float* y)
{
    if (in % 8 != 0) {
        linearPortable(x, rows, in, w, out, b, y);
        return;
    }
    linearBlocksAvx2<false>(x, size_t(in), rows, in, w, out, b, y);
}

// Tiles of eight outputs (four interleaved pairs) by up to four rows. A zmm accumulator holds
// the eight lanes of two outputs; the reduction then pairs lanes exactly like horizontalSum:
// lanes i and i + 4, then 0 + 2 and 1 + 3, then the two halves.
constexpr int tileOutputs = 8;
constexpr int tileFloats = tileOutputs * 8; // per block of eight inputs

// R rows against T adjacent tiles (T * 8 outputs), tiles `tileSize` floats apart. Fewer rows
// take two tiles at once, so that each loaded weight feeds enough products.
template <int R, int T>
__attribute__((target("avx512f,avx512dq,avx512vl"))) static inline void
tileAvx512(const float* x, size_t stride, int in, const float* tile, size_t tileSize, __m512 (&h)[T][R])
{
    // Fully unrolled, so that the accumulators live in registers.
    __m512 acc[R][4 * T];
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 8
        for (int p = 0; p < 4 * T; ++p)
            acc[r][p] = _mm512_setzero_ps();
    const int blocks = in / 8;
    for (int kb = 0; kb < blocks; ++kb) {
        __m512 xv[R];
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r)
            xv[r] = _mm512_broadcast_f32x8(_mm256_loadu_ps(x + size_t(r) * stride + size_t(kb) * 8));
#pragma GCC unroll 8
        for (int p = 0; p < 4 * T; ++p) {
            __m512 wp =
                _mm512_load_ps(tile + size_t(p / 4) * tileSize + size_t(kb) * tileFloats + (p % 4) * 16);
            // One load per weight vector for all rows: kept out of the products' memory
            // operands, which would load it once per row.
            __asm__("" : "+v"(wp));
#pragma GCC unroll 4
            for (int r = 0; r < R; ++r)
                acc[r][p] = _mm512_fmadd_ps(xv[r], wp, acc[r][p]);
        }
    }
#pragma GCC unroll 2
    for (int t = 0; t < T; ++t)
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r) {
            const __m512* a = acc[r] + 4 * t;
            // 128-bit quarters of a[p]: lanes 0-3 and 4-7 of output 2p, then of 2p + 1.
            const __m512 s01 =
                _mm512_add_ps(_mm512_shuffle_f32x4(a[0], a[1], 0x88), _mm512_shuffle_f32x4(a[0], a[1], 0xdd));
            const __m512 s23 =
                _mm512_add_ps(_mm512_shuffle_f32x4(a[2], a[3], 0x88), _mm512_shuffle_f32x4(a[2], a[3], 0xdd));
            // Quarter c of s01 is output c, of s23 output 4 + c; now t0 = s0 + s2, t1 = s1 + s3.
            h[t][r] = _mm512_add_ps(_mm512_shuffle_ps(s01, s23, _MM_SHUFFLE(1, 0, 1, 0)),
                                    _mm512_shuffle_ps(s01, s23, _MM_SHUFFLE(3, 2, 3, 2)));
        }
}

// Two rows' t0/t1 quarters to their sums, in output order: row a's eight, then row b's.
__attribute__((target("avx512f,avx512dq,avx512vl"))) static inline __m512 finishTwoRows(__m512 a, __m512 b)
{
    const __m512 sums = _mm512_add_ps(_mm512_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)),
                                      _mm512_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_permutexvar_ps(order, sums);
}

__attribute__((target("avx512f,avx512dq,avx512vl"))) static inline void
storeTwoRows(__m512 v, const float* bias, float* ya, float* yb, int valid)
{
    if (bias) {
        const __m256 b = valid == tileOutputs ? _mm256_loadu_ps(bias)
                                              : _mm256_maskz_loadu_ps(__mmask8((1u << valid) - 1), bias);
        v = _mm512_add_ps(v, _mm512_broadcast_f32x8(b));
    }
    const __mmask8 mask = __mmask8((1u << valid) - 1);
    _mm256_mask_storeu_ps(ya, mask, _mm512_castps512_ps256(v));
    if (yb)
        _mm256_mask_storeu_ps(yb, mask, _mm512_extractf32x8_ps(v, 1));
}

template <int R, int T>
__attribute__((target("avx512f,avx512dq,avx512vl"))) static void
rowsAvx512(const float* x, size_t stride, int in, const float* tile, size_t tileSize, const float* bias,
           float* y, int out, int valid)
{
    __m512 h[T][R];
    tileAvx512<R, T>(x, stride, in, tile, tileSize, h);
#pragma GCC unroll 2
    for (int t = 0; t < T; ++t)
#pragma GCC unroll 2
        for (int r = 0; r < R; r += 2) {
            const bool pair = r + 1 < R;
            const int o = t * tileOutputs;
            storeTwoRows(finishTwoRows(h[t][r], pair ? h[t][r + 1] : h[t][r]), bias ? bias + o : nullptr,
                         y + size_t(r) * out + o, pair ? y + size_t(r + 1) * out + o : nullptr,
                         t == T - 1 ? valid : tileOutputs);
        }
}

// One group of T tiles for all rows: four rows at a time take one tile each, fewer rows take
// the whole group.
template <int T>
__attribute__((target("avx512f,avx512dq,avx512vl"))) static void
groupAvx512(const float* x, size_t stride, int rows, int in, const float* tile, size_t tileSize,
            const float* bias, float* y, int out, int valid)
{
    int r = 0;
    for (; r + 4 <= rows; r += 4)
        for (int t = 0; t < T; ++t)
            rowsAvx512<4, 1>(x + size_t(r) * stride, stride, in, tile + size_t(t) * tileSize, tileSize,
                             bias ? bias + t * tileOutputs : nullptr, y + size_t(r) * out + t * tileOutputs,
                             out, t == T - 1 ? valid : tileOutputs);
    x += size_t(r) * stride;
    y += size_t(r) * out;
    switch (rows - r) {
    case 3:
        rowsAvx512<3, T>(x, stride, in, tile, tileSize, bias, y, out, valid);
        break;
    case 2:
        rowsAvx512<2, T>(x, stride, in, tile, tileSize, bias, y, out, valid);
        break;
    case 1:
        rowsAvx512<1, T>(x, stride, in, tile, tileSize, bias, y, out, valid);
        break;
    default:
        break;
    }
}

__attribute__((target("avx512f,avx512dq,avx512vl"))) static void
linearPackedAvx512(const float* x, size_t stride, int rows, int in, const float* packed, int out,
                   const float* b, float* y)
{
    const size_t tileSize = size_t(in / 8) * tileFloats;
    const int tiles = (out + tileOutputs - 1) / tileOutputs;
    int t = 0;
    for (; t + 2 <= tiles; t += 2) {
        const int o = t * tileOutputs;
        groupAvx512<2>(x, stride, rows, in, packed + size_t(t) * tileSize, tileSize, b ? b + o : nullptr,
                       y + o, out, std::min(tileOutputs, out - o - tileOutputs));
    }
    if (t < tiles) {
        const int o = t * tileOutputs;
        groupAvx512<1>(x, stride, rows, in, packed + size_t(t) * tileSize, tileSize, b ? b + o : nullptr,
                       y + o, out, std::min(tileOutputs, out - o));
    }
}

static void linearPackedAvx2(const float* x, size_t stride, int rows, int in, const float* packed, int out,
                             const float* b, float* y)
{
    linearBlocksAvx2<true>(x, stride, rows, in, packed, out, b, y);
}

bool hasAvx2Fma()
{
    return vectorLevel() != VectorLevel::baseline;
}

bool hasAvx512()
{
    return vectorLevel() == VectorLevel::avx512;
}

#else

// Never reached: nothing is packed without the x86 kernels.
static void linearPackedAvx512(const float*, size_t, int, int, const float*, int, const float*, float*) {}
static void linearPackedAvx2(const float*, size_t, int, int, const float*, int, const float*, float*) {}

void linearAvx2(const float* x, int rows, int in, const float* w, int out, const float* b, float* y)
{
    linearPortable(x, rows, in, w, out, b, y);
}

bool hasAvx2Fma()
{
    return false;
}

bool hasAvx512()
{
    return false;
}

#endif

void linear(const float* x, int rows, int in, const float* w, int out, const float* b, float* y)
{
    if (hasAvx2Fma())
        linearAvx2(x, rows, in, w, out, b, y);
    else
        linearPortable(x, rows, in, w, out, b, y);
}

LinearLayer::LinearLayer(std::vector<float> weights, std::vector<float> bias, int out, int in)
    : m_out(out), m_in(in), m_weights(std::move(weights)), m_bias(std::move(bias))
{
    if (!hasAvx2Fma() || in % 8 != 0 || out < 1)
        return;
    const int tiles = (out + tileOutputs - 1) / tileOutputs;
    const size_t blocks = size_t(in / 8);
    // 64 bytes of slack so the packed data can start on a cache line.
    m_packed.assign(size_t(tiles) * blocks * tileFloats + 16, 0.0f);
    m_packedOffset = (64 - reinterpret_cast<uintptr_t>(m_packed.data()) % 64) % 64 / sizeof(float);
    float* p = m_packed.data() + m_packedOffset;
    for (int t = 0; t < tiles; ++t)
        for (size_t kb = 0; kb < blocks; ++kb)
            for (int pair = 0; pair < 4; ++pair)
                for (int half = 0; half < 2; ++half) {
                    const int o = t * tileOutputs + 2 * pair + half;
                    float* to =
                        p + (size_t(t) * blocks + kb) * tileFloats + size_t(pair) * 16 + size_t(half) * 8;
                    if (o < out)
                        std::copy_n(m_weights.data() + size_t(o) * in + kb * 8, 8, to);
                }
}

void LinearLayer::apply(const float* x, int rows, float* y) const
{
    apply(x, size_t(m_in), rows, y);
}

void LinearLayer::apply(const float* x, size_t stride, int rows, float* y) const
{
    const float* b = m_bias.empty() ? nullptr : m_bias.data();
    if (!m_packed.empty()) {
        if (hasAvx512())
            linearPackedAvx512(x, stride, rows, m_in, packed(), m_out, b, y);
        else
            linearPackedAvx2(x, stride, rows, m_in, packed(), m_out, b, y);
        return;
    }
    if (stride == size_t(m_in)) {
        linear(x, rows, m_in, m_weights.data(), m_out, b, y);
        return;
    }
    std::vector<float> packedRows(size_t(rows) * size_t(m_in));
    for (int r = 0; r < rows; ++r)
        std::copy_n(x + size_t(r) * stride, m_in, packedRows.data() + size_t(r) * size_t(m_in));
    linear(packedRows.data(), rows, m_in, m_weights.data(), m_out, b, y);
}

void LinearLayer::applyAvx512(const float* x, int rows, float* y) const
{
    linearPackedAvx512(x, size_t(m_in), rows, m_in, packed(), m_out, m_bias.empty() ? nullptr : m_bias.data(),
                       y);
}

} // namespace vz::detail
