/*
 * Checks float matrix products with a bias in three ways: against a double-precision sum within a
 * rounding bound, kernel against kernel bit for bit, and against a scalar model of the vector
 * summing order. Weights hold one row per output, so output o of a row x is b[o] plus the sum of
 * x[i] * w[o * in + i]. Inputs come from a seeded generator, so a failure repeats with the same
 * numbers. The two bit-exact tests skip themselves when the CPU features they ask for are not
 * reported.
 */
#include "neural-g2p/detail/LinearKernel.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vz;

TEST(LinearKernel, BothKernelsMatchAPlainProduct)
{
    struct Shape {
        int rows, in, out;
    };
    vz::testing::TestRandom random(3);
    // The last two shapes have input counts, 12 and 5, that do not divide by eight, and 63, 7 and
    // 3 outputs leave odd remainders too. The bit-exact tests below use input counts that are
    // multiples of eight.
    for (const Shape s : {Shape{1, 128, 128}, Shape{8, 128, 1024}, Shape{3, 1024, 128}, Shape{5, 128, 63},
                          Shape{2, 12, 7}, Shape{7, 5, 3}}) {
        const auto x = random.values(size_t(s.rows) * s.in, -1, 1);
        const auto w = random.values(size_t(s.out) * s.in, -0.2f, 0.2f);
        const auto b = random.values(size_t(s.out), -0.1f, 0.1f);
        // Exact sums, and the rounding any order of float sums allows: in + 1 roundings of Σ|terms|.
        std::vector<double> want(size_t(s.rows) * s.out), bound(want.size());
        for (int r = 0; r < s.rows; ++r)
            for (int o = 0; o < s.out; ++o) {
                // The bias counts in the magnitude too, since adding it rounds like any other
                // term.
                double sum = b[o], magnitude = std::abs(b[o]);
                for (int i = 0; i < s.in; ++i) {
                    // A product of two floats needs at most 48 significant bits, so it is exact in
                    // a double's 53.
                    const double term = double(x[size_t(r) * s.in + i]) * w[size_t(o) * s.in + i];
                    sum += term;
                    magnitude += std::abs(term);
                }
                want[size_t(r) * s.out + o] = sum;
                // For 128 inputs the factor is 129 * 2^-23, about 1.5e-5 of the summed magnitudes.
                // Scaling by magnitude and not by the sum keeps the bound fair when terms cancel.
                bound[size_t(r) * s.out + o] =
                    double(s.in + 1) * std::numeric_limits<float>::epsilon() * magnitude;
            }
        std::vector<float> portable(want.size()), fast(want.size());
        detail::linearPortable(x.data(), s.rows, s.in, w.data(), s.out, b.data(), portable.data());
        // Without AVX2 and FMA the portable result stands in, so the second assertion below
        // repeats the first.
        if (detail::hasAvx2Fma())
            detail::linearAvx2(x.data(), s.rows, s.in, w.data(), s.out, b.data(), fast.data());
        else
            fast = portable;
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_NEAR(portable[i], want[i], bound[i]) << s.rows << "x" << s.in << "x" << s.out;
            ASSERT_NEAR(fast[i], want[i], bound[i]) << s.rows << "x" << s.in << "x" << s.out;
        }
    }
}

// The packed AVX-512 kernel sums every output in the AVX2 kernel's order: the same bits for
// every row count (tiles of four and their remainders) and output count (partial tiles).
TEST(LinearKernel, PackedWideKernelGivesTheAvx2KernelsBits)
{
    // The skip returns from the test body, so no AVX-512 call is reached on a machine that reports
    // none.
    if (!detail::hasAvx512())
        GTEST_SKIP() << "no AVX-512 here (absent, or held off by ONEDNN_MAX_CPU_ISA)";
    vz::testing::TestRandom random(5);
    struct Shape {
        int in, out;
    };
    for (const Shape s : {Shape{128, 384}, Shape{128, 1024}, Shape{1024, 128}, Shape{128, 63}, Shape{320, 64},
                          Shape{8, 1}, Shape{16, 13}}) {
        const auto w = random.values(size_t(s.out) * s.in, -0.3f, 0.3f);
        const auto b = random.values(size_t(s.out), -0.1f, 0.1f);
        for (bool withBias : {true, false}) {
            // A missing bias is an empty vector for the layer but a null pointer for the plain
            // kernel; both must mean the same sum without a last addition.
            const detail::LinearLayer layer(w, withBias ? b : std::vector<float>{}, s.out, s.in);
            // One to nine rows give zero, one and two full tiles of four, with every remainder: 7
            // is 4 + 3, 9 is 4 + 4 + 1.
            for (int rows = 1; rows <= 9; ++rows) {
                const auto x = random.values(size_t(rows) * s.in, -2, 2);
                // The -1 fill makes an output slot the kernel skipped show up as a mismatch.
                std::vector<float> want(size_t(rows) * s.out), got(want.size(), -1.0f);
                detail::linearAvx2(x.data(), rows, s.in, w.data(), s.out, withBias ? b.data() : nullptr,
                                   want.data());
                layer.applyAvx512(x.data(), rows, got.data());
                // Comparing bit patterns also tells -0 from +0, which a float comparison would
                // call equal.
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
                        << rows << "x" << s.in << "x" << s.out << " at " << i;
            }
        }
    }
}

