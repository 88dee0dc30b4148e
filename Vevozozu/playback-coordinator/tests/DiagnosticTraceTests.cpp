/*
 * Checks how a playback trace is written to JSON, read back and filled with facts about the
 * machine it ran on. The JSON tests start from one hand-built trace, turn it into a JSON value or
 * encoded bytes, and either inspect the result or alter it and decode it again. Two tables of
 * named cases cover which altered documents still decode and how engine stage timings become
 * ordered rows. The machine tests go from supplied facts, to a directory tree of system files, to
 * the host running the test, with exact values giving way to ranges on the real host.
 */
#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"
#include "Vevozozu/playback-coordinator/TraceMachineInformation.h"
#include "platform/core/tests/MachineFactsFixture.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;
using Trace = ReadNowPlaybackDiagnosticTrace;
using json = nlohmann::json;

namespace {

// Lower-case hex digits in the source text let the identifier assertion prove that the writer
// changes the case.
const QUuid traceID = QUuid::fromString(QStringLiteral("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"));

// Passing the information explicitly keeps the host's own facts out of the result, so exact
// strings and sizes can be asserted.
Trace::MachineContext machine(const QString& reason)
{
    Trace::MachineInformation info{
        "1.2.0", "42",     "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0)", "ThinkPad X1", 16ull << 30, 8, 8,
        false,   "nominal"};
    return Trace::MachineContext::capture(reason, 0.5, SystemMemoryPressure::warning, info);
}

// A trace still in progress: no summary, no terminal outcome and an empty evidence list. Milestone
// identifiers are random, so two calls give unequal traces; a test that compares traces must keep
// one instance.
Trace runningTrace()
{
    Trace t;
    t.id = traceID;
    t.backendID = QString(EngineIdentifier::tindrel);
    t.startedAt = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    t.totalChunkCount = 3;
    t.milestones = {
        {QUuid::createUuid(), QStringLiteral("startup_gate_opened"), 0.25, QStringLiteral("reason=ready")},
        {QUuid::createUuid(), QStringLiteral("drain_start"), 1.0, std::nullopt}};
    // The index is independent of the position in the list: this chunk sits at position 1 but
    // carries index 2. Its other optional timings stay unset to exercise key omission.
    Trace::Chunk scheduledOnly;
    scheduledOnly.index = 2;
    scheduledOnly.scheduledSeconds = 1.5;
    Trace::Chunk full{0, 1, 0.0, 0.75, 1.0, 0.7, 2.25, {{QStringLiteral("generation"), 0.5}}};
    t.chunks = {full, scheduledOnly};
    t.machineContexts = {machine(QStringLiteral("start"))};
    return t;
}

// Uses EXPECT because ASSERT can only return from a void function. On failure it yields a null
// value instead of dereferencing a failed result.
json written(const Trace& t)
{
    auto j = t.toJson();
    EXPECT_TRUE(j.ok());
    return j.ok() ? *j : json();
}

} // namespace

