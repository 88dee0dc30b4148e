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

// Four weight rows against two input rows at a time: the weight block stays in L1 while every
// input row passes over it.
__attribute__((target("avx2,fma"))) void linearAvx2(const float* x, int rows, int in, const float* w, int out,
                                                    const float* b, float* y)
{
    if (in % 8 != 0) {
        linearPortable(x, rows, in, w, out, b, y);
        return;
    }
    int o = 0;
    for (; o + 4 <= out; o += 4) {
        const float* w0 = w + size_t(o) * in;
        const float* w1 = w0 + in;
        const float* w2 = w1 + in;
        const float* w3 = w2 + in;
        int r = 0;
        for (; r + 2 <= rows; r += 2) {
            const float* xa = x + size_t(r) * in;
            const float* xb = xa + in;
            __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0;
            for (int k = 0; k < in; k += 8) {
                const __m256 va = _mm256_loadu_ps(xa + k);
                const __m256 vb = _mm256_loadu_ps(xb + k);
                __m256 v = _mm256_loadu_ps(w0 + k);
                a0 = _mm256_fmadd_ps(va, v, a0);
                b0 = _mm256_fmadd_ps(vb, v, b0);
                v = _mm256_loadu_ps(w1 + k);
                a1 = _mm256_fmadd_ps(va, v, a1);
                b1 = _mm256_fmadd_ps(vb, v, b1);
                v = _mm256_loadu_ps(w2 + k);
                a2 = _mm256_fmadd_ps(va, v, a2);
                b2 = _mm256_fmadd_ps(vb, v, b2);
                v = _mm256_loadu_ps(w3 + k);
                a3 = _mm256_fmadd_ps(va, v, a3);
                b3 = _mm256_fmadd_ps(vb, v, b3);
            }
            float* ya = y + size_t(r) * out + o;
            float* yb = ya + out;
            ya[0] = horizontalSum(a0);
            ya[1] = horizontalSum(a1);
            ya[2] = horizontalSum(a2);
            ya[3] = horizontalSum(a3);
            yb[0] = horizontalSum(b0);
            yb[1] = horizontalSum(b1);
            yb[2] = horizontalSum(b2);
            yb[3] = horizontalSum(b3);
        }
        for (; r < rows; ++r) {
            const float* xa = x + size_t(r) * in;
            __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
            for (int k = 0; k < in; k += 8) {
                const __m256 va = _mm256_loadu_ps(xa + k);
                a0 = _mm256_fmadd_ps(va, _mm256_loadu_ps(w0 + k), a0);
                a1 = _mm256_fmadd_ps(va, _mm256_loadu_ps(w1 + k), a1);
                a2 = _mm256_fmadd_ps(va, _mm256_loadu_ps(w2 + k), a2);
                a3 = _mm256_fmadd_ps(va, _mm256_loadu_ps(w3 + k), a3);
            }
            float* ya = y + size_t(r) * out + o;
            ya[0] = horizontalSum(a0);
            ya[1] = horizontalSum(a1);
            ya[2] = horizontalSum(a2);
            ya[3] = horizontalSum(a3);
        }
    }
    for (; o < out; ++o) {
        const float* wo = w + size_t(o) * in;
        for (int r = 0; r < rows; ++r) {
            const float* xa = x + size_t(r) * in;
            __m256 a = _mm256_setzero_ps();
            for (int k = 0; k < in; k += 8)
                a = _mm256_fmadd_ps(_mm256_loadu_ps(xa + k), _mm256_loadu_ps(wo + k), a);
            y[size_t(r) * out + o] = horizontalSum(a);
        }
    }
    if (b)
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < out; ++i)
                y[size_t(r) * out + i] += b[i];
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

bool hasAvx2Fma()
{
    return vectorLevel() != VectorLevel::baseline;
}

bool hasAvx512()
{
    return vectorLevel() == VectorLevel::avx512;
}

#else

static void linearPackedAvx512(const float* x, int rows, int in, const float*, int out, const float* b,
                               float* y)
{
    (void)x, (void)rows, (void)in, (void)out, (void)b, (void)y;
}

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
    if (!hasAvx512() || in % 8 != 0 || out < 1)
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
    if (!m_packed.empty()) {
        linearPackedAvx512(x, stride, rows, m_in, packed(), m_out, m_bias.empty() ? nullptr : m_bias.data(),
                           y);
        return;
    }
    const float* b = m_bias.empty() ? nullptr : m_bias.data();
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
