/*
 * Computes GELU in place as 0.5 v (1 + erf(v / sqrt 2)), and e^x from one array into another, with
 * a plain path and AVX2 and AVX-512 paths. The scalar erf splits its argument into ranges by
 * magnitude, and the vector kernels repeat its operations in the same order, so a change to a step
 * or coefficient has to be made in each of them. A vector kernel makes two passes over whole
 * blocks: the first packs the values of each range into per-thread buffers and records lane masks,
 * the second uses those masks to put the results back. Blocks holding a tiny, zero or non-finite
 * argument, and the values after the last whole block, go through the scalar routine. The two
 * dispatchers at the end choose the path from what the CPU supports.
 */
#include "neural-g2p/detail/Gelu.h"

#include "neural-g2p/detail/LinearKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
// GCC 12 warns about its own AVX-512 headers (their "undefined" vectors).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
// Guards the intrinsic code; without it the same entry points are defined further down as plain
// loops, so callers link on other processors too.
#define VZ_HAVE_X86_GELU 1
#endif

// Every step below is one IEEE operation in a fixed order; the file is built without
// contraction, and the fused steps of the exponential are explicit.

namespace vz::detail {

namespace {

// Constants are given as bit patterns so that no decimal conversion can shift a coefficient by a
// last place.
constexpr float fromBits(uint32_t b)
{
    return std::bit_cast<float>(b);
}

// Four argument ranges share one Horner evaluation: |x| < 0.84375 (t = x^2), below 1.25
// (t = |x| - 1), below 1/0.35 and below 6 (t = 1 / x^2). Numerator coefficients from the
// constant term up, denominator ones from t^1 up (its constant term is 1). Missing high
// coefficients are zero, which leaves every lower step exactly as it was.
constexpr int rangeCount = 4;
// Indexed as [power of t][range]. Entry [0][0] has the same bits as efx, so the near-zero formula
// and the tiny-argument formula agree as t goes to 0.
constexpr uint32_t numeratorBits[8][rangeCount] = {
    {0x3e0375d4, 0xbb1acdc6, 0xbc21a093, 0xbc21a092}, {0xbea66beb, 0x3ed46805, 0xbf31a0b7, 0xbf4c9dd4},
    {0xbce9528f, 0xbebe9208, 0xc128f022, 0xc18e104b}, {0xbbbd1489, 0x3ea2fe54, 0xc2798057, 0xc320a2ea},
    {0xb7c756b1, 0xbde31cc2, 0xc322658c, 0xc41f6441}, {0x00000000, 0x3d1151b3, 0xc3389ae7, 0xc480230b},
    {0x00000000, 0xbb0df9c0, 0xc2a2932b, 0xc3f1c275}, {0x00000000, 0x00000000, 0xc11d077e, 0x00000000},
};
// Row k belongs to t^(k+1), one power higher than the same row of the numerators, so evaluation
// ends with one extra step, 1 + t d.
constexpr uint32_t denominatorBits[8][rangeCount] = {
    {0x3ecbbbce, 0x3dd9f331, 0x419d35ce, 0x41f2b459}, {0x3d852a63, 0x3f0a5785, 0x4309a863, 0x43a2e571},
    {0x3ba68116, 0x3d931ae7, 0x43d9486f, 0x44c01759}, {0x390aee49, 0x3e013307, 0x442158c9, 0x4547fdbb},
    {0xb684e21a, 0x3c5f6e13, 0x43d6810b, 0x451f90ce}, {0x00000000, 0x3c445aa3, 0x42d9451f, 0x43ed43a7},
    {0x00000000, 0x00000000, 0x40d23f7c, 0xc1b38712}, {0x00000000, 0x00000000, 0xbd777f97, 0x00000000},
};
// Bounds are compared as integers: for floats with the sign bit cleared, the order of the bit
// patterns is the order of the values. These are 0.84375, 1.25 and about 2.857.
constexpr uint32_t rangeStartBits[rangeCount - 1] = {0x3f580000, 0x3fa00000, 0x4036db6e};
constexpr uint32_t oneBits = 0x3f800000;
constexpr uint32_t saturatedBits = 0x40c00000; // 6: erf rounds to +-1
constexpr uint32_t tinyBits = 0x31800000;      // 2^-28: erf(x) = x + efx x
constexpr uint32_t infinityBits = 0x7f800000;
// The part of erf split off in the range around 1; the rational function there supplies only the
// small difference from it.
constexpr float erx = fromBits(0x3f58560b);
constexpr float efx = fromBits(0x3e0375d4);
// Exactly 16 times efx: the exponent field is four higher and the fraction bits are the same.
constexpr float efx16 = fromBits(0x400375d4);
constexpr float truncationBias = fromBits(0x3f100000); // 0.5625
constexpr float inverseSqrt2 = 0.70710677f;

// exp in double precision for a float argument of magnitude below 88: 2^(k/32) from a table
// times a cubic in the remainder.
constexpr uint64_t expTable[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
    0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
    0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
    0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
    0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
    0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};
constexpr double expInvLn2N = std::bit_cast<double>(uint64_t(0x40471547652b82fe)); // 32 / ln 2
// Adding this rounds a double to an integer and leaves that integer in the low bits of the sum.
// The extra half keeps negative integers in the same binade, so their low bits read as two's
// complement.
constexpr double expShift = std::bit_cast<double>(uint64_t(0x4338000000000000));   // 1.5 * 2^52
// The cubic is 1 + C2 r + C1 r^2 + C0 r^3, with r counted in steps of ln 2 / 32; C2 is therefore
// close to ln 2 / 32, about 0.02166.
constexpr double expC0 = std::bit_cast<double>(uint64_t(0x3ebc6af84b912394));
constexpr double expC1 = std::bit_cast<double>(uint64_t(0x3f2ebfce50fac4f3));
constexpr double expC2 = std::bit_cast<double>(uint64_t(0x3f962e42ff0c52d6));

// Makes no check for overflow, underflow or NaN, so the caller keeps the argument in range. In the
// erf tail the most negative argument is about -36.6. Worked for x = 1: 32 / ln 2 is 46.166, so k
// = 46 and r = 0.166; 46 = 32 + 14 gives 2^(1 + 14/32) = 2.7085, and the cubic's 1.0036 brings it
// to 2.718.
float expScalar(float x)
{
    const double xd = x;
    double kd = std::fma(expInvLn2N, xd, expShift);
    // The integer has to be read while the shift is still in kd; after the subtraction the low
    // bits no longer hold it.
    const uint64_t ki = std::bit_cast<uint64_t>(kd);
    kd -= expShift;
    // The product is formed again inside the fused step, so the remainder is rounded only once.
    const double r = std::fma(expInvLn2N, xd, -kd);
    // Table entry i holds the bits of 2^(i/32) less i << 47. Adding k << 47 restores that amount
    // and puts k / 32, rounded down, into the exponent field. For k = -46 the index is 18 and the
    // exponent part -2, giving 2^(-2 + 18/32).
    const double s = std::bit_cast<double>(expTable[ki & 31] + (ki << 47));
    const double z = std::fma(r, expC0, expC1);
    const double r2 = r * r;
    double y = std::fma(r, expC2, 1.0);
    y = std::fma(z, r2, y);
    // The work stays in double until here, so the narrowing is the one rounding to float.
    return float(y * s);
}

} // namespace

// Sorts the argument by its magnitude bits, then evaluates one rational function for the range
// found. The order of the tests matters: infinities and NaN also have bits above the saturation
// bound and have to leave first.
float erfScalar(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t absBits = bits & 0x7fffffff;
    const bool negative = bits >> 31;
    if (absBits >= infinityBits)
        return float(negative ? -1 : 1) + 1.0f / x; // +-1, or NaN for NaN
    if (absBits < tinyBits) {
        // The bound is 2^-119. Near the smallest normal float, efx x alone would be subnormal and
        // lose bits; working at 16 times the size and scaling back by an exact 1/16 avoids that. A
        // signed zero keeps its sign.
        if (absBits < 0x04000000)
            return (16.0f * x + efx16 * x) * 0.0625f; // without a spurious underflow
        // The near-zero formula with the terms in x^2 dropped, as they are too small here to
        // matter.
        return x + efx * x;
    }
    if (absBits >= saturatedBits)
        return negative ? -1.0f : 1.0f;
    // Counts the bounds passed: 0.5 gives 0, 1.0 gives 1, 2.0 gives 2 and 3.0 gives 3. The count
    // is the coefficient column.
    const int range =
        (absBits >= rangeStartBits[0]) + (absBits >= rangeStartBits[1]) + (absBits >= rangeStartBits[2]);
    const float ax = std::fabs(x);
    // In the second range t runs from -0.15625 to just below 0.25, so it can be negative; in the
    // others it is positive.
    const float t = range == 0 ? x * x : range == 1 ? ax - 1.0f : 1.0f / (ax * ax);
    float n = fromBits(numeratorBits[7][range]);
    for (int k = 6; k >= 0; --k)
        n = fromBits(numeratorBits[k][range]) + t * n;
    float d = fromBits(denominatorBits[7][range]);
    for (int k = 6; k >= 0; --k)
        d = fromBits(denominatorBits[k][range]) + t * d;
    // Brings in the constant term 1, which the denominator table leaves out.
    d = 1.0f + t * d;
    const float q = n / d;
    // The sign comes along with x, so this range needs no separate case for negative arguments.
    // Writing it as x (1 + q) would round differently.
    if (range == 0)
        return x + x * q;
    // Rounding to nearest is symmetric, so -erx - q is exactly the negative of erx + q. That is
    // why the vector kernels can compute the positive value and set the sign bit afterwards; the
    // same holds for the tail.
    if (range == 1)
        return negative ? -erx - q : erx + q;
    // erfc(|x|) = exp(-z^2 - 0.5625) exp((z - |x|)(z + |x|) + q) / |x|, with z = |x| cut to
    // 12 significant bits so that z^2 is exact.
    const float z = fromBits(std::bit_cast<uint32_t>(ax) & 0xfffff000);
    // The exponents add up to -x^2 - 0.5625 + q, since (z - |x|)(z + |x|) is z^2 - x^2. Splitting
    // it keeps the rounding error of x^2 out of the large exponent. For |x| = 2, z equals 2, the
    // second exponent is just q, and e / 2 is about 0.00468, so erf is about 0.99532.
    const float e = expScalar(-z * z - truncationBias) * expScalar((z - ax) * (z + ax) + q);
    return negative ? e / ax - 1.0f : 1.0f - e / ax;
}

void geluScalar(float* v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.5f * v[i] * (1.0f + erfScalar(v[i] * inverseSqrt2));
}

#ifdef VZ_HAVE_X86_GELU

namespace {

// Four floats become four doubles and go through the steps of expScalar, with the same limits on
// the argument.
__attribute__((target("avx2,fma"))) inline __m128 expAvx2(__m128 x)
{
    const __m256d invLn2N = _mm256_set1_pd(expInvLn2N);
    const __m256d shift = _mm256_set1_pd(expShift);
    const __m256d xd = _mm256_cvtps_pd(x);
    __m256d kd = _mm256_fmadd_pd(invLn2N, xd, shift);
    const __m256i ki = _mm256_castpd_si256(kd);
    kd = _mm256_sub_pd(kd, shift);
    // The fused multiply-subtract rounds once, exactly as the scalar fma with -kd does.
    const __m256d r = _mm256_fmsub_pd(invLn2N, xd, kd);
    // The gather uses the whole 64-bit lane as an index into memory, so the bits above the low
    // five have to be cleared first.
    const __m256i index = _mm256_and_si256(ki, _mm256_set1_epi64x(31));
    const __m256i t =
        _mm256_add_epi64(_mm256_i64gather_epi64(reinterpret_cast<const long long*>(expTable), index, 8),
                         _mm256_slli_epi64(ki, 47));
    const __m256d z = _mm256_fmadd_pd(r, _mm256_set1_pd(expC0), _mm256_set1_pd(expC1));
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d y = _mm256_fmadd_pd(r, _mm256_set1_pd(expC2), _mm256_set1_pd(1.0));
    y = _mm256_fmadd_pd(z, r2, y);
    return _mm256_cvtpd_ps(_mm256_mul_pd(y, _mm256_castsi256_pd(t)));
}

__attribute__((target("avx2,fma"))) inline __m256 expAvx2(__m256 x)
{
    // The upper half is the first argument of _mm256_set_m128; swapping the two would exchange the
    // halves of the result.
    return _mm256_set_m128(expAvx2(_mm256_extractf128_ps(x, 1)), expAvx2(_mm256_castps256_ps128(x)));
}

__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512
coefficientAvx512(const uint32_t (&row)[rangeCount], __m512i range)
{
    const __m128 four = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
    return _mm512_permutexvar_ps(range, _mm512_castps128_ps512(four));
}

// Sets the sign by OR, so v must have its sign bit clear. The erf magnitudes passed in are
// positive.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512 withSignAvx512(__m512i sign, __m512 v)
{
    return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(v), sign));
}

