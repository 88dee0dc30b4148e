/*
 * Feeds playback events one at a time to the real status step and checks what it writes into the
 * app state: the two status texts, the playing, paused and synthesizing flags, the player's
 * progress, read timings and the remembered diagnostics. The fixture builds the state and the
 * step's collaborators, and apply() hands over each event with one shared context, which a test
 * alters to change the attempt or the seek an event belongs to. A table covers the texts of single
 * events. The other tests send sequences, where the outcome depends on what came before. No audio
 * or worker runs here.
 */
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/TimelineHistory.h"
#include "Vevozozu/queue-timeline/TimelinePositions.h"
#include "Vevozozu/queue-timeline/TimelineSeek.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineNeighbors.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vz::test {
namespace {

namespace E = ReadNowPlaybackEvents;

// The status step over a state with the Kokoro engine ready and its player, clock and recorder stood in for.
class PlaybackEventStatusTest : public ::testing::Test {
protected:
    // The order follows the dependencies: the state comes first because the others refer to it,
    // the positions before the history that uses them, and the step last. The host is needed to
    // build the step and also has to know it, so the step is attached to it afterwards.
    void SetUp() override
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.kokoroVoices = kokoroCatalog({{"af_bella", "Bella", "en-US"}, {"af_sarah", "Sarah", "en-US"}});
        state = std::make_unique<AppState>(std::move(env));
        state->engines().setReadyBackendIDs({QString(EngineIdentifier::tindrel)});
        // The first call picks the engine with whatever voice was selected, and the second keeps
        // that engine and picks the voice. Sarah is the catalog's second voice, so a text naming
        // the first voice instead of the selected one would fail the streaming cases.
        state->services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                        state->voices().selectedVoiceID());
        state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                        QStringLiteral("af_sarah"));
        host = std::make_shared<StandInTimelineNeighbors>(*state);
        positions = std::make_unique<TimelinePositions>(
            TimelinePositions::Dependencies{*state, state->services().ttsService});
        history = std::make_unique<TimelineHistory>(
            TimelineHistory::Dependencies{*state, state->services().historyStore, *positions});
        seek = std::make_unique<TimelineSeek>(state->timeline());
        step = std::make_unique<PlaybackEventStatus>(PlaybackEventStatus::Dependencies::fromServices(
            state->services(), *state, *host, host->readActionTiming(), *positions, *history, *seek));
        host->attachStatus(*step);
        // The item's id is a fresh one that is never put in the queue, so these tests cover events
        // for a read the queue does not hold.
        context.itemID = QUuid::createUuid();
        context.attemptID = QUuid::createUuid();
        context.backendID = QString(EngineIdentifier::tindrel);
        context.backendDisplayName = QStringLiteral("Kokoro");
        context.voiceID = QStringLiteral("af_sarah");
    }
    // The context is read at the time of the call, so a change a test makes to it affects only the
    // events applied after it.
    void apply(const ReadNowPlaybackEvent& event) { step->applyPlaybackEventStatus(event, context); }

    // Members are destroyed in reverse order, so the step goes before the positions, history and
    // seek it was given, and the executor outlives the state built on it.
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
    std::shared_ptr<StandInTimelineNeighbors> host;
    std::unique_ptr<TimelinePositions> positions;
    std::unique_ptr<TimelineHistory> history;
    std::unique_ptr<TimelineSeek> seek;
    std::unique_ptr<PlaybackEventStatus> step;
    PlaybackEventStatusContext context;
};

// One row: the state to arrange, the events to send and what must stand afterwards. A text
// expected as "before" means the events left it alone, and an empty playing value means the flag
// is not checked.
struct EventCase {
    std::string name;
    std::function<void(AppState&)> arrange;
    std::vector<ReadNowPlaybackEvent> events;
    QString status;
    QString summary;
    std::optional<bool> playing;
};

