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
    for (const Shape s : {Shape{1, 128, 128}, Shape{8, 128, 1024}, Shape{3, 1024, 128}, Shape{5, 128, 63},
                          Shape{2, 12, 7}, Shape{7, 5, 3}}) {
        const auto x = random.values(size_t(s.rows) * s.in, -1, 1);
        const auto w = random.values(size_t(s.out) * s.in, -0.2f, 0.2f);
        const auto b = random.values(size_t(s.out), -0.1f, 0.1f);
        // Exact sums, and the rounding any order of float sums allows: in + 1 roundings of Σ|terms|.
        std::vector<double> want(size_t(s.rows) * s.out), bound(want.size());
        for (int r = 0; r < s.rows; ++r)
            for (int o = 0; o < s.out; ++o) {
                double sum = b[o], magnitude = std::abs(b[o]);
                for (int i = 0; i < s.in; ++i) {
                    const double term = double(x[size_t(r) * s.in + i]) * w[size_t(o) * s.in + i];
                    sum += term;
                    magnitude += std::abs(term);
                }
                want[size_t(r) * s.out + o] = sum;
                bound[size_t(r) * s.out + o] =
                    double(s.in + 1) * std::numeric_limits<float>::epsilon() * magnitude;
            }
        std::vector<float> portable(want.size()), fast(want.size());
        detail::linearPortable(x.data(), s.rows, s.in, w.data(), s.out, b.data(), portable.data());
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
            const detail::LinearLayer layer(w, withBias ? b : std::vector<float>{}, s.out, s.in);
            for (int rows = 1; rows <= 9; ++rows) {
                const auto x = random.values(size_t(rows) * s.in, -2, 2);
                std::vector<float> want(size_t(rows) * s.out), got(want.size(), -1.0f);
                detail::linearAvx2(x.data(), rows, s.in, w.data(), s.out, withBias ? b.data() : nullptr,
                                   want.data());
                layer.applyAvx512(x.data(), rows, got.data());
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
                        << rows << "x" << s.in << "x" << s.out << " at " << i;
            }
        }
    }
}
