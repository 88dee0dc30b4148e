#include "word-timing/WordTimingAnomalyDiagnostic.h"

#include "platform/core/Identifiers.h"
#include "word-timing/detail/WordTimingJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace vz {

using json = nlohmann::json;

qint64 WordTimingTimingChunkDiagnostic::durationFrameSum() const
{
    qint64 sum = 0;
    for (qint64 d : tokenDurations)
        sum += d;
    return sum;
}

std::optional<qint64> WordTimingTimingChunkDiagnostic::durationFrameMinimum() const
{
    if (tokenDurations.empty())
        return std::nullopt;
    return *std::min_element(tokenDurations.begin(), tokenDurations.end());
}

std::optional<qint64> WordTimingTimingChunkDiagnostic::durationFrameMaximum() const
{
    if (tokenDurations.empty())
        return std::nullopt;
    return *std::max_element(tokenDurations.begin(), tokenDurations.end());
}

QString WordTimingAttemptDiagnostic::reasonText(Reason reason)
{
    switch (reason) {
    case Reason::implausibleCoverage:
        return QStringLiteral("implausibleCoverage");
    case Reason::implausibleDurationCoverage:
        return QStringLiteral("implausibleDurationCoverage");
    case Reason::mapperRejected:
        return QStringLiteral("mapperRejected");
    }
    return {};
}

std::optional<WordTimingAttemptDiagnostic::Reason>
WordTimingAttemptDiagnostic::reasonFromText(const QString& text)
{
    for (auto r :
         {Reason::implausibleCoverage, Reason::implausibleDurationCoverage, Reason::mapperRejected}) {
        if (text == reasonText(r))
            return r;
    }
    return std::nullopt;
}

qint64 WordTimingAttemptDiagnostic::durationFrameSum() const
{
    qint64 sum = 0;
    for (const auto& chunk : timingChunks)
        sum += chunk.durationFrameSum();
    return sum;
}

qint64 WordTimingAttemptDiagnostic::durationFrameCount() const
{
    qint64 count = 0;
    for (const auto& chunk : timingChunks)
        count += qint64(chunk.tokenDurations.size());
    return count;
}

std::optional<qint64> WordTimingAttemptDiagnostic::durationFrameMinimum() const
{
    std::optional<qint64> result;
    for (const auto& chunk : timingChunks) {
        if (auto m = chunk.durationFrameMinimum())
            result = result ? std::min(*result, *m) : *m;
    }
    return result;
}

std::optional<qint64> WordTimingAttemptDiagnostic::durationFrameMaximum() const
{
    std::optional<qint64> result;
    for (const auto& chunk : timingChunks) {
        if (auto m = chunk.durationFrameMaximum())
            result = result ? std::max(*result, *m) : *m;
    }
    return result;
}

// Writing

json toJson(const WordTimingTimingChunkDiagnostic& chunk)
{
    return {
        {"tokenIDs", chunk.tokenIDs},
        {"tokenDurations", chunk.tokenDurations},
        {"outputStartSample", chunk.outputStartSample},
        {"outputEndSample", chunk.outputEndSample},
        {"leadingTrimSamples", chunk.leadingTrimSamples},
        {"trailingTrimSamples", chunk.trailingTrimSamples},
    };
}

json toJson(const WordTimingAttemptDiagnostic& attempt)
{
    json chunks = json::array();
    for (const auto& chunk : attempt.timingChunks)
        chunks.push_back(toJson(chunk));
    json object = {
        {"reason", WordTimingAttemptDiagnostic::reasonText(attempt.reason).toStdString()},
        {"timingChunks", std::move(chunks)},
        {"sampleCount", attempt.sampleCount},
    };
    if (attempt.mapperError)
        object["mapperError"] = attempt.mapperError->toStdString();
    if (attempt.cueCount)
        object["cueCount"] = *attempt.cueCount;
    if (attempt.lastCueEndFrame)
        object["lastCueEndFrame"] = *attempt.lastCueEndFrame;
    return object;
}

