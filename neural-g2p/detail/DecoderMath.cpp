#include "neural-g2p/detail/DecoderMath.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
// GCC 12 warns about its own AVX-512 headers (their "undefined" vectors).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vz::detail {

namespace {

constexpr int D = modelWidth;
constexpr int sideBySide = 8;

template <int N> void layerNormGroup(float* x, const float* gain, const float* bias)
{
    float sum[N] = {};
    for (int i = 0; i < D; ++i)
        for (int r = 0; r < N; ++r)
            sum[r] += x[r * D + i];
    float mean[N], squares[N] = {};
    for (int r = 0; r < N; ++r)
        mean[r] = sum[r] / float(D);
    for (int i = 0; i < D; ++i)
        for (int r = 0; r < N; ++r) {
            float& v = x[r * D + i];
            v -= mean[r];
            squares[r] += v * v;
        }
    for (int r = 0; r < N; ++r) {
        const float s = 1.0f / std::sqrt(squares[r] * 0.0078125f + 1e-5f);
        float* v = x + r * D;
        for (int i = 0; i < D; ++i)
            v[i] = v[i] * s * gain[i] + bias[i];
    }
}

// Four lanes over the width, as Eigen's row-major matrix-vector product sums them; N rows side
// by side, since each sum is a chain of dependent additions.
template <int N> void laneDots(const float* rows, const float* q, float* out)
{
#if defined(__SSE2__)
    __m128 c[N];
    for (int r = 0; r < N; ++r)
        c[r] = _mm_setzero_ps();
    for (int i = 0; i < D; i += 4) {
        const __m128 b = _mm_loadu_ps(q + i);
        for (int r = 0; r < N; ++r)
            c[r] = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(rows + r * D + i), b), c[r]);
    }
    for (int r = 0; r < N; ++r) {
        const __m128 t = _mm_add_ps(c[r], _mm_movehl_ps(c[r], c[r]));
        out[r] = _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
    }
#else
    for (int r = 0; r < N; ++r) {
        float c[4] = {};
        for (int i = 0; i < D; i += 4)
            for (int l = 0; l < 4; ++l)
                c[l] = rows[r * D + i + l] * q[i + l] + c[l];
        out[r] = (c[0] + c[2]) + (c[1] + c[3]);
    }
#endif
}

// acc[i] = v[i] * s + acc[i] over the value rows in order; lane by lane, so any vector width
// gives the same bits.
void weightedRowsPortable(const float* values, const float* weights, int rows, float* acc)
{
    for (int j = 0; j < rows; ++j) {
        const float s = weights[j];
        const float* v = values + j * D;
        for (int i = 0; i < D; ++i)
            acc[i] = v[i] * s + acc[i];
    }
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void weightedRowsAvx512(const float* values, const float* weights,
                                                           int rows, float* acc)
{
    __m512 a[D / 16];
    for (int k = 0; k < D / 16; ++k)
        a[k] = _mm512_loadu_ps(acc + 16 * k);
    for (int j = 0; j < rows; ++j) {
        const __m512 s = _mm512_set1_ps(weights[j]);
        const float* v = values + j * D;
#pragma GCC unroll 8
        for (int k = 0; k < D / 16; ++k)
            a[k] = _mm512_add_ps(_mm512_mul_ps(_mm512_loadu_ps(v + 16 * k), s), a[k]);
    }
    for (int k = 0; k < D / 16; ++k)
        _mm512_storeu_ps(acc + 16 * k, a[k]);
}

bool wideRows()
{
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}
#else
void weightedRowsAvx512(const float* values, const float* weights, int rows, float* acc)
{
    weightedRowsPortable(values, weights, rows, acc);
}

bool wideRows()
{
    return false;
}
#endif

} // namespace

void layerNormRows(float* x, int rows, const float* gain, const float* bias)
{
    int r = 0;
    for (; r + sideBySide <= rows; r += sideBySide)
        layerNormGroup<sideBySide>(x + r * D, gain, bias);
    switch (rows - r) {
    case 7:
        layerNormGroup<7>(x + r * D, gain, bias);
        break;
    case 6:
        layerNormGroup<6>(x + r * D, gain, bias);
        break;
    case 5:
        layerNormGroup<5>(x + r * D, gain, bias);
        break;
    case 4:
        layerNormGroup<4>(x + r * D, gain, bias);
        break;
    case 3:
        layerNormGroup<3>(x + r * D, gain, bias);
        break;
    case 2:
        layerNormGroup<2>(x + r * D, gain, bias);
        break;
    case 1:
        layerNormGroup<1>(x + r * D, gain, bias);
        break;
    default:
        break;
    }
}

void softmaxRow(float* row, int length)
{
    float m = row[0];
    for (int i = 1; i < length; ++i)
        m = std::max(m, row[i]);
    float sum = 0.0f;
    for (int i = 0; i < length; ++i) {
        row[i] = std::exp(row[i] - m);
        sum += row[i];
    }
    if (sum > 0.0f)
        for (int i = 0; i < length; ++i)
            row[i] /= sum;
}

void queryAttention(const float* q, const float* keys, const float* values, int rows, float scale,
                    float* scores, float* out)
{
    int j = 0;
    for (; j + 8 <= rows; j += 8)
        laneDots<8>(keys + j * D, q, scores + j);
    for (; j + 4 <= rows; j += 4)
        laneDots<4>(keys + j * D, q, scores + j);
    for (; j < rows; ++j)
        laneDots<1>(keys + j * D, q, scores + j);
    // The product lands on a zeroed result before it is scaled (0 + -0 is +0).
    for (j = 0; j < rows; ++j)
        scores[j] = (0.0f + scores[j]) * scale;
    softmaxRow(scores, rows);
    alignas(64) float acc[D] = {};
    if (wideRows())
        weightedRowsAvx512(values, scores, rows, acc);
    else
        weightedRowsPortable(values, scores, rows, acc);
    for (int i = 0; i < D; ++i)
        out[i] = acc[i] + 0.0f;
}

} // namespace vz::detail