// The vector kernels' order of sums, written out: eight lanes over the inputs (each a chain of
// fused multiply-adds in input order), lanes i and i + 4, then 0 + 2 and 1 + 3, then the halves,
// then the bias. Row-major and packed weights, every row count (tiles of four and their
// remainders), partial output blocks and overlapping rows must all give exactly these bits.
TEST(LinearKernel, VectorKernelsSumInTheLaneOrder)
{
    if (!detail::hasAvx2Fma())
        GTEST_SKIP() << "no AVX2 and FMA here";
    // With 16 inputs, lane 0 takes inputs 0 and 8, lane 1 takes 1 and 9, and so on up to lane 7
    // with 7 and 15.
    auto laneOrder = [](const float* x, const float* w, int in, const float* b) {
        float lane[8] = {};
        // std::fma rounds once per step; a separate multiply and add would round twice and could
        // change the last bit.
        for (int k = 0; k < in; ++k)
            lane[k % 8] = std::fma(x[k], w[k], lane[k % 8]);
        float t[4];
        for (int i = 0; i < 4; ++i)
            t[i] = lane[i] + lane[i + 4];
        // Float addition is not associative, so these parentheses are part of the expected result.
        const float sum = (t[0] + t[2]) + (t[1] + t[3]);
        return b ? sum + *b : sum;
    };
    vz::testing::TestRandom random(11);
    struct Shape {
        int in, out, stride; // stride 0: rows packed one after the other
    };
    // In the shape with 160 inputs and stride 32, neighbouring rows share 128 inputs; with 320 and
    // 64 they share 256.
    for (const Shape s : {Shape{128, 1024, 0}, Shape{1024, 128, 0}, Shape{128, 63, 0}, Shape{128, 384, 0},
                          Shape{160, 64, 32}, Shape{320, 64, 64}, Shape{8, 1, 0}, Shape{16, 13, 0}}) {
        const auto w = random.values(size_t(s.out) * s.in, -0.3f, 0.3f);
        const auto b = random.values(size_t(s.out), -0.1f, 0.1f);
        const size_t stride = s.stride ? size_t(s.stride) : size_t(s.in);
        for (bool withBias : {true, false}) {
            const detail::LinearLayer layer(w, withBias ? b : std::vector<float>{}, s.out, s.in);
            for (int rows = 1; rows <= 9; ++rows) {
                // The buffer ends exactly where the last row does: three rows of 160 at stride 32
                // need 2 * 32 + 160 = 224 values.
                const auto x = random.values(size_t(rows - 1) * stride + size_t(s.in), -2, 2);
                std::vector<float> rowMajor(size_t(rows) * s.out, -1.0f), packed(rowMajor.size(), -1.0f);
                layer.apply(x.data(), stride, rows, packed.data());
                // linearAvx2 takes no stride and reads rows back to back, so overlapping shapes
                // leave rowMajor at -1 and skip its comparison below.
                if (stride == size_t(s.in))
                    detail::linearAvx2(x.data(), rows, s.in, w.data(), s.out, withBias ? b.data() : nullptr,
                                       rowMajor.data());
                for (int r = 0; r < rows; ++r)
                    for (int o = 0; o < s.out; ++o) {
                        const size_t at = size_t(r) * s.out + o;
                        const uint32_t want = std::bit_cast<uint32_t>(
                            laneOrder(x.data() + size_t(r) * stride, w.data() + size_t(o) * s.in, s.in,
                                      withBias ? &b[size_t(o)] : nullptr));
                        ASSERT_EQ(std::bit_cast<uint32_t>(packed[at]), want)
                            << "layer, " << rows << "x" << s.in << "x" << s.out << " at " << r << "," << o;
                        if (stride == size_t(s.in))
                            ASSERT_EQ(std::bit_cast<uint32_t>(rowMajor[at]), want)
                                << "row-major, " << rows << "x" << s.in << "x" << s.out << " at " << r << ","
                                << o;
                    }
            }
        }
    }
}
