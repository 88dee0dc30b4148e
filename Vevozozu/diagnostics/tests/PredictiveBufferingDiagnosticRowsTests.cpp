// The developer rows of predictive buffering, for the cases a developer meets.

#include "Vevozozu/diagnostics/PredictiveBufferingDiagnosticRows.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

using Inputs = PredictiveBufferingDiagnosticInputs;

// Checks the text, order and warning flags of the rows built from one set of predictive buffering
// inputs. Each test starts from the idle inputs, adds a live snapshot, timings or a finished read,
// builds the rows again and looks them up by label. Rows are computed from the inputs passed in,
// so a changed input shows only after another build. The expected strings are exact, including
// separators, rounding and plurals, so a change of wording in the rows has to be matched here.
Inputs idle()
{
    Inputs in;
    in.selectedBackendID = "engine";
    in.selectedVoiceID = "voice";
    // A fixed present moment makes elapsed times exact; the test of a starting read counts back
    // from it.
    in.now = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);
    // Only "engine" has a display name and other ids come back unchanged. Upper-casing the voice
    // likewise shows whether a row used the resolver or the raw id.
    in.backendDisplayName = [](const QString& id) {
        return id == "engine" ? QStringLiteral("Engine One") : id;
    };
    in.voiceDisplayName = [](const QString& voice, const QString&) { return voice.toUpper(); };
    return in;
}

// Returns a copy, so it can be called directly on a freshly built list. A missing label gives a
// marker string, which keeps an absent row distinct from one with empty text.
QString value(const QList<PredictiveBufferingDiagnosticsRow>& rows, const QString& label)
{
    for (const auto& row : rows)
        if (row.label == label)
            return row.primaryValue;
    return QStringLiteral("<missing>");
}
// Returns a reference into the given list, so the list must outlive its use: pass a named list,
// not a temporary one.
const PredictiveBufferingDiagnosticsRow& row(const QList<PredictiveBufferingDiagnosticsRow>& rows,
                                             const QString& label)
{
    for (const auto& r : rows)
        if (r.label == label)
            return r;
    // Static, so the reference stays valid after the return. A missing label therefore gives a
    // default row instead of a crash.
    static PredictiveBufferingDiagnosticsRow none;
    return none;
}

// A completed read with its own voice and worker figures, so that text taken from history can be
// told apart from the live read's.
PreviousPlaybackDiagnostics finishedRead()
{
    PreviousPlaybackDiagnostics entry;
    entry.backendID = "engine";
    entry.voiceID = "older";
    entry.terminalStage = "Completed and learned";
    entry.firstAudibleOutputLatencySeconds = 0.5;
    ReadNowAdaptivePlaybackSnapshot s;
    s.backendID = "engine";
    s.stage = "Done";
    s.activeWorkerCount = 2;
    s.preferredWorkerCount = 3;
    // A reason with no special wording: its underscores become spaces, giving "some new code" in
    // the Workers row.
    s.workerReason = "some_new_code";
    entry.terminalSnapshot = s;
    return entry;
}

TEST(PredictiveBufferingRows, NothingPlayedYet)
{
    const auto rows = predictiveBufferingDiagnosticRows(idle());
    // Must stop the test on a mismatch, because the loop below indexes the expected table by the
    // number of rows. The comparison by index also fixes the order of the rows.
    ASSERT_EQ(rows.size(), 14);
    const std::pair<const char*, const char*> expected[] = {
        {"Engine", "Engine One \u2022 VOICE"},
        {"Now", "Idle"},
        {"Terminal cause", "No terminal failure recorded"},
        {"Start decision", "No reads yet"},
        {"Buffer", "No live read"},
        {"Forecast", "No live read"},
        {"Workers", "Idle"},
        {"Underruns", "No reads yet"},
        {"First chunk", "Waiting for first chunk data"},
        {"Engine breakdown", "No engine-specific timing yet"},
        {"First audio scheduled", "No recent timing yet"},
        {"First sound", "No recent timing yet"},
        {"Breakdown", "Waiting for enough timing data"},
        {"Learned profile", "none (fresh)"},
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, QString::fromUtf8(expected[i].first));
        EXPECT_EQ(rows[i].primaryValue, QString::fromUtf8(expected[i].second)) << expected[i].first;
        EXPECT_FALSE(rows[i].secondaryValue) << expected[i].first;
        EXPECT_FALSE(rows[i].isWarning);
    }
}

