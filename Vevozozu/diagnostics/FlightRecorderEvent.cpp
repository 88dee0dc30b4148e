/*
 * Turns flight recorder events into single lines of JSON and back. Writing goes from toJson
 * through compact; reading goes through parse and then a Reader, which keeps the first failure so
 * that a decoder needs to check only after its last field. The event holds the state and the state
 * holds the player, in both directions. The key strings and name arrays tie the two halves
 * together, so a key changed in a writer has to change in its decoder too.
 */
#include "Vevozozu/diagnostics/FlightRecorderEvent.h"

#include "platform/core/Identifiers.h"

namespace vz {

using namespace FlightRecorderJson;

FlightRecorderEvent FlightRecorderEvent::make(const QString& kind, std::optional<QUuid> attemptID,
                                              FlightRecorderStateSnapshot state, QDateTime occurredAt)
{
    FlightRecorderEvent event;
    // The optionals not set here stay empty, and toJson leaves their keys out until a caller fills
    // them.
    event.id = newUuid();
    event.occurredAt = std::move(occurredAt);
    event.attemptID = attemptID;
    event.kind = kind;
    event.state = std::move(state);
    return event;
}

QString FlightRecorderEvent::requestOriginText(RequestOrigin origin)
{
    // The case value is the index: pdf is the sixth case, value 5, and element 5 is "pdf". The
    // array therefore has to follow the enumeration's order.
    return QString::fromLatin1(requestOriginNames[std::size_t(origin)]);
}

namespace FlightRecorderEventKind {

std::optional<QString> forPlaybackEvent(const ReadNowPlaybackEvent& event)
{
    const char* kind = readNowPlaybackEventKind(event);
    // A null name means the event has no log kind. Passing it on to fromLatin1 would yield an
    // empty string, which would look like a kind.
    if (!kind)
        return std::nullopt;
    return QString::fromLatin1(kind);
}

} // namespace FlightRecorderEventKind

namespace FlightRecorderCoding {

Object toJson(const FlightRecorderPlayerSnapshot& player)
{
    Object json = Object::object();
    if (player.presentation)
        json["presentation"] = text(*player.presentation);
    json["visibility"] = enumText(player.visibility, FlightRecorderPlayerSnapshot::visibilityNames);
    json["isKeyWindow"] = player.isKeyWindow;
    json["isWithinUsableDisplay"] = player.isWithinUsableDisplay;
    return json;
}

Object toJson(const FlightRecorderStateSnapshot& state)
{
    // An ordered_json keeps insertion order, so the sequence of these assignments is the key order
    // in the log.
    Object json = Object::object();
    json["isSynthesizing"] = state.isSynthesizing;
    json["isPlayingAudio"] = state.isPlayingAudio;
    json["isPlaybackPaused"] = state.isPlaybackPaused;
    json["hasActiveTimelinePlayback"] = state.hasActiveTimelinePlayback;
    json["player"] = toJson(state.player);
    json["canTogglePause"] = state.canTogglePause;
    json["canStop"] = state.canStop;
    return json;
}

Object toJson(const FlightRecorderEvent& e, DateCoding coding)
{
    using E = FlightRecorderEvent;
    Object json = Object::object();
    json["id"] = uuid(e.id);
    json["occurredAt"] = date(e.occurredAt, coding);
    if (e.attemptID)
        json["attemptID"] = uuid(*e.attemptID);
    json["kind"] = text(e.kind);
    if (e.requestOrigin)
        json["requestOrigin"] = enumText(*e.requestOrigin, E::requestOriginNames);
    if (e.admission)
        json["admission"] = enumText(*e.admission, E::admissionNames);
    if (e.controlOrigin)
        json["controlOrigin"] = enumText(*e.controlOrigin, E::controlOriginNames);
    if (e.playerLifecycle)
        json["playerLifecycle"] = enumText(*e.playerLifecycle, E::playerLifecycleNames);
    if (e.requestedPresentation)
        json["requestedPresentation"] = text(*e.requestedPresentation);
    if (e.terminalOutcome)
        json["terminalOutcome"] = enumText(*e.terminalOutcome, flightRecorderAttemptOutcomeNames);
    if (e.timingAnomaly)
        json["timingAnomaly"] = toJson(*e.timingAnomaly, coding);
    if (e.timingAnomalyDetailID)
        json["timingAnomalyDetailID"] = uuid(*e.timingAnomalyDetailID);
    json["state"] = toJson(e.state);
    return json;
}

Result<FlightRecorderPlayerSnapshot, QString> playerSnapshotFromJson(const Value& json)
{
    // No date is read here, so the coding has no effect; leaving it out of the signature lets
    // stateSnapshotFromJson pass this function directly to record.
    Reader r(json, DateCoding::iso8601);
    FlightRecorderPlayerSnapshot p;
    p.presentation = r.optionalText("presentation");
    p.visibility = r.enumeration<FlightRecorderPlayerSnapshot::Visibility>(
        "visibility", FlightRecorderPlayerSnapshot::visibilityNames);
    p.isKeyWindow = r.flag("isKeyWindow");
    p.isWithinUsableDisplay = r.flag("isWithinUsableDisplay");
    if (!r.ok())
        return fail(r.error());
    return p;
}

Result<FlightRecorderStateSnapshot, QString> stateSnapshotFromJson(const Value& json)
{
    Reader r(json, DateCoding::iso8601);
    FlightRecorderStateSnapshot s;
    s.isSynthesizing = r.flag("isSynthesizing");
    s.isPlayingAudio = r.flag("isPlayingAudio");
    s.isPlaybackPaused = r.flag("isPlaybackPaused");
    s.hasActiveTimelinePlayback = r.flag("hasActiveTimelinePlayback");
    // A missing or malformed player gives the default snapshot here, but it also records an error,
    // so the check below discards it.
    s.player = r.record<FlightRecorderPlayerSnapshot>("player", &playerSnapshotFromJson)
                   .value_or(FlightRecorderPlayerSnapshot());
    s.canTogglePause = r.flag("canTogglePause");
    s.canStop = r.flag("canStop");
    if (!r.ok())
        return fail(r.error());
    return s;
}

Result<FlightRecorderEvent, QString> eventFromJson(const Value& json, DateCoding coding)
{
    using E = FlightRecorderEvent;
    Reader r(json, coding);
    E e;
    e.id = r.uuid("id");
    e.occurredAt = r.date("occurredAt");
    e.attemptID = r.optionalUuid("attemptID");
    e.kind = r.text("kind");
    // An absent key is accepted, but text outside the name array fails the entire event, so names
    // found in stored logs have to stay listed.
    e.requestOrigin = r.optionalEnumeration<E::RequestOrigin>("requestOrigin", E::requestOriginNames);
    e.admission = r.optionalEnumeration<E::Admission>("admission", E::admissionNames);
    e.controlOrigin = r.optionalEnumeration<E::ControlOrigin>("controlOrigin", E::controlOriginNames);
    e.playerLifecycle = r.optionalEnumeration<E::PlayerLifecycle>("playerLifecycle", E::playerLifecycleNames);
    e.requestedPresentation = r.optionalText("requestedPresentation");
    e.terminalOutcome = r.optionalEnumeration<FlightRecorderAttemptOutcome>(
        "terminalOutcome", flightRecorderAttemptOutcomeNames);
    // The lambda hands on the event's coding, which a plain function pointer could not. The final
    // false makes the key optional; an anomaly that is present but cannot be decoded still fails
    // the event.
    e.timingAnomaly = r.record<DeveloperPlaybackTimingAnomaly>(
        "timingAnomaly", [&](const Value& v) { return anomalyFromJson(v, coding); }, false);
    e.timingAnomalyDetailID = r.optionalUuid("timingAnomalyDetailID");
    e.state = r.record<FlightRecorderStateSnapshot>("state", &stateSnapshotFromJson)
                  .value_or(FlightRecorderStateSnapshot());
    if (!r.ok())
        return fail(r.error());
    return e;
}

QByteArray encodeEventLine(const FlightRecorderEvent& event)
{
    // JSON escapes line feeds inside strings, so the only raw one is the terminator and one event
    // stays on one line.
    return compact(toJson(event, DateCoding::iso8601)) + '\n';
}

Result<FlightRecorderEvent, QString> decodeEventLine(QByteArrayView line)
{
    auto json = parse(line);
    if (!json)
        return fail(json.error());
    // The coding has to match encodeEventLine; a numeric occurredAt fails here.
    return eventFromJson(*json, DateCoding::iso8601);
}

} // namespace FlightRecorderCoding

} // namespace vz
