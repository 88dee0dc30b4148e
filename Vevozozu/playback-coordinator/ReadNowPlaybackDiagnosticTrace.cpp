/*
 * Turns playback traces into JSON and back, and builds the machine snapshots and engine stage rows
 * that a trace holds. Each record type has one fields() template pairing its keys with its
 * members; Writer::record and readRecord both walk it, so the two directions share the same names.
 * Writing notes the first non-finite real and fails once the object is built, while reading throws
 * ReadError from any depth and fromJson turns it into a failed Result. The steps for bytes,
 * encoded and decode, wrap toJson and fromJson. The top-level members are listed by hand in both
 * of those, so a change there has to be made twice.
 */
#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"

#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"
#include "shared-identity/ProductIdentity.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

using Trace = ReadNowPlaybackDiagnosticTrace;
using json = nlohmann::json;

// These words are what a stored trace holds, and terminalOutcomeFromString matches against them.
// Renaming one makes traces already stored with the old word fail to read.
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
    // Reached only by a value outside the enumerators, which counts as a failure.
    return QStringLiteral("failed");
}

// Tries each outcome through terminalOutcomeString, so the words are spelled in one place. The
// match is exact: "stopped" is found, "Stopped" gives nullopt. A new enumerator must join this
// list too, or it could be written but not read.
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
    // Shares the return below with values outside the enumerators.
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
    // A copy, because the dedicated figures below overwrite entries in it.
    std::map<QString, double> stages = diagnostics->stageSeconds.value_or(std::map<QString, double>{});
    if (diagnostics->modelLoadSeconds)
        stages[QStringLiteral("model_load")] = *diagnostics->modelLoadSeconds;
    if (diagnostics->referencePreparationSeconds)
        stages[QStringLiteral("reference_preparation")] = *diagnostics->referencePreparationSeconds;
    // Walks the fixed key list, not the map, whose order is alphabetical. With a map of generation
    // 2.0 and model_load 0.5 and a modelLoadSeconds of 0.4, the rows are model_load 0.4, then
    // generation 2.0.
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
    // Only a null string becomes "unknown"; an empty but non-null one is kept as it is.
    const auto orUnknown = [](const QString& s) { return s.isNull() ? QStringLiteral("unknown") : s; };
    MachineContext c;
    // Each capture gets its own id, so two snapshots of the same machine never compare equal.
    c.id = newUuid();
    c.reason = reason;
    c.elapsedSeconds = elapsedSeconds;
    c.appName = QString(ProductIdentity::displayName);
    c.appVersion = orUnknown(machine.appVersion);
    c.appBuild = orUnknown(machine.appBuild);
    c.macOSVersion = orUnknown(machine.operatingSystemVersion);
    c.hardwareModel = orUnknown(machine.hardwareModel);
    // The numbers and the flag have no "unknown" form: a source that leaves them unset shows up as
    // 0 or false.
    c.physicalMemoryBytes = machine.physicalMemoryBytes;
    c.activeProcessorCount = machine.activeProcessorCount;
    c.processorCount = machine.processorCount;
    c.lowPowerModeEnabled = machine.lowPowerModeEnabled;
    // A closed list: a thermal state outside these four words, null included, is recorded as
    // "unknown".
    static const QStringList thermalStates{QStringLiteral("nominal"), QStringLiteral("fair"),
                                           QStringLiteral("serious"), QStringLiteral("critical")};
    c.thermalState =
        thermalStates.contains(machine.thermalState) ? machine.thermalState : QStringLiteral("unknown");
    c.memoryPressure = memoryPressureString(memoryPressure);
    return c;
}

// ---- the records' keys, once for writing and reading

