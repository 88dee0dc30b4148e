/*
 * Turns a chunk record into JSON and back, hashes it and formats its stage timings, with the field
 * list in forEachField() driving the first three. The list hands a generic lambda one key and
 * member pointer per field, and overload resolution on the field's type picks the encodeValue(),
 * decodeValue() or hashValue() to run. A new field type therefore needs an overload in each of
 * those three groups. The first failing field decides the error message, and no half-built JSON or
 * record is returned.
 */
#include "engine-contracts/BackendChunkDiagnostics.h"

#include <QHashFunctions>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

namespace {

using StageSeconds = BackendChunkDiagnostics::StageSeconds;

// Encoding one present value; false when JSON cannot hold it.
bool encodeValue(nlohmann::json& out, const QString& v)
{
    out = v.toStdString();
    return true;
}
bool encodeValue(nlohmann::json& out, qint64 v)
{
    out = std::int64_t(v);
    return true;
}
bool encodeValue(nlohmann::json& out, double v)
{
    out = v;
    // nlohmann would dump NaN or infinity as null, which fromJson() reads as absent, so returning
    // false turns a silent loss into an error.
    return std::isfinite(v);
}
bool encodeValue(nlohmann::json& out, bool v)
{
    out = v;
    return true;
}
bool encodeValue(nlohmann::json& out, const ChatterboxNativeChunkMemoryTrace& v)
{
    out = vz::toJson(v);
    return true;
}
bool encodeValue(nlohmann::json& out, const StageSeconds& v)
{
    out = nlohmann::json::object();
    for (const auto& [name, seconds] : v) {
        // One bad stage rejects the whole map. Stages copied before it stay in out, which toJson()
        // drops on false.
        if (!std::isfinite(seconds))
            return false;
        out[name.toStdString()] = seconds;
    }
    return true;
}

// Decoding one present, non-null value; an error text when it has the wrong type.
std::optional<QString> decodeValue(const nlohmann::json& in, QString& v)
{
    if (!in.is_string())
        return QStringLiteral("is not a string");
    v = QString::fromStdString(in.get<std::string>());
    return std::nullopt;
}
std::optional<QString> decodeValue(const nlohmann::json& in, qint64& v)
{
    // Takes 3.0 as 3 but refuses 3.5, and also 9223372036854775808, which is one above the largest
    // qint64.
    auto parsed = detail::jsonInt64(in);
    if (!parsed)
        return QStringLiteral("is not a 64-bit integer");
    v = *parsed;
    return std::nullopt;
}
std::optional<QString> decodeValue(const nlohmann::json& in, double& v)
{
    // Integers pass this test too, so a rate written as 24000 decodes as 24000.0.
    if (!in.is_number())
        return QStringLiteral("is not a number");
    v = in.get<double>();
    return std::nullopt;
}
std::optional<QString> decodeValue(const nlohmann::json& in, bool& v)
{
    if (!in.is_boolean())
        return QStringLiteral("is not a boolean");
    v = in.get<bool>();
    return std::nullopt;
}
std::optional<QString> decodeValue(const nlohmann::json& in, ChatterboxNativeChunkMemoryTrace& v)
{
    auto trace = chatterboxMemoryTraceFromJson(in);
    if (!trace)
        return trace.error();
    v = *trace;
    return std::nullopt;
}
std::optional<QString> decodeValue(const nlohmann::json& in, StageSeconds& v)
{
    if (!in.is_object())
        return QStringLiteral("is not an object");
    for (const auto& [name, seconds] : in.items()) {
        // A null stage is an error, unlike a null field: {"load": null} fails the record because
        // null is not a number.
        if (!seconds.is_number())
            return QStringLiteral("holds \"%1\", which is not a number").arg(QString::fromStdString(name));
        v[QString::fromStdString(name)] = seconds.get<double>();
    }
    return std::nullopt;
}

size_t hashValue(const QString& v, size_t seed)
{
    return ::qHash(v, seed);
}
size_t hashValue(qint64 v, size_t seed)
{
    // A built-in type brings no namespace for argument-dependent lookup, and the qHash overloads
    // in vz hide the global ones, so the leading :: is needed to reach Qt's.
    return ::qHash(v, seed);
}
size_t hashValue(double v, size_t seed)
{
    return ::qHash(v, seed);
}
size_t hashValue(bool v, size_t seed)
{
    return ::qHash(v, seed);
}
size_t hashValue(const ChatterboxNativeChunkMemoryTrace& v, size_t seed)
{
    return qHash(v, seed);
}
size_t hashValue(const StageSeconds& v, size_t seed)
{
    // The map is ordered by name, so equal maps hash alike whatever their insertion order.
    for (const auto& [name, seconds] : v)
        seed = qHashMulti(seed, name, seconds);
    // An empty map gives the seed back unchanged; the presence flag that qHash() mixes in first
    // still sets it apart from an absent map.
    return seed;
}

QString formattedSeconds(double seconds)
{
    char buffer[64];
    // Fixed notation with three decimals, whatever the locale: 0.5 gives "0.500".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
    // A very large value does not fit the buffer: 1e100 needs 101 digits plus ".000", 105
    // characters against 64. QString then does the formatting without that limit.
    if (result.ec != std::errc())
        return QString::number(seconds, 'f', 3);
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

BackendChunkDiagnostics BackendChunkDiagnostics::updatingSessionMLXPeak(
    std::optional<double> peakMB, std::optional<qint64> chunkIndex, std::optional<QString> stage,
    std::optional<double> cacheHitPeakMB, std::optional<qint64> cacheHitPeakChunkIndex,
    std::optional<double> cacheMissPeakMB, std::optional<qint64> cacheMissPeakChunkIndex,
    std::optional<qint64> firstPreparedReferenceReuseChunkIndex,
    std::optional<qint64> preparedReferenceReuseHitCount) const
{
    BackendChunkDiagnostics copy = *this;
    // The arguments replace the old values without any comparison, so the caller must pass the
    // running maxima, not just this chunk's readings.
    copy.sessionMaxMLXPeakMB = peakMB;
    copy.sessionMaxMLXPeakChunkIndex = chunkIndex;
    copy.sessionPeakStage = std::move(stage);
    copy.sessionMaxCacheHitMLXPeakMB = cacheHitPeakMB;
    copy.sessionMaxCacheHitMLXPeakChunkIndex = cacheHitPeakChunkIndex;
    copy.sessionMaxCacheMissMLXPeakMB = cacheMissPeakMB;
    copy.sessionMaxCacheMissMLXPeakChunkIndex = cacheMissPeakChunkIndex;
    copy.sessionFirstPreparedReferenceReuseChunkIndex = firstPreparedReferenceReuseChunkIndex;
    copy.sessionPreparedReferenceReuseHitCount = preparedReferenceReuseHitCount;
    return copy;
}

QString BackendChunkDiagnostics::sortedStageTimingSummary() const
{
    if (!stageSeconds || stageSeconds->empty())
        return QStringLiteral("none");
    QStringList parts;
    // Nothing is sorted here; the order by name comes from walking the std::map.
    for (const auto& [name, seconds] : *stageSeconds)
        parts << name + QLatin1Char('=') + formattedSeconds(seconds) + QLatin1Char('s');
    return parts.join(QLatin1Char(','));
}

Result<nlohmann::json, QString> BackendChunkDiagnostics::toJson() const
{
    nlohmann::json json = nlohmann::json::object();
    std::optional<QString> failure;
    forEachField([&](const char* key, auto member) {
        const auto& field = this->*member;
        // forEachField() cannot be stopped early, so after a failure the remaining visits fall
        // through here and the first message survives.
        if (failure || !field)
            return;
        nlohmann::json value;
        if (!encodeValue(value, *field))
            failure =
                QStringLiteral("\"%1\" holds a number that JSON cannot represent").arg(QLatin1String(key));
        else
            json[key] = std::move(value);
    });
    if (failure)
        return fail(*failure);
    return json;
}

Result<QByteArray, QString> BackendChunkDiagnostics::encodedJSON() const
{
    auto json = toJson();
    if (!json)
        return fail(json.error());
    // dump() without an indent gives compact text on one line.
    return QByteArray::fromStdString(json->dump());
}

Result<BackendChunkDiagnostics, QString> BackendChunkDiagnostics::fromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        return fail(QStringLiteral("The chunk diagnostics are not a JSON object."));
    BackendChunkDiagnostics record;
    std::optional<QString> failure;
    forEachField([&](const char* key, auto member) {
        if (failure)
            return;
        const auto it = json.find(key);
        if (it == json.end() || it->is_null())
            return;
        // Decoding goes into a fresh value of the type inside the optional, so the field stays
        // absent unless the decode succeeds.
        typename std::remove_reference_t<decltype(record.*member)>::value_type value{};
        if (auto error = decodeValue(*it, value))
            failure = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), *error);
        else
            record.*member = std::move(value);
    });
    if (failure)
        return fail(*failure);
    return record;
}

Result<BackendChunkDiagnostics, QString> BackendChunkDiagnostics::decodeJSON(const QByteArray& bytes)
{
    // The last argument turns exceptions off, so malformed or empty input comes back as a
    // discarded value. The text "null" does parse, and fromJson() then refuses it as not an
    // object.
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded())
        return fail(QStringLiteral("The chunk diagnostics are not valid JSON."));
    return fromJson(json);
}

size_t qHash(const BackendChunkDiagnostics& diagnostics, size_t seed)
{
    BackendChunkDiagnostics::forEachField([&](const char*, auto member) {
        const auto& field = diagnostics.*member;
        // Mixing in presence first keeps an absent field apart from a present zero, false or empty
        // value.
        seed = ::qHash(field.has_value(), seed);
        if (field)
            seed = hashValue(*field, seed);
    });
    return seed;
}

} // namespace vz
