/*
 * Turns the flight recorder's values into JSON and back, and derives the short forms, summary and
 * anomaly measurement, from the fuller records. Encoders build an object field by field and leave
 * absent optionals out. Decoders pull the same keys through a Reader, which gathers the fault
 * while the fields are read, and finish then hands out either the whole record or the error. The
 * key texts and the name tables are shared by both directions, so a change on one side needs the
 * same change on the other. The caller picks the date form, except for session files, which fix it
 * to ISO 8601.
 */
#include "Vevozozu/diagnostics/FlightRecorderRecords.h"

#include "platform/preferences/PreferenceStore.h"

namespace vz {

using namespace FlightRecorderJson;

// Drops recordingEnabledAt and recordingBeganMidLaunch, and flattens the anomalies: a session that
// has no list yet and one with an empty list both give an empty list.
FlightRecorderSessionSummary FlightRecorderSessionSummary::of(const FlightRecorderSession& session)
{
    // The values are matched to the summary's members by position. Reordering the struct means
    // reordering these too; two neighbours of the same type would swap without a compile error.
    return {session.id,
            session.startedAt,
            session.endedAt,
            session.health,
            session.traceTruncated,
            session.attempts,
            session.timingAnomalies.value_or(QList<DeveloperPlaybackTimingAnomalyRecord>())};
}

// Only the first attempt names the kind. With three attempts that failed for different reasons,
// the reason of attempt one is reported and the other two show up only in attemptCount.
QString DeveloperPlaybackTimingAnomaly::kindOf(const WordTimingAnomalyDiagnostic& diagnostic)
{
    if (diagnostic.attempts.empty())
        return QStringLiteral("unknown");
    return WordTimingAttemptDiagnostic::reasonText(diagnostic.attempts.front().reason);
}

// Boils a diagnostic down to a flat measurement. The engine and the chunk come from the caller, as
// the rest is taken from the diagnostic itself.
DeveloperPlaybackTimingAnomaly
DeveloperPlaybackTimingAnomaly::of(const WordTimingAnomalyDiagnostic& diagnostic, const QString& backendID,
                                   qint64 chunkIndex)
{
    DeveloperPlaybackTimingAnomaly a;
    a.kind = kindOf(diagnostic);
    a.detectedAt = diagnostic.detectedAt;
    a.attemptCount = qint64(diagnostic.attempts.size());
    a.recovered = diagnostic.recovered;
    a.backendID = backendID;
    a.chunkIndex = chunkIndex;
    // Without attempts there is nothing to measure: kind is "unknown", attemptCount and the other
    // counts stay 0, and the four optional figures stay absent. The test also guards front(),
    // which is undefined on an empty container.
    if (!diagnostic.attempts.empty()) {
        const auto& first = diagnostic.attempts.front();
        a.sampleCount = first.sampleCount;
        a.timingChunkCount = qint64(first.timingChunks.size());
        a.durationFrameCount = first.durationFrameCount();
        a.durationFrameSum = first.durationFrameSum();
        a.durationFrameMinimum = first.durationFrameMinimum();
        a.durationFrameMaximum = first.durationFrameMaximum();
        a.cueCount = first.cueCount;
        a.lastCueEndFrame = first.lastCueEndFrame;
    }
    return a;
}

namespace FlightRecorderCoding {

namespace {
// An absent value leaves the key out altogether instead of writing a null.
template <class T> void putOptional(Object& json, const char* key, const std::optional<T>& value)
{
    if (value)
        json[key] = *value;
}
void putOptionalDate(Object& json, const char* key, const std::optional<QDateTime>& value, DateCoding coding)
{
    if (value)
        json[key] = date(*value, coding);
}
// Last step of each decoder here. The fields are read without a check after each one, so the value
// may be half filled by now; on a fault it is dropped and only the error goes out.
template <class T> Result<T, QString> finish(const Reader& reader, T value)
{
    if (!reader.ok())
        return fail(reader.error());
    return value;
}
} // namespace

Object toJson(const FlightRecorderAttempt& attempt, DateCoding coding)
{
    Object json = Object::object();
    json["id"] = uuid(attempt.id);
    json["startedAt"] = date(attempt.startedAt, coding);
    json["entryPoint"] = text(attempt.entryPoint);
    json["backendID"] = text(attempt.backendID);
    putOptionalDate(json, "endedAt", attempt.endedAt, coding);
    // The text comes from the same name table that attemptFromJson reads with, so changing an
    // entry there also changes which stored files can be read back.
    if (attempt.outcome)
        json["outcome"] = enumText(*attempt.outcome, flightRecorderAttemptOutcomeNames);
    json["traceTruncated"] = attempt.traceTruncated;
    return json;
}

Object toJson(const DeveloperPlaybackTimingAnomalyRecord& record, DateCoding coding)
{
    Object json = Object::object();
    json["id"] = uuid(record.id);
    json["kind"] = text(record.kind);
    json["detectedAt"] = date(record.detectedAt, coding);
    if (record.attemptID)
        json["attemptID"] = uuid(*record.attemptID);
    json["recovered"] = record.recovered;
    return json;
}

Object toJson(const FlightRecorderSession& session, DateCoding coding)
{
    Object json = Object::object();
    json["id"] = uuid(session.id);
    json["startedAt"] = date(session.startedAt, coding);
    json["recordingEnabledAt"] = date(session.recordingEnabledAt, coding);
    json["recordingBeganMidLaunch"] = session.recordingBeganMidLaunch;
    putOptionalDate(json, "endedAt", session.endedAt, coding);
    json["health"] = enumText(session.health, flightRecorderHealthNames);
    json["traceTruncated"] = session.traceTruncated;
    Object attempts = Object::array();
    for (const auto& attempt : session.attempts)
        attempts.push_back(toJson(attempt, coding));
    json["attempts"] = std::move(attempts);
    // No list and an empty list are written differently: the first leaves the key out, the second
    // writes []. sessionFromJson reads the field back as an optional to match.
    if (session.timingAnomalies) {
        Object anomalies = Object::array();
        for (const auto& record : *session.timingAnomalies)
            anomalies.push_back(toJson(record, coding));
        json["timingAnomalies"] = std::move(anomalies);
    }
    return json;
}

// The plain counts are written even when they are 0, while the minimum, the maximum and the two
// cue figures vanish when absent. A measurement without attempts therefore shows as attemptCount 0
// with those four keys gone.
Object toJson(const DeveloperPlaybackTimingAnomaly& a, DateCoding coding)
{
    Object json = Object::object();
    json["kind"] = text(a.kind);
    json["detectedAt"] = date(a.detectedAt, coding);
    json["attemptCount"] = a.attemptCount;
    json["recovered"] = a.recovered;
    json["backendID"] = text(a.backendID);
    json["chunkIndex"] = a.chunkIndex;
    json["sampleCount"] = a.sampleCount;
    json["timingChunkCount"] = a.timingChunkCount;
    json["durationFrameCount"] = a.durationFrameCount;
    json["durationFrameSum"] = a.durationFrameSum;
    putOptional(json, "durationFrameMinimum", a.durationFrameMinimum);
    putOptional(json, "durationFrameMaximum", a.durationFrameMaximum);
    putOptional(json, "cueCount", a.cueCount);
    putOptional(json, "lastCueEndFrame", a.lastCueEndFrame);
    return json;
}

Result<Object, QString> toJson(const DeveloperPlaybackTimingAnomalyDetail& detail, DateCoding coding)
{
    // The qualified call goes to the diagnostic's own encoder, which takes no date coding. It can
    // fail, and its error is passed on before anything of the detail is built.
    auto diagnostic = vz::toJson(detail.diagnostic);
    if (!diagnostic)
        return fail(diagnostic.error());
    // A copy of the object, so that its date can be replaced below.
    Object diagnosticJson(*diagnostic);
    // The diagnostic writes its own date as a number; a package file wants the file's form.
    diagnosticJson["detectedAt"] = date(detail.diagnostic.detectedAt, coding);
    Object json = Object::object();
    json["diagnostic"] = std::move(diagnosticJson);
    if (detail.playlistEntryID)
        json["playlistEntryID"] = uuid(*detail.playlistEntryID);
    json["chunkIndex"] = detail.chunkIndex;
    return json;
}

Result<Object, QString> toJson(const ExportedTimingAnomalyDetail& exported, DateCoding coding)
{
    // The text is added beside "diagnostic" and "chunkIndex" at the top level, not nested under
    // the detail. A failed encoding skips the addition and is returned as it is.
    auto json = toJson(exported.detail, coding);
    if (json && exported.affectedText)
        (*json)["affectedText"] = text(*exported.affectedText);
    return json;
}

Object toJson(const FlightRecorderManifest& m, DateCoding coding)
{
    Object json = Object::object();
    json["format"] = text(m.format);
    json["version"] = m.version;
    json["exportedAt"] = date(m.exportedAt, coding);
    json["packageDescription"] = text(m.packageDescription);
    Object guide = Object::object();
    for (auto it = m.fieldGuide.begin(); it != m.fieldGuide.end(); ++it)
        guide[it.key().toStdString()] = text(it.value());
    json["fieldGuide"] = std::move(guide);
    json["selectedAttemptCount"] = m.selectedAttemptCount;
    return json;
}

// Reads the keys that the attempt's encoder writes. endedAt and outcome are optional, so an
// attempt that was still open when it was written can be read back.
Result<FlightRecorderAttempt, QString> attemptFromJson(const Value& json, DateCoding coding)
{
    Reader r(json, coding);
    FlightRecorderAttempt a;
    a.id = r.uuid("id");
    a.startedAt = r.date("startedAt");
    a.entryPoint = r.text("entryPoint");
    a.backendID = r.text("backendID");
    a.endedAt = r.optionalDate("endedAt");
    a.outcome =
        r.optionalEnumeration<FlightRecorderAttemptOutcome>("outcome", flightRecorderAttemptOutcomeNames);
    a.traceTruncated = r.flag("traceTruncated");
    return finish(r, std::move(a));
}

Result<DeveloperPlaybackTimingAnomalyRecord, QString> anomalyRecordFromJson(const Value& json,
                                                                            DateCoding coding)
{
    Reader r(json, coding);
    DeveloperPlaybackTimingAnomalyRecord record;
    record.id = r.uuid("id");
    record.kind = r.text("kind");
    record.detectedAt = r.date("detectedAt");
    record.attemptID = r.optionalUuid("attemptID");
    record.recovered = r.flag("recovered");
    return finish(r, std::move(record));
}

Result<FlightRecorderSession, QString> sessionFromJson(const Value& json, DateCoding coding)
{
    Reader r(json, coding);
    FlightRecorderSession s;
    s.id = r.uuid("id");
    s.startedAt = r.date("startedAt");
    s.recordingEnabledAt = r.date("recordingEnabledAt");
    s.recordingBeganMidLaunch = r.flag("recordingBeganMidLaunch");
    s.endedAt = r.optionalDate("endedAt");
    s.health = r.enumeration<FlightRecorderHealth>("health", flightRecorderHealthNames);
    s.traceTruncated = r.flag("traceTruncated");
    // The list's element decoder uses the same date coding as the session around it. The empty
    // list is only a filler for the member when no list comes back.
    s.attempts = r.list<FlightRecorderAttempt>("attempts", [&](const Value& v) {
                      return attemptFromJson(v, coding);
                  }).value_or(QList<FlightRecorderAttempt>());
    // The encoder omits this key until there is an anomaly list, and the trailing false sets this
    // call apart from the one for attempts. The result is kept as an optional, so an absent list
    // is not turned into an empty one.
    s.timingAnomalies = r.list<DeveloperPlaybackTimingAnomalyRecord>(
        "timingAnomalies", [&](const Value& v) { return anomalyRecordFromJson(v, coding); }, false);
    return finish(r, std::move(s));
}

Result<DeveloperPlaybackTimingAnomaly, QString> anomalyFromJson(const Value& json, DateCoding coding)
{
    Reader r(json, coding);
    DeveloperPlaybackTimingAnomaly a;
    a.kind = r.text("kind");
    a.detectedAt = r.date("detectedAt");
    a.attemptCount = r.integer("attemptCount");
    a.recovered = r.flag("recovered");
    a.backendID = r.text("backendID");
    a.chunkIndex = r.integer("chunkIndex");
    a.sampleCount = r.integer("sampleCount");
    a.timingChunkCount = r.integer("timingChunkCount");
    a.durationFrameCount = r.integer("durationFrameCount");
    a.durationFrameSum = r.integer("durationFrameSum");
    a.durationFrameMinimum = r.optionalInteger("durationFrameMinimum");
    a.durationFrameMaximum = r.optionalInteger("durationFrameMaximum");
    a.cueCount = r.optionalInteger("cueCount");
    a.lastCueEndFrame = r.optionalInteger("lastCueEndFrame");
    return finish(r, std::move(a));
}

// Not the inverse of toJson for each coding: a detail written with ISO dates, as in a package, is
// refused here, while one written with reference seconds can be read.
Result<DeveloperPlaybackTimingAnomalyDetail, QString> anomalyDetailFromJson(const Value& json,
                                                                            DateCoding coding)
{
    Reader r(json, coding);
    DeveloperPlaybackTimingAnomalyDetail detail;
    // The diagnostic's own form keeps its date as a number, which only the recorder's files use.
    if (coding != DateCoding::referenceSeconds)
        r.fail(QStringLiteral("diagnostic dates are stored as numbers"));
    // This still runs after the failure recorded above. That does no harm to the result, since
    // finish checks the reader at the end and then discards the detail.
    if (auto diagnostic = r.record<WordTimingAnomalyDiagnostic>("diagnostic", &anomalyDiagnosticFromJson))
        detail.diagnostic = std::move(*diagnostic);
    detail.playlistEntryID = r.optionalUuid("playlistEntryID");
    detail.chunkIndex = r.integer("chunkIndex");
    return finish(r, std::move(detail));
}

// Uses the same date coding as decodeSessionFile; changing just one of the two would leave stored
// sessions unreadable.
QByteArray encodeSessionFile(const FlightRecorderSession& session)
{
    return sortedIndented(toJson(session, DateCoding::iso8601));
}

Result<FlightRecorderSession, QString> decodeSessionFile(const QByteArray& bytes)
{
    // There are two ways to fail, bytes that are not JSON and JSON that does not describe a
    // session. Both reach the caller as an error text, never as a partial session.
    auto json = parse(bytes);
    if (!json)
        return fail(json.error());
    return sessionFromJson(*json, DateCoding::iso8601);
}

} // namespace FlightRecorderCoding

namespace FlightRecorderAcknowledgement {

std::optional<QDateTime> loadTimingAnomalyAcknowledgedAt(const PreferenceStore& defaults)
{
    return defaults.dateValue(key);
}

void storeTimingAnomalyAcknowledgedAt(const std::optional<QDateTime>& date, PreferenceStore& defaults)
{
    // An invalid date is treated like an absent one: the key is removed rather than overwritten,
    // so a later load finds nothing stored.
    if (date && date->isValid())
        defaults.setDate(key, *date);
    else
        defaults.remove(key);
}

} // namespace FlightRecorderAcknowledgement

} // namespace vz