// With a read in flight but no snapshot yet, primary values describe the wait, while secondary
// values show the last finished read.
TEST(PredictiveBufferingRows, AStartingReadComparesWithTheLastFinishedOne)
{
    Inputs in = idle();
    in.hasReadInFlight = true;
    in.playbackDiagnosticsHistory = {finishedRead()};
    const auto rows = predictiveBufferingDiagnosticRows(in);
    EXPECT_EQ(value(rows, "Now"), "Starting\u2026");
    EXPECT_EQ(value(rows, "Workers"), "Starting\u2026");
    EXPECT_EQ(value(rows, "Start decision"), "Waiting for the first forecast");
    EXPECT_EQ(value(rows, "Buffer"), "Waiting for the first chunk");
    EXPECT_EQ(value(rows, "Underruns"), "None so far");
    // No start time is set yet, so there is no wait to count.
    EXPECT_EQ(value(rows, "First sound"), "Not measured for this read");
    EXPECT_EQ(row(rows, "Now").secondaryValue, "Completed and learned");
    EXPECT_EQ(row(rows, "Workers").secondaryValue, "2 of 3 active \u2022 reason: some new code");
    EXPECT_EQ(row(rows, "First sound").secondaryValue, "Detected after 0.50s");
    EXPECT_EQ(row(rows, "Engine").secondaryValue, "Engine One \u2022 OLDER");

    // Starting 1250 ms before the fixed present gives "1.25s so far".
    in.pendingReadActionStartedAt = in.now.addMSecs(-1250);
    EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "First sound"), "Waiting (1.25s so far)");
    // The pending start time is still set, yet the text changes: a timing owner that has no start
    // of its own takes precedence and means Play is still awaited.
    in.readActionTimingOwner = ReadActionTimingOwner{};
    EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "First sound"), "Waiting for Play");
}