class PlaybackEventTexts : public PlaybackEventStatusTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(PlaybackEventTexts, EveryEventWritesItsTexts)
{
    // Both texts get a marker value first. Without it, an event that writes nothing could not be
    // told from one that writes an empty text.
    state->status().setPlaybackStatus(QStringLiteral("before"));
    state->status().setReadNowSessionSummary(QStringLiteral("before"));
    GetParam().arrange(*state);
    for (const auto& event : GetParam().events)
        apply(event);
    EXPECT_EQ(state->status().playbackStatus(), GetParam().status);
    EXPECT_EQ(state->status().readNowSessionSummary(), GetParam().summary);
    // The row's value is optional, so it is tested for presence before it is compared. A plain
    // false is still checked.
    if (GetParam().playing) {
        EXPECT_EQ(state->playback().isPlayingAudio(), *GetParam().playing);
    }
}

// The starting states of the rows. They can be called one after the other on the same state, as
// the starved row does to have playback both paused and playing.
const auto nothing = [](AppState&) {};
const auto paused = [](AppState& s) { s.playback().setIsPlaybackPaused(true); };
const auto playing = [](AppState& s) { s.playback().setIsPlayingAudio(true); };

// Related rows differ in one input to show what selects the text. Buffering 3.456 seconds with 2
// of 9 chunks ready reads "2 of 9" and "3.46s", rounded to two decimals, whether paused or not;
// only the status changes. A total of 1 selects the singular wording in the start, playing and
// completed rows. A chunk that plays while paused leaves both texts as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackEventTexts,
    ::testing::Values(
        EventCase{"queued", nothing, {E::Queued{2}},
                  "Added this read to the Playlist behind the current playback.", "Playlist position 2.", true},
        EventCase{"single chunk start", nothing, {E::SessionStarting{1}},
                  "Warming Kokoro workers and preparing the kickoff chunk.", "Starting a single quick chunk.", false},
        EventCase{"start of nine", nothing, {E::SessionStarting{9}},
                  "Warming Kokoro workers and preparing the kickoff chunk.", "Starting playback with 9 chunks.", false},
        EventCase{"startup buffering", nothing, {E::StartupBuffering{2, 3.456, 9}},
                  "Building a small startup buffer before playback begins.",
                  "Ready chunks: 2 of 9 • buffered: 3.46s.", false},
        EventCase{"startup buffering paused", paused, {E::StartupBuffering{2, 3.456, 9}},
                  "Playback paused while audio keeps preparing.", "Ready chunks: 2 of 9 • buffered: 3.46s.", false},
        EventCase{"first chunk", nothing, {E::ChunkSynthesizing{1, 1}},
                  "Synthesizing the first chunk so playback can start quickly.", "before", std::nullopt},
        EventCase{"later chunk", nothing, {E::ChunkSynthesizing{3, 9}}, "Synthesizing chunk 3 of 9.", "before",
                  std::nullopt},
        EventCase{"streaming", nothing, {E::ChunkPlaying{2, 9, QStringLiteral("Text."), 1.5, std::nullopt}},
                  "Streaming chunk 2 of 9 with Kokoro voice Sarah.", "Streaming chunk 2 of 9.", true},
        EventCase{"single chunk plays", nothing, {E::ChunkPlaying{1, 1, QStringLiteral("Text."), 1.5, std::nullopt}},
                  "Streaming chunk 1 of 1 with Kokoro voice Sarah.", "Playing the single prepared chunk.", true},
        EventCase{"chunk plays while paused", paused,
                  {E::ChunkPlaying{2, 9, QStringLiteral("Text."), 1.5, std::nullopt}}, "before", "before", false},
        EventCase{"buffering, idle", nothing, {E::BufferingNextChunk{4, 9}}, "before",
                  "Buffering chunk 4 of 9 while the current chunk plays.", false},
        EventCase{"buffering while playing", playing, {E::BufferingNextChunk{4, 9}}, "Reading aloud.",
                  "Buffering chunk 4 of 9 while the current chunk plays.", true},
        EventCase{"lagging", nothing, {E::PlaybackLagging{4, 9}},
                  "Kokoro synthesis is still catching up to the playback buffer.",
                  "Waiting for chunk 4 of 9 to finish buffering.", std::nullopt},
        EventCase{"starved while paused", [](AppState& s) { paused(s); playing(s); }, {E::PlaybackStarved{4, 9}},
                  "Audio is rebuffering while Kokoro prepares chunk 4 of 9.",
                  "Playback paused to buffer chunk 4 of 9; it will resume automatically.", false},
        EventCase{"completed single chunk", playing, {E::SessionCompleted{1}}, "Finished playback with Kokoro.",
                  "Completed the single prepared chunk.", false},
        EventCase{"completed", playing, {E::SessionCompleted{7}}, "Finished playback with Kokoro.",
                  "Completed 7 chunks.", false},
        EventCase{"failed", playing, {E::SessionFailed{QStringLiteral("The Kokoro worker exited.")}},
                  "The Kokoro worker exited.", "The last chunked read failed before completion.", false},
        EventCase{"interrupted", playing, {E::SessionInterrupted{}},
                  "Interrupted the current read and switched to the newest request.",
                  "The previous playback session was interrupted.", false},
        EventCase{"stopped", playing, {E::SessionStopped{}}, "Playback stopped.", "Zero Zov is idle.", false}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in a case name, and the names must be
        // unique, so "buffering, idle" becomes "buffering__idle". Two row names that differ only
        // in punctuation would collide. The cast is needed because isalnum is undefined for
        // negative character values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(PlaybackEventStatusTest, ASessionRunsFromStartToEndWithItsCountersAndRecorderEvents)
{
    // Switched on before the first event, because the recorded kinds checked at the end begin with
    // the session's start.
    state->diagnostics().setDeveloperPlaybackFlightRecorderEnabled(true);
    QSignalSpy recorded(step.get(), &PlaybackEventStatus::playbackEventRecorded);
    history->setMeasuredPlaybackDuration(7.0, *context.itemID); // an earlier session's, not queued here
    apply(E::SessionStarting{3});
    // The start alone puts the overlay on chunk 1 and marks synthesis as running, before any chunk
    // has been made.
    EXPECT_EQ(state->player().readNowOverlayText(), QStringLiteral("Preparing audio..."));
    EXPECT_EQ(state->playerProgress().activePlaybackBackendID(), QString(EngineIdentifier::tindrel));
    EXPECT_EQ(state->playerProgress().overlayPreparingChunkIndex(), 1);
    EXPECT_TRUE(state->playback().isSynthesizing());

    // Two different durations travel with the ready chunk: 2.0 seconds of audio, which the
    // measured duration grows by, and 0.5 seconds spent on synthesis, which goes to the real-time
    // factor.
    PreparedAudioChunk prepared;
    prepared.durationSeconds = 2.0;
    apply(E::ChunkReady{1, 3, QStringLiteral("One."), prepared, 0.5});
    apply(E::ChunkPlaying{3, 3, QStringLiteral("Three."), 2.0, std::nullopt});
    apply(E::ChunkPlaying{2, 3, QStringLiteral("Two."), 2.0, std::nullopt}); // backwards: the counter keeps 3
    // The two overlay values follow different rules after chunk 3 and then chunk 2: the index
    // keeps the highest chunk seen, while the text is that of the latest event.
    EXPECT_EQ(state->playerProgress().overlayPreparingChunkIndex(), 3);
    EXPECT_EQ(state->player().readNowOverlayText(), QStringLiteral("Two."));
    EXPECT_DOUBLE_EQ(state->playerProgress().activeReadRealTimeFactor().synthesisSeconds, 0.5);
    // The item's measurement starts over at the session's start (from the audio it keeps: none, as it is
    // not queued), then grows by the chunk made ready.
    EXPECT_EQ(history->measuredPlaybackDuration(*context.itemID), std::optional(2.0));
    // Synthesis ends here, ahead of the session: the active engine and the playing flag are
    // checked as cleared only after the completion.
    apply(E::AllChunksPrepared{3});
    EXPECT_FALSE(state->playback().isSynthesizing());
    apply(E::SessionCompleted{3});
    EXPECT_FALSE(state->playerProgress().activePlaybackBackendID());
    EXPECT_FALSE(state->playback().isPlayingAudio());
    // Each spy row holds one signal's arguments, with the kind first. The six events sent give six
    // kinds in the same order, so a missing, doubled or reordered record fails.
    QList<QString> kinds;
    for (const auto& event : recorded)
        kinds.append(event[0].toString());
    EXPECT_EQ(kinds, (QList<QString>{"playback_session_starting", "chunk_ready", "state_playing",
                                     "state_playing", "all_chunks_prepared", "playback_completed"}));
    // The whole session leaves one remembered read, added by its end and not by the events along
    // the way.
    ASSERT_EQ(state->diagnostics().playbackDiagnosticsHistory().size(), 1);
    EXPECT_EQ(state->diagnostics().playbackDiagnosticsHistory()[0].terminalStage,
              QStringLiteral("Completed and learned"));
}

// The list is newest first and holds two. After three endings the first failure has dropped out,
// the last one is at index 0 and the stop at index 1. The engine's own failure message is replaced
// by a shorter reason fit for display. No session start is sent, so an ending is remembered even
// without one.
TEST_F(PlaybackEventStatusTest, AFailureKeepsItsShortReasonAndOnlyTwoReadsAreRemembered)
{
    apply(E::SessionFailed{QStringLiteral("Process terminated with signal 15")});
    apply(E::SessionStopped{});
    apply(E::SessionFailed{QStringLiteral("Audio playback engine stopped")});
    const auto history = state->diagnostics().playbackDiagnosticsHistory();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].terminalReason, QStringLiteral("Audio playback could not continue."));
    EXPECT_EQ(history[1].terminalStage, QStringLiteral("Stopped or interrupted"));
    EXPECT_EQ(history[0].voiceID, QStringLiteral("af_sarah"));
}