TEST(DiagnosticTraceJson, WritesPresentValuesOnlyWithUpperCaseIdentifiers)
{
    const json j = written(runningTrace());
    EXPECT_EQ(j["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // The fixture does set a start time, so its absence here shows that the writer leaves it out
    // deliberately rather than for lack of a value.
    EXPECT_FALSE(j.contains("startedAt"));
    EXPECT_FALSE(j.contains("summary"));
    EXPECT_FALSE(j.contains("terminalOutcome"));
    // An empty list is still written as an empty array, unlike an unset optional, whose key
    // disappears. The reader depends on this, since it rejects a document without the list.
    EXPECT_EQ(j["evidence"], json::array());
    EXPECT_FALSE(j["milestones"][1].contains("detail"));
    // Comparing the whole object also catches stray keys, such as a null written for an unset
    // timing.
    EXPECT_EQ(j["chunks"][1],
              (json{{"index", 2}, {"scheduledSeconds", 1.5}, {"backendStages", json::array()}}));
    EXPECT_EQ(j["chunks"][0]["backendStages"], (json::array({{{"key", "generation"}, {"seconds", 0.5}}})));
    const auto& m = j["machineContexts"][0];
    // Pins the number of keys, so adding or dropping a machine field has to be reflected here.
    EXPECT_EQ(m.size(), 14u);
    EXPECT_EQ(m["macOSVersion"], "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0)");
    EXPECT_EQ(m["memoryPressure"], "warning");
    EXPECT_EQ(m["physicalMemoryBytes"], 16ull << 30);
    // The helper supplies no identifier, so its value is unknown here; comparing it with its own
    // upper-cased form checks the case alone.
    EXPECT_EQ(QString::fromStdString(m["id"].get<std::string>()),
              QString::fromStdString(m["id"].get<std::string>()).toUpper());

    // The document lists every object's keys in ascending order, one member per line.
    const auto bytes = runningTrace().encoded();
    ASSERT_TRUE(bytes.ok());
    const QString text = QString::fromUtf8(*bytes);
    EXPECT_LT(text.indexOf("\"backendID\""), text.indexOf("\"chunks\""));
    EXPECT_LT(text.indexOf("\"chunks\""), text.indexOf("\"evidence\""));
    EXPECT_LT(text.indexOf("\"evidence\""), text.indexOf("\"id\""));
    EXPECT_GT(text.count(u'\n'), 40);
}

TEST(DiagnosticTraceJson, RoundTripLosesOnlyStartedAt)
{
    Trace t = runningTrace();
    t.summary = Trace::Summary{3, 1, 2, 0.4, 1.0, 0.7, 2.25, 0.311, std::nullopt, 0, 0};
    t.evidence = {QStringLiteral("gate_wait_s=0.250")};
    t.terminalOutcome = Trace::TerminalOutcome::stopped;
    const auto bytes = t.encoded();
    ASSERT_TRUE(bytes.ok());
    const auto back = Trace::decode(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    // Inequality is expected because the start time is not written and decodes as the 1970 epoch.
    // Copying that one value into the expected trace then proves that every other compared field
    // survived.
    EXPECT_NE(*back, t);
    EXPECT_EQ(back->startedAt, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    Trace expected = t;
    expected.startedAt = back->startedAt;
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(written(*back), written(t));
}

TEST(DiagnosticTraceJson, ReadingTable)
{
    // Each case edits a copy of this document, so an edit never leaks into the next case.
    const json base = written(runningTrace());
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        bool readable;
        std::function<void(const Trace&)> check;
    };
    const std::vector<Case> cases = {
        {"startedAt present is read", [](json& j) { j["startedAt"] = "2026-05-01T10:00:00Z"; }, true,
         [](const Trace& t) { EXPECT_EQ(t.startedAt, QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC)); }},
        {"startedAt null reads as 1970", [](json& j) { j["startedAt"] = nullptr; }, true,
         [](const Trace& t) { EXPECT_EQ(t.startedAt.toSecsSinceEpoch(), 0); }},
        {"null detail is absent", [](json& j) { j["milestones"][0]["detail"] = nullptr; }, true,
         [](const Trace& t) { EXPECT_FALSE(t.milestones[0].detail); }},
        {"null summary and outcome are absent",
         [](json& j) {
             // Assigning null keeps the key present, which is a different input from a missing
             // key; both read as absent.
             j["summary"] = nullptr;
             j["terminalOutcome"] = nullptr;
         },
         true, [](const Trace& t) { EXPECT_FALSE(t.summary || t.terminalOutcome); }},
        {"known outcome", [](json& j) { j["terminalOutcome"] = "interrupted"; }, true,
         [](const Trace& t) { EXPECT_EQ(t.terminalOutcome, Trace::TerminalOutcome::interrupted); }},
        {"unknown keys are ignored",
         [](json& j) {
             j["futureField"] = 1;
             j["chunks"][0]["engineNote"] = "x";
         },
         true, [](const Trace& t) { EXPECT_EQ(t.chunks.size(), 2); }},
        {"unknown outcome", [](json& j) { j["terminalOutcome"] = "paused"; }, false, {}},
        {"missing evidence", [](json& j) { j.erase("evidence"); }, false, {}},
        {"missing milestone key", [](json& j) { j["milestones"][0].erase("key"); }, false, {}},
        {"chunk index as text", [](json& j) { j["chunks"][0]["index"] = "0"; }, false, {}},
        {"real where an integer belongs", [](json& j) { j["totalChunkCount"] = 3.5; }, false, {}},
        {"negative memory", [](json& j) { j["machineContexts"][0]["physicalMemoryBytes"] = -1; }, false, {}},
        {"malformed identifier", [](json& j) { j["id"] = "not-a-uuid"; }, false, {}},
        {"missing stage list", [](json& j) { j["chunks"][1].erase("backendStages"); }, false, {}},
    };
    for (const auto& c : cases) {
        json j = base;
        c.edit(j);
        const auto t = Trace::fromJson(j);
        EXPECT_EQ(t.ok(), c.readable) << c.name;
        // Unreadable cases carry an empty check, and calling an empty std::function throws, hence
        // the test before the call.
        if (t.ok() && c.check)
            c.check(*t);
    }
    EXPECT_FALSE(Trace::decode("{not json").ok());
}

TEST(DiagnosticTraceJson, NonFiniteRealFailsTheWrite)
{
    Trace t = runningTrace();
    // JSON has no notation for NaN, and the library would print it as null. Failing the write
    // keeps a bad timing from being read back as an absent one.
    t.chunks[0].synthesisSeconds = std::nan("");
    EXPECT_FALSE(t.toJson().ok());
    EXPECT_FALSE(t.encoded().ok());
}

TEST(DiagnosticTraceStages, RowsFollowTheFixedOrder)
{
    using Rows = QList<Trace::BackendStage>;
    using Stages = BackendChunkDiagnostics::StageSeconds;
    // Builds diagnostics from the stage map and the two separately reported figures, each of which
    // may be missing.
    const auto D = [](std::optional<Stages> stages, std::optional<double> modelLoad,
                      std::optional<double> referencePreparation) {
        BackendChunkDiagnostics d;
        d.stageSeconds = std::move(stages);
        d.modelLoadSeconds = modelLoad;
        d.referencePreparationSeconds = referencePreparation;
        return d;
    };
    struct Case {
        const char* name;
        std::optional<BackendChunkDiagnostics> diagnostics;
        Rows rows;
    };
    // Separate figures win over the map: a mapped model load of 2.0 with a figure of 0.5 gives one
    // row of 0.5. Names outside the fixed list, such as tokenize, produce no row. Filtering
    // concerns finiteness only, so -0.5 is kept while NaN and infinity are dropped.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, {}},
        {"empty", BackendChunkDiagnostics{}, {}},
        {"model load joins the map",
         D(Stages{{"generation", 1.2}, {"tokenize", 0.1}}, 0.3, std::nullopt),
         {{"model_load", 0.3}, {"generation", 1.2}}},
        {"figures replace the map",
         D(Stages{{"model_load", 2.0}}, 0.5, 0.25),
         {{"model_load", 0.5}, {"reference_preparation", 0.25}}},
        {"all stages in order",
         D(Stages{{"output_validation", 7},
                  {"wav_write", 6},
                  {"audio_materialization", 5},
                  {"generation", 4},
                  {"reference_preparation", 3},
                  {"model_load", 2},
                  {"runtime_preparation", 1}},
           std::nullopt, std::nullopt),
         {{"runtime_preparation", 1},
          {"model_load", 2},
          {"reference_preparation", 3},
          {"generation", 4},
          {"audio_materialization", 5},
          {"wav_write", 6},
          {"output_validation", 7}}},
        {"non-finite seconds are dropped",
         D(Stages{{"generation", std::nan("")}, {"wav_write", -0.5}}, INFINITY, std::nullopt),
         {{"wav_write", -0.5}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(traceStageDurations(c.diagnostics), c.rows) << c.name;
}

TEST(MachineContext, UnknownSourcesAndLevels)
{
    Trace::MachineInformation info;
    // An unrecognised thermal name must collapse to unknown, just as the unset strings do.
    info.thermalState = QStringLiteral("beyond_critical");
    const auto c = Trace::MachineContext::capture("terminal", 2.0, SystemMemoryPressure::unknown, info);
    EXPECT_EQ(c.reason, "terminal");
    EXPECT_EQ(c.elapsedSeconds, 2.0);
    EXPECT_EQ(c.appName, "Vevozozu");
    EXPECT_EQ(c.appVersion, "unknown");
    EXPECT_EQ(c.appBuild, "unknown");
    EXPECT_EQ(c.macOSVersion, "unknown");
    EXPECT_EQ(c.hardwareModel, "unknown");
    EXPECT_EQ(c.thermalState, "unknown");
    EXPECT_EQ(c.memoryPressure, "unknown");
    EXPECT_FALSE(c.id.isNull());
    const QStringList levels{"normal", "warning", "critical", "unknown"};
    // Casting from the loop counter ties the numeric order of the enumeration to these names, so
    // reordering its values breaks this check.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(memoryPressureString(SystemMemoryPressure(i)), levels[i]);
}

TEST(MachineContext, MachineFactsFromAFixtureTree)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    vz::testing::writeLaptopSystemFiles(root);

    const auto m = traceMachineInformation(MachineFacts(root));
    EXPECT_EQ(m.hardwareModel, "ThinkPad X1 Carbon");
    // The multiplication by 1024 gives 16694693888 bytes, which does not fit in 32 bits, hence the
    // unsigned long long literal.
    EXPECT_EQ(m.physicalMemoryBytes, 16303412ull * 1024);
    // Active and total counts differ in the fixture, so swapping the two would be noticed.
    EXPECT_EQ(m.activeProcessorCount, 5);
    EXPECT_EQ(m.processorCount, 8);
    EXPECT_EQ(m.operatingSystemVersion, "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64)");
    EXPECT_TRUE(m.lowPowerModeEnabled);
    EXPECT_EQ(m.thermalState, "fair");
    EXPECT_FALSE(m.appVersion.isEmpty());

    // With no system files at all, the hardware model stays null at this level; the capture below
    // is what turns it into the text unknown.
    QTemporaryDir empty;
    const auto none = traceMachineInformation(MachineFacts(empty.path()));
    EXPECT_TRUE(none.hardwareModel.isNull());
    EXPECT_EQ(none.thermalState, "unknown");
    EXPECT_FALSE(none.lowPowerModeEnabled);
    const auto c = Trace::MachineContext::capture("start", 0, SystemMemoryPressure::normal, none);
    EXPECT_EQ(c.hardwareModel, "unknown");
    EXPECT_EQ(c.macOSVersion, "unknown");
}

TEST(MachineContext, ThisMachine)
{
    // Without an information argument the capture describes the running host, so only ranges and
    // permitted names can be asserted.
    const auto c = Trace::MachineContext::capture("start", 0, SystemMemoryPressure::normal);
    EXPECT_GT(c.physicalMemoryBytes, 0u);
    EXPECT_GE(c.processorCount, c.activeProcessorCount);
    EXPECT_GE(c.activeProcessorCount, 1);
    EXPECT_FALSE(c.macOSVersion.isEmpty());
    EXPECT_TRUE(QStringList({"nominal", "fair", "serious", "critical", "unknown"}).contains(c.thermalState));
    // Apart from the identifier and this one context, the trace keeps its defaults, showing that
    // real host facts encode without any playback data.
    Trace t;
    t.id = QUuid::createUuid();
    t.machineContexts = {c};
    EXPECT_TRUE(t.encoded().ok());
}
