#include "neural-g2p/detail/DecoderMath.h"
#include "neural-g2p/detail/LinearKernel.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include <Eigen/Core>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vz;

namespace {

constexpr int width = detail::modelWidth;
using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using ConstRowMap = Eigen::Map<const RowMatrix>;

void expectSameBits(const float* got, const float* want, size_t n, const std::string& what)
{
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
            << what << " at " << i << ": " << got[i] << " vs " << want[i];
}

} // namespace

// The decoder's own attention must keep the bits of the Eigen products it replaced, for every
// cache length a step can have.
TEST(DecoderMath, QueryAttentionGivesTheEigenProductsBits)
{
    vz::testing::TestRandom random(9);
    const float scale = 1.0f / std::sqrt(128.0f);
    for (int rows = 1; rows <= 64; ++rows) {
        const auto q = random.values(width, -3, 3);
        const auto k = random.values(size_t(rows) * width, -3, 3);
        const auto v = random.values(size_t(rows) * width, -2, 2);
        const RowMatrix qm = Eigen::Map<const RowMatrix>(q.data(), 1, width);
        RowMatrix s = (qm * ConstRowMap(k.data(), rows, width).transpose()) * scale;
        detail::softmaxRow(s.data(), rows);
        const RowMatrix want = s * ConstRowMap(v.data(), rows, width);

        std::vector<float> scores(static_cast<size_t>(rows)), got(width);
        detail::queryAttention(q.data(), k.data(), v.data(), rows, scale, scores.data(), got.data());
        expectSameBits(scores.data(), s.data(), size_t(rows), "scores, rows " + std::to_string(rows));
        expectSameBits(got.data(), want.data(), width, "output, rows " + std::to_string(rows));
    }
}

TEST(DecoderMath, LayerNormOfRowsSideBySideEqualsOneRowAtATime)
{
    vz::testing::TestRandom random(4);
    const auto gain = random.values(width, 0.5f, 1.5f);
    const auto bias = random.values(width, -0.2f, 0.2f);
    auto plain = [&](float* v) {
        float sum = 0.0f;
        for (int i = 0; i < width; ++i)
            sum += v[i];
        const float mean = sum / float(width);
        float squares = 0.0f;
        for (int i = 0; i < width; ++i) {
            v[i] -= mean;
            squares += v[i] * v[i];
        }
        const float s = 1.0f / std::sqrt(squares * 0.0078125f + 1e-5f);
        for (int i = 0; i < width; ++i)
            v[i] = v[i] * s * gain[size_t(i)] + bias[size_t(i)];
    };
    for (int rows : {1, 3, 4, 7, 8, 13}) {
        auto x = random.values(size_t(rows) * width, -4, 4);
        std::vector<float> want = x;
        for (int r = 0; r < rows; ++r)
            plain(want.data() + size_t(r) * width);
        detail::layerNormRows(x.data(), rows, gain.data(), bias.data());
        expectSameBits(x.data(), want.data(), x.size(), "rows " + std::to_string(rows));
        // Normalised: mean 0, variance 1 before gain and bias; the norm's sums of `width` terms round each
        // output by a share of the row's size.
        double mean = 0, size = 0;
        for (int i = 0; i < width; ++i) {
            const double normed = (x[size_t(i)] - bias[size_t(i)]) / gain[size_t(i)];
            mean += normed;
            size += std::abs(normed);
        }
        EXPECT_NEAR(mean / width, 0.0,
                    2.0 * (width + 8) * std::numeric_limits<float>::epsilon() * size / width);
    }
}

// Rows of weights times V for every row count a batch or a source can have: the bits of the
// Eigen product, one row (a vector product) or several (a matrix product).
TEST(DecoderMath, WeightedSumGivesTheEigenProductsBits)
{
    vz::testing::TestRandom random(12);
    for (int batch : {1, 2, 3, 5, 8})
        for (int rows = 1; rows <= 64; rows += (rows < 8 ? 1 : 7)) {
            const auto s = random.values(size_t(batch) * rows, 0, 1);
            const auto v = random.values(size_t(rows) * width, -2, 2);
            const RowMatrix want = ConstRowMap(s.data(), batch, rows) * ConstRowMap(v.data(), rows, width);
            std::vector<float> got(width);
            for (int b = 0; b < batch; ++b) {
                detail::weightedSum(s.data() + size_t(b) * rows, v.data(), rows, got.data());
                expectSameBits(got.data(), want.row(b).data(), width,
                               "batch " + std::to_string(batch) + ", rows " + std::to_string(rows));
            }
        }
}

// Scores of several query rows against the keys: the bits of the Eigen expression for every
// batch (blocks of eight and four rows, the rest) and source length the model can see.
TEST(DecoderMath, ScaledScoresGiveTheEigenProductsBits)
{
    if (!detail::hasAvx512())
        GTEST_SKIP() << "no AVX-512 here (absent, or held off by ONEDNN_MAX_CPU_ISA)";
    vz::testing::TestRandom random(14);
    const float scale = 1.0f / std::sqrt(128.0f);
    for (int r : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 20, 33, 64})
        for (int n : {2, 3, 4, 5, 7, 8, 13, 16, 17, 31, 40, 64}) {
            const auto q = random.values(size_t(r) * width, -3, 3);
            const auto k = random.values(size_t(n) * width, -3, 3);
            const RowMatrix want =
                (ConstRowMap(q.data(), r, width) * ConstRowMap(k.data(), n, width).transpose()) * scale;
            std::vector<float> keysT(size_t(n) * width), got(size_t(r) * n);
            detail::transposeKeys(k.data(), n, keysT.data());
            detail::scaledScores(q.data(), r, keysT.data(), n, scale, got.data());
            expectSameBits(got.data(), want.data(), got.size(),
                           "r " + std::to_string(r) + ", n " + std::to_string(n));
        }
}