// Eight lanes of the expScalar steps, with the table held in registers instead of gathered from
// memory.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m256 expAvx512(__m256 x)
{
    const __m512d invLn2N = _mm512_set1_pd(expInvLn2N);
    const __m512d shift = _mm512_set1_pd(expShift);
    const __m512d xd = _mm512_cvtps_pd(x);
    __m512d kd = _mm512_fmadd_pd(invLn2N, xd, shift);
    const __m512i ki = _mm512_castpd_si512(kd);
    kd = _mm512_sub_pd(kd, shift);
    const __m512d r = _mm512_fmsub_pd(invLn2N, xd, kd);
    // The 32 entries are read as four vectors of eight.
    const __m512i* table = reinterpret_cast<const __m512i*>(expTable);
    // The permutation looks only at the low four bits of each lane of ki, so the index needs no
    // masking. It picks among entries 0 to 15 here and 16 to 31 in the next step.
    const __m512i low =
        _mm512_permutex2var_epi64(_mm512_loadu_si512(table), ki, _mm512_loadu_si512(table + 1));
    const __m512i high =
        _mm512_permutex2var_epi64(_mm512_loadu_si512(table + 2), ki, _mm512_loadu_si512(table + 3));
    // Bit 4 of k chooses the half. For k = 46 the low four bits are 14 and bit 4 is clear, so
    // entry 14 of the lower half is taken.
    const __m512i entry =
        _mm512_mask_blend_epi64(_mm512_test_epi64_mask(ki, _mm512_set1_epi64(16)), low, high);
    const __m512i t = _mm512_add_epi64(entry, _mm512_slli_epi64(ki, 47));
    const __m512d z = _mm512_fmadd_pd(r, _mm512_set1_pd(expC0), _mm512_set1_pd(expC1));
    const __m512d r2 = _mm512_mul_pd(r, r);
    __m512d y = _mm512_fmadd_pd(r, _mm512_set1_pd(expC2), _mm512_set1_pd(1.0));
    y = _mm512_fmadd_pd(z, r2, y);
    return _mm512_cvtpd_ps(_mm512_mul_pd(y, _mm512_castsi512_pd(t)));
}