namespace {

// The pointer is only a tag that selects the overload; callers pass null and it is never
// dereferenced. The visitor v gets a key and a member pointer, and the member's type decides how
// it is written or read. A line added here covers both directions, but a member that is not
// optional then becomes required, so traces stored without its key no longer read.
template <class V> void fields(Trace::Milestone*, V&& v)
{
    v("id", &Trace::Milestone::id);
    v("key", &Trace::Milestone::key);
    v("elapsedSeconds", &Trace::Milestone::elapsedSeconds);
    v("detail", &Trace::Milestone::detail);
}

template <class V> void fields(Trace::BackendStage*, V&& v)
{
    v("key", &Trace::BackendStage::key);
    v("seconds", &Trace::BackendStage::seconds);
}

// The optional timings disappear from the JSON when unset, while backendStages is a list of
// records and recurses into the BackendStage keys above.
template <class V> void fields(Trace::Chunk*, V&& v)
{
    v("index", &Trace::Chunk::index);
    v("workerIndex", &Trace::Chunk::workerIndex);
    v("submittedSeconds", &Trace::Chunk::submittedSeconds);
    v("readySeconds", &Trace::Chunk::readySeconds);
    v("scheduledSeconds", &Trace::Chunk::scheduledSeconds);
    v("synthesisSeconds", &Trace::Chunk::synthesisSeconds);
    v("audioSeconds", &Trace::Chunk::audioSeconds);
    v("backendStages", &Trace::Chunk::backendStages);
}

// No member here is optional, so a stored context lacking any one of these keys fails the whole
// read.
template <class V> void fields(Trace::MachineContext*, V&& v)
{
    using M = Trace::MachineContext;
    v("id", &M::id);
    v("reason", &M::reason);
    v("elapsedSeconds", &M::elapsedSeconds);
    v("appName", &M::appName);
    v("appVersion", &M::appVersion);
    v("appBuild", &M::appBuild);
    v("macOSVersion", &M::macOSVersion);
    v("hardwareModel", &M::hardwareModel);
    v("physicalMemoryBytes", &M::physicalMemoryBytes);
    v("activeProcessorCount", &M::activeProcessorCount);
    v("processorCount", &M::processorCount);
    v("lowPowerModeEnabled", &M::lowPowerModeEnabled);
    v("thermalState", &M::thermalState);
    v("memoryPressure", &M::memoryPressure);
}

template <class V> void fields(Trace::Summary*, V&& v)
{
    using S = Trace::Summary;
    v("totalChunkCount", &S::totalChunkCount);
    v("preparedChunkCount", &S::preparedChunkCount);
    v("scheduledChunkCount", &S::scheduledChunkCount);
    v("firstSoundSeconds", &S::firstSoundSeconds);
    v("startupSeconds", &S::startupSeconds);
    v("totalSynthesisSeconds", &S::totalSynthesisSeconds);
    v("totalAudioSeconds", &S::totalAudioSeconds);
    v("worstRealTimeFactor", &S::worstRealTimeFactor);
    v("minimumPostAppendBufferMarginSeconds", &S::minimumPostAppendBufferMarginSeconds);
    v("starvationCount", &S::starvationCount);
    v("starvationSeconds", &S::starvationSeconds);
}

// ---- writing

struct Writer {
    // Holds the first failure only; empty means that every real so far was finite.
    QString failure;

    // Writes 0.0 in place of a NaN or infinity so that the walk can go on. The placeholder never
    // leaves toJson, which checks failure before it returns the object. Left alone, the library
    // would dump such a value as null, which a required real refuses on reading.
    json real(double v, const char* key)
    {
        if (!std::isfinite(v) && failure.isEmpty())
            failure = QStringLiteral("The trace holds a value that is not a finite number (%1).")
                          .arg(QLatin1StringView(key));
        return std::isfinite(v) ? json(v) : json(0.0);
    }
    static json text(const QString& s) { return s.toStdString(); }
    static json uuid(const QUuid& u) { return uuidString(u).toStdString(); }

    // Absent values are left out.
    template <class T> void field(json& o, const char* key, const std::optional<T>& v)
    {
        if (v)
            field(o, key, *v);
    }
    void field(json& o, const char* key, const QUuid& v) { o[key] = uuid(v); }
    void field(json& o, const char* key, const QString& v) { o[key] = text(v); }
    void field(json& o, const char* key, double v) { o[key] = real(v, key); }
    void field(json& o, const char* key, qint64 v) { o[key] = v; }
    // The cast picks the JSON library's own unsigned type, so values above the signed range keep
    // their value.
    void field(json& o, const char* key, quint64 v) { o[key] = std::uint64_t(v); }
    void field(json& o, const char* key, bool v) { o[key] = v; }
    template <class R> void field(json& o, const char* key, const QList<R>& rows)
    {
        // Starts as an explicit array: a default json is null, and an empty list would then be
        // written as null, which the reader rejects. An empty list is written as [].
        json list = json::array();
        for (const R& r : rows)
            list.push_back(record(r));
        o[key] = std::move(list);
    }

    template <class R> json record(const R& r)
    {
        json o = json::object();
        // The member's type selects the field overload: an optional may be skipped, and a list
        // calls record again for each row.
        fields(static_cast<R*>(nullptr), [&](const char* key, auto member) { field(o, key, r.*member); });
        return o;
    }
};

// ---- reading

struct ReadError {
    // Names the key at fault. It is thrown from the helpers below and caught in fromJson, so it
    // does not reach callers.
    QString message;
};

[[noreturn]] void failRead(const QString& message)
{
    throw ReadError{message};
}

// A null value counts as present here and is refused afterwards by the type check. The reference
// points into o, which must outlive it.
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

const json& array(const json& v, const char* key)
{
    if (!v.is_array())
        wrongType(key);
    return v;
}

void readValue(const json& v, const char* key, QString& out)
{
    if (!v.is_string())
        wrongType(key);
    out = QString::fromStdString(v.get<std::string>());
}

// Accepts integers only, so 3.0 is refused. The parser stores non-negative numbers as unsigned,
// hence the range test: 9223372036854775808, one above INT64_MAX, would otherwise turn negative in
// the conversion.
void readValue(const json& v, const char* key, qint64& out)
{
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        wrongType(key);
    out = v.get<std::int64_t>();
}

// The second test admits non-negative values stored as signed, as happens in an object built in
// memory instead of parsed; -1 is refused.
void readValue(const json& v, const char* key, quint64& out)
{
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0))
        wrongType(key);
    out = v.get<std::uint64_t>();
}

