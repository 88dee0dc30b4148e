#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"

#include "platform/core/Identifiers.h"
#include "shared-identity/ProductIdentity.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

using Trace = ReadNowPlaybackDiagnosticTrace;
using json = nlohmann::json;

QString terminalOutcomeString(Trace::TerminalOutcome outcome)
{
    switch (outcome) {
    case Trace::TerminalOutcome::completed:
        return QStringLiteral("completed");
    case Trace::TerminalOutcome::stopped:
        return QStringLiteral("stopped");
    case Trace::TerminalOutcome::interrupted:
        return QStringLiteral("interrupted");
    case Trace::TerminalOutcome::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("failed");
}

std::optional<Trace::TerminalOutcome> terminalOutcomeFromString(const QString& text)
{
    for (auto o : {Trace::TerminalOutcome::completed, Trace::TerminalOutcome::stopped,
                   Trace::TerminalOutcome::interrupted, Trace::TerminalOutcome::failed})
        if (terminalOutcomeString(o) == text)
            return o;
    return std::nullopt;
}

QString memoryPressureString(SystemMemoryPressure level)
{
    switch (level) {
    case SystemMemoryPressure::normal:
        return QStringLiteral("normal");
    case SystemMemoryPressure::warning:
        return QStringLiteral("warning");
    case SystemMemoryPressure::critical:
        return QStringLiteral("critical");
    case SystemMemoryPressure::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString traceDecimal(double value)
{
    return QString::asprintf("%.3f", value); // asprintf ignores the locale: "." always
}

const QList<QString>& traceStageKeys()
{
    static const QList<QString> keys{QStringLiteral("runtime_preparation"),   QStringLiteral("model_load"),
                                     QStringLiteral("reference_preparation"), QStringLiteral("generation"),
                                     QStringLiteral("audio_materialization"), QStringLiteral("wav_write"),
                                     QStringLiteral("output_validation")};
    return keys;
}

QList<Trace::BackendStage> traceStageDurations(const std::optional<BackendChunkDiagnostics>& diagnostics)
{
    QList<Trace::BackendStage> rows;
    if (!diagnostics)
        return rows;
    std::map<QString, double> stages = diagnostics->stageSeconds.value_or(std::map<QString, double>{});
    if (diagnostics->modelLoadSeconds)
        stages[QStringLiteral("model_load")] = *diagnostics->modelLoadSeconds;
    if (diagnostics->referencePreparationSeconds)
        stages[QStringLiteral("reference_preparation")] = *diagnostics->referencePreparationSeconds;
    for (const QString& key : traceStageKeys()) {
        const auto it = stages.find(key);
        // One NaN from an engine must not make the whole trace unwritable.
        if (it != stages.end() && std::isfinite(it->second))
            rows.push_back({key, it->second});
    }
    return rows;
}

Trace::MachineContext Trace::MachineContext::capture(const QString& reason, double elapsedSeconds,
                                                     SystemMemoryPressure memoryPressure,
                                                     const MachineInformation& machine)
{
    const auto orUnknown = [](const QString& s) { return s.isNull() ? QStringLiteral("unknown") : s; };
    MachineContext c;
    c.id = newUuid();
    c.reason = reason;
    c.elapsedSeconds = elapsedSeconds;
    c.appName = QString(ProductIdentity::displayName);
    c.appVersion = orUnknown(machine.appVersion);
    c.appBuild = orUnknown(machine.appBuild);
    c.macOSVersion = orUnknown(machine.operatingSystemVersion);
    c.hardwareModel = orUnknown(machine.hardwareModel);
    c.physicalMemoryBytes = machine.physicalMemoryBytes;
    c.activeProcessorCount = machine.activeProcessorCount;
    c.processorCount = machine.processorCount;
    c.lowPowerModeEnabled = machine.lowPowerModeEnabled;
    static const QStringList thermalStates{QStringLiteral("nominal"), QStringLiteral("fair"),
                                           QStringLiteral("serious"), QStringLiteral("critical")};
    c.thermalState =
        thermalStates.contains(machine.thermalState) ? machine.thermalState : QStringLiteral("unknown");
    c.memoryPressure = memoryPressureString(memoryPressure);
    return c;
}

// ---- writing

namespace {

struct Writer {
    QString failure;

    json real(double v, const char* key)
    {
        if (!std::isfinite(v) && failure.isEmpty())
            failure = QStringLiteral("The trace holds a value that is not a finite number (%1).")
                          .arg(QLatin1StringView(key));
        return std::isfinite(v) ? json(v) : json(0.0);
    }
    static json text(const QString& s) { return s.toStdString(); }
    static json uuid(const QUuid& u) { return uuidString(u).toStdString(); }

    void optionalReal(json& o, const char* key, const std::optional<double>& v)
    {
        if (v)
            o[key] = real(*v, key);
    }

    json milestone(const Trace::Milestone& m)
    {
        json o = json::object();
        o["id"] = uuid(m.id);
        o["key"] = text(m.key);
        o["elapsedSeconds"] = real(m.elapsedSeconds, "elapsedSeconds");
        if (m.detail)
            o["detail"] = text(*m.detail);
        return o;
    }

    json chunk(const Trace::Chunk& c)
    {
        json o = json::object();
        o["index"] = c.index;
        if (c.workerIndex)
            o["workerIndex"] = *c.workerIndex;
        optionalReal(o, "submittedSeconds", c.submittedSeconds);
        optionalReal(o, "readySeconds", c.readySeconds);
        optionalReal(o, "scheduledSeconds", c.scheduledSeconds);
        optionalReal(o, "synthesisSeconds", c.synthesisSeconds);
        optionalReal(o, "audioSeconds", c.audioSeconds);
        json stages = json::array();
        for (const auto& s : c.backendStages)
            stages.push_back(json{{"key", text(s.key)}, {"seconds", real(s.seconds, "seconds")}});
        o["backendStages"] = std::move(stages);
        return o;
    }

    json machine(const Trace::MachineContext& m)
    {
        return json{{"id", uuid(m.id)},
                    {"reason", text(m.reason)},
                    {"elapsedSeconds", real(m.elapsedSeconds, "elapsedSeconds")},
                    {"appName", text(m.appName)},
                    {"appVersion", text(m.appVersion)},
                    {"appBuild", text(m.appBuild)},
                    {"macOSVersion", text(m.macOSVersion)},
                    {"hardwareModel", text(m.hardwareModel)},
                    {"physicalMemoryBytes", std::uint64_t(m.physicalMemoryBytes)},
                    {"activeProcessorCount", m.activeProcessorCount},
                    {"processorCount", m.processorCount},
                    {"lowPowerModeEnabled", m.lowPowerModeEnabled},
                    {"thermalState", text(m.thermalState)},
                    {"memoryPressure", text(m.memoryPressure)}};
    }

    json summary(const Trace::Summary& s)
    {
        json o = json::object();
        o["totalChunkCount"] = s.totalChunkCount;
        o["preparedChunkCount"] = s.preparedChunkCount;
        o["scheduledChunkCount"] = s.scheduledChunkCount;
        optionalReal(o, "firstSoundSeconds", s.firstSoundSeconds);
        optionalReal(o, "startupSeconds", s.startupSeconds);
        o["totalSynthesisSeconds"] = real(s.totalSynthesisSeconds, "totalSynthesisSeconds");
        o["totalAudioSeconds"] = real(s.totalAudioSeconds, "totalAudioSeconds");
        optionalReal(o, "worstRealTimeFactor", s.worstRealTimeFactor);
        optionalReal(o, "minimumPostAppendBufferMarginSeconds", s.minimumPostAppendBufferMarginSeconds);
        o["starvationCount"] = s.starvationCount;
        o["starvationSeconds"] = real(s.starvationSeconds, "starvationSeconds");
        return o;
    }
};

// ---- reading

struct ReadError {
    QString message;
};

[[noreturn]] void failRead(const QString& message)
{
    throw ReadError{message};
}

const json& required(const json& o, const char* key)
{
    const auto it = o.find(key);
    if (it == o.end())
        failRead(QStringLiteral("The trace is missing \"%1\".").arg(QLatin1StringView(key)));
    return *it;
}

const json* optional(const json& o, const char* key)
{
    const auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char* key)
{
    failRead(
        QStringLiteral("The trace holds a value of the wrong type for \"%1\".").arg(QLatin1StringView(key)));
}

const json& object(const json& v, const char* key)
{
    if (!v.is_object())
        wrongType(key);
    return v;
}

QString readText(const json& v, const char* key)
{
    if (!v.is_string())
        wrongType(key);
    return QString::fromStdString(v.get<std::string>());
}

qint64 readInteger(const json& v, const char* key)
{
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        wrongType(key);
    return v.get<std::int64_t>();
}

double readReal(const json& v, const char* key)
{
    if (!v.is_number())
        wrongType(key);
    return v.get<double>();
}

bool readBool(const json& v, const char* key)
{
    if (!v.is_boolean())
        wrongType(key);
    return v.get<bool>();
}

QUuid readUuid(const json& v, const char* key)
{
    const QUuid u = parseUuid(readText(v, key));
    if (u.isNull())
        wrongType(key);
    return u;
}

const json& array(const json& v, const char* key)
{
    if (!v.is_array())
        wrongType(key);
    return v;
}

std::optional<double> optionalReal(const json& o, const char* key)
{
    if (const json* v = optional(o, key))
        return readReal(*v, key);
    return std::nullopt;
}

Trace::Milestone readMilestone(const json& v)
{
    object(v, "milestones");
    Trace::Milestone m;
    m.id = readUuid(required(v, "id"), "id");
    m.key = readText(required(v, "key"), "key");
    m.elapsedSeconds = readReal(required(v, "elapsedSeconds"), "elapsedSeconds");
    if (const json* d = optional(v, "detail"))
        m.detail = readText(*d, "detail");
    return m;
}

Trace::Chunk readChunk(const json& v)
{
    object(v, "chunks");
    Trace::Chunk c;
    c.index = readInteger(required(v, "index"), "index");
    if (const json* w = optional(v, "workerIndex"))
        c.workerIndex = readInteger(*w, "workerIndex");
    c.submittedSeconds = optionalReal(v, "submittedSeconds");
    c.readySeconds = optionalReal(v, "readySeconds");
    c.scheduledSeconds = optionalReal(v, "scheduledSeconds");
    c.synthesisSeconds = optionalReal(v, "synthesisSeconds");
    c.audioSeconds = optionalReal(v, "audioSeconds");
    for (const json& s : array(required(v, "backendStages"), "backendStages")) {
        object(s, "backendStages");
        c.backendStages.push_back(
            {readText(required(s, "key"), "key"), readReal(required(s, "seconds"), "seconds")});
    }
    return c;
}

Trace::MachineContext readMachine(const json& v)
{
    object(v, "machineContexts");
    Trace::MachineContext m;
    m.id = readUuid(required(v, "id"), "id");
    m.reason = readText(required(v, "reason"), "reason");
    m.elapsedSeconds = readReal(required(v, "elapsedSeconds"), "elapsedSeconds");
    m.appName = readText(required(v, "appName"), "appName");
    m.appVersion = readText(required(v, "appVersion"), "appVersion");
    m.appBuild = readText(required(v, "appBuild"), "appBuild");
    m.macOSVersion = readText(required(v, "macOSVersion"), "macOSVersion");
    m.hardwareModel = readText(required(v, "hardwareModel"), "hardwareModel");
    const json& memory = required(v, "physicalMemoryBytes");
    if (!memory.is_number_unsigned() && !(memory.is_number_integer() && memory.get<std::int64_t>() >= 0))
        wrongType("physicalMemoryBytes");
    m.physicalMemoryBytes = memory.get<std::uint64_t>();
    m.activeProcessorCount = readInteger(required(v, "activeProcessorCount"), "activeProcessorCount");
    m.processorCount = readInteger(required(v, "processorCount"), "processorCount");
    m.lowPowerModeEnabled = readBool(required(v, "lowPowerModeEnabled"), "lowPowerModeEnabled");
    m.thermalState = readText(required(v, "thermalState"), "thermalState");
    m.memoryPressure = readText(required(v, "memoryPressure"), "memoryPressure");
    return m;
}

Trace::Summary readSummary(const json& v)
{
    object(v, "summary");
    Trace::Summary s;
    s.totalChunkCount = readInteger(required(v, "totalChunkCount"), "totalChunkCount");
    s.preparedChunkCount = readInteger(required(v, "preparedChunkCount"), "preparedChunkCount");
    s.scheduledChunkCount = readInteger(required(v, "scheduledChunkCount"), "scheduledChunkCount");
    s.firstSoundSeconds = optionalReal(v, "firstSoundSeconds");
    s.startupSeconds = optionalReal(v, "startupSeconds");
    s.totalSynthesisSeconds = readReal(required(v, "totalSynthesisSeconds"), "totalSynthesisSeconds");
    s.totalAudioSeconds = readReal(required(v, "totalAudioSeconds"), "totalAudioSeconds");
    s.worstRealTimeFactor = optionalReal(v, "worstRealTimeFactor");
    s.minimumPostAppendBufferMarginSeconds = optionalReal(v, "minimumPostAppendBufferMarginSeconds");
    s.starvationCount = readInteger(required(v, "starvationCount"), "starvationCount");
    s.starvationSeconds = readReal(required(v, "starvationSeconds"), "starvationSeconds");
    return s;
}

} // namespace

Result<json, QString> Trace::toJson() const
{
    Writer w;
    json o = json::object();
    o["id"] = Writer::uuid(id);
    o["backendID"] = Writer::text(backendID);
    o["totalChunkCount"] = totalChunkCount;
    json list = json::array();
    for (const auto& m : milestones)
        list.push_back(w.milestone(m));
    o["milestones"] = std::move(list);
    list = json::array();
    for (const auto& c : chunks)
        list.push_back(w.chunk(c));
    o["chunks"] = std::move(list);
    list = json::array();
    for (const auto& m : machineContexts)
        list.push_back(w.machine(m));
    o["machineContexts"] = std::move(list);
    if (summary)
        o["summary"] = w.summary(*summary);
    list = json::array();
    for (const auto& e : evidence)
        list.push_back(Writer::text(e));
    o["evidence"] = std::move(list);
    if (terminalOutcome)
        o["terminalOutcome"] = Writer::text(terminalOutcomeString(*terminalOutcome));
    if (!w.failure.isEmpty())
        return fail(w.failure);
    return o;
}

Result<QByteArray, QString> Trace::encoded() const
{
    auto j = toJson();
    if (!j)
        return fail(j.error());
    // nlohmann::json keeps object keys sorted; two-space indentation, one member per line.
    return QByteArray::fromStdString(j->dump(2));
}

Result<Trace, QString> Trace::fromJson(const json& j)
{
    try {
        object(j, "trace");
        Trace t;
        t.id = readUuid(required(j, "id"), "id");
        t.backendID = readText(required(j, "backendID"), "backendID");
        t.startedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        if (const json* s = optional(j, "startedAt")) {
            const QDateTime date = QDateTime::fromString(readText(*s, "startedAt"), Qt::ISODateWithMs);
            if (!date.isValid())
                wrongType("startedAt");
            t.startedAt = date.toUTC();
        }
        t.totalChunkCount = readInteger(required(j, "totalChunkCount"), "totalChunkCount");
        for (const json& m : array(required(j, "milestones"), "milestones"))
            t.milestones.push_back(readMilestone(m));
        for (const json& c : array(required(j, "chunks"), "chunks"))
            t.chunks.push_back(readChunk(c));
        for (const json& m : array(required(j, "machineContexts"), "machineContexts"))
            t.machineContexts.push_back(readMachine(m));
        if (const json* s = optional(j, "summary"))
            t.summary = readSummary(*s);
        for (const json& e : array(required(j, "evidence"), "evidence"))
            t.evidence.push_back(readText(e, "evidence"));
        if (const json* o = optional(j, "terminalOutcome")) {
            t.terminalOutcome = terminalOutcomeFromString(readText(*o, "terminalOutcome"));
            if (!t.terminalOutcome)
                failRead(QStringLiteral("The trace has an unknown terminal outcome."));
        }
        return t;
    } catch (const ReadError& e) {
        return fail(e.message);
    }
}

Result<Trace, QString> Trace::decode(const QByteArray& utf8)
{
    const json j = json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (j.is_discarded())
        return fail(QStringLiteral("The trace is not valid JSON."));
    return fromJson(j);
}

} // namespace vz