__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512 expAvx512(__m512 x)
{
    // Each half is widened to a full vector of doubles on its own, so sixteen floats take two runs
    // of the eight-lane version.
    return _mm512_insertf32x8(_mm512_castps256_ps512(expAvx512(_mm512_castps512_ps256(x))),
                              expAvx512(_mm512_extractf32x8_ps(x, 1)), 1);
}

// e^x with the special cases of the library function: NaN and +inf come back as x + x, values
// above 0x1.62e42ep6 overflow to +inf, below -0x1.9fe368p6 (and -inf) give 0, and those just
// above, below -0x1.9d1d9ep6, give the smallest subnormal.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512 expFullAvx512(__m512 x)
{
    // Lanes outside the plain routine's range come out meaningless here and are replaced by the
    // blends below. The limits are about 88.72, -103.97 and -103.28, so x = -103.5 gives the
    // smallest subnormal.
    __m512 y = expAvx512(x);
    const __mmask16 overflow = _mm512_cmp_ps_mask(x, _mm512_set1_ps(0x1.62e42ep6f), _CMP_GT_OQ);
    const __mmask16 underflow = _mm512_cmp_ps_mask(x, _mm512_set1_ps(-0x1.9fe368p6f), _CMP_LT_OQ);
    // The second bound also holds for lanes already past the first, which have to stay 0, so they
    // are taken out of this mask.
    const __mmask16 mayUnderflow =
        _mm512_cmp_ps_mask(x, _mm512_set1_ps(-0x1.9d1d9ep6f), _CMP_LT_OQ) & ~underflow;
    // An unordered compare of x with itself is true only for NaN. The ordered compares above are
    // false for NaN, so those lanes are still untouched when the last blend sets them.
    const __mmask16 nan = _mm512_cmp_ps_mask(x, x, _CMP_UNORD_Q);
    y = _mm512_mask_blend_ps(overflow, y, _mm512_set1_ps(std::numeric_limits<float>::infinity()));
    y = _mm512_mask_blend_ps(underflow, y, _mm512_setzero_ps());
    y = _mm512_mask_blend_ps(mayUnderflow, y, _mm512_set1_ps(std::numeric_limits<float>::denorm_min()));
    return _mm512_mask_blend_ps(nan, y, _mm512_add_ps(x, x));
}

// The eight-lane counterpart of expFullAvx512, with the same three limits. Compare results are
// whole-lane masks here, and blendv takes its second operand where the mask's sign bit is set.
__attribute__((target("avx2,fma"))) inline __m256 expFullAvx2(__m256 x)
{
    __m256 y = expAvx2(x);
    const __m256 overflow = _mm256_cmp_ps(x, _mm256_set1_ps(0x1.62e42ep6f), _CMP_GT_OQ);
    const __m256 underflow = _mm256_cmp_ps(x, _mm256_set1_ps(-0x1.9fe368p6f), _CMP_LT_OQ);
    const __m256 mayUnderflow =
        _mm256_andnot_ps(underflow, _mm256_cmp_ps(x, _mm256_set1_ps(-0x1.9d1d9ep6f), _CMP_LT_OQ));
    const __m256 nan = _mm256_cmp_ps(x, x, _CMP_UNORD_Q);
    y = _mm256_blendv_ps(y, _mm256_set1_ps(std::numeric_limits<float>::infinity()), overflow);
    y = _mm256_blendv_ps(y, _mm256_setzero_ps(), underflow);
    y = _mm256_blendv_ps(y, _mm256_set1_ps(std::numeric_limits<float>::denorm_min()), mayUnderflow);
    return _mm256_blendv_ps(y, _mm256_add_ps(x, x), nan);
}

// Handles any length, special values included. Each vector is loaded before its results are
// stored, so x and out may be the same array.
__attribute__((target("avx512f,avx512dq,avx512vl"))) void expRunAvx512(const float* x, float* out, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_ps(out + i, expFullAvx512(_mm512_loadu_ps(x + i)));
    if (i < n) {
        // Between 1 and 15 values are left. For n = 19, i is 16 and the mask is binary 111; the
        // masked load and store touch nothing past the end of either array.
        const __mmask16 rest = __mmask16((1u << (n - i)) - 1);
        _mm512_mask_storeu_ps(out + i, rest, expFullAvx512(_mm512_maskz_loadu_ps(rest, x + i)));
    }
}

