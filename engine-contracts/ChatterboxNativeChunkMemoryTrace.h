#pragma once
// Memory readings the Chatterbox native engine takes around one chunk. Their JSON keys are the
// field names as they stand (unlike the snake_case record that embeds them).

#include "shared-identity/Result.h"

#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace vz {

struct ChatterboxNativeMemorySnapshot {
    qint64 mlxActiveBytes = 0;
    qint64 mlxCachedBytes = 0;
    std::optional<quint64> processPhysicalFootprintBytes;

    bool operator==(const ChatterboxNativeMemorySnapshot&) const = default;
};

struct ChatterboxNativeChunkMemoryTrace {
    ChatterboxNativeMemorySnapshot beforeGeneration;
    ChatterboxNativeMemorySnapshot afterGeneration;
    ChatterboxNativeMemorySnapshot afterWAVWrite;
    std::optional<ChatterboxNativeMemorySnapshot> afterCleanup;

    bool operator==(const ChatterboxNativeChunkMemoryTrace&) const = default;
};

size_t qHash(const ChatterboxNativeMemorySnapshot& snapshot, size_t seed = 0);
size_t qHash(const ChatterboxNativeChunkMemoryTrace& trace, size_t seed = 0);

nlohmann::json toJson(const ChatterboxNativeMemorySnapshot& snapshot);
nlohmann::json toJson(const ChatterboxNativeChunkMemoryTrace& trace);
// Fail with a message naming the first key that is missing or of the wrong type.
Result<ChatterboxNativeMemorySnapshot, QString> chatterboxMemorySnapshotFromJson(const nlohmann::json& json);
Result<ChatterboxNativeChunkMemoryTrace, QString> chatterboxMemoryTraceFromJson(const nlohmann::json& json);

namespace detail {
// Whole numbers only: a fraction, a non-number or a value outside the type's range gives nothing.
std::optional<qint64> jsonInt64(const nlohmann::json& value);
std::optional<quint64> jsonUInt64(const nlohmann::json& value);
} // namespace detail

} // namespace vz