TEST(PredictiveBufferingRows, UnderrunsAndBufferWarnings)
{
    Inputs in = idle();
    in.hasReadInFlight = true;
    ReadNowAdaptivePlaybackSnapshot s;
    s.backendID = "engine";
    s.stage = "Playing";
    s.starvationCount = 3;
    // Three starvations against one recovery leave the read starved, hence "rebuffering now". The
    // same counts in a finished read give "ended while rebuffering".
    s.recoveryCount = 1;
    s.starvationDurationSeconds = 0.84;
    s.requiredReserveSeconds = 1.0;
    s.contiguousBufferedSeconds = 2.5;
    s.contiguousReadyCount = 2;
    in.adaptivePlaybackSnapshot = s;
    auto rows = predictiveBufferingDiagnosticRows(in);
    EXPECT_EQ(value(rows, "Underruns"),
              "3 underruns \u2022 0.84s silent \u2022 1 recovered \u2022 rebuffering now");
    EXPECT_TRUE(row(rows, "Underruns").isWarning);
    EXPECT_EQ(value(rows, "Buffer"), "2.50s prepared (2 chunks) \u2022 target 1.00s");
    // 2.5 s buffered against a reserve of 1.0 s raises no warning.
    EXPECT_FALSE(row(rows, "Buffer").isWarning);
    // Every chunk prepared and handed to the output: the live read's buffer is not "0.00s".
    {
        // Zero buffered seconds would normally look like an empty buffer; the stage text is what
        // turns it into "all remaining audio prepared".
        auto complete = s;
        complete.stage = QStringLiteral("Preparing complete");
        complete.contiguousBufferedSeconds = 0;
        complete.contiguousReadyCount = 0;
        in.adaptivePlaybackSnapshot = complete;
        EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "Buffer"),
                  "all remaining audio prepared \u2022 target 1.00s");
        in.adaptivePlaybackSnapshot = s;
    }

    // The values reappear in the Start decision row in order: reason, 1.20s needed, 0.90s held, 2
    // chunks, 0.50s waited, and false as "predictions learning".
    s.startupRecord = ReadNowPredictiveStartupRecord{"awaiting_delivery_reserve", 1.2, 0.9, 2, 0.5, false};
    in.adaptivePlaybackSnapshot = s;
    rows = predictiveBufferingDiagnosticRows(in);
    // The 2.5 s buffered and the 1.0 s reserve have not changed. Adding the startup record alone
    // brings the warning, so it does not rest on those two numbers only.
    EXPECT_TRUE(value(rows, "Buffer").endsWith("below target"));
    EXPECT_TRUE(row(rows, "Buffer").isWarning);
    EXPECT_EQ(value(rows, "Start decision"),
              "Started (building enough reserve to cover the forecast) \u2022 needed "
              "1.20s, had 0.90s \u2022 2 chunks ready \u2022 waited 0.50s \u2022 "
              "predictions learning");

    // Ended: the same snapshot as a finished read.
    PreviousPlaybackDiagnostics entry;
    entry.backendID = "engine";
    entry.terminalSnapshot = s;
    in = idle();
    // The inputs were reset to idle, so the history entry is now the only source for the Underruns
    // row.
    in.playbackDiagnosticsHistory = {entry};
    EXPECT_TRUE(
        value(predictiveBufferingDiagnosticRows(in), "Underruns").endsWith("ended while rebuffering"));
    // Recoveries now equal starvations, 3 and 3, so the read counts as recovered.
    entry.terminalSnapshot->recoveryCount = 3;
    in.playbackDiagnosticsHistory = {entry};
    EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "Underruns"),
              "3 underruns \u2022 0.84s silent \u2022 recovered after safe reserve");
}

TEST(PredictiveBufferingRows, FirstSoundBreakdown)
{
    Inputs in = idle();
    in.hasReadInFlight = true;
    ReadNowAdaptivePlaybackSnapshot s;
    s.backendID = "engine";
    s.startupGateWaitSeconds = 0.4;
    s.firstChunkScheduledSeconds = 0.7;
    in.adaptivePlaybackSnapshot = s;
    in.latestActionHandoffSeconds = 0.2;
    // This latency of 0.3 s is shorter than the 0.7 s scheduling time above, and the last part of
    // the text reads "+0.00s" instead of a negative number.
    in.latestFirstAudioScheduledLatencySeconds = 0.3;
    EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "Breakdown"),
              "app 0.20s \u2022 start wait 0.40s \u2022 scheduled +0.70s \u2022 audible not detected \u2022 "
              "scheduled "
              "event +0.00s");
    // Where the first sound was detected, the breakdown does not say it was not.
    in.latestFirstAudibleOutputLatencySeconds = 0.11;
    const auto detected = predictiveBufferingDiagnosticRows(in);
    EXPECT_EQ(value(detected, "First sound"), "Detected after 0.11s");
    EXPECT_FALSE(value(detected, "Breakdown").contains("not detected"));
    EXPECT_TRUE(value(detected, "Breakdown").contains("audible after 0.11s"));
    ReadActionTimingOwner owner;
    owner.startedAt = in.now;
    // When timing counts from Play, the breakdown leaves out the scheduled and audible parts,
    // although their inputs are still set, and ends with "prepared before Play".
    owner.timesFromPlay = true;
    in.readActionTimingOwner = owner;
    EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "Breakdown"),
              "app 0.20s \u2022 start wait 0.40s \u2022 prepared before Play");
}