__attribute__((target("avx2,fma"))) void expRunAvx2(const float* x, float* out, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(out + i, expFullAvx2(_mm256_loadu_ps(x + i)));
    if (i < n) {
        // The remainder goes through a padded local array, so no memory past the inputs is read.
        // The padding zeros yield 1, and these are not copied out.
        alignas(32) float in[8] = {}, y[8];
        std::copy_n(x + i, n - i, in);
        _mm256_store_ps(y, expFullAvx2(_mm256_load_ps(in)));
        std::copy_n(y, n - i, out + i);
    }
}

} // namespace

// The AVX-512 kernel sorts the values by range first (most lie below 0.84375, where erf is
// one small rational function) and runs each range's own steps over packed vectors; the
// results are then put back in place.
namespace {

__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512 broadcastBits(uint32_t bits)
{
    return _mm512_set1_ps(fromBits(bits));
}

// Multiplies in the same order as geluScalar; regrouping the factors could change the last bit.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512 geluOf(__m512 v, __m512 erf)
{
    return _mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(0.5f), v), _mm512_add_ps(_mm512_set1_ps(1.0f), erf));
}

// Each range's steps over N vectors side by side: one GELU is a long chain of dependent
// steps, and independent chains keep the arithmetic units busy.

// |x| < 0.84375: x + x P(x^2) / Q(x^2); the zero high coefficients are left out.
template <int N> __attribute__((target("avx512f,avx512dq,avx512vl"))) inline void geluNearZero(__m512 (&v)[N])
{
    // The vectors go through each step together, with j as the inner loop, so the N dependency
    // chains overlap instead of running one after another.
    __m512 x[N], t[N], n[N], d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        x[j] = _mm512_mul_ps(v[j], _mm512_set1_ps(inverseSqrt2));
        t[j] = _mm512_mul_ps(x[j], x[j]);
        // Column 0 has zeros above row 4 in both tables, so evaluation can begin there with the
        // same result as the scalar loop from row 7.
        n[j] = broadcastBits(numeratorBits[4][0]);
        d[j] = broadcastBits(denominatorBits[4][0]);
    }
    for (int k = 3; k >= 0; --k)
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            n[j] = _mm512_add_ps(broadcastBits(numeratorBits[k][0]), _mm512_mul_ps(t[j], n[j]));
            d[j] = _mm512_add_ps(broadcastBits(denominatorBits[k][0]), _mm512_mul_ps(t[j], d[j]));
        }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m512 q = _mm512_div_ps(n[j], _mm512_add_ps(_mm512_set1_ps(1.0f), _mm512_mul_ps(t[j], d[j])));
        // x still carries its sign, so no sign step is needed.
        v[j] = geluOf(v[j], _mm512_add_ps(x[j], _mm512_mul_ps(x[j], q)));
    }
}

// 0.84375 <= |x| < 1.25: +-(erx + P(|x| - 1) / Q(|x| - 1)).
template <int N> __attribute__((target("avx512f,avx512dq,avx512vl"))) inline void geluNearOne(__m512 (&v)[N])
{
    // The sign is split off first, the magnitude is worked on, and the sign is set again on the
    // finished erf.
    const __m512i signBit = _mm512_set1_epi32(int(0x80000000));
    __m512i sign[N];
    __m512 t[N], n[N], d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m512i x = _mm512_castps_si512(_mm512_mul_ps(v[j], _mm512_set1_ps(inverseSqrt2)));
        sign[j] = _mm512_and_si512(signBit, x);
        t[j] = _mm512_sub_ps(_mm512_castsi512_ps(_mm512_andnot_si512(signBit, x)), _mm512_set1_ps(1.0f));
        // In column 1 the last nonzero row is 6 for the numerator but 5 for the denominator, hence
        // the different starting rows.
        n[j] = broadcastBits(numeratorBits[6][1]);
        d[j] = broadcastBits(denominatorBits[5][1]);
    }
    for (int k = 5; k >= 0; --k)
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            n[j] = _mm512_add_ps(broadcastBits(numeratorBits[k][1]), _mm512_mul_ps(t[j], n[j]));
            // The denominator already begins with row 5, so it sits out the first round; otherwise
            // that coefficient would be used twice.
            if (k < 5)
                d[j] = _mm512_add_ps(broadcastBits(denominatorBits[k][1]), _mm512_mul_ps(t[j], d[j]));
        }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m512 q = _mm512_div_ps(n[j], _mm512_add_ps(_mm512_set1_ps(1.0f), _mm512_mul_ps(t[j], d[j])));
        v[j] = geluOf(v[j], withSignAvx512(sign[j], _mm512_add_ps(_mm512_set1_ps(erx), q)));
    }
}

// One vector may mix lanes from both sides of 1/0.35, so each lane picks its own coefficient:
// column 3 where far is set, column 2 elsewhere.
__attribute__((target("avx512f,avx512dq,avx512vl"))) inline __m512
tailCoefficient(__mmask16 far, const uint32_t (&row)[rangeCount])
{
    return _mm512_mask_blend_ps(far, _mm512_set1_ps(fromBits(row[2])), _mm512_set1_ps(fromBits(row[3])));
}

// exp(-z^2 - 0.5625) for every z of the tail range cut to 12 significant bits, computed by the
// same vector steps as the other factor.
constexpr int tailZFirst = int(rangeStartBits[1] >> 12);
// Dropping the low 12 bits numbers the possible z in steps of one: 0x40c00 - 0x3fa00 = 0x1200,
// which is 4608 entries. Moving either range bound resizes the table with it.
constexpr int tailZCount = int(saturatedBits >> 12) - tailZFirst;

// Built on the first call and only read afterwards; initialisation of a local static is
// thread-safe, so several kernels may ask for it at once. It needs a CPU with AVX-512 or with AVX2
// and FMA, since it uses their exponentials.
const float* tailFirstFactors()
{
    static const std::vector<float> factors = [] {
        std::vector<float> arguments(tailZCount), values(tailZCount);
        for (int i = 0; i < tailZCount; ++i) {
            // Undoes the numbering: i = 0 gives bits 0x3fa00000, which is 1.25, and the argument
            // -2.125. The last entry is the z just below 6.
            const float z = fromBits(uint32_t(tailZFirst + i) << 12);
            // Must stay the same expression as the first exponent in erfScalar, or the tail
            // results drift apart from the scalar ones.
            arguments[size_t(i)] = -z * z - truncationBias;
        }
        if (hasAvx512())
            expRunAvx512(arguments.data(), values.data(), values.size());
        else
            expRunAvx2(arguments.data(), values.data(), values.size());
        return values;
    }();
    return factors.data();
}

