// JSON forms of the flight recorder's records and events.

#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/diagnostics/FlightRecorderRecords.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;
using namespace vz::FlightRecorderCoding;

namespace {

// Pins down the written forms of flight recorder data by encoding sample values, decoding them
// again and comparing the results. The session and diagnostic builders supply input to the record
// tests, and the diagnostic also feeds the event test. Besides round trips, the tests read the
// JSON as text or as a parsed tree, because a round trip alone would not notice a renamed key or
// an absent value written as null. Later tests cover which damaged input is refused, how an
// acknowledgement date is kept in a preference store, and which playback events receive a kind.
// Timestamps are offsets from one fixed second, so dates can be compared with literal strings.
QDateTime at(qint64 seconds)
{
    // An offset of 0 gives 2026-05-28T20:26:40Z, the literal that the date expectations below
    // repeat. Changing the base means changing those strings too.
    return QDateTime::fromSecsSinceEpoch(1'780'000'000 + seconds, Qt::UTC);
}

// Leaves the session's end and its anomaly list unset, so that tests can check absent fields or
// fill them in. Ids are random, so two calls never give equal sessions; compare a decoded session
// with the very object that was encoded.
FlightRecorderSession sampleSession()
{
    FlightRecorderSession s;
    s.id = QUuid::createUuid();
    s.startedAt = at(0);
    s.recordingEnabledAt = at(0);
    // This attempt is still open, with neither an end nor an outcome, while the next one has both.
    // The pair covers the omitted and the written form of the same optional fields in one session.
    s.attempts.append({QUuid::createUuid(), at(1), "clipboard", QString(EngineIdentifier::tindrel),
                       std::nullopt, std::nullopt, false});
    s.attempts.append(
        {QUuid::createUuid(), at(2), "pdf", "other", at(9), FlightRecorderAttemptOutcome::stopped, false});
    return s;
}

// Without an attempt, the diagnostic carries nothing to measure, which is the input for the
// "unknown" anomaly kind.
WordTimingAnomalyDiagnostic sampleDiagnostic(bool withAttempt)
{
    WordTimingAnomalyDiagnostic d;
    d.id = QUuid::createUuid();
    d.detectedAt = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC); // whole seconds survive every form
    d.voiceID = "af_heart";
    d.textFingerprint = QString(64, QLatin1Char('a'));
    d.recovered = true;
    if (withAttempt) {
        WordTimingAttemptDiagnostic attempt;
        attempt.reason = WordTimingAttemptDiagnostic::Reason::implausibleCoverage;
        // The second list, 4, 9 and 2, is what the anomaly test measures: 3 entries, sum 15,
        // minimum 2, maximum 9. Edit it together with those expectations.
        attempt.timingChunks.push_back({{1, 2, 3}, {4, 9, 2}, 0, 100, 0, 0});
        attempt.sampleCount = 4800;
        attempt.cueCount = 3;
        attempt.lastCueEndFrame = 77;
        d.attempts.push_back(attempt);
    }
    return d;
}

// Goes through the real encoder, so key checks see what would be written. The parser throws on
// malformed text, which fails the calling test.
nlohmann::json sessionJson(const FlightRecorderSession& s)
{
    return nlohmann::json::parse(encodeSessionFile(s).toStdString());
}

TEST(FlightRecorderRecords, SessionFileRoundTripsWithSortedKeysAndNoAbsentFields)
{
    FlightRecorderSession withoutAnomalies = sampleSession();
    FlightRecorderSession withAnomalies = sampleSession();
    withAnomalies.endedAt = at(30);
    withAnomalies.health = FlightRecorderHealth::degraded;
    // One anomaly points at an existing attempt and the other at none, so both states of the
    // optional attempt id pass through the file.
    withAnomalies.timingAnomalies = QList<DeveloperPlaybackTimingAnomalyRecord>{
        {QUuid::createUuid(), "mapperRejected", at(4), withAnomalies.attempts[0].id, false},
        {QUuid::createUuid(), "unknown", at(5), std::nullopt, true}};

    for (const auto& session : {withoutAnomalies, withAnomalies}) {
        const QByteArray file = encodeSessionFile(session);
        auto decoded = decodeSessionFile(file);
        // Decoding returns a result that may hold an error, so this must stop the test before the
        // value is dereferenced below.
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        EXPECT_EQ(*decoded, session);
        // A plain text search over the whole file. It works because no sample string contains
        // "null"; a fixture that did would fail here without any null field.
        EXPECT_FALSE(file.contains("null"));
        // Sorted: "attempts" < "endedAt" < "health" < "id".
        const qsizetype attempts = file.indexOf("\"attempts\""), health = file.indexOf("\"health\""),
                        id = file.lastIndexOf("\"id\"");
        EXPECT_LT(attempts, health);
        // The id position is the last match in the file, because the attempts sort first and carry
        // ids of their own; the first match would fall before "health".
        EXPECT_LT(health, id);
        EXPECT_TRUE(file.contains('\n'));
    }
    const auto json = sessionJson(withoutAnomalies);
    // An anomaly list that was never set leaves no key at all, rather than an empty array.
    EXPECT_FALSE(json.contains("timingAnomalies"));
    EXPECT_FALSE(json.contains("endedAt"));
    EXPECT_FALSE(json["attempts"][0].contains("endedAt"));
    EXPECT_FALSE(json["attempts"][0].contains("outcome"));
    EXPECT_EQ(json["attempts"][1]["outcome"], "stopped");
    EXPECT_EQ(json["startedAt"], "2026-05-28T20:26:40Z");
    // Ids are written in upper case without braces, whereas QUuid prints lower case by default.
    // The decoder accepts either case, as the next test shows.
    EXPECT_EQ(json["id"], withoutAnomalies.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    // The summary drops the distinction the file keeps: an absent anomaly list becomes an empty
    // one.
    EXPECT_TRUE(FlightRecorderSessionSummary::of(withoutAnomalies).timingAnomalies.isEmpty());
    EXPECT_FALSE(json["attempts"][0].contains("attemptID"));
}

TEST(FlightRecorderRecords, SessionDecodingFailsOnFaultsAndReadsNullAsAbsent)
{
    const auto base = sessionJson(sampleSession());
    // One edit to an otherwise valid session, and whether the result must still decode.
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        bool decodes;
    };
    // Null optionals, extra keys and lower-case ids are tolerated. Unknown enum words, missing
    // required keys, wrong types and dates that are not whole-second ISO strings are refused.
    const Case cases[] = {
        {"timingAnomalies null", [](nlohmann::json& j) { j["timingAnomalies"] = nullptr; }, true},
        {"endedAt null", [](nlohmann::json& j) { j["endedAt"] = nullptr; }, true},
        {"unknown key", [](nlohmann::json& j) { j["extra"] = 1; }, true},
        {"lower-case id",
         [](nlohmann::json& j) {
             j["id"] = QString::fromStdString(j["id"].get<std::string>()).toLower().toStdString();
         },
         true},
        {"unknown outcome", [](nlohmann::json& j) { j["attempts"][0]["outcome"] = "cancelled"; }, false},
        {"unknown health", [](nlohmann::json& j) { j["health"] = "broken"; }, false},
        {"missing traceTruncated", [](nlohmann::json& j) { j.erase("traceTruncated"); }, false},
        {"wrong type", [](nlohmann::json& j) { j["recordingBeganMidLaunch"] = "no"; }, false},
        {"date as number", [](nlohmann::json& j) { j["startedAt"] = 800000000.5; }, false},
        {"date with fraction", [](nlohmann::json& j) { j["startedAt"] = "2026-05-28T20:26:40.500Z"; }, false},
        {"bad uuid", [](nlohmann::json& j) { j["id"] = "not-a-uuid"; }, false},
    };
    for (const auto& c : cases) {
        // Each case edits its own copy, so a failure can come only from that case's change.
        auto json = base;
        c.change(json);
        auto decoded = decodeSessionFile(QByteArray::fromStdString(json.dump()));
        EXPECT_EQ(decoded.ok(), c.decodes) << c.name;
        if (decoded.ok() && std::string(c.name) == "timingAnomalies null")
            EXPECT_FALSE(decoded->timingAnomalies.has_value());
    }
    // Text that is not JSON must come back as a failed result, not as an exception from the
    // parser.
    EXPECT_FALSE(decodeSessionFile("not json").ok());
}

TEST(FlightRecorderRecords, AnomalyMeasuresTheFirstAttemptOnly)
{
    const auto backend = QString(EngineIdentifier::tindrel);
    const auto measured = DeveloperPlaybackTimingAnomaly::of(sampleDiagnostic(true), backend, 4);
    EXPECT_EQ(measured.kind, "implausibleCoverage");
    EXPECT_EQ(measured.attemptCount, 1);
    EXPECT_EQ(measured.timingChunkCount, 1);
    EXPECT_EQ(measured.durationFrameCount, 3);
    EXPECT_EQ(measured.durationFrameSum, 15);
    EXPECT_EQ(measured.durationFrameMinimum, 2);
    EXPECT_EQ(measured.durationFrameMaximum, 9);
    EXPECT_EQ(measured.cueCount, 3);
    EXPECT_EQ(measured.lastCueEndFrame, 77);

    const auto empty = DeveloperPlaybackTimingAnomaly::of(sampleDiagnostic(false), backend, 0);
    EXPECT_EQ(empty.kind, "unknown");
    EXPECT_EQ(empty.attemptCount, 0);
    // The sum checks four counts in a single expectation, relying on none of them being negative.
    EXPECT_EQ(empty.sampleCount + empty.durationFrameCount + empty.durationFrameSum + empty.timingChunkCount,
              0);
    const auto json =
        nlohmann::json::parse(FlightRecorderJson::compact(toJson(empty, DateCoding::iso8601)).toStdString());
    // With no attempt these measurements have no value, so their keys are left out instead of
    // being written as 0, which would read as a real measurement.
    for (const char* key : {"durationFrameMinimum", "durationFrameMaximum", "cueCount", "lastCueEndFrame"})
        EXPECT_FALSE(json.contains(key)) << key;
    for (const auto& a : {measured, empty}) {
        auto back = anomalyFromJson(nlohmann::json(toJson(a, DateCoding::iso8601)), DateCoding::iso8601);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, a);
    }
}

