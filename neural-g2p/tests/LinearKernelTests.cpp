#include "neural-g2p/detail/LinearKernel.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include <gtest/gtest.h>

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
        std::vector<float> want(size_t(s.rows) * s.out);
        for (int r = 0; r < s.rows; ++r)
            for (int o = 0; o < s.out; ++o) {
                double sum = b[o];
                for (int i = 0; i < s.in; ++i)
                    sum += double(x[size_t(r) * s.in + i]) * w[size_t(o) * s.in + i];
                want[size_t(r) * s.out + o] = float(sum);
            }
        std::vector<float> portable(want.size()), fast(want.size());
        detail::linearPortable(x.data(), s.rows, s.in, w.data(), s.out, b.data(), portable.data());
        if (detail::hasAvx2Fma())
            detail::linearAvx2(x.data(), s.rows, s.in, w.data(), s.out, b.data(), fast.data());
        else
            fast = portable;
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_NEAR(portable[i], want[i], 1e-4) << s.rows << "x" << s.in << "x" << s.out;
            ASSERT_NEAR(fast[i], want[i], 1e-4) << s.rows << "x" << s.in << "x" << s.out;
        }
    }
}