// 1.25 <= |x| < 6: +-(1 - erfc(|x|)), with the coefficients of 1.25 to 1/0.35 or of beyond.
template <int N> __attribute__((target("avx512f,avx512dq,avx512vl"))) inline void geluTail(__m512 (&v)[N])
{
    const __m512i signBit = _mm512_set1_epi32(int(0x80000000));
    const __m512 one = _mm512_set1_ps(1.0f);
    __m512i absBits[N], sign[N];
    __m512 ax[N], t[N], n[N], d[N];
    __mmask16 far[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m512i x = _mm512_castps_si512(_mm512_mul_ps(v[j], _mm512_set1_ps(inverseSqrt2)));
        absBits[j] = _mm512_andnot_si512(signBit, x);
        sign[j] = _mm512_and_si512(signBit, x);
        ax[j] = _mm512_castsi512_ps(absBits[j]);
        // With the sign bit cleared the bits are non-negative integers, so a signed compare orders
        // them properly.
        far[j] = _mm512_cmpge_epi32_mask(absBits[j], _mm512_set1_epi32(int(rangeStartBits[2])));
        t[j] = _mm512_div_ps(one, _mm512_mul_ps(ax[j], ax[j]));
        n[j] = tailCoefficient(far[j], numeratorBits[7]);
        d[j] = tailCoefficient(far[j], denominatorBits[7]);
    }
    for (int k = 6; k >= 0; --k)
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            n[j] = _mm512_add_ps(tailCoefficient(far[j], numeratorBits[k]), _mm512_mul_ps(t[j], n[j]));
            d[j] = _mm512_add_ps(tailCoefficient(far[j], denominatorBits[k]), _mm512_mul_ps(t[j], d[j]));
        }
    // erfc(|x|) = exp(-z^2 - 0.5625) exp((z - |x|)(z + |x|) + q) / |x|, z = |x| cut to 12 bits;
    // the first factor comes from the table of every such z.
    const float* firstFactors = tailFirstFactors();
    __m512 first[N], second[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m512 q = _mm512_div_ps(n[j], _mm512_add_ps(one, _mm512_mul_ps(t[j], d[j])));
        const __m512 z =
            _mm512_castsi512_ps(_mm512_and_si512(absBits[j], _mm512_set1_epi32(int(0xfffff000))));
        // Slack lanes may lie outside the table; they are clamped and their results unused.
        __m512i index = _mm512_sub_epi32(_mm512_srli_epi32(absBits[j], 12), _mm512_set1_epi32(tailZFirst));
        // The gather reads memory at the index, so clamping has to come before it. For |x| = 2 the
        // index is 0x40000 - 0x3fa00 = 1536, the entry for z = 2.
        index = _mm512_min_epi32(_mm512_max_epi32(index, _mm512_setzero_si512()),
                                 _mm512_set1_epi32(tailZCount - 1));
        first[j] = _mm512_i32gather_ps(index, firstFactors, 4);
        second[j] = _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(z, ax[j]), _mm512_add_ps(z, ax[j])), q);
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        // The version without special cases is enough, because for arguments within the tail the
        // second exponent is small.
        const __m512 e = _mm512_mul_ps(first[j], expAvx512(second[j]));
        v[j] = geluOf(v[j], withSignAvx512(sign[j], _mm512_sub_ps(one, _mm512_div_ps(e, ax[j]))));
    }
}

// The first three values index the buffers and masks, and the last is their number. A new range
// has to go in before it.
enum Range { nearZeroRange, nearOneRange, tailRange, rangesSorted };

// Scratch space for one call. For each range it holds the packed values and, for each block of 16,
// the lanes they came from; scalarBlock marks blocks left to geluScalar.
struct SortedValues {
    std::vector<float> values[rangesSorted];
    std::vector<__mmask16> masks[rangesSorted];
    std::vector<uint8_t> scalarBlock;
};

// One range's packed values in place, four vectors at a time (the slack after them is
// computed and ignored).
template <void (*Step)(__m512 (&)[4])>
__attribute__((target("avx512f,avx512dq,avx512vl"))) void runPacked(float* values, size_t count)
{
    // Rounds up to whole rounds of 64: a count of 70 reads and writes 128 floats. The caller
    // therefore has to allow 64 floats beyond the values; a count of 0 does nothing.
    for (size_t i = 0; i < count; i += 64) {
        __m512 v[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            v[j] = _mm512_loadu_ps(values + i + 16 * size_t(j));
        Step(v);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            _mm512_storeu_ps(values + i + 16 * size_t(j), v[j]);
    }
}

// The same steps eight lanes wide, for the AVX2 kernel, which sorts the values by range the same
// way (lane permutations from tables stand in for compress and expand).
__attribute__((target("avx2,fma"))) inline __m256 broadcastBitsAvx2(uint32_t bits)
{
    return _mm256_set1_ps(fromBits(bits));
}

__attribute__((target("avx2,fma"))) inline __m256 geluOfAvx2(__m256 v, __m256 erf)
{
    return _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), v), _mm256_add_ps(_mm256_set1_ps(1.0f), erf));
}

// As with the AVX-512 version, v must come in with a clear sign bit.
__attribute__((target("avx2,fma"))) inline __m256 withSignAvx2(__m256 sign, __m256 v)
{
    return _mm256_or_ps(v, sign);
}

// Repeats geluNearZero step for step in eight lanes, starting at row 4 for the same reason.
template <int N> __attribute__((target("avx2,fma"))) inline void geluNearZeroAvx2(__m256 (&v)[N])
{
    __m256 x[N], t[N], n[N], d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        x[j] = _mm256_mul_ps(v[j], _mm256_set1_ps(inverseSqrt2));
        t[j] = _mm256_mul_ps(x[j], x[j]);
        n[j] = broadcastBitsAvx2(numeratorBits[4][0]);
        d[j] = broadcastBitsAvx2(denominatorBits[4][0]);
    }
    for (int k = 3; k >= 0; --k)
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            n[j] = _mm256_add_ps(broadcastBitsAvx2(numeratorBits[k][0]), _mm256_mul_ps(t[j], n[j]));
            d[j] = _mm256_add_ps(broadcastBitsAvx2(denominatorBits[k][0]), _mm256_mul_ps(t[j], d[j]));
        }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m256 q = _mm256_div_ps(n[j], _mm256_add_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(t[j], d[j])));
        v[j] = geluOfAvx2(v[j], _mm256_add_ps(x[j], _mm256_mul_ps(x[j], q)));
    }
}