// A read's last snapshot is the stage it had reached; how it ended is what a stop or a failure says, and
// only a completion's own snapshot names its end.
TEST_F(PlaybackEventStatusTest, AStoppedOrFailedReadIsRememberedByHowItEndedNotByItsLastStage)
{
    // Each row gives the stage of the last snapshot, the event that ends the read and the stage to
    // be remembered. In the first two rows the stages differ, which shows that the ending wins.
    const struct {
        const char* name;
        ReadNowPlaybackEvent end;
        QString lastStage;
        QString remembered;
    } cases[] = {
        {"stopped", E::SessionStopped{}, QStringLiteral("First chunk playing"),
         QStringLiteral("Stopped or interrupted")},
        {"failed", E::SessionFailed{QStringLiteral("The Kokoro worker exited.")},
         QStringLiteral("First chunk playing"), QStringLiteral("Failed and backed off")},
        {"completed", E::SessionCompleted{3}, QStringLiteral("Completed and learned"),
         QStringLiteral("Completed and learned")},
    };
    // The rounds share one state and their records pile up. Index 0 is the newest, so each round
    // still reads its own ending.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apply(E::SessionStarting{3});
        ReadNowAdaptivePlaybackSnapshot snapshot;
        snapshot.backendID = QString(EngineIdentifier::tindrel);
        snapshot.stage = c.lastStage;
        apply(E::AdaptiveDiagnosticsUpdated{snapshot});
        apply(c.end);
        const auto history = state->diagnostics().playbackDiagnosticsHistory();
        ASSERT_FALSE(history.isEmpty());
        EXPECT_EQ(history[0].terminalStage, c.remembered);
    }
}

