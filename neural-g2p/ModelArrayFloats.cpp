/*
 * Copies float vectors into typed model arrays and back, converting element by element where the
 * storage is not 32-bit. Both directions settle the count and the element type before touching the
 * data. Half precision is converted by moving the sign, exponent and mantissa bits directly, and
 * values going to half are rounded to nearest, with ties to even.
 */
#include "neural-g2p/ModelArrayFloats.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vz {

QString description(ModelArrayFloatError error)
{
    switch (error) {
    case ModelArrayFloatError::unsupportedElementType:
        return QStringLiteral("The model array does not hold floats.");
    case ModelArrayFloatError::arrayTooSmall:
        return QStringLiteral("The model array is too small for the values.");
    }
    return {};
}

// Moves the exponent from bias 15 to bias 127 and widens the mantissa from 10 to 23 bits, which is
// exact. 0x3C00 has exponent 15, which becomes 127, so the result is 1.0.
float halfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else { // subnormal: renormalise
            // Shifts until the leading one reaches bit 10, where the implicit bit belongs, and
            // lowers the exponent to match. For 0x0001 that takes 10 shifts, so e is 9, the
            // exponent is 103 and the value is 2^-24.
            int e = -1;
            do {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            bits = sign | uint32_t(127 - 15 - e) << 23 | (mantissa & 0x3FFu) << 13;
        }
    } else if (exponent == 0x1F) {
        // A zero mantissa stays infinity; otherwise the NaN's payload bits are carried over.
        bits = sign | 0x7F800000u | mantissa << 13;
    } else {
        bits = sign | (exponent + 127 - 15) << 23 | mantissa << 13;
    }
    return std::bit_cast<float>(bits);
}

// Narrows with rounding to nearest even. Too large values become infinity and too small ones a
// zero that keeps its sign.
uint16_t floatToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    const int exponent = int((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFFu;
    // A NaN stays a NaN but loses its payload; setting the top mantissa bit keeps it from turning
    // into infinity.
    if (exponent == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
    int e = exponent - 127 + 15;
    if (e >= 0x1F)
        return uint16_t(sign | 0x7C00u);
    if (e <= 0) {
        // Such values are below 2^-25, less than half of the smallest half-precision step, so they
        // round to zero. Float zeros and subnormals end here as well.
        if (e < -10)
            return sign;
        // A half subnormal has no implicit bit, so the leading one is made explicit and shifted
        // into place. For 2^-24, e is -9 and the shift 23, giving 0x0001. Rounding up from 0x03FF
        // gives 0x0400, the smallest normal value.
        mantissa |= 0x800000u;
        const int shift = 14 - e;
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1u)))
            ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = uint32_t(e) << 10 | mantissa >> 13;
    // The 13 dropped bits decide the rounding, and 0x1000 is exactly half. 1 + 2^-11 is such a tie
    // on the even 0x3C00 and stays there; 1 + 3 * 2^-11 is a tie on the odd 0x3C01 and goes up to
    // 0x3C02.
    const uint32_t rest = mantissa & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
        ++half; // may carry into the exponent, which rounds up to infinity correctly
    return uint16_t(sign | half);
}

std::optional<ModelArrayFloatError> copyFloats(const std::vector<float>& values, ModelArrayView into,
                                               std::optional<long long> count)
{
    // Without a count the default of 256 applies whatever the vector's length, so a smaller array
    // is then refused.
    const long long wanted = count.value_or((long long)defaultModelArrayFloatCount);
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // size.
    const std::size_t c = wanted < 0 ? 0 : std::size_t(wanted);
    // Checked before the element type, so an array that fails both tests reports its size. Null
    // data is accepted when nothing is to be written.
    if (c > into.elementCount || (c > 0 && !into.data))
        return ModelArrayFloatError::arrayTooSmall;
    const std::size_t n = std::min(c, values.size());
    switch (into.elementType) {
    case ModelArrayElementType::float32: {
        auto* out = static_cast<float*>(into.data);
        // An empty vector may have a null data pointer, which memcpy must not be given.
        if (n)
            std::memcpy(out, values.data(), n * sizeof(float));
        std::fill(out + n, out + c, 0.0f);
        return std::nullopt;
    }
    case ModelArrayElementType::float16: {
        auto* out = static_cast<uint16_t*>(into.data);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = floatToHalf(values[i]);
        std::fill(out + n, out + c, uint16_t(0));
        return std::nullopt;
    }
    case ModelArrayElementType::float64: {
        auto* out = static_cast<double*>(into.data);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = values[i];
        std::fill(out + n, out + c, 0.0);
        return std::nullopt;
    }
    // Leaves the switch without having written anything.
    case ModelArrayElementType::int32:
        break;
    }
    return ModelArrayFloatError::unsupportedElementType;
}

std::optional<std::vector<float>> floats(ConstModelArrayView from, std::optional<long long> count)
{
    long long wanted = count.value_or((long long)from.elementCount);
    if (wanted < 0)
        wanted = 0;
    const std::size_t n = std::min(std::size_t(wanted), from.elementCount);
    // Tested before the empty case, so an integer array is refused even when it has no elements;
    // an empty vector means a readable type with nothing to read.
    if (from.elementType == ModelArrayElementType::int32)
        return std::nullopt;
    if (n < 1 || !from.data)
        return std::vector<float>{};
    std::vector<float> out(n);
    switch (from.elementType) {
    case ModelArrayElementType::float32:
        std::memcpy(out.data(), from.data, n * sizeof(float));
        break;
    case ModelArrayElementType::float16: {
        const auto* in = static_cast<const uint16_t*>(from.data);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = halfToFloat(in[i]);
        break;
    }
    case ModelArrayElementType::float64: {
        const auto* in = static_cast<const double*>(from.data);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = float(in[i]);
        break;
    }
    case ModelArrayElementType::int32:
        break;
    }
    return out;
}

} // namespace vz