// Repeats geluNearOne in eight lanes, including the unequal starting rows of numerator and
// denominator.
template <int N> __attribute__((target("avx2,fma"))) inline void geluNearOneAvx2(__m256 (&v)[N])
{
    const __m256 signBit = _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000)));
    __m256 sign[N], t[N], n[N], d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m256 x = _mm256_mul_ps(v[j], _mm256_set1_ps(inverseSqrt2));
        sign[j] = _mm256_and_ps(signBit, x);
        t[j] = _mm256_sub_ps(_mm256_andnot_ps(signBit, x), _mm256_set1_ps(1.0f));
        n[j] = broadcastBitsAvx2(numeratorBits[6][1]);
        d[j] = broadcastBitsAvx2(denominatorBits[5][1]);
    }
    for (int k = 5; k >= 0; --k)
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            n[j] = _mm256_add_ps(broadcastBitsAvx2(numeratorBits[k][1]), _mm256_mul_ps(t[j], n[j]));
            if (k < 5)
                d[j] = _mm256_add_ps(broadcastBitsAvx2(denominatorBits[k][1]), _mm256_mul_ps(t[j], d[j]));
        }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m256 q = _mm256_div_ps(n[j], _mm256_add_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(t[j], d[j])));
        v[j] = geluOfAvx2(v[j], withSignAvx2(sign[j], _mm256_add_ps(_mm256_set1_ps(erx), q)));
    }
}

// The tail from 1.25 to 1/0.35 (Far false) or from there to 6 (Far true): each has its own
// coefficients, so the two are sorted apart.
template <int N, bool Far> __attribute__((target("avx2,fma"))) inline void geluTailAvx2(__m256 (&v)[N])
{
    const __m256 signBit = _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000)));
    const __m256 one = _mm256_set1_ps(1.0f);
    // The column is fixed at compile time, so each coefficient is one broadcast constant with no
    // choice per lane. This holds only if the caller never mixes the two tail ranges in one
    // buffer.
    constexpr int column = Far ? 3 : 2;
    __m256i absBits[N];
    __m256 sign[N], ax[N], t[N], n[N], d[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m256 x = _mm256_mul_ps(v[j], _mm256_set1_ps(inverseSqrt2));
        ax[j] = _mm256_andnot_ps(signBit, x);
        sign[j] = _mm256_and_ps(signBit, x);
        absBits[j] = _mm256_castps_si256(ax[j]);
        t[j] = _mm256_div_ps(one, _mm256_mul_ps(ax[j], ax[j]));
        n[j] = broadcastBitsAvx2(numeratorBits[7][column]);
        d[j] = broadcastBitsAvx2(denominatorBits[7][column]);
    }
    for (int k = 6; k >= 0; --k)
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j) {
            n[j] = _mm256_add_ps(broadcastBitsAvx2(numeratorBits[k][column]), _mm256_mul_ps(t[j], n[j]));
            d[j] = _mm256_add_ps(broadcastBitsAvx2(denominatorBits[k][column]), _mm256_mul_ps(t[j], d[j]));
        }
    const float* firstFactors = tailFirstFactors();
    __m256 first[N], second[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m256 q = _mm256_div_ps(n[j], _mm256_add_ps(one, _mm256_mul_ps(t[j], d[j])));
        const __m256 z =
            _mm256_castsi256_ps(_mm256_and_si256(absBits[j], _mm256_set1_epi32(int(0xfffff000))));
        // Slack lanes may lie outside the table; they are clamped and their results unused.
        __m256i index = _mm256_sub_epi32(_mm256_srli_epi32(absBits[j], 12), _mm256_set1_epi32(tailZFirst));
        // Also needed here before the gather, as the slack can hold values from any range.
        index = _mm256_min_epi32(_mm256_max_epi32(index, _mm256_setzero_si256()),
                                 _mm256_set1_epi32(tailZCount - 1));
        // This intrinsic takes the table first and the index second, the reverse of the AVX-512
        // one.
        first[j] = _mm256_i32gather_ps(firstFactors, index, 4);
        second[j] = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(z, ax[j]), _mm256_add_ps(z, ax[j])), q);
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const __m256 e = _mm256_mul_ps(first[j], expAvx2(second[j]));
        v[j] = geluOfAvx2(v[j], withSignAvx2(sign[j], _mm256_sub_ps(one, _mm256_div_ps(e, ax[j]))));
    }
}

template <void (*Step)(__m256 (&)[4])>
__attribute__((target("avx2,fma"))) void runPackedAvx2(float* values, size_t count)
{
    // Rounds up to whole rounds of 32 floats, so the buffer needs that much room past the packed
    // values.
    for (size_t i = 0; i < count; i += 32) {
        __m256 v[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            v[j] = _mm256_loadu_ps(values + i + 8 * size_t(j));
        Step(v);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            _mm256_storeu_ps(values + i + 8 * size_t(j), v[j]);
    }
}

// For each mask of eight lanes: the lanes it holds, in order (compress), and for each held lane
// its place among them (expand), one byte each.
struct LanePermutations {
    // Example for mask 38, lanes 1, 2 and 5: compress begins 1, 2, 5 and expand holds 0, 1 and 2
    // at places 1, 2 and 5. Packing with the first and unpacking with the second puts each value
    // back in its own lane.
    uint8_t compress[256][8];
    uint8_t expand[256][8];
    LanePermutations()
    {
        for (int m = 0; m < 256; ++m) {
            int taken = 0;
            for (int lane = 0; lane < 8; ++lane) {
                // Places not filled below stay 0, so the unused lanes of a permutation simply
                // repeat lane 0.
                compress[m][lane] = 0;
                expand[m][lane] = 0;
            }
            for (int lane = 0; lane < 8; ++lane)
                if (m >> lane & 1) {
                    compress[m][taken] = uint8_t(lane);
                    expand[m][lane] = uint8_t(taken);
                    ++taken;
                }
        }
    }
};

// The 4096 bytes are filled on the first call and shared, read-only, by later ones from any
// thread.
const LanePermutations& lanePermutations()
{
    static const LanePermutations permutations;
    return permutations;
}

// The permutation instruction wants 32-bit indices, so the eight stored bytes are widened on use.
__attribute__((target("avx2,fma"))) inline __m256i laneIndices(const uint8_t (&bytes)[8])
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)));
}

// AVX2 has only a signed greater-than for integers, so the operands are swapped. Both sides must
// be below 2^31, which holds once the sign bit is cleared.
__attribute__((target("avx2,fma"))) inline __m256i below(__m256i absBits, uint32_t bound)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(bound)), absBits);
}

// Collects the top bit of each lane into an integer from 0 to 255, with lane 0 in bit 0; that
// integer is the row used in the permutation tables.
__attribute__((target("avx2,fma"))) inline int laneMask(__m256i lanes)
{
    return _mm256_movemask_ps(_mm256_castsi256_ps(lanes));
}

// Near zero, near one, the near and the far tail.
constexpr int rangesSortedAvx2 = 4;

