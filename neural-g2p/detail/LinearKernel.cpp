#include "neural-g2p/detail/LinearKernel.h"

#include <Eigen/Core>

#if defined(__x86_64__) || defined(__i386__)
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

bool hasAvx2Fma()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

bool hasAvx512()
{
    static const bool has =
        hasAvx2Fma() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return has;
}

#else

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

} // namespace vz::detail