// Whole numbers are accepted as well, so 2 reads as 2.0.
void readValue(const json& v, const char* key, double& out)
{
    if (!v.is_number())
        wrongType(key);
    out = v.get<double>();
}

void readValue(const json& v, const char* key, bool& out)
{
    if (!v.is_boolean())
        wrongType(key);
    out = v.get<bool>();
}

void readValue(const json& v, const char* key, QUuid& out)
{
    QString text;
    readValue(v, key, text);
    // A null result is refused, so a record whose id was never set can be written but does not
    // read back.
    out = parseUuid(text);
    if (out.isNull())
        wrongType(key);
}

// Declared ahead because lists and records call each other: readValue for a list needs readRecord,
// which reaches readValue again through readField.
template <class R> R readRecord(const json& v, const char* key);

template <class R> void readValue(const json& v, const char* key, QList<R>& out)
{
    // Appends to out, so the caller must hand in an empty list.
    for (const json& row : array(v, key))
        out.push_back(readRecord<R>(row, key));
}

// A field of an object: required unless it is optional, where absent and null read as absent.
template <class T> void readField(const json& o, const char* key, T& out)
{
    readValue(required(o, key), key, out);
}

// Overload resolution prefers this more specialised form for optional members. Absent or null
// leaves out untouched, but a value of the wrong type still fails the read.
template <class T> void readField(const json& o, const char* key, std::optional<T>& out)
{
    if (const json* v = optional(o, key)) {
        T value{};
        readValue(*v, key, value);
        out = std::move(value);
    }
}

// A record of a list, named by the list's key when it is not an object.
template <class R> R readRecord(const json& v, const char* key)
{
    // Must come before the lookups: find on something that is not an object reports nothing found,
    // and a row such as 5 would be described as missing its first key. Keys that fields() does not
    // name are ignored.
    object(v, key);
    R r;
    fields(static_cast<R*>(nullptr), [&](const char* field, auto member) { readField(v, field, r.*member); });
    return r;
}

} // namespace

Result<json, QString> Trace::toJson() const
{
    Writer w;
    json o = json::object();
    o["id"] = Writer::uuid(id);
    o["backendID"] = Writer::text(backendID);
    o["totalChunkCount"] = totalChunkCount;
    w.field(o, "milestones", milestones);
    w.field(o, "chunks", chunks);
    w.field(o, "machineContexts", machineContexts);
    if (summary)
        o["summary"] = w.record(*summary);
    // Evidence is plain strings, which have no fields() overload, so the record list of Writer
    // does not fit and the array is built here. fromJson reads it by hand for the same reason.
    json list = json::array();
    for (const auto& e : evidence)
        list.push_back(Writer::text(e));
    o["evidence"] = std::move(list);
    if (terminalOutcome)
        o["terminalOutcome"] = Writer::text(terminalOutcomeString(*terminalOutcome));
    // Tested only after every record has been walked, since any of them may have set it.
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
    // Only ReadError is caught. Each helper therefore checks the JSON type before calling get,
    // whose own exception on a mismatch would escape from here.
    try {
        object(j, "trace");
        Trace t;
        readField(j, "id", t.id);
        readField(j, "backendID", t.backendID);
        // Set first, so that a trace without "startedAt", such as one written by toJson, gets a
        // fixed and valid time.
        t.startedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        std::optional<QString> startedAt;
        readField(j, "startedAt", startedAt);
        if (startedAt) {
            const QDateTime date = QDateTime::fromString(*startedAt, Qt::ISODateWithMs);
            if (!date.isValid())
                wrongType("startedAt");
            // Brings a time carrying another offset to UTC, the same form as the default above.
            t.startedAt = date.toUTC();
        }
        readField(j, "totalChunkCount", t.totalChunkCount);
        readField(j, "milestones", t.milestones);
        readField(j, "chunks", t.chunks);
        readField(j, "machineContexts", t.machineContexts);
        if (const json* s = optional(j, "summary"))
            t.summary = readRecord<Trace::Summary>(*s, "summary");
        for (const json& e : array(required(j, "evidence"), "evidence")) {
            QString line;
            readValue(e, "evidence", line);
            t.evidence.push_back(line);
        }
        std::optional<QString> outcome;
        readField(j, "terminalOutcome", outcome);
        if (outcome) {
            // An unknown word fails the whole trace; treating it as absent would make a finished
            // session look as if it had no outcome.
            t.terminalOutcome = terminalOutcomeFromString(*outcome);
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
    // Read back from the flight recorder's folder, which any program of the user can write.
    const auto j = parseExternalJson(utf8);
    if (!j)
        return fail(QStringLiteral("The trace is not valid JSON."));
    return fromJson(*j);
}

} // namespace vz