// Like SortedValues, but with blocks of eight, so a mask fits in a byte, and with the tail split
// into two ranges.
struct SortedValuesAvx2 {
    std::vector<float> values[rangesSortedAvx2];
    std::vector<uint8_t> masks[rangesSortedAvx2];
    std::vector<uint8_t> scalarBlock;
};
} // namespace

// First pass: classify and pack without changing v. Then each range is evaluated in its own
// buffer. Second pass: walk the blocks in the same order and write the results over v. The CPU
// must have the AVX-512 features named in the attribute.
__attribute__((target("avx512f,avx512dq,avx512vl"))) void geluAvx512(float* v, size_t n)
{
    const size_t blocks = n / 16;
    // One set per thread, so parallel calls do not share buffers. They grow to the largest input
    // seen and are reused, which means old contents remain and have to be overwritten before use.
    thread_local SortedValues sorted;
    for (int r = 0; r < rangesSorted; ++r) {
        // Room for every value in one range, plus the slack of whole four-vector rounds.
        if (sorted.values[r].size() < blocks * 16 + 64)
            sorted.values[r].resize(blocks * 16 + 64);
        if (sorted.masks[r].size() < blocks)
            sorted.masks[r].resize(blocks);
    }
    if (sorted.scalarBlock.size() < blocks)
        sorted.scalarBlock.resize(blocks);
    // Vector stores may alias anything, so the buffers are reached through local pointers.
    float* const values[rangesSorted] = {sorted.values[0].data(), sorted.values[1].data(),
                                         sorted.values[2].data()};
    __mmask16* const masks[rangesSorted] = {sorted.masks[0].data(), sorted.masks[1].data(),
                                            sorted.masks[2].data()};
    uint8_t* const scalarBlock = sorted.scalarBlock.data();
    const __m512i absMask = _mm512_set1_epi32(0x7fffffff);
    size_t counts[rangesSorted] = {};
    for (size_t k = 0; k < blocks; ++k) {
        const __m512 value = _mm512_loadu_ps(v + 16 * k);
        // The ranges are decided on v / sqrt 2, the same rounded product that erf is given, while
        // the value packed is v itself. Classifying v directly would shift the bounds.
        const __m512i absBits = _mm512_and_si512(
            _mm512_castps_si512(_mm512_mul_ps(value, _mm512_set1_ps(inverseSqrt2))), absMask);
        // Zero counts as tiny here. A single such lane sends its whole block of 16 to the scalar
        // routine.
        const __mmask16 outside = _mm512_cmplt_epi32_mask(absBits, _mm512_set1_epi32(int(tinyBits))) |
                                  _mm512_cmpge_epi32_mask(absBits, _mm512_set1_epi32(int(infinityBits)));
        scalarBlock[k] = outside != 0;
        if (outside) {
#pragma GCC unroll 3
            for (int r = 0; r < rangesSorted; ++r)
                masks[r][k] = 0;
            continue;
        }
        const __mmask16 nearZero =
            _mm512_cmplt_epi32_mask(absBits, _mm512_set1_epi32(int(rangeStartBits[0])));
        const __mmask16 belowTail =
            _mm512_cmplt_epi32_mask(absBits, _mm512_set1_epi32(int(rangeStartBits[1])));
        const __mmask16 belowSaturation =
            _mm512_cmplt_epi32_mask(absBits, _mm512_set1_epi32(int(saturatedBits)));
        // The three masks do not overlap. Arguments of magnitude 0.5, 1, 2 and 7 fall in the
        // first, second, third and none; a lane in none of them is saturated.
        const __mmask16 lanes[rangesSorted] = {nearZero, __mmask16(belowTail & ~nearZero),
                                               __mmask16(belowSaturation & ~belowTail)};
#pragma GCC unroll 3
        for (int r = 0; r < rangesSorted; ++r) {
            masks[r][k] = lanes[r];
            // Stores 16 floats although only the first few count; the next store begins right
            // after those and covers the rest. Before block k at most 16 k values are packed, so
            // the store stays within the buffer.
            _mm512_storeu_ps(values[r] + counts[r], _mm512_maskz_compress_ps(lanes[r], value));
            counts[r] += size_t(__builtin_popcount(lanes[r]));
        }
    }
    runPacked<geluNearZero<4>>(values[nearZeroRange], counts[nearZeroRange]);
    runPacked<geluNearOne<4>>(values[nearOneRange], counts[nearOneRange]);
    runPacked<geluTail<4>>(values[tailRange], counts[tailRange]);

    // Restarted from zero: the second pass reads the packed results in the order in which the
    // first one wrote them.
    size_t taken[rangesSorted] = {};
    for (size_t k = 0; k < blocks; ++k) {
        float* block = v + 16 * k;
        if (scalarBlock[k]) {
            // The first pass left v alone, so the block still holds its inputs.
            geluScalar(block, 16);
            continue;
        }
        // What is left saturates: erf is +-1.
        const __m512 value = _mm512_loadu_ps(block);
        const __m512i sign = _mm512_and_si512(_mm512_castps_si512(value), _mm512_set1_epi32(int(0x80000000)));
        // Computed for the whole block first; the sorted lanes are then replaced. A value of 10
        // gives 10, and -10 gives -0, because 1 + erf is 0.
        __m512 out = geluOf(value, withSignAvx512(sign, _mm512_set1_ps(1.0f)));
#pragma GCC unroll 3
        for (int r = 0; r < rangesSorted; ++r) {
            const __mmask16 m = masks[r][k];
            // Hands the next packed results, in order, to the lanes set in m and keeps the others.
            // The position then has to advance by the same bit count as in the first pass.
            out = _mm512_mask_expand_ps(out, m, _mm512_loadu_ps(values[r] + taken[r]));
            taken[r] += size_t(__builtin_popcount(m));
        }
        _mm512_storeu_ps(block, out);
    }
    // Fewer than 16 values remain. When n is below 16 there are no blocks, and this call does the
    // whole work.
    geluScalar(v + 16 * blocks, n - 16 * blocks);
}