TEST(FlightRecorderRecords, DetailRoundTripsInTheRecordersDefaultCoding)
{
    DeveloperPlaybackTimingAnomalyDetail detail{sampleDiagnostic(true), QUuid::createUuid(), 2};
    auto json = toJson(detail, DateCoding::referenceSeconds);
    ASSERT_TRUE(json.ok());
    // The coding argument decides the date's JSON type: a number here, an ISO string in the
    // exported form below.
    EXPECT_TRUE((*json)["diagnostic"]["detectedAt"].is_number());
    auto back = anomalyDetailFromJson(nlohmann::json(*json), DateCoding::referenceSeconds);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, detail);

    // The package form: the same fields in ISO dates, with the affected text only when given.
    auto exported = toJson(ExportedTimingAnomalyDetail{detail, QStringLiteral("Hello")}, DateCoding::iso8601);
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ((*exported)["diagnostic"]["detectedAt"], "2026-05-28T20:26:40Z");
    EXPECT_EQ((*exported)["affectedText"], "Hello");
    EXPECT_FALSE((*toJson(ExportedTimingAnomalyDetail{detail, std::nullopt}, DateCoding::iso8601))
                     .contains("affectedText"));
}

TEST(FlightRecorderRecords, AcknowledgementIsADatePreference)
{
    InMemoryPreferenceStore defaults;
    EXPECT_FALSE(FlightRecorderAcknowledgement::loadTimingAnomalyAcknowledgedAt(defaults));
    // A string stored under the acknowledgement key is not taken for a date, even when it looks
    // like one; loading reports nothing, and the next store replaces it.
    defaults.setString(FlightRecorderAcknowledgement::key, "2026-01-01");
    EXPECT_FALSE(FlightRecorderAcknowledgement::loadTimingAnomalyAcknowledgedAt(defaults));
    FlightRecorderAcknowledgement::storeTimingAnomalyAcknowledgedAt(at(5), defaults);
    EXPECT_EQ(FlightRecorderAcknowledgement::loadTimingAnomalyAcknowledgedAt(defaults), at(5));
    FlightRecorderAcknowledgement::storeTimingAnomalyAcknowledgedAt(std::nullopt, defaults);
    // Storing no date removes the key, so the store returns to its initial state.
    EXPECT_FALSE(defaults.contains(FlightRecorderAcknowledgement::key));
}

