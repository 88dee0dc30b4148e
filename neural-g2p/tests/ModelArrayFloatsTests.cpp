/*
 * Checks copying floats into a typed array view and reading them back, with padding, truncation,
 * size limits and element conversions. copyFloats returns an optional error, so a false result
 * means success, while floats returns an optional vector that is empty for a refused type.
 * Sentinel values around the written slots show how far a copy reached.
 */
#include "neural-g2p/ModelArrayFloats.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace vz;

namespace {
// Counting from 1 keeps every value distinct from the 0 used as padding and the -7 used as
// sentinel.
std::vector<float> iota(size_t n)
{
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), 1.0f);
    return v;
}
} // namespace

TEST(ModelArrayFloats, CopyPadsAndTruncatesToTheCount)
{
    struct Case {
        size_t values;
        std::optional<long long> count;
        size_t written; // slots overwritten from the start
    };
    // In the first case slots 0 to 99 get the values, 100 to 255 become zero and 256 to 299 keep
    // -7. A count of 0 writes nothing, even with values at hand.
    const Case cases[] = {
        {100, std::nullopt, 256}, {300, std::nullopt, 256}, {300, 128, 128}, {0, 4, 4}, {5, 0, 0}};
    for (const Case& c : cases) {
        std::vector<float> storage(300, -7.0f);
        const auto values = iota(c.values);
        ASSERT_FALSE(
            copyFloats(values, {storage.data(), storage.size(), ModelArrayElementType::float32}, c.count));
        for (size_t i = 0; i < storage.size(); ++i) {
            const float want = i >= c.written ? -7.0f : (i < c.values ? values[i] : 0.0f);
            ASSERT_EQ(storage[i], want) << c.values << " values, slot " << i;
        }
    }
}

TEST(ModelArrayFloats, CopyNeverWritesPastTheArray)
{
    // The view is told of 128 slots while the storage has 129, so the last one is a guard that
    // must keep its -7.
    std::vector<float> storage(129, -7.0f);
    const auto values = iota(100);
    EXPECT_EQ(copyFloats(values, {storage.data(), 128, ModelArrayElementType::float32}),
              ModelArrayFloatError::arrayTooSmall); // the default 256 does not fit
    // A refused copy must fail before its first write.
    EXPECT_EQ(storage[0], -7.0f);
    EXPECT_FALSE(copyFloats(values, {storage.data(), 128, ModelArrayElementType::float32}, 128));
    EXPECT_EQ(storage[128], -7.0f);
    int32_t ints[4] = {};
    EXPECT_EQ(copyFloats(values, {ints, 4, ModelArrayElementType::int32}, 4),
              ModelArrayFloatError::unsupportedElementType);
}

TEST(ModelArrayFloats, CopyConvertsToHalfPrecision)
{
    uint16_t storage[4] = {};
    // Three values for a count of four: the last slot must be padded in half precision too. 65504
    // is the largest finite half.
    ASSERT_FALSE(copyFloats({1.0f, -2.5f, 65504.0f}, {storage, 4, ModelArrayElementType::float16}, 4));
    EXPECT_EQ(storage[0], 0x3C00);
    EXPECT_EQ(storage[1], 0xC100);
    EXPECT_EQ(storage[2], 0x7BFF);
    EXPECT_EQ(storage[3], 0);
}

TEST(ModelArrayFloats, ReadRespectsCountAndElementCount)
{
    const auto values = iota(10);
    const ConstModelArrayView view{values.data(), values.size(), ModelArrayElementType::float32};
    EXPECT_EQ(floats(view).value(), values);
    EXPECT_EQ(floats(view, 3).value(), iota(3));
    // Reading past the end returns the ten values there are; unlike copying, it does not pad.
    EXPECT_EQ(floats(view, 50).value(), values);
    EXPECT_TRUE(floats(view, 0).value().empty());
    EXPECT_TRUE(floats(view, -4).value().empty());
    const int32_t ints[2] = {1, 2};
    EXPECT_FALSE(floats({ints, 2, ModelArrayElementType::int32}).has_value());
}

TEST(ModelArrayFloats, ReadWidensHalfAndNarrowsDouble)
{
    const uint16_t half[] = {0x3C00, 0xC100, 0x0001, 0x7C00, 0x3555};
    const auto wide = floats({half, 5, ModelArrayElementType::float16}).value();
    EXPECT_EQ(wide[0], 1.0f);
    EXPECT_EQ(wide[1], -2.5f);
    EXPECT_EQ(wide[2], std::ldexp(1.0f, -24)); // smallest subnormal
    EXPECT_TRUE(std::isinf(wide[3]));
    EXPECT_NEAR(wide[4], 0.333251953f, 1e-9);
    // Every half value, subnormals and infinity included, is exact as a float, so the way back
    // must give the same bits.
    for (uint16_t h : half) {
        EXPECT_EQ(floatToHalf(halfToFloat(h)), h);
    }
    // Both numbers are exact in binary, so narrowing loses nothing and plain equality is fair.
    const double d[] = {0.5, -3.25};
    EXPECT_EQ(floats({d, 2, ModelArrayElementType::float64}).value(), (std::vector<float>{0.5f, -3.25f}));
}