TEST_F(PlaybackEventStatusTest, ASeekThatKeepsThePauseStartsPausedAndItsInterruptionSaysSo)
{
    // The same hand-off id is set as the active seek's and as the event's own, which marks the
    // interruption as caused by this seek and not by another request.
    const QUuid handoff = QUuid::createUuid();
    state->timeline().setIsTimelineSeekInProgress(true);
    context.activeSeekHandoffID = handoff;
    context.activeSeekPreservesPause = true;
    state->playback().setIsPlaybackPaused(true);
    context.seekHandoffID = handoff;
    apply(E::SessionInterrupted{});
    EXPECT_EQ(state->status().playbackStatus(),
              QStringLiteral("Playback paused while seeking to the selected position."));
    EXPECT_EQ(state->status().readNowSessionSummary(),
              QStringLiteral("Preparing the selected point while paused."));
    // Unlike an ordinary interruption, this one keeps the pause, shows synthesis as running for
    // the selected point, and leaves nothing in the diagnostics, because the read is being moved
    // and has not ended.
    EXPECT_TRUE(state->playback().isPlaybackPaused());
    EXPECT_TRUE(state->playback().isSynthesizing());
    EXPECT_TRUE(state->diagnostics().playbackDiagnosticsHistory().isEmpty());

    // A start outside a paused seek writes the warming text instead. Here the pause has to survive
    // the new session's start as well as the old one's interruption.
    apply(E::SessionStarting{4});
    EXPECT_EQ(state->status().playbackStatus(), PlaybackEventStatus::pausedText);
    EXPECT_TRUE(state->playback().isPlaybackPaused());
}