TEST(FlightRecorderEvent, LineKeepsFieldOrderAndLeavesAbsentFieldsOut)
{
    using E = FlightRecorderEvent;
    E started = E::make(FlightRecorderEventKind::appSessionStarted, std::nullopt,
                        FlightRecorderStateSnapshot::empty(), at(0));
    const QByteArray line = encodeEventLine(started);
    ASSERT_TRUE(line.endsWith('\n'));
    // An event must stay on one line, with its only newline at the end, so that a reader can split
    // a log by lines.
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_FALSE(line.contains("attemptID"));
    EXPECT_FALSE(line.contains("presentation\""));
    EXPECT_TRUE(line.contains("\"visibility\":\"notPresented\""));
    EXPECT_LT(line.indexOf("\"id\""), line.indexOf("\"occurredAt\""));
    EXPECT_LT(line.indexOf("\"kind\""), line.indexOf("\"state\""));

    E transport = E::make("stop_requested", QUuid::createUuid(), FlightRecorderStateSnapshot::empty(), at(1));
    // An unspecified origin is a value of its own and is written out, unlike an origin that was
    // never set. The two checks after the loop hold that difference.
    transport.controlOrigin = E::ControlOrigin::unspecified;
    transport.state.player = {QStringLiteral("miniStrip"), FlightRecorderPlayerSnapshot::Visibility::hidden,
                              true, true};
    E anomaly = E::make(FlightRecorderEventKind::wordTimingAnomaly, QUuid::createUuid(), {}, at(2));
    anomaly.timingAnomaly = DeveloperPlaybackTimingAnomaly::of(sampleDiagnostic(true), "x", 1);
    anomaly.timingAnomalyDetailID = QUuid::createUuid();
    // Fills the optional fields the other events leave unset, so that the loop below covers their
    // text forms as well.
    E full = E::make("player_presentation_applied", QUuid::createUuid(), {}, at(3));
    full.requestOrigin = E::RequestOrigin::bookDocument;
    full.admission = E::Admission::rejectedMissingSnapshot;
    full.playerLifecycle = E::PlayerLifecycle::presentationApplied;
    full.requestedPresentation = QStringLiteral("iconPill");
    full.terminalOutcome = FlightRecorderAttemptOutcome::admissionRejected;

    for (const auto& event : {started, transport, anomaly, full}) {
        auto back = decodeEventLine(encodeEventLine(event));
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(*back, event);
    }
    EXPECT_TRUE(encodeEventLine(transport).contains("\"controlOrigin\":\"unspecified\""));
    EXPECT_FALSE(encodeEventLine(anomaly).contains("controlOrigin"));

    auto json = nlohmann::json::parse(encodeEventLine(full).toStdString());
    // An unknown admission word fails the whole line, whereas an unknown kind is accepted further
    // down, since kinds are handled as free text.
    json["admission"] = "rejectedSomehow";
    EXPECT_FALSE(decodeEventLine(QByteArray::fromStdString(json.dump())).ok());
    // Parsed afresh to drop the bad admission; otherwise the line would be refused for that and
    // say nothing about the kind.
    json = nlohmann::json::parse(encodeEventLine(full).toStdString());
    json["kind"] = "a_kind_nobody_writes";
    EXPECT_TRUE(decodeEventLine(QByteArray::fromStdString(json.dump())).ok());
}

TEST(FlightRecorderEvent, CoordinatorReportsMapToKinds)
{
    using namespace ReadNowPlaybackEvents;
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(Queued{}), "request_admitted_queued");
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(PlaybackLocationResolved{}),
              "inside_chunk_seek_resolved");
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(PlaybackStarved{}), "state_playback_starved");
    // These two updates yield no kind, so a caller must handle an empty result instead of
    // expecting a name for each event.
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(AdaptiveDiagnosticsUpdated{}), std::nullopt);
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(DetailedTraceUpdated{}), std::nullopt);
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(SessionStopped{}), "playback_stopped");
    EXPECT_EQ(FlightRecorderEventKind::forPlaybackEvent(SessionFailed{}), "playback_failed");
}

} // namespace
