/*
 * Allocates the zeroed storage behind MLMultiArray, fills it from typed vectors and reads any
 * element back as a double. The two half-precision converters work on the bit patterns, and value
 * uses halfToFloat for float16 elements.
 */
#include "platform/ml/MLMultiArray.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vz::ml {

QString elementTypeName(ElementType type)
{
    switch (type) {
    case ElementType::int32:
        return QStringLiteral("int32");
    case ElementType::float32:
        return QStringLiteral("float32");
    case ElementType::float16:
        return QStringLiteral("float16");
    }
    return {};
}

// Compares with elementTypeName's own spelling, so the two directions cannot drift apart; a new
// type has to join this list to be found.
std::optional<ElementType> elementTypeFromName(const QString& name)
{
    for (ElementType t : {ElementType::int32, ElementType::float32, ElementType::float16}) {
        if (elementTypeName(t) == name)
            return t;
    }
    return std::nullopt;
}

int elementSize(ElementType type)
{
    return type == ElementType::float16 ? 2 : 4;
}

MLMultiArray::MLMultiArray(std::vector<qint64> shape, ElementType type)
    : m_shape(std::move(shape)), m_type(type)
{
    // Starts at 1, so an empty shape gives one element. A shape of {2, -3} is stored as {2, 0},
    // with count 0 and storage that is valid but empty.
    m_count = 1;
    for (qint64& d : m_shape) {
        if (d < 0)
            d = 0;
        m_count *= d;
    }
    m_storage = std::make_shared<std::vector<unsigned char>>(size_t(m_count) * size_t(elementSize(type)), 0);
}

MLMultiArray MLMultiArray::fromInt32(std::vector<qint64> shape, const std::vector<std::int32_t>& values)
{
    MLMultiArray a(std::move(shape), ElementType::int32);
    // Copies the shorter of the two lengths: three values in a {1, 4} array leave the last element
    // 0, and surplus values are dropped.
    std::memcpy(a.data(), values.data(),
                sizeof(std::int32_t) * std::min<size_t>(values.size(), size_t(a.count())));
    return a;
}

MLMultiArray MLMultiArray::fromFloat32(std::vector<qint64> shape, const std::vector<float>& values)
{
    MLMultiArray a(std::move(shape), ElementType::float32);
    std::memcpy(a.data(), values.data(), sizeof(float) * std::min<size_t>(values.size(), size_t(a.count())));
    return a;
}

double MLMultiArray::value(qint64 index) const
{
    if (index < 0 || index >= m_count || !m_storage)
        return 0;
    switch (m_type) {
    case ElementType::int32:
        return int32Data()[index];
    case ElementType::float32:
        return float32Data()[index];
    case ElementType::float16:
        return halfToFloat(float16Data()[index]);
    }
    return 0;
}

float halfToFloat(std::uint16_t h)
{
    const std::uint32_t sign = std::uint32_t(h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    if (exponent == 0) {
        if (mantissa == 0)
            return std::bit_cast<float>(sign);
        // Subnormal half: normalise into a float.
        int e = -1;
        // Ends because the mantissa is not zero here. For 0x0001 ten shifts reach bit 10 and leave
        // e at 9, so the float exponent is 127 - 15 - 9 = 103, which is 2^-24.
        do {
            ++e;
            mantissa <<= 1;
        } while ((mantissa & 0x400u) == 0);
        mantissa &= 0x3ffu;
        return std::bit_cast<float>(sign | std::uint32_t(127 - 15 - e) << 23 | mantissa << 13);
    }
    // A zero mantissa stays infinity, any other stays NaN.
    if (exponent == 0x1f)
        return std::bit_cast<float>(sign | 0x7f800000u | mantissa << 13);
    return std::bit_cast<float>(sign | (exponent + 127 - 15) << 23 | mantissa << 13);
}

std::uint16_t floatToHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint16_t sign = std::uint16_t((bits >> 16) & 0x8000u);
    const std::uint32_t absBits = bits & 0x7fffffffu;
    // NaN keeps a mantissa bit, without which it would turn into infinity.
    if (absBits >= 0x7f800000u) // inf or NaN
        return std::uint16_t(sign | 0x7c00u | (absBits > 0x7f800000u ? 0x200u : 0u));
    const float a = std::bit_cast<float>(absBits);
    // The largest half is 65504; 65520 is midway to the next step, 65536, and the tie rounds up
    // out of range.
    if (a >= 65520.0f)
        return std::uint16_t(sign | 0x7c00u);
    // Rounding may give 1024, or 0x400, which is just the bit pattern of the smallest normal half.
    if (a < 6.103515625e-05f) // subnormal half: multiples of 2^-24
        return std::uint16_t(sign | std::uint16_t(std::nearbyint(a * 16777216.0f)));
    std::uint32_t e = (absBits >> 23) - 127 + 15;
    std::uint32_t m = absBits & 0x7fffffu;
    std::uint32_t half = e << 10 | m >> 13;
    // The 13 bits that do not fit; 0x1000 is exactly half a step. 1 + 2^-11 is such a tie, and as
    // 0x3c00 is even it stays 1.0.
    const std::uint32_t rest = m & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
        ++half; // round to nearest even; a carry into the exponent is still correct
    return std::uint16_t(sign | half);
}

} // namespace vz::ml