Result<json, QString> toJson(const WordTimingAnomalyDiagnostic& anomaly)
{
    if (!std::isfinite(anomaly.speed))
        return fail(QStringLiteral("speed is not a finite number"));
    if (!std::isfinite(anomaly.sampleRate))
        return fail(QStringLiteral("sampleRate is not a finite number"));
    if (!anomaly.detectedAt.isValid())
        return fail(QStringLiteral("detectedAt is not a valid date"));
    json attempts = json::array();
    for (const auto& attempt : anomaly.attempts)
        attempts.push_back(toJson(attempt));
    return json{
        {"id", uuidString(anomaly.id).toStdString()},
        {"detectedAt", secondsSinceReferenceDate(anomaly.detectedAt)},
        {"voiceID", anomaly.voiceID.toStdString()},
        {"speed", double(anomaly.speed)},
        {"sampleRate", anomaly.sampleRate},
        {"sourceUTF16Length", anomaly.sourceUTF16Length},
        {"textFingerprint", anomaly.textFingerprint.toStdString()},
        {"attempts", std::move(attempts)},
        {"recovered", anomaly.recovered},
    };
}

Result<QByteArray, QString> WordTimingAnomalyDiagnostic::encodedJSON() const
{
    auto object = toJson(*this);
    if (!object)
        return fail(object.error());
    return QByteArray::fromStdString(object->dump());
}

// Reading