TEST_F(PlaybackEventStatusTest, LatenciesAreTakenOnceForTheAttemptThatOwnsTheTiming)
{
    auto& timing = state->readTiming();
    // The read action began two seconds before the clock's present, so both outputs below, at 1.5
    // and 1.9 seconds after it, lie in the past. The owner carries the context's item and attempt,
    // which lets these events count for it.
    const QDateTime start = executor.wallClock().addSecs(-2);
    timing.setReadActionTimingOwner(
        ReadActionTimingOwner{QUuid::createUuid(), start, context.itemID, context.attemptID});
    apply(E::FirstAudibleOutput{start.addMSecs(1500)});
    // The second output is later and must not replace the first: the latency stays 1.5 and does
    // not become 1.9.
    apply(E::FirstAudibleOutput{start.addMSecs(1900)});
    EXPECT_EQ(timing.latestReadActionLatencies().firstAudibleOutputSeconds, 1.5);

    ReadNowAdaptivePlaybackSnapshot snapshot;
    snapshot.backendID = QString(EngineIdentifier::tindrel);
    snapshot.stage = QStringLiteral("Warm");
    snapshot.firstChunkBuildSeconds = 0.2;
    // The owner's snapshot becomes the current one, and the 1.5 seconds already taken for the read
    // action must show in the current playback's latencies too.
    apply(E::AdaptiveDiagnosticsUpdated{snapshot});
    EXPECT_EQ(timing.currentPlaybackTimingSnapshot(), snapshot);
    EXPECT_EQ(timing.currentPlaybackLatencies().firstAudibleOutputSeconds, 1.5);

    // Another attempt's snapshot after its start is dropped.
    context.attemptID = QUuid::createUuid();
    // The new attempt id no longer matches the timing's owner, and the context is marked as
    // started. The snapshot kept is still the one at stage "Warm".
    context.hasStarted = true;
    auto other = snapshot;
    other.stage = QStringLiteral("Other");
    apply(E::AdaptiveDiagnosticsUpdated{other});
    EXPECT_EQ(timing.adaptivePlaybackSnapshot(), snapshot);
}

} // namespace
} // namespace vz::test
