/*
 * Converts the memory readings around a chunk to and from JSON and hashes them. The detail helpers
 * hold the integer rules, and the decoder for chunk diagnostics uses jsonInt64() as well. A trace
 * is decoded by running the snapshot decoder on each of its readings and prefixing any error with
 * the reading's key, so a message shows the path to the bad value.
 */
#include "engine-contracts/ChatterboxNativeChunkMemoryTrace.h"

#include <QHashFunctions>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

namespace detail {

std::optional<qint64> jsonInt64(const nlohmann::json& value)
{
    // Must come before the is_number_integer() test, which is also true for unsigned values; a
    // number above the qint64 range would otherwise be converted without a range check.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // A whole number written with a fraction part ("3.0") is still that integer.
        const double v = value.get<double>();
        // The bounds are -2^63, which is allowed, and 2^63, which is not. The largest qint64, 2^63
        // - 1, has no exact double and would round up to 2^63, hence >= against the power itself.
        if (!std::isfinite(v) || v != std::trunc(v) || v < -9223372036854775808.0 ||
            v >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(v);
    }
    return std::nullopt;
}

std::optional<quint64> jsonUInt64(const nlohmann::json& value)
{
    // The parser stores non-negative integers as unsigned, so ordinary counts are settled here.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer())
        return std::nullopt; // negative
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The same rounding applies at 2^64, so that value is excluded; 5.0 passes as 5, while 5.5
        // and -1.0 give nothing.
        if (!std::isfinite(v) || v != std::trunc(v) || v < 0 || v >= 18446744073709551616.0)
            return std::nullopt;
        return quint64(v);
    }
    return std::nullopt;
}

} // namespace detail

size_t qHash(const ChatterboxNativeMemorySnapshot& snapshot, size_t seed)
{
    // The presence flag goes in even when there is no footprint, so that an absent footprint and a
    // present 0 feed the hash differently.
    seed = qHashMulti(seed, snapshot.mlxActiveBytes, snapshot.mlxCachedBytes,
                      snapshot.processPhysicalFootprintBytes.has_value());
    if (snapshot.processPhysicalFootprintBytes)
        seed = qHashMulti(seed, *snapshot.processPhysicalFootprintBytes);
    return seed;
}

size_t qHash(const ChatterboxNativeChunkMemoryTrace& trace, size_t seed)
{
    seed = qHashMulti(seed, trace.beforeGeneration, trace.afterGeneration, trace.afterWAVWrite,
                      trace.afterCleanup.has_value());
    if (trace.afterCleanup)
        seed = qHash(*trace.afterCleanup, seed);
    return seed;
}

nlohmann::json toJson(const ChatterboxNativeMemorySnapshot& snapshot)
{
    // A list made up of pairs that start with a string becomes a JSON object, not an array. The
    // footprint is added afterwards because an absent one leaves no key.
    nlohmann::json json = {{"mlxActiveBytes", snapshot.mlxActiveBytes},
                           {"mlxCachedBytes", snapshot.mlxCachedBytes}};
    if (snapshot.processPhysicalFootprintBytes)
        json["processPhysicalFootprintBytes"] = *snapshot.processPhysicalFootprintBytes;
    return json;
}

nlohmann::json toJson(const ChatterboxNativeChunkMemoryTrace& trace)
{
    nlohmann::json json = {{"beforeGeneration", toJson(trace.beforeGeneration)},
                           {"afterGeneration", toJson(trace.afterGeneration)},
                           {"afterWAVWrite", toJson(trace.afterWAVWrite)}};
    if (trace.afterCleanup)
        json["afterCleanup"] = toJson(*trace.afterCleanup);
    return json;
}

namespace {

QString keyError(const char* key, const char* what)
{
    return QStringLiteral("\"%1\" %2").arg(QLatin1String(key), QLatin1String(what));
}

Result<qint64, QString> requiredInt64(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    // A null counts as missing for a required key, whereas for the optional keys below it simply
    // means absent.
    if (it == object.end() || it->is_null())
        return fail(keyError(key, "is missing"));
    if (auto v = detail::jsonInt64(*it))
        return *v;
    return fail(keyError(key, "is not a 64-bit integer"));
}

} // namespace

Result<ChatterboxNativeMemorySnapshot, QString> chatterboxMemorySnapshotFromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        return fail(QStringLiteral("a memory snapshot is not an object"));
    ChatterboxNativeMemorySnapshot snapshot;
    auto active = requiredInt64(json, "mlxActiveBytes");
    if (!active)
        return fail(active.error());
    auto cached = requiredInt64(json, "mlxCachedBytes");
    if (!cached)
        return fail(cached.error());
    snapshot.mlxActiveBytes = *active;
    snapshot.mlxCachedBytes = *cached;
    const auto footprint = json.find("processPhysicalFootprintBytes");
    if (footprint != json.end() && !footprint->is_null()) {
        // Read as unsigned, so values above the qint64 maximum are accepted here but not for the
        // two MLX counts.
        auto v = detail::jsonUInt64(*footprint);
        if (!v)
            return fail(keyError("processPhysicalFootprintBytes", "is not an unsigned 64-bit integer"));
        snapshot.processPhysicalFootprintBytes = *v;
    }
    return snapshot;
}

Result<ChatterboxNativeChunkMemoryTrace, QString> chatterboxMemoryTraceFromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        return fail(QStringLiteral("a memory trace is not an object"));
    ChatterboxNativeChunkMemoryTrace trace;
    // The targets point into the local trace, so the table is only good until the function
    // returns. Its order decides which missing reading is reported first.
    const std::pair<const char*, ChatterboxNativeMemorySnapshot*> required[] = {
        {"beforeGeneration", &trace.beforeGeneration},
        {"afterGeneration", &trace.afterGeneration},
        {"afterWAVWrite", &trace.afterWAVWrite},
    };
    for (const auto& [key, target] : required) {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null())
            return fail(keyError(key, "is missing"));
        auto snapshot = chatterboxMemorySnapshotFromJson(*it);
        // Nests the inner message, for example "afterGeneration": "mlxCachedBytes" is missing.
        if (!snapshot)
            return fail(QStringLiteral("\"%1\": %2").arg(QLatin1String(key), snapshot.error()));
        *target = *snapshot;
    }
    const auto cleanup = json.find("afterCleanup");
    if (cleanup != json.end() && !cleanup->is_null()) {
        // Optional means it may be left out, not that it may be malformed: a present but bad
        // reading still fails the trace.
        auto snapshot = chatterboxMemorySnapshotFromJson(*cleanup);
        if (!snapshot)
            return fail(QStringLiteral("\"afterCleanup\": %1").arg(snapshot.error()));
        trace.afterCleanup = *snapshot;
    }
    return trace;
}

} // namespace vz