namespace {

QString missing(const char* key)
{
    return QStringLiteral("missing key \"%1\"").arg(QString::fromUtf8(key));
}

QString wrongTypeText(const char* key)
{
    return QStringLiteral("wrong type for \"%1\"").arg(QString::fromUtf8(key));
}

// Finds a required key; *error is set when it is missing.
const json* required(const json& object, const char* key, QString* error)
{
    auto it = object.find(key);
    if (it == object.end()) {
        *error = missing(key);
        return nullptr;
    }
    return &*it;
}

// An optional key: absent or null gives nothing.
const json* optional(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool readInteger(const json& object, const char* key, qint64* out, QString* error)
{
    const json* value = required(object, key, error);
    if (!value)
        return false;
    if (!int64FromJson(*value, out)) {
        *error = wrongTypeText(key);
        return false;
    }
    return true;
}

bool readOptionalInteger(const json& object, const char* key, std::optional<qint64>* out, QString* error)
{
    const json* value = optional(object, key);
    if (!value)
        return true;
    qint64 v = 0;
    if (!int64FromJson(*value, &v)) {
        *error = wrongTypeText(key);
        return false;
    }
    *out = v;
    return true;
}

bool readIntegerList(const json& object, const char* key, std::vector<qint64>* out, QString* error)
{
    const json* value = required(object, key, error);
    if (!value)
        return false;
    if (!value->is_array()) {
        *error = wrongTypeText(key);
        return false;
    }
    for (const json& item : *value) {
        qint64 v = 0;
        if (!int64FromJson(item, &v)) {
            *error = wrongTypeText(key);
            return false;
        }
        out->push_back(v);
    }
    return true;
}

bool readString(const json& object, const char* key, QString* out, QString* error)
{
    const json* value = required(object, key, error);
    if (!value)
        return false;
    if (!value->is_string()) {
        *error = wrongTypeText(key);
        return false;
    }
    *out = QString::fromStdString(value->get<std::string>());
    return true;
}

bool readDouble(const json& object, const char* key, double* out, QString* error)
{
    const json* value = required(object, key, error);
    if (!value)
        return false;
    if (!value->is_number()) {
        *error = wrongTypeText(key);
        return false;
    }
    *out = value->get<double>();
    return true;
}

} // namespace

Result<WordTimingTimingChunkDiagnostic, QString> timingChunkDiagnosticFromJson(const json& object)
{
    if (!object.is_object())
        return fail(wrongTypeText("timingChunks"));
    WordTimingTimingChunkDiagnostic chunk;
    QString error;
    if (!readIntegerList(object, "tokenIDs", &chunk.tokenIDs, &error) ||
        !readIntegerList(object, "tokenDurations", &chunk.tokenDurations, &error) ||
        !readInteger(object, "outputStartSample", &chunk.outputStartSample, &error) ||
        !readInteger(object, "outputEndSample", &chunk.outputEndSample, &error) ||
        !readInteger(object, "leadingTrimSamples", &chunk.leadingTrimSamples, &error) ||
        !readInteger(object, "trailingTrimSamples", &chunk.trailingTrimSamples, &error))
        return fail(error);
    return chunk;
}

Result<WordTimingAttemptDiagnostic, QString> attemptDiagnosticFromJson(const json& object)
{
    if (!object.is_object())
        return fail(wrongTypeText("attempts"));
    WordTimingAttemptDiagnostic attempt;
    QString error;
    QString reason;
    if (!readString(object, "reason", &reason, &error))
        return fail(error);
    auto parsed = WordTimingAttemptDiagnostic::reasonFromText(reason);
    if (!parsed)
        return fail(QStringLiteral("unknown reason \"%1\"").arg(reason));
    attempt.reason = *parsed;

    if (const json* mapperError = optional(object, "mapperError")) {
        if (!mapperError->is_string())
            return fail(wrongTypeText("mapperError"));
        attempt.mapperError = QString::fromStdString(mapperError->get<std::string>());
    }
    const json* chunks = required(object, "timingChunks", &error);
    if (!chunks)
        return fail(error);
    if (!chunks->is_array())
        return fail(wrongTypeText("timingChunks"));
    for (const json& item : *chunks) {
        auto chunk = timingChunkDiagnosticFromJson(item);
        if (!chunk)
            return fail(chunk.error());
        attempt.timingChunks.push_back(std::move(chunk).value());
    }
    if (!readInteger(object, "sampleCount", &attempt.sampleCount, &error) ||
        !readOptionalInteger(object, "cueCount", &attempt.cueCount, &error) ||
        !readOptionalInteger(object, "lastCueEndFrame", &attempt.lastCueEndFrame, &error))
        return fail(error);
    return attempt;
}

Result<WordTimingAnomalyDiagnostic, QString> anomalyDiagnosticFromJson(const json& object)
{
    if (!object.is_object())
        return fail(QStringLiteral("an anomaly record is an object"));
    WordTimingAnomalyDiagnostic anomaly;
    QString error;
    QString id;
    double detectedAt = 0;
    double speed = 0;
    if (!readString(object, "id", &id, &error) || !readDouble(object, "detectedAt", &detectedAt, &error) ||
        !readString(object, "voiceID", &anomaly.voiceID, &error) ||
        !readDouble(object, "speed", &speed, &error) ||
        !readDouble(object, "sampleRate", &anomaly.sampleRate, &error) ||
        !readInteger(object, "sourceUTF16Length", &anomaly.sourceUTF16Length, &error) ||
        !readString(object, "textFingerprint", &anomaly.textFingerprint, &error))
        return fail(error);
    anomaly.id = parseUuid(id);
    if (anomaly.id.isNull())
        return fail(QStringLiteral("\"id\" is not a UUID"));
    anomaly.detectedAt = dateFromReferenceSeconds(detectedAt);
    anomaly.speed = float(speed);

    const json* attempts = required(object, "attempts", &error);
    if (!attempts)
        return fail(error);
    if (!attempts->is_array())
        return fail(wrongTypeText("attempts"));
    for (const json& item : *attempts) {
        auto attempt = attemptDiagnosticFromJson(item);
        if (!attempt)
            return fail(attempt.error());
        anomaly.attempts.push_back(std::move(attempt).value());
    }
    const json* recovered = required(object, "recovered", &error);
    if (!recovered)
        return fail(error);
    if (!recovered->is_boolean())
        return fail(wrongTypeText("recovered"));
    anomaly.recovered = recovered->get<bool>();
    return anomaly;
}

Result<WordTimingAnomalyDiagnostic, QString> WordTimingAnomalyDiagnostic::decodeJSON(const QByteArray& bytes)
{
    json object = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (object.is_discarded())
        return fail(QStringLiteral("not valid JSON"));
    return anomalyDiagnosticFromJson(object);
}

} // namespace vz