TEST(PredictiveBufferingRows, LearnedProfileText)
{
    AdaptivePlaybackProfileSummary fresh;
    fresh.profileCount = 4;
    fresh.cautionSeconds = 3;
    // Profiles and a caution value exist, but there are no observations, and that alone decides
    // the "fresh" text.
    EXPECT_EQ(learnedProfileDescription(fresh, true), "none (fresh)");
    AdaptivePlaybackProfileSummary s;
    s.coldObservationCount = 1;
    s.sustainedObservationCount = 2;
    s.cautionSeconds = 0.75;
    s.recentStarvations = 1;
    s.cleanSessions = 2;
    s.measuredConcurrencyLevels = {1, 2};
    s.profileCount = 2;
    // The total is cold plus sustained, 1 + 2 = 3. One underrun is written in the singular and two
    // clean reads in the plural.
    EXPECT_EQ(learnedProfileDescription(s, false),
              "3 observations (cold 1 \u2022 sustained 2) \u2022 learning \u2022 caution 0.75s \u2022 1 "
              "recent underrun "
              "\u2022 2 clean reads \u2022 workers measured at 1, 2 \u2022 2 voice profiles");
    Inputs in = idle();
    // Captures the summary by value, so the inputs do not depend on the local variable.
    in.learnedProfileSummary = [s](const QString&) { return s; };
    EXPECT_TRUE(value(predictiveBufferingDiagnosticRows(in), "Learned profile").startsWith("3 observations"));
}

// The chunk diagnostics set no memory peak, so the peak, its chunk and its stage have to come from
// the startup metrics.
TEST(PredictiveBufferingRows, EngineBreakdownTakesMissingPeaksFromTheStartupMetrics)
{
    Inputs in = idle();
    in.hasReadInFlight = true;
    ReadNowAdaptivePlaybackSnapshot s;
    s.backendID = "engine";
    BackendChunkDiagnostics b;
    b.totalBackendSeconds = 0.42;
    b.textCharacterCount = 120;
    b.outputSampleRate = 24000;
    b.referenceCacheHit = true;
    // An explicit false is reported as "daemon not used", so it is a fact to show and not a part
    // to skip.
    b.kokoroUsedDaemon = false;
    b.kokoroSpeed = 1;
    s.firstChunkBackendDiagnostics = b;
    in.adaptivePlaybackSnapshot = s;
    StartupAudioMetrics m;
    // Shown as a whole number, 812.4 becoming 812 MB, and the stage code below is shortened to
    // "generate".
    m.sessionMaxBackendMLXPeakMB = 812.4;
    m.sessionMaxBackendMLXPeakChunkIndex = 2;
    m.sessionMaxBackendMLXPeakStage = QStringLiteral("backend_generate_mlx");
    m.firstChunkAppResidentMBBeforeDecode = 100;
    // The memory parts are signed differences: decoding gives 96 - 100 = -4 MB, scheduling 96 - 96
    // = +0 MB.
    m.firstChunkAppResidentMBAfterDecode = 96;
    m.firstChunkAppResidentMBAfterSchedule = 96;
    in.startupAudioMetrics = m;
    EXPECT_EQ(
        value(predictiveBufferingDiagnosticRows(in), "Engine breakdown"),
        "engine total 0.42s \u2022 text 120 chars \u2022 output 24000 Hz \u2022 MLX peak 812 MB on chunk 2 "
        "during generate \u2022 prepared ref reuse hit \u2022 app decode -4 MB \u2022 app schedule +0 MB "
        "\u2022 daemon not used \u2022 speed 1");
    // A finished read has no startup metrics.
    PreviousPlaybackDiagnostics entry;
    entry.backendID = "engine";
    // A finished read supplies its chunk timings through this snapshot. Without startup metrics,
    // the peak and app memory parts disappear and the rest of the text stays the same.
    entry.timingSnapshot = s;
    in = idle();
    in.playbackDiagnosticsHistory = {entry};
    EXPECT_EQ(value(predictiveBufferingDiagnosticRows(in), "Engine breakdown"),
              "engine total 0.42s \u2022 text 120 chars \u2022 output 24000 Hz \u2022 prepared ref reuse hit "
              "\u2022 daemon not used \u2022 speed 1");
}

} // namespace