// The same two passes as geluAvx512 in blocks of eight, with table-driven permutations and four
// ranges. The CPU must have AVX2 and FMA.
__attribute__((target("avx2,fma"))) void geluAvx2(float* v, size_t n)
{
    const size_t blocks = n / 8;
    thread_local SortedValuesAvx2 sorted;
    for (int r = 0; r < rangesSortedAvx2; ++r) {
        // Room for every value in one range, plus the slack of whole four-vector rounds.
        if (sorted.values[r].size() < blocks * 8 + 32)
            sorted.values[r].resize(blocks * 8 + 32);
        if (sorted.masks[r].size() < blocks)
            sorted.masks[r].resize(blocks);
    }
    if (sorted.scalarBlock.size() < blocks)
        sorted.scalarBlock.resize(blocks);
    float* const values[rangesSortedAvx2] = {sorted.values[0].data(), sorted.values[1].data(),
                                             sorted.values[2].data(), sorted.values[3].data()};
    uint8_t* const masks[rangesSortedAvx2] = {sorted.masks[0].data(), sorted.masks[1].data(),
                                              sorted.masks[2].data(), sorted.masks[3].data()};
    uint8_t* const scalarBlock = sorted.scalarBlock.data();
    const LanePermutations& permutations = lanePermutations();
    const __m256i absMask = _mm256_set1_epi32(0x7fffffff);
    size_t counts[rangesSortedAvx2] = {};
    for (size_t k = 0; k < blocks; ++k) {
        const __m256 value = _mm256_loadu_ps(v + 8 * k);
        const __m256i absBits = _mm256_and_si256(
            _mm256_castps_si256(_mm256_mul_ps(value, _mm256_set1_ps(inverseSqrt2))), absMask);
        // With only greater-than available, "at least infinity" is written as "above infinityBits
        // - 1". This catches infinities and NaN, and one such lane or a tiny one makes the block
        // scalar.
        const int outside = laneMask(below(absBits, tinyBits)) |
                            laneMask(_mm256_cmpgt_epi32(absBits, _mm256_set1_epi32(int(infinityBits - 1))));
        scalarBlock[k] = outside != 0;
        if (outside) {
#pragma GCC unroll 4
            for (int r = 0; r < rangesSortedAvx2; ++r)
                masks[r][k] = 0;
            continue;
        }
        const int nearZero = laneMask(below(absBits, rangeStartBits[0]));
        const int belowTail = laneMask(below(absBits, rangeStartBits[1]));
        const int belowFarTail = laneMask(below(absBits, rangeStartBits[2]));
        const int belowSaturation = laneMask(below(absBits, saturatedBits));
        // Each mask removes what the bound before it already claimed, so a lane belongs to at most
        // one range.
        const int lanes[rangesSortedAvx2] = {nearZero, belowTail & ~nearZero, belowFarTail & ~belowTail,
                                             belowSaturation & ~belowFarTail};
#pragma GCC unroll 4
        for (int r = 0; r < rangesSortedAvx2; ++r) {
            masks[r][k] = uint8_t(lanes[r]);
            // The kept lanes move to the front in order and the rest repeat lane 0; those extras
            // are overwritten by the next store or end up as slack.
            _mm256_storeu_ps(values[r] + counts[r],
                             _mm256_permutevar8x32_ps(value, laneIndices(permutations.compress[lanes[r]])));
            counts[r] += size_t(__builtin_popcount(unsigned(lanes[r])));
        }
    }
    runPackedAvx2<geluNearZeroAvx2<4>>(values[0], counts[0]);
    runPackedAvx2<geluNearOneAvx2<4>>(values[1], counts[1]);
    // Order and template argument have to match the masks above: buffer 2 holds arguments below
    // 1/0.35, buffer 3 those from there up to 6.
    runPackedAvx2<geluTailAvx2<4, false>>(values[2], counts[2]);
    runPackedAvx2<geluTailAvx2<4, true>>(values[3], counts[3]);

    // One bit per lane, used to turn a mask number back into a vector mask.
    const __m256i laneBits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    size_t taken[rangesSortedAvx2] = {};
    for (size_t k = 0; k < blocks; ++k) {
        float* block = v + 8 * k;
        if (scalarBlock[k]) {
            geluScalar(block, 8);
            continue;
        }
        // What is left saturates: erf is +-1.
        const __m256 value = _mm256_loadu_ps(block);
        const __m256 sign = _mm256_and_ps(value, _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000))));
        __m256 out = geluOfAvx2(value, withSignAvx2(sign, _mm256_set1_ps(1.0f)));
#pragma GCC unroll 4
        for (int r = 0; r < rangesSortedAvx2; ++r) {
            const int m = masks[r][k];
            const __m256 placed = _mm256_permutevar8x32_ps(_mm256_loadu_ps(values[r] + taken[r]),
                                                           laneIndices(permutations.expand[m]));
            // For m = 38 the lanes with bits 2, 4 and 32 compare equal, which are lanes 1, 2 and
            // 5. Lanes outside the mask hold repeated values in placed and have to be kept out by
            // this.
            const __m256i held =
                _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(m), laneBits), laneBits);
            out = _mm256_blendv_ps(out, placed, _mm256_castsi256_ps(held));
            taken[r] += size_t(__builtin_popcount(unsigned(m)));
        }
        _mm256_storeu_ps(block, out);
    }
    // Up to seven values are left over after the whole blocks.
    geluScalar(v + 8 * blocks, n - 8 * blocks);
}

#else

// On other processors the vector names stay available and simply run the scalar routine.
void geluAvx2(float* v, size_t n)
{
    geluScalar(v, n);
}

void geluAvx512(float* v, size_t n)
{
    geluScalar(v, n);
}

#endif

#ifdef VZ_HAVE_X86_GELU
// Does not test the CPU itself; a caller that goes around expFloats has to know that AVX2 and FMA
// are present.
void expFloatsAvx2(const float* x, float* out, size_t n)
{
    expRunAvx2(x, out, n);
}

void expFloatsAvx512(const float* x, float* out, size_t n)
{
    expRunAvx512(x, out, n);
}
#else
// Without the x86 kernels, the library exponential is applied to one value after another.
void expFloatsAvx2(const float* x, float* out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = std::exp(x[i]);
}

void expFloatsAvx512(const float* x, float* out, size_t n)
{
    expFloatsAvx2(x, out, n);
}
#endif

// Tries the widest kernel first. Both vector versions treat overflow, underflow and NaN
// explicitly, so inputs need no limits, unlike those of the plain exponential used inside erf.
void expFloats(const float* x, float* out, size_t n)
{
    if (hasAvx512())
        expFloatsAvx512(x, out, n);
    else if (hasAvx2Fma())
        expFloatsAvx2(x, out, n);
    else
        for (size_t i = 0; i < n; ++i)
            out[i] = std::exp(x[i]);
}

// Overwrites v with the results. The choice of path is meant to affect only speed, which holds as
// long as the three kernels keep the same operations in the same order.
void gelu(float* v, size_t n)
{
    if (hasAvx512())
        geluAvx512(v, n);
    else if (hasAvx2Fma())
        geluAvx2(v, n);
    else
        geluScalar(v, n);
}

} // namespace vz::detail
