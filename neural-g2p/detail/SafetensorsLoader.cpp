/*
 * Turns a safetensors file into named float vectors in two stages. open reads the whole file and
 * passes its bytes to fromBytes, which parses the header, indexes the usable tensor entries and
 * keeps the buffer; floats later looks a name up in that index, checks its byte range and copies
 * the values out. An entry of the wrong form does not fail the load: it is left out of the index
 * and shows up as a missing tensor when asked for. A bad byte range is likewise reported only
 * then.
 */
#include "neural-g2p/detail/SafetensorsLoader.h"

#include <QFile>
#include <bit>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace vz {

namespace {

// The unsigned case must come first: nlohmann::json also answers true to is_number_integer for
// unsigned values, and get<int64_t> would turn one above the int64_t maximum into a negative
// number. Floating-point numbers such as 4.0 are refused.
std::optional<int64_t> asInt64(const nlohmann::json& v)
{
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return int64_t(u);
    }
    if (v.is_number_integer())
        return v.get<int64_t>();
    return std::nullopt;
}

std::optional<std::vector<int64_t>> asIntArray(const nlohmann::json& v)
{
    if (!v.is_array())
        return std::nullopt;
    std::vector<int64_t> out;
    out.reserve(v.size());
    for (const auto& e : v) {
        auto i = asInt64(e);
        if (!i)
            return std::nullopt;
        out.push_back(*i);
    }
    return out;
}

std::optional<SafetensorsLoader::TensorInfo> tensorEntry(const nlohmann::json& value)
{
    if (!value.is_object() || value.empty())
        return std::nullopt;
    auto shapeIt = value.find("shape");
    if (shapeIt == value.end())
        return std::nullopt;
    auto shape = asIntArray(*shapeIt);
    if (!shape)
        return std::nullopt;
    auto dtypeIt = value.find("dtype");
    if (dtypeIt == value.end() || !dtypeIt->is_string() || dtypeIt->get<std::string>() != "F32")
        return std::nullopt;
    auto offsetsIt = value.find("data_offsets");
    if (offsetsIt == value.end())
        return std::nullopt;
    auto offsets = asIntArray(*offsetsIt);
    if (!offsets || offsets->size() != 2)
        return std::nullopt;
    // A reversed pair such as [8, 4] is let through with length -4, and an overflowing one with
    // -1; floats refuses both as negative lengths.
    SafetensorsLoader::TensorInfo info;
    info.shape = std::move(*shape);
    info.dataOffset = (*offsets)[0];
    // Offsets are arbitrary 64-bit values from the file: the difference must not overflow.
    if (__builtin_sub_overflow((*offsets)[1], (*offsets)[0], &info.dataLength))
        info.dataLength = -1;
    return info;
}

} // namespace

Result<SafetensorsLoader, DrovineError> SafetensorsLoader::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(DrovineError{DrovineError::Kind::fileUnreadable, file.errorString()});
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading fails partway, so only the error state tells a
    // short read from a complete one.
    if (file.error() != QFileDevice::NoError)
        return fail(DrovineError{DrovineError::Kind::fileUnreadable, file.errorString()});
    return fromBytes(std::move(bytes));
}

Result<SafetensorsLoader, DrovineError> SafetensorsLoader::fromBytes(QByteArray bytes)
{
    const uint64_t size = uint64_t(bytes.size());
    if (size < 8)
        return fail(DrovineError::invalidSafetensors(QStringLiteral("File too small")));
    uint64_t headerLength = 0;
    // Little-endian, so the highest byte is taken first: bytes 0x10 0x01 and six zeros give
    // 0x0110, or 272. Without the uint8_t cast a char of 0x80 or more could be sign-extended over
    // the upper bits.
    for (int i = 7; i >= 0; --i)
        headerLength = (headerLength << 8) | uint8_t(bytes[i]);
    // size - 8 cannot underflow after the check above, while 8 + headerLength could wrap for a
    // huge length.
    if (headerLength > size - 8)
        return fail(DrovineError::invalidSafetensors(QStringLiteral("Header exceeds file size")));

    const char* header = bytes.constData() + 8;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(header, header + headerLength);
    } catch (const nlohmann::json::exception& e) {
        return fail(DrovineError{DrovineError::Kind::headerNotJson, QString::fromUtf8(e.what())});
    }
    if (!root.is_object())
        return fail(DrovineError::invalidSafetensors(QStringLiteral("Invalid header JSON")));

    SafetensorsLoader loader;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "__metadata__")
            continue;
        if (auto info = tensorEntry(it.value()))
            loader.m_tensors.insert(QString::fromStdString(it.key()), std::move(*info));
    }
    loader.m_dataStart = int64_t(8 + headerLength);
    loader.m_data = std::move(bytes);
    return loader;
}

Result<std::vector<float>, DrovineError> SafetensorsLoader::floats(const QString& name) const
{
    auto it = m_tensors.constFind(name);
    if (it == m_tensors.constEnd())
        return fail(DrovineError::missingTensor(name));
    const TensorInfo& info = *it;
    int64_t begin = 0;
    int64_t end = 0;
    // A hostile header may point anywhere: the range is checked before a byte is read.
    if (info.dataOffset < 0 || info.dataLength < 0 ||
        __builtin_add_overflow(m_dataStart, info.dataOffset, &begin) ||
        __builtin_add_overflow(begin, info.dataLength, &end) || end > int64_t(m_data.size()))
        return fail(DrovineError::invalidSafetensors(QStringLiteral("Tensor data out of range: ") + name));
    const int64_t count = info.dataLength / 4;
    std::vector<float> values(static_cast<size_t>(count));
    if (count == 0)
        return values;
    static_assert(std::endian::native == std::endian::little, "tensor data is little-endian");
    // Copied bytewise because a tensor may start at any offset in the buffer, aligned for a float
    // or not.
    std::memcpy(values.data(), m_data.constData() + begin, size_t(count) * 4);
    return values;
}

} // namespace vz
