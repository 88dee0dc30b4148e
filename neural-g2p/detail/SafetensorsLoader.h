#pragma once
// Reads safetensors weight files: an 8-byte little-endian header length, a JSON header
// describing each tensor, then the raw data. Only 32-bit float tensors are taken.

#include "neural-g2p/detail/DrovineError.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace vz {

class SafetensorsLoader {
public:
    struct TensorInfo {
        std::vector<int64_t> shape; // as the header states it; never checked against the data
        int64_t dataOffset = 0;     // relative to the start of the data section
        int64_t dataLength = 0;     // end minus begin, in bytes
        bool operator==(const TensorInfo&) const = default;
    };

    static Result<SafetensorsLoader, DrovineError> open(const QString& path);
    static Result<SafetensorsLoader, DrovineError> fromBytes(QByteArray bytes);

    // The tensor's values; missingTensor when the header has no usable F32 entry of that name,
    // invalidSafetensors when its byte range does not lie inside the file.
    Result<std::vector<float>, DrovineError> floats(const QString& name) const;

    const QHash<QString, TensorInfo>& tensors() const { return m_tensors; }
    int64_t dataStart() const { return m_dataStart; }

private:
    QHash<QString, TensorInfo> m_tensors;
    QByteArray m_data;
    int64_t m_dataStart = 0;
};

} // namespace vz
