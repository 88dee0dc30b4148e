#pragma once
// Moves 32-bit float vectors into and out of the speech engine's model arrays. The view
// carries its size and element type, so neither direction can overrun the storage or
// reinterpret data of another type.

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace vz {

enum class ModelArrayElementType { float16, float32, float64, int32 };

struct ModelArrayView {
    void* data = nullptr;
    std::size_t elementCount = 0;
    ModelArrayElementType elementType = ModelArrayElementType::float32;
};

struct ConstModelArrayView {
    const void* data = nullptr;
    std::size_t elementCount = 0;
    ModelArrayElementType elementType = ModelArrayElementType::float32;
};

enum class ModelArrayFloatError { unsupportedElementType, arrayTooSmall };
QString description(ModelArrayFloatError error);

inline constexpr std::size_t defaultModelArrayFloatCount = 256;

// Writes the first min(count, values) values to the start of the array and zero-fills up to
// count. Refuses a count larger than the array and element types that are not floats.
std::optional<ModelArrayFloatError> copyFloats(const std::vector<float>& values, ModelArrayView into,
                                               std::optional<long long> count = std::nullopt);

// Reads min(count, elementCount) values (every element without a count; none for a count
// below 1), widening half and narrowing double precision. Refuses non-float element types.
std::optional<std::vector<float>> floats(ConstModelArrayView from,
                                         std::optional<long long> count = std::nullopt);

float halfToFloat(uint16_t half);
uint16_t floatToHalf(float value);

} // namespace vz
