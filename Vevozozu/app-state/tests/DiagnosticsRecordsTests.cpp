// Recording how earlier reads went, and the Reader Helper's latest result with its label.

#include "AppStateFixture.h"

#include "Vevozozu/app-state/derived/PreviousPlaybackDiagnostics.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"

#include <QSignalSpy>

namespace vz::test {
namespace {

using PreviousPlaybackDiagnosticsRecording::recordPreviousPlaybackDiagnostics;

// Exercises the recorder through a fresh AppState: each test prepares the read timing group, calls
// the recorder, then reads the entries back from the diagnostics group. The recorder takes engine,
// stage and reason from its arguments where they are given, and otherwise falls back on the
// adaptive snapshot or the selected engine. The last test needs no state and checks two plain
// functions that turn a helper result into an outcome and the outcome into a label.
TEST_F(AppStateTest, TheNewestTwoReadsAreKeptNewestFirst)
{
    AppState& s = state();
    // The spy must be connected before the loop, because it counts the list's change signals from
    // the first insertion on.
    QSignalSpy history(&s.diagnostics(), &Diagnostics::playbackDiagnosticsHistoryChanged);
    for (const char* stage : {"first", "second", "third"})
        recordPreviousPlaybackDiagnostics(s, QString(EngineIdentifier::tindrel), std::nullopt, std::nullopt,
                                          QString::fromUtf8(stage), std::nullopt);
    const auto& kept = s.diagnostics().playbackDiagnosticsHistory();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].terminalStage, QStringLiteral("third"));
    EXPECT_EQ(kept[1].terminalStage, QStringLiteral("second"));
    // Insertions and the cut are separate changes of the list: lengths go 1, 2, 3 and then back to
    // 2, which makes four signals for three reads.
    EXPECT_EQ(history.count(), 3 + 1) << "an insertion each, and one cut once the list grew past two";
}

TEST_F(AppStateTest, AFailedReadRecordsItsStageReasonAndOnlyItsOwnEnginesVoice)
{
    AppState& s = state();
    s.readTiming().recordActionHandoff(0.4);
    // The handoff of 0.4 seconds reaches the record through the current latencies, so the latest
    // measurements are adopted before recording.
    s.readTiming().adoptLatestAsCurrentPlaybackLatencies();
    recordPreviousPlaybackDiagnostics(s, std::nullopt, QStringLiteral("other_engine"), QStringLiteral("v"),
                                      PlaybackTerminalStage::failed, QStringLiteral("engine failed"));
    // Checks on this entry come before the next recording, which puts a new entry at the front of
    // the list.
    const PreviousPlaybackDiagnostics& record = s.diagnostics().playbackDiagnosticsHistory().first();
    EXPECT_EQ(record.backendID, QString(EngineIdentifier::tindrel))
        << "no engine given, no snapshot: the selected one";
    EXPECT_EQ(record.terminalStage, QStringLiteral("Failed and backed off"));
    EXPECT_EQ(record.terminalReason, QStringLiteral("engine failed"));
    // Voice "v" was passed together with "other_engine", but the record is for the selected
    // engine, so the voice is left out.
    EXPECT_EQ(record.voiceID, std::nullopt);
    EXPECT_EQ(record.handoffSeconds, 0.4);

    // With no engine or stage passed, the snapshot now supplies both. Its engine matches the one
    // given with the voice, so this time "v" is kept.
    ReadNowAdaptivePlaybackSnapshot adaptive;
    adaptive.backendID = QStringLiteral("other_engine");
    adaptive.stage = QStringLiteral("Streaming");
    s.readTiming().setAdaptivePlaybackSnapshot(adaptive);
    recordPreviousPlaybackDiagnostics(s, std::nullopt, QStringLiteral("other_engine"), QStringLiteral("v"),
                                      std::nullopt, std::nullopt);
    const PreviousPlaybackDiagnostics& newest = s.diagnostics().playbackDiagnosticsHistory().first();
    EXPECT_EQ(newest.backendID, QStringLiteral("other_engine"));
    EXPECT_EQ(newest.terminalStage, QStringLiteral("Streaming"));
    EXPECT_EQ(newest.voiceID, QStringLiteral("v"));
}

TEST_F(AppStateTest, AReadThatMeasuredNothingIsNotRecorded)
{
    AppState& s = state();
    ReadNowAdaptivePlaybackSnapshot empty;
    // Both counts are written out as zero so that the snapshot holds no worker figures, whatever
    // the struct's defaults are.
    empty.activeWorkerCount = 0;
    empty.preferredWorkerCount = 0;
    s.readTiming().setCurrentPlaybackTimingSnapshot(empty);
    recordPreviousPlaybackDiagnostics(s, QString(EngineIdentifier::tindrel), std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt);
    EXPECT_TRUE(s.diagnostics().playbackDiagnosticsHistory().isEmpty());
    // The same empty measurements are recorded once a terminal stage is given; a size of 1 also
    // confirms that the earlier call left nothing behind.
    recordPreviousPlaybackDiagnostics(s, QString(EngineIdentifier::tindrel), std::nullopt, std::nullopt,
                                      PlaybackTerminalStage::stoppedOrInterrupted, std::nullopt);
    EXPECT_EQ(s.diagnostics().playbackDiagnosticsHistory().size(), 1);
}

TEST(ReaderHelperResultTest, OutcomeAndLabel)
{
    // Rows cover the precedence: a non-empty first list or a true flag gives applied, even with
    // "discord" in the last list. That last list alone gives unchanged, and nothing at all gives
    // skipped.
    const struct {
        ReaderHelperProcessingResult result;
        ReaderHelperLatestProcessingResult latest;
        const char* label;
    } cases[] = {
        {{{QStringLiteral("remove-url")}, false, {QStringLiteral("discord")}},
         ReaderHelperLatestProcessingResult::applied,
         "applied"},
        {{{}, true, {}}, ReaderHelperLatestProcessingResult::applied, "applied"},
        {{{}, false, {QStringLiteral("discord")}},
         ReaderHelperLatestProcessingResult::unchanged,
         "unchanged"},
        {{{}, false, {}}, ReaderHelperLatestProcessingResult::skipped, "skipped"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latestProcessingResult(c.result), c.latest);
        EXPECT_EQ(diagnosticLabel(c.latest), QString::fromUtf8(c.label));
    }
    // An absent result and one in progress come from no row above, so their labels are checked
    // directly.
    EXPECT_EQ(diagnosticLabel(std::nullopt), QStringLiteral("not_recorded"));
    EXPECT_EQ(diagnosticLabel(ReaderHelperLatestProcessingResult::inProgress), QStringLiteral("in_progress"));
}

} // namespace
} // namespace vz::test
