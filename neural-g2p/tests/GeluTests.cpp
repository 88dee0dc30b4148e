#include "neural-g2p/detail/Gelu.h"
#include "neural-g2p/detail/LinearKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace vz;

namespace {

// A spread over every sign, exponent and mantissa pattern, plus each range boundary, the
// saturation point, tiny values, zeros, infinities and NaN on both sides of it.
std::vector<float> sweep()
{
    std::vector<float> values;
    for (uint64_t bits = 0; bits < (uint64_t(1) << 32); bits += 65537)
        values.push_back(std::bit_cast<float>(uint32_t(bits)));
    for (uint32_t edge : {0x3f580000u, 0x3fa00000u, 0x4036db6eu, 0x40c00000u, 0x31800000u, 0x04000000u,
                          0x00000000u, 0x00000001u, 0x7f800000u, 0x7fc00000u, 0x3f800000u})
        for (uint32_t sign : {0u, 0x80000000u})
            for (int delta = -2; delta <= 2; ++delta)
                values.push_back(std::bit_cast<float>((edge + uint32_t(delta)) ^ sign));
    // GELU inputs are x * sqrt 2, so the same edges once more on that scale.
    const size_t edges = values.size();
    for (size_t i = edges - 110; i < edges; ++i)
        values.push_back(values[i] * 1.4142135f);
    return values;
}

bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

void expectKernelsMatchScalar(const std::vector<float>& input)
{
    std::vector<float> want = input;
    detail::geluScalar(want.data(), want.size());
    struct Kernel {
        const char* name;
        bool available;
        void (*run)(float*, size_t);
    };
    for (const Kernel& k : {Kernel{"avx2", detail::hasAvx2Fma(), detail::geluAvx2},
                            Kernel{"avx512", detail::hasAvx512(), detail::geluAvx512},
                            Kernel{"dispatch", true, detail::gelu}}) {
        if (!k.available)
            continue;
        // Odd lengths and offsets leave tails for the scalar loop.
        for (size_t offset : {size_t(0), size_t(3)}) {
            std::vector<float> got(input.begin() + long(offset), input.end());
            k.run(got.data(), got.size());
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(sameBits(got[i], want[i + offset]))
                    << k.name << " at " << std::hex << std::bit_cast<uint32_t>(input[i + offset]) << ": "
                    << got[i] << " vs " << want[i + offset];
        }
    }
}

} // namespace

TEST(Gelu, VectorKernelsAgreeWithTheScalarOneBitForBit)
{
    // In sweep order each vector's lanes mostly share a range; mixed, every vector sorts its
    // lanes into several.
    for (bool mixed : {false, true}) {
        std::vector<float> input = sweep();
        if (mixed)
            std::shuffle(input.begin(), input.end(), std::mt19937(7));
        expectKernelsMatchScalar(input);
    }
}

TEST(Gelu, ErfIsWithinOneUnitInTheLastPlaceAndHasItsLimits)
{
    for (float x : sweep()) {
        if (!std::isfinite(x))
            continue;
        const double exact = std::erf(double(x));
        const float got = detail::erfScalar(x);
        const float magnitude = float(std::fabs(exact));
        const double ulp = double(std::nextafter(magnitude, INFINITY)) - double(magnitude);
        ASSERT_LE(std::fabs(double(got) - exact), ulp) << x;
    }
    EXPECT_EQ(detail::erfScalar(INFINITY), 1.0f);
    EXPECT_EQ(detail::erfScalar(-INFINITY), -1.0f);
    EXPECT_EQ(detail::erfScalar(7.0f), 1.0f);
    EXPECT_TRUE(std::isnan(detail::erfScalar(NAN)));
    EXPECT_EQ(std::bit_cast<uint32_t>(detail::erfScalar(-0.0f)), 0x80000000u);
    float v[3] = {0.0f, -30.0f, 30.0f};
    detail::geluScalar(v, 3);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], -0.0f);
    EXPECT_EQ(v[2], 30.0f);
}

// The softmaxes' vector exp is the C library's expf computed the same way: the same bits,
// the special cases (overflow, underflow to 0 and to the smallest subnormal, NaN) included.
TEST(Gelu, VectorExpGivesTheLibraryBits)
{
    std::vector<float> input = sweep();
    for (float x : {88.0f, 0x1.62e42ep6f, 0x1.62e430p6f, -0x1.9fe368p6f, -0x1.9fe36ap6f, -0x1.9d1d9ep6f,
                    -0x1.9d1da0p6f, -87.5f, -100.0f, -103.5f, -104.0f})
        input.push_back(x);
    struct Kernel {
        const char* name;
        bool available;
        void (*run)(const float*, float*, size_t);
    };
    for (const Kernel& k : {Kernel{"avx2", detail::hasAvx2Fma(), detail::expFloatsAvx2},
                            Kernel{"avx512", detail::hasAvx512(), detail::expFloatsAvx512},
                            Kernel{"dispatch", true, detail::expFloats}}) {
        if (!k.available)
            continue;
        for (size_t offset : {size_t(0), size_t(5)}) {
            std::vector<float> got(input.size() - offset);
            k.run(input.data() + offset, got.data(), got.size());
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(sameBits(got[i], std::exp(input[i + offset])))
                    << k.name << " at " << std::hex << std::bit_cast<uint32_t>(input[i + offset]);
        }
    }
}
