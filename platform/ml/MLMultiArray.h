#pragma once
// A model's n-dimensional array: shape, element type and shared element storage. Copies share the
// storage, so an output handed on as another model's input is never copied.

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vz::ml {

enum class ElementType { int32, float32, float16 };

QString elementTypeName(ElementType type);
std::optional<ElementType> elementTypeFromName(const QString& name);
int elementSize(ElementType type);

class MLMultiArray {
public:
    MLMultiArray() = default;
    // Zero-filled; a negative dimension counts as 0.
    MLMultiArray(std::vector<qint64> shape, ElementType type);

    static MLMultiArray fromInt32(std::vector<qint64> shape, const std::vector<std::int32_t>& values);
    static MLMultiArray fromFloat32(std::vector<qint64> shape, const std::vector<float>& values);

    const std::vector<qint64>& shape() const { return m_shape; }
    ElementType elementType() const { return m_type; }
    qint64 count() const { return m_count; }
    bool isValid() const { return m_storage != nullptr; }

    // Element storage in row-major order, as the element type lays it out.
    void* data() { return m_storage ? m_storage->data() : nullptr; }
    const void* data() const { return m_storage ? m_storage->data() : nullptr; }
    std::int32_t* int32Data()
    {
        return m_type == ElementType::int32 ? static_cast<std::int32_t*>(data()) : nullptr;
    }
    const std::int32_t* int32Data() const
    {
        return m_type == ElementType::int32 ? static_cast<const std::int32_t*>(data()) : nullptr;
    }
    float* float32Data() { return m_type == ElementType::float32 ? static_cast<float*>(data()) : nullptr; }
    const float* float32Data() const
    {
        return m_type == ElementType::float32 ? static_cast<const float*>(data()) : nullptr;
    }
    std::uint16_t* float16Data()
    {
        return m_type == ElementType::float16 ? static_cast<std::uint16_t*>(data()) : nullptr;
    }
    const std::uint16_t* float16Data() const
    {
        return m_type == ElementType::float16 ? static_cast<const std::uint16_t*>(data()) : nullptr;
    }

    // Element i as a double, whatever the element type; 0 outside the array.
    double value(qint64 index) const;

    // True when both arrays use the same element storage.
    bool sharesStorageWith(const MLMultiArray& other) const
    {
        return m_storage && m_storage == other.m_storage;
    }

private:
    std::vector<qint64> m_shape;
    ElementType m_type = ElementType::float32;
    qint64 m_count = 0;
    std::shared_ptr<std::vector<unsigned char>> m_storage;
};

using FeatureMap = std::map<QString, MLMultiArray>;

float halfToFloat(std::uint16_t half);
std::uint16_t floatToHalf(float value);

} // namespace vz::ml
