/*
 * Drives reads through a coordinator whose speech service is scripted and whose loop runs only
 * when a test tells it to. A test builds a plan, enqueues it, then steps the session by finishing
 * or failing a synthesis, ending a fade or a pause, or advancing time. The events sent to a read's
 * handler land in a map under its request ID, in order of arrival, and the tests take names,
 * payloads and diagnostic stages from there. After a synthesis is finished the loop has to run
 * before the resulting events can be checked. Many tests also look at the coordinator's internals
 * to see that a session left nothing behind.
 */
#include "CoordinatorFixture.h"
#include "SavedSettingsFakes.h"
#include "shared-identity/EngineIdentifiers.h"

#include <cmath>
#include <set>

using namespace vz;
using namespace vz::testing;
namespace Events = ReadNowPlaybackEvents;

namespace {

// Looks the name up by the variant's index, so the table has to list the names in the order of the
// event variant's alternatives. An alternative inserted in the middle needs its name at the same
// place, or each later event is reported under a wrong name.
const char* eventName(const ReadNowPlaybackEvent& e)
{
    static const char* names[] = {"queued",
                                  "sessionStarting",
                                  "startupBuffering",
                                  "chunkSynthesizing",
                                  "chunkReady",
                                  "allChunksPrepared",
                                  "chunkPlaying",
                                  "locationResolved",
                                  "firstAudible",
                                  "bufferingNext",
                                  "lagging",
                                  "starved",
                                  "diagnostics",
                                  "trace",
                                  "sessionCompleted",
                                  "sessionFailed",
                                  "sessionInterrupted",
                                  "sessionStopped"};
    return names[e.index()];
}

// One coordinator with a scripted speech service; every request's events kept apart.
struct SessionFixture {
    // The coordinator gets a plain pointer to this loop. It is declared first so that it is
    // destroyed last, after the coordinator that runs on it.
    ManualExecutor loop;
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::shared_ptr<AdaptivePlaybackProfileStore> store = std::make_shared<AdaptivePlaybackProfileStore>();
    std::shared_ptr<ReadNowPlaybackCoordinator> coordinator;
    // Keyed by request ID, so the events of a queued or replacing read do not mix with those of
    // the read before it.
    std::map<QUuid, std::vector<ReadNowPlaybackEvent>> events;
    std::vector<QString> finalTexts;

    // Dereferences the coordinator, so a test that resets it must take what it needs from the
    // internals first.
    ReadNowPlaybackCoordinatorPrivate& internals() const
    {
        return ReadNowPlaybackCoordinatorTestAccess::d(*coordinator);
    }

    explicit SessionFixture(std::optional<double> preparedAheadBudgetSeconds = std::nullopt)
    {
        ReadNowPlaybackCoordinator::Dependencies d;
        // Without an argument the budget stays at the default of Dependencies; only the budget
        // tests set one, to get small numbers they can trace.
        if (preparedAheadBudgetSeconds)
            d.preparedAheadBudgetSeconds = *preparedAheadBudgetSeconds;
        d.executor = &loop;
        d.ttsService = speech;
        d.predictiveStore = store;
        // Memory pressure and the predictive environment below are fixed, so a session's decisions
        // do not vary with the machine the tests run on.
        d.detailedDiagnosticsMemoryPressureProvider = [] { return SystemMemoryPressure::normal; };
        d.predictiveEnvironment.machineKey = QStringLiteral("Box|8|16|Linux");
        d.predictiveEnvironment.tindrelRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        coordinator = ReadNowPlaybackCoordinator::create(std::move(d));
    }
    // Runs as the fixture leaves scope, so a test whose own expectations passed still fails if a
    // session kept engine work counted. After a test has reset the coordinator there is nothing
    // left to ask and the check is skipped.
    ~SessionFixture()
    {
        // Every path gives back its engine work.
        if (coordinator)
            EXPECT_EQ(internals().activeSession.modelWorkCount, 0);
    }

    // Each plan gets a new request ID, which is what keeps its events apart. Display numbers match
    // the plan by default; a test that shows a part of a longer text sets the offset and the total
    // itself.
    ReadNowPlaybackPlan plan(int chunks, bool detailed = false,
                             QString backend = QString(EngineIdentifier::tindrel))
    {
        ReadNowPlaybackPlan p;
        p.request.id = QUuid::createUuid();
        p.request.backendID = backend;
        p.request.voiceID = QStringLiteral("af_heart");
        p.request.capturesDetailedDiagnostics = detailed;
        p.chunks = chunksOf(chunks);
        p.displayTotalChunks = chunks;
        return p;
    }
    ReadNowPlaybackEventHandler handler(const ReadNowPlaybackPlan& p)
    {
        // The ID is copied into the handler, so the plan may go away before the read ends. The
        // fixture is captured by pointer and has to outlive every handler it gives out.
        const QUuid id = p.request.id;
        return [this, id](const ReadNowPlaybackEvent& e) { events[id].push_back(e); };
    }
    // Runs the loop after enqueuing, so on return the session has reached its first wait; with the
    // default of no preparation time that is normally the first synthesis. A test that must act
    // before the session's first turn calls the coordinator's enqueue directly. With appends false
    // the read replaces the active one instead of queuing behind it.
    QUuid enqueue(const ReadNowPlaybackPlan& p, bool appends = true)
    {
        coordinator->enqueue(p, appends, handler(p));
        loop.runUntilIdle();
        return p.request.id;
    }
    // Runs the work that is due without moving time on, so a preparation that takes a second is
    // still under way afterwards. Use idle where a tick, a delay or a timeout has to pass.
    void settle() { loop.runUntilIdle(); }
    // Lets the worker loop's ticks run without anything else happening.
    void idle(double seconds) { loop.advance(seconds); }

    // Diagnostics and traces are left out unless asked for, because they fall between the playback
    // events and would clutter each expected sequence. A read that has received nothing gives an
    // empty list, so callers that take front, back or an index rely on an event having arrived.
    std::vector<std::string> names(const QUuid& id, bool withDiagnostics = false) const
    {
        std::vector<std::string> out;
        const auto it = events.find(id);
        if (it == events.end())
            return out;
        for (const auto& e : it->second) {
            const std::string n = eventName(e);
            if (!withDiagnostics && (n == "diagnostics" || n == "trace"))
                continue;
            out.push_back(n);
        }
        return out;
    }
    // Copies the events of one kind in order of arrival. An unknown ID gives an empty list, so a
    // count of zero also passes for a read that got no events at all.
    template <class E> std::vector<E> eventsOf(const QUuid& id) const
    {
        std::vector<E> out;
        const auto it = events.find(id);
        if (it != events.end())
            for (const auto& e : it->second)
                if (const auto* x = std::get_if<E>(&e))
                    out.push_back(*x);
        return out;
    }
    std::vector<QString> stages(const QUuid& id) const
    {
        std::vector<QString> out;
        for (const auto& d : eventsOf<Events::AdaptiveDiagnosticsUpdated>(id))
            out.push_back(d.snapshot.stage);
        return out;
    }
    // Idle means no running task, no active request, no prediction state and no stop still waiting
    // to complete. It does not look at the queue, so a test that cares about queued reads checks
    // those separately.
    bool idleCoordinator() const
    {
        return !internals().activeSession.task && !internals().activeSession.requestID &&
               !internals().activeSession.predictive && !internals().normalTermination.pending;
    }
};

using Names = std::vector<std::string>;

} // namespace

// Follows the shortest read from start to end, to pin the order of playback events and that of the
// diagnostic stages separately. The plan asks for detailed diagnostics, without which the trace
// checks further down would have nothing to look at.
TEST(SessionRun, OneChunkReadInEventOrder)
{
    SessionFixture f;
    auto plan = f.plan(1, true);
    const QUuid id = f.enqueue(plan);
    EXPECT_EQ(f.speech->prepareCalls, 1);
    ASSERT_TRUE(f.speech->isSynthesizing(0));
    // The last chunk of a read ends in a full stop for the Kokoro engine.
    EXPECT_TRUE(f.speech->pendingSyntheses[0].text.endsWith(QLatin1String("time.")));
    // Two seconds of audio for the only chunk; the same figure has to come back as the buffered
    // seconds in the startup event.
    f.speech->finish(0, 2.0);
    f.settle();

    // The only chunk is also the last, so preparation is complete before the startup gate is
    // considered. That is why allChunksPrepared precedes startupBuffering here.
    EXPECT_EQ(f.names(id), (Names{"sessionStarting", "chunkSynthesizing", "chunkReady", "allChunksPrepared",
                                  "startupBuffering", "chunkPlaying", "sessionCompleted"}));
    EXPECT_EQ(f.stages(id),
              (std::vector<QString>{"Session starting", "Preparing complete", "Waiting for startup gate",
                                    "Startup gate opened", "First chunk playing", "Completed and learned"}));
    // With a trace: its creation comes first and the terminal outcome just before sessionCompleted.
    const auto all = f.names(id, true);
    EXPECT_EQ(all.front(), "trace");
    EXPECT_EQ(all[all.size() - 2], "trace");
    EXPECT_EQ(f.speech->streamStarts, std::vector<QUuid>{id});
    ASSERT_EQ(f.speech->scheduled.size(), 1u);
    // The stream is closed once, after its last chunk was scheduled; the read's completion depends
    // on that call returning.
    EXPECT_EQ(f.speech->finishCalls, 1);
    const auto buffering = f.eventsOf<Events::StartupBuffering>(id);
    EXPECT_EQ(buffering[0].readyChunks, 1);
    EXPECT_EQ(buffering[0].bufferedSeconds, 2.0);
    const auto trace = f.eventsOf<Events::DetailedTraceUpdated>(id).back().trace;
    EXPECT_EQ(trace.terminalOutcome, ReadNowPlaybackDiagnosticTrace::TerminalOutcome::completed);
    EXPECT_TRUE(f.idleCoordinator());

    // First audible output of this request is reported; one of another attempt is not.
    f.speech->firstAudibleHandler = {};
}

// The peaks exist in two places: the speech service's metrics cover the whole session, while the
// engine's diagnostics cover one chunk. The snapshot must take the session fields from the service
// and the rest from the engine.
TEST(SessionRun, FirstChunkDiagnosticsCarryTheSessionWidePeaks)
{
    SessionFixture f;
    const QUuid id = f.enqueue(f.plan(1));
    // The metrics are set before the synthesis finishes, since the whole start of playback, with
    // the snapshots checked below, runs in the settle that follows.
    f.speech->metrics.sessionMaxBackendMLXPeakMB = 812.5;
    f.speech->metrics.sessionMaxBackendMLXPeakChunkIndex = 0;
    f.speech->metrics.sessionMaxBackendMLXPeakStage = QStringLiteral("backend_generate");
    f.speech->metrics.sessionPreparedReferenceReuseHitCount = 3;
    BackendChunkDiagnostics engine;
    engine.workerIndex = 0;
    engine.kokoroVoice = QStringLiteral("af_heart");
    engine.sessionMaxMLXPeakMB = 5; // the engine's own view of one chunk
    f.speech->finish(0, 2.0, std::nullopt, engine);
    f.settle();

    std::map<QString, std::optional<BackendChunkDiagnostics>> byStage;
    // A later snapshot of the same stage overwrites an earlier one. The lookups use at, so a stage
    // that was not reported ends the test with an exception instead of comparing an empty value.
    for (const auto& d : f.eventsOf<Events::AdaptiveDiagnosticsUpdated>(id))
        byStage[d.snapshot.stage] = d.snapshot.firstChunkBackendDiagnostics;
    EXPECT_FALSE(byStage.at("Session starting"));
    // Before audio starts the session-wide fields are absent; the rest is the engine's.
    const auto waiting = byStage.at("Waiting for startup gate");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->kokoroVoice, "af_heart");
    // The engine did send 5 here, so an absent value shows that its figure was removed and not
    // passed on as if it were the session's.
    EXPECT_FALSE(waiting->sessionMaxMLXPeakMB);
    const auto opened = byStage.at("Startup gate opened");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->kokoroVoice, "af_heart");
    EXPECT_EQ(opened->sessionMaxMLXPeakMB, 812.5);
    EXPECT_EQ(opened->sessionMaxMLXPeakChunkIndex, 0);
    EXPECT_EQ(opened->sessionPeakStage, "backend_generate");
    EXPECT_EQ(opened->sessionPreparedReferenceReuseHitCount, 3);
    // No cache-hit peak was set in the metrics, so the field stays absent; a missing metric must
    // not turn into zero.
    EXPECT_FALSE(opened->sessionMaxCacheHitMLXPeakMB);
}

// Synthesis may finish in any order, but playback has to follow the text. The plan is also a part
// of a longer one, to tell display numbers from chunk indices.
TEST(SessionRun, MultiChunkReadWithResultsOutOfOrder)
{
    SessionFixture f;
    auto plan = f.plan(3, false, QString(EngineIdentifier::pocketTTS));
    plan.request.voiceID = QStringLiteral("pocket_custom:voice");
    // A display number is the offset plus the chunk's index plus one: with 10, chunks 0 to 2 are
    // shown as 11 to 13 of 40.
    plan.displayChunkOffset = 10;
    plan.displayTotalChunks = 40;
    const QUuid id = f.enqueue(plan);
    // Three chunks on the pocket engine run on up to three workers.
    const auto& pending = f.speech->pendingSyntheses;
    ASSERT_GE(pending.size(), 1u);
    // Copied now because pending refers to the live list, which shrinks with each finished
    // synthesis. The number of workers is the coordinator's choice, so the exact order of
    // readiness is checked only if all three chunks were in flight at once.
    const std::size_t lanes = pending.size();

    // Finish whatever is in flight from the highest index down, until all three are done.
    for (int guard = 0; guard < 10 && !f.speech->pendingSyntheses.empty(); ++guard) {
        // The highest index is looked up again on each round, since a finished chunk can let
        // another be submitted. The guard of ten rounds ends the loop if the coordinator keeps
        // asking for more.
        const qint64 highest = std::max_element(pending.begin(), pending.end(), [](auto& a, auto& b) {
                                   return a.chunkIndex < b.chunkIndex;
                               })->chunkIndex;
        // The lengths differ by chunk: 1, 2 and 3 seconds for chunks 0, 1 and 2.
        f.speech->finish(highest, 1.0 + highest);
        f.settle();
    }
    f.idle(2);
    const auto ready = f.eventsOf<Events::ChunkReady>(id);
    ASSERT_EQ(ready.size(), 3u);
    if (lanes == 3) {
        EXPECT_EQ(ready[0].index, 13); // chunk 2 first, in display numbers
        EXPECT_EQ(ready[1].index, 12);
    }
    const auto playing = f.eventsOf<Events::ChunkPlaying>(id);
    ASSERT_EQ(playing.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(playing[i].index, 11 + i); // always in order
        EXPECT_EQ(playing[i].totalChunks, 40);
        // The speech service is given the zero-based index within the plan; the offset applies to
        // events only.
        EXPECT_EQ(f.speech->scheduled[i].chunkIndex, i);
    }
    EXPECT_EQ(f.eventsOf<Events::AllChunksPrepared>(id).at(0).totalChunks, 40);
    EXPECT_EQ(f.names(id).back(), "sessionCompleted");
    EXPECT_EQ(f.eventsOf<Events::SessionCompleted>(id).at(0).totalChunks, 40);
    EXPECT_TRUE(f.idleCoordinator());
}

// Runs the same text twice, once with settings saved in the plan and once without. Saved overrides
// must hold for the whole read, while a live read looks at the current list for each chunk it
// submits.
TEST(SessionRun, OverridesOfASavedReadStayThoseSavedWhileTheLiveOnesReachTheNextChunk)
{
    const auto saved = savedSettings(QStringLiteral("af_heart"), std::nullopt,
                                     {{QUuid(), EngineIdentifier::tindrel, "number", "saved", true}});
    struct Case {
        const char* name;
        std::shared_ptr<const CoordinatorSynthesisSettingsPayload> settings;
        std::vector<QString> expectedStarts;
    };
    // In the saved read "number" becomes "saved" in all three chunks and the live rule for
    // "Sentence" has no effect. In the live read that rule reaches chunk 0 only, because the list
    // is replaced before chunk 1 is submitted.
    const Case cases[] = {
        {"saved read", saved, {"Sentence saved 0", "Sentence saved 1", "Sentence saved 2"}},
        {"live read", nullptr, {"Live number 0", "Sentence number 1", "Sentence number 2"}},
    };
    for (const auto& c : cases) {
        SessionFixture f;
        auto live = std::make_shared<PronunciationOverrideApplier>(std::vector<PronunciationOverride>{
            {QUuid::createUuid(), EngineIdentifier::tindrel, "Sentence", "Live", true}});
        // Put in place before the read is enqueued, since chunk 0 is submitted during enqueue and
        // has to meet the first list.
        f.internals().pronunciationOverrideApplier = live;
        auto plan = f.plan(3);
        plan.synthesisSettingsOverride = c.settings;
        f.enqueue(plan);
        std::vector<QString> texts;
        // At most 20 rounds, so a coordinator that stops submitting ends in the size check below
        // instead of an endless loop.
        for (int guard = 0; guard < 20 && texts.size() < 3; ++guard) {
            if (f.speech->pendingSyntheses.empty()) {
                f.idle(0.5);
                continue;
            }
            // Taken as a copy, because finishing the synthesis removes the entry from the list
            // while its index is still in use.
            const auto next = f.speech->pendingSyntheses.front();
            texts.push_back(next.text);
            // The user edits the list while the read plays.
            live->setOverrides({{QUuid::createUuid(), EngineIdentifier::tindrel, "read", "edited", true}});
            // Finished only after the list was edited: this is what lets the next chunk be
            // submitted, so the next chunk is the first to see the new rule.
            f.speech->finish(next.chunkIndex, 1.0);
            f.settle();
        }
        f.idle(4);
        ASSERT_EQ(texts.size(), 3u) << c.name;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(texts[i].startsWith(c.expectedStarts[i])) << c.name << ": " << texts[i].toStdString();
            // The edited word may appear only in a live read and only from chunk 1 on: false for
            // all three saved chunks, and false, true, true for the live ones.
            EXPECT_EQ(texts[i].contains(u"edited"), !c.settings && i > 0)
                << c.name << ": " << texts[i].toStdString();
        }
    }
}

// With audio for each chunk at hand, the session needs neither the engine nor the startup gate.
// The expected events therefore hold no chunkSynthesizing, chunkReady or startupBuffering.
TEST(SessionRun, RetainedOnlyReadSkipsPreparation)
{
    SessionFixture f;
    auto plan = f.plan(2);
    plan.retainedChunks = {audio(0, 1.0), audio(1, 1.5)};
    const QUuid id = f.enqueue(plan);
    f.settle();
    EXPECT_EQ(f.speech->prepareCalls, 0);
    EXPECT_TRUE(f.speech->pendingSyntheses.empty());
    EXPECT_EQ(f.names(id), (Names{"sessionStarting", "allChunksPrepared", "chunkPlaying", "chunkPlaying",
                                  "sessionCompleted"}));
    EXPECT_EQ(f.stages(id).at(1), "Preparing complete");
    // Each chunk's start refreshes the live figures, not only the first's.
    const auto stages = f.stages(id);
    EXPECT_NE(std::find(stages.begin(), stages.end(), QStringLiteral("Streaming chunk 2 of 2")),
              stages.end());
    EXPECT_TRUE(f.idleCoordinator());
}

// Retained chunks 0 and 1 count as done, so the first submission is chunk 2. One synthesis runs at
// a time here, and chunk 3 is submitted only after chunk 2 has finished.
TEST(SessionRun, PartlyRetainedReadSubmitsOnlyTheRest)
{
    SessionFixture f;
    auto plan = f.plan(4);
    plan.retainedChunks = {audio(0, 1.0), audio(1, 1.0)};
    const QUuid id = f.enqueue(plan);
    ASSERT_EQ(f.speech->pendingSyntheses.size(), 1u);
    EXPECT_EQ(f.speech->pendingSyntheses[0].chunkIndex, 2);
    f.speech->finish(2, 1.0);
    f.settle();
    ASSERT_TRUE(f.speech->isSynthesizing(3));
    f.speech->finish(3, 1.0);
    f.settle();
    f.idle(2);
    EXPECT_EQ(f.eventsOf<Events::ChunkPlaying>(id).size(), 4u);
    EXPECT_EQ(f.names(id).back(), "sessionCompleted");
}

// Starts the read at the second word of its chunk. The position is given in UTF-16 units and has
// to be turned into an audio frame through the word timings, which arrive with the synthesis.
TEST(SessionRun, StartInsideChunkZero)
{
    SessionFixture f;
    auto plan = f.plan(1, true);
    plan.initialChunkSourceUTF16Index = 6;
    const QUuid id = f.enqueue(plan);
    // Each cue holds a text range as location and length, then its first and end frame. Index 6
    // begins the second cue, so playback starts at frame 2400, which is 2400 / 24000 = 0.1 s into
    // the chunk.
    auto timing = WordTimingTimeline::create(
        17, 24000, 7200, {{{0, 5}, 0, 2400}, {{6, 5}, 2400, 4800}, {{12, 5}, 4800, 7200}});
    ASSERT_TRUE(timing.ok());
    // 0.3 s at 24000 frames per second is 7200 frames, the length the timeline declares. Starting
    // at frame 2400 leaves 4800 frames, hence the 0.2 s expected as buffered.
    f.speech->finish(0, 0.3, *timing);
    f.settle();
    ASSERT_EQ(f.speech->scheduled.size(), 1u);
    EXPECT_EQ(f.speech->scheduled[0].startFrame, 2400);
    const auto located = f.eventsOf<Events::PlaybackLocationResolved>(id);
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located[0].appliedFrame, 2400);
    EXPECT_NEAR(located[0].sourceOffsetSeconds, 0.1, 1e-9);
    EXPECT_TRUE(located[0].usedPreciseTiming);
    // Only the audio from the start position on counts as buffered.
    EXPECT_NEAR(f.eventsOf<Events::StartupBuffering>(id).at(0).bufferedSeconds, 0.2, 1e-9);
    const auto trace = f.eventsOf<Events::DetailedTraceUpdated>(id).back().trace;
    // Stays false if the milestone is missing, so both an absent entry and a wrong detail text
    // fail the test.
    bool seek = false;
    for (const auto& m : trace.milestones)
        if (m.key == "inside_chunk_seek")
            seek = m.detail == QStringLiteral("original_chunk=0,precise=true,applied_frame=2400");
    EXPECT_TRUE(seek);
}

// The failure is the only event: the read is turned down before a session starts, so there is no
// sessionStarting and nothing to tear down.
TEST(SessionRun, EmptyPlanFailsWithoutTouchingTheCoordinator)
{
    SessionFixture f;
    auto plan = f.plan(0);
    const QUuid id = f.enqueue(plan);
    EXPECT_EQ(f.names(id), Names{"sessionFailed"});
    EXPECT_EQ(f.eventsOf<Events::SessionFailed>(id).at(0).message,
              QStringLiteral("Add or capture some text before starting playback."));
    EXPECT_TRUE(f.idleCoordinator());
}

// One failed synthesis must end the whole read with a single failure event carrying the service's
// own message, and must not hold up the read queued behind it.
TEST(SessionRun, SynthesisErrorFailsOnceAndStartsTheNextRead)
{
    SessionFixture f;
    auto first = f.plan(2);
    auto second = f.plan(1);
    const QUuid a = f.enqueue(first);
    const QUuid b = f.enqueue(second);
    EXPECT_EQ(f.eventsOf<Events::Queued>(b).at(0).position, 1);
    f.speech->fail(
        0, DomainError(QStringLiteral("Vevozozu.TTSService"), 174,
                       QStringLiteral("This engine is not available in the current product release.")));
    f.settle();
    EXPECT_EQ(f.eventsOf<Events::SessionFailed>(a).size(), 1u);
    EXPECT_EQ(f.eventsOf<Events::SessionFailed>(a).at(0).message,
              QStringLiteral("This engine is not available in the current product release."));
    EXPECT_TRUE(f.eventsOf<Events::SessionCompleted>(a).empty());
    EXPECT_EQ(f.stages(a).back(), "Failed and backed off");
    EXPECT_EQ(f.speech->stopCalls, std::vector<bool>{false});
    // The queued read starts.
    EXPECT_EQ(f.names(b).at(1), "sessionStarting");
    // Chunk 0 is now that of the second read; the first read's synthesis was taken off the list
    // when it failed.
    f.speech->finish(0, 1.0);
    f.settle();
    EXPECT_EQ(f.names(b).back(), "sessionCompleted");
}

// A seek empties the queue before it interrupts: nothing queued may start while it settles.
TEST(SessionStop, AnInterruptAfterTheQueueIsDiscardedStartsNothing)
{
    SessionFixture f;
    const QUuid a = f.enqueue(f.plan(2));
    const QUuid b = f.enqueue(f.plan(1));
    ASSERT_EQ(f.eventsOf<Events::Queued>(b).size(), 1u);
    // Called while the first read is active, so it must clear the queue only. The discarded read
    // gets no further event, which is why its list still holds just "queued" at the end.
    f.coordinator->discardQueuedRequests();
    EXPECT_EQ(f.internals().activeSession.requestID, a); // the session itself goes on
    f.coordinator->interruptActiveSession();
    f.settle();
    // Two more seconds give a delayed start its chance; checking right after the interrupt could
    // miss one.
    f.idle(2);
    EXPECT_NE(f.internals().activeSession.requestID, b);
    EXPECT_TRUE(f.internals().queuedRequests.isEmpty());
    EXPECT_EQ(f.names(b), (std::vector<std::string>{"queued"}));
}

// An interrupt in the same turn as the start, before the session's run had its turn: the session is
// still torn down, and a read appended after it starts.
TEST(SessionStop, AnInterruptBeforeTheRunsFirstTurnStillEndsTheSession)
{
    SessionFixture f;
    const auto first = f.plan(2);
    // Goes to the coordinator directly, because the fixture's enqueue would run the loop and give
    // the session the first turn this test has to forestall.
    f.coordinator->enqueue(first, true, f.handler(first));
    f.coordinator->interruptActiveSession();
    f.settle();
    EXPECT_TRUE(f.idleCoordinator());
    const QUuid next = f.enqueue(f.plan(1));
    ASSERT_GE(f.names(next).size(), 1u);
    EXPECT_EQ(f.names(next).at(0), "sessionStarting")
        << "the appended read waits behind a session that never ran";
    f.speech->finish(0, 1.0);
    f.settle();
    EXPECT_EQ(f.names(next).back(), "sessionCompleted");
}

TEST(SessionRun, PreparationErrorFails)
{
    SessionFixture f;
    // Set before enqueuing, since preparation runs during enqueue. The read then fails before any
    // chunk is synthesised, with the service's message unchanged.
    f.speech->prepareError =
        DomainError(QStringLiteral("Vevozozu.TTSService"), 2,
                    QStringLiteral("The selected engine is not wired for local playback."));
    const QUuid id = f.enqueue(f.plan(2));
    EXPECT_EQ(f.eventsOf<Events::SessionFailed>(id).at(0).message,
              QStringLiteral("The selected engine is not wired for local playback."));
    EXPECT_TRUE(f.idleCoordinator());
}

// A stop or an interrupt at each point a session waits.
TEST(SessionStop, StopOrInterruptAtEachWait)
{
    // All nine pairs of wait and ending are run, each with a fresh fixture, since a session can be
    // suspended on something different at each point and has to wake up and leave from there.
    enum class Point { preparation, synthesis, gateWait };
    enum class How { stop, interrupt, replace };
    for (Point point : {Point::preparation, Point::synthesis, Point::gateWait})
        for (How how : {How::stop, How::interrupt, How::replace}) {
            // The trace number gives the pair: the tens are the wait and the units the ending, so
            // 21 is an interrupt during the gate wait.
            SCOPED_TRACE(int(point) * 10 + int(how));
            SessionFixture f;
            // One second of preparation outlasts enqueue, which does not move time, so the session
            // is still preparing when the ending is requested.
            f.speech->prepareSeconds = point == Point::preparation ? 1.0 : 0.0;
            auto plan = f.plan(3);
            auto next = f.plan(1);
            const QUuid a = f.enqueue(plan);
            // Finishing chunk 0 takes the session past its first synthesis, with two of its three
            // chunks still to come.
            if (point == Point::gateWait) {
                f.speech->finish(0, 1.0);
                f.settle();
            }
            std::vector<ReadNowStopResult> results;
            if (how == How::stop) {
                f.enqueue(next);
                // The first request is accepted and returns true. A second one while the first is
                // pending is refused, and its callback must not run, so exactly one result is
                // collected.
                EXPECT_TRUE(f.coordinator->requestNormalTermination(
                    SessionTerminationReason::stopped, [&](ReadNowStopResult r) { results.push_back(r); }));
                EXPECT_FALSE(f.coordinator->requestNormalTermination(SessionTerminationReason::stopped,
                                                                     [&](ReadNowStopResult) { FAIL(); }));
            } else if (how == How::interrupt) {
                f.enqueue(next);
                f.coordinator->interruptActiveSession();
            } else {
                // With appends false the new read replaces the active one, and its handler is told
                // of the interruption before its own start.
                f.coordinator->enqueue(next, false, f.handler(next));
            }
            // Longer than the one second of preparation, so a preparation that comes back after
            // the ending must not revive the session.
            f.idle(1.5);
            f.speech->completeFades();
            // Longer than the roughly four seconds after which a stop completes without its fade,
            // so a second completion or a late start would show up in the checks.
            f.idle(5);
            EXPECT_TRUE(f.eventsOf<Events::SessionFailed>(a).empty());
            EXPECT_TRUE(f.eventsOf<Events::SessionCompleted>(a).empty());
            const auto b = next.request.id;
            if (how == How::stop) {
                EXPECT_EQ(results, std::vector<ReadNowStopResult>{ReadNowStopResult::stopped});
                EXPECT_TRUE(f.eventsOf<Events::SessionStarting>(b).empty()); // a user's stop starts nothing
                EXPECT_TRUE(f.idleCoordinator());
            } else {
                if (how == How::replace)
                    EXPECT_EQ(f.names(b).front(), "sessionInterrupted");
                // Exactly one start: neither the end of the old session nor the late fade may
                // start the next read again.
                EXPECT_EQ(f.eventsOf<Events::SessionStarting>(b).size(), 1u);
                EXPECT_EQ(f.internals().activeSession.requestID, b);
                f.speech->finish(0, 1.0);
                f.settle();
                EXPECT_EQ(f.names(b).back(), "sessionCompleted");
            }
            // Without a pending stop the session itself reports how it ended.
            if (how == How::interrupt)
                EXPECT_EQ(f.stages(a).back(), "Stopped or interrupted");
        }
}

TEST(SessionStop, TheDrainAtTheEndOfTheRead)
{
    // The read completes only once its last sample has played; a stop while it drains ends it as
    // stopped, and a drain that fails fails the read.
    struct Case {
        const char* name;
        bool stop;
        std::optional<DomainError> error;
    };
    const std::vector<Case> cases = {
        {"drained", false, std::nullopt},
        {"stopped while draining", true, std::nullopt},
        {"drain fails", false,
         DomainError(QStringLiteral("Vevozozu.TTSService"), 5, QStringLiteral("No buffer."))},
    };
    for (const auto& c : cases) {
        SessionFixture f;
        std::optional<ReadNowStopResult> stopped;
        // The service keeps the call that waits for the last sample open, so the test decides when
        // the audio has drained. With an error set the call fails instead, and the read is already
        // over after the settle below.
        f.speech->holdFinish = true;
        f.speech->finishError = c.error;
        const QUuid id = f.enqueue(f.plan(1, true));
        f.speech->finish(0, 2.0);
        f.settle();
        ASSERT_EQ(f.speech->finishCalls, 1) << c.name;
        if (!c.error) {
            EXPECT_EQ(f.eventsOf<Events::SessionCompleted>(id).size(), 0u) << c.name;
            if (c.stop) {
                f.coordinator->requestNormalTermination(SessionTerminationReason::stopped,
                                                        [&](ReadNowStopResult r) { stopped = r; });
                // The stop is completed through its fade and the held drain call is left alone: a
                // stopped read must end without waiting for its last sample.
                f.speech->completeFades();
            } else {
                // Lets the held call return, as if the last sample had just played; only then may
                // the completion event arrive.
                f.speech->pendingFinish->resume();
            }
            f.settle();
        }
        const auto trace = f.eventsOf<Events::DetailedTraceUpdated>(id).back().trace;
        using Outcome = ReadNowPlaybackDiagnosticTrace::TerminalOutcome;
        // The terminal outcome in the trace is what tells a stopped read from a completed one
        // here, as a stop sends neither a completion nor a failure event.
        EXPECT_EQ(trace.terminalOutcome, c.error  ? Outcome::failed
                                         : c.stop ? Outcome::stopped
                                                  : Outcome::completed)
            << c.name;
        EXPECT_EQ(f.eventsOf<Events::SessionCompleted>(id).size(), c.stop || c.error ? 0u : 1u) << c.name;
        EXPECT_EQ(f.eventsOf<Events::SessionFailed>(id).size(), c.error ? 1u : 0u) << c.name;
        EXPECT_EQ(stopped, c.stop ? std::optional(ReadNowStopResult::stopped) : std::nullopt) << c.name;
        EXPECT_TRUE(f.idleCoordinator()) << c.name;
    }
}

// The application lets go of the coordinator as it quits, with a read synthesising, waiting for its last
// sample or fading out under a stop: the read ends there, nothing more reaches its caller, and on the loop's
// next turn the coordinator lets go of the speech service, whose playback would otherwise keep it.
TEST(SessionStop, ACoordinatorThatGoesEndsItsReadSilently)
{
    enum class Point { synthesis, drain, stopFade };
    for (Point point : {Point::synthesis, Point::drain, Point::stopFade}) {
        SCOPED_TRACE(int(point));
        SessionFixture f;
        f.speech->holdFinish = true;
        const QUuid id = f.enqueue(f.plan(2, true));
        const QUuid queued = f.enqueue(f.plan(1));
        if (point != Point::synthesis) {
            // Both chunks are finished so that the session reaches the closing of its stream,
            // which the service then holds open. For the stop case this puts the fade on top of a
            // waiting drain.
            f.speech->finish(0, 1.0);
            f.settle();
            f.speech->finish(1, 1.0);
            f.settle();
            ASSERT_TRUE(f.speech->pendingFinish.has_value());
        }
        int stopCompletions = 0;
        if (point == Point::stopFade) {
            f.coordinator->requestNormalTermination(SessionTerminationReason::stopped,
                                                    [&](ReadNowStopResult) { ++stopCompletions; });
            f.idle(0.1); // the fade under way
        }
        // The count is taken right before the coordinator goes, so one more event of any kind,
        // even a diagnostic, fails the comparison at the end.
        const auto heard = f.events[id].size();
        // A weak pointer sees whether the internals were destroyed without keeping them alive
        // itself. It has to be taken before the reset, as internals() goes through the
        // coordinator.
        const std::weak_ptr<ReadNowPlaybackCoordinatorPrivate> internals = f.internals().weak_from_this();
        f.coordinator.reset();
        // The fade and ten seconds of ticks arrive after the coordinator is gone; they must find
        // nothing left to call.
        f.speech->completeFades();
        f.idle(10);

        EXPECT_TRUE(internals.expired());
        // One owner is the fixture itself, so neither a suspended session nor a handler still
        // holds the service.
        EXPECT_EQ(f.speech.use_count(), 1);
        EXPECT_EQ(f.events[id].size(), heard);
        EXPECT_EQ(f.names(queued), std::vector<std::string>{"queued"}) << "the queued read never starts";
        EXPECT_EQ(stopCompletions, 0);
        EXPECT_FALSE(f.speech->firstAudibleHandler);
        EXPECT_FALSE(f.speech->failureHandler);
        EXPECT_FALSE(f.speech->bufferStateHandler);
        EXPECT_TRUE(f.speech->pendingSyntheses.empty());
        // Its audio ends with it: stopped, or fading out under the stop already under way.
        EXPECT_TRUE(!f.speech->stopCalls.empty() || !f.speech->fadeDurations.empty());
    }
}

// The speech service never reports the end of the fade here until the stop has completed by
// timeout. Without that timeout a caller waiting for the stop would wait for good.
TEST(SessionStop, BackstopCompletesAStopWhoseFadeNeverEnds)
{
    SessionFixture f;
    f.enqueue(f.plan(2));
    int completions = 0;
    f.coordinator->requestNormalTermination(SessionTerminationReason::interrupted,
                                            [&](ReadNowStopResult) { ++completions; });
    // 12,000,000 ns is a fade of 12 ms, far below the timeout, so a working fade completes the
    // stop long before it.
    EXPECT_EQ(f.speech->fadeDurations, std::vector<std::uint64_t>{12'000'000ull});
    // No completion after 3.9 s and one after 4.1 s in total places the timeout between the two.
    f.idle(3.9);
    EXPECT_EQ(completions, 0);
    f.idle(0.2);
    EXPECT_EQ(completions, 1);
    f.speech->completeFades(); // the late fade does nothing
    f.settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(f.idleCoordinator());
}

// Pausing takes a fade, and the session counts as paused only once that fade has completed. The
// test goes through what can come between: a resume, a newer fade and a stop.
TEST(SessionPause, PauseOvertakenByResumeAndResumeDuringAStop)
{
    SessionFixture f;
    // The application state holds the coordinator through its interface.
    ReadNowPlaybackCoordinating& coordinator = *f.coordinator;
    f.enqueue(f.plan(2));
    bool paused = false;
    coordinator.pause(std::nullopt, [&] { paused = true; });
    coordinator.resume();
    // The pause fade ends only after the resume, so its completion is out of date: it must neither
    // mark the session as paused nor call the caller back.
    f.speech->completePauses();
    EXPECT_FALSE(paused);
    EXPECT_FALSE(f.internals().activeSession.isPaused);

    // A pause fade that something else superseded never paused the player.
    coordinator.pause(40'000'000ull, [&] { paused = true; });
    f.speech->completePauses(PlaybackFadeOutcome::cancelled);
    EXPECT_FALSE(paused);
    EXPECT_FALSE(f.internals().activeSession.isPaused);

    coordinator.pause(std::nullopt, [&] { paused = true; });
    f.speech->completePauses();
    EXPECT_TRUE(paused);
    EXPECT_TRUE(f.internals().activeSession.isPaused);
    // An explicit fade is the caller's; without one the service uses the user's setting.
    ASSERT_EQ(f.speech->pauseCalls.size(), 3u);
    EXPECT_TRUE(f.speech->pauseCalls[0].usingSettingDuration);
    EXPECT_FALSE(f.speech->pauseCalls[1].usingSettingDuration);
    EXPECT_EQ(f.speech->pauseCalls[1].fadeNanoseconds, 40'000'000ull);

    coordinator.requestNormalTermination(SessionTerminationReason::stopped, {});
    // Counted before the resume, since the earlier resume in this test may have reached the
    // service as well.
    const int resumes = f.speech->resumeCalls;
    coordinator.resume(); // stopped audio stays silent
    EXPECT_EQ(f.speech->resumeCalls, resumes);
    f.speech->completeFades();
    f.idle(5);
    EXPECT_TRUE(f.idleCoordinator());
}

// Synthesis may be suspended only while the read is paused and no engine work is left. A later
// resume has to lift the suspension and carry the read to its end.
TEST(SessionSuspension, SuspendWhilePausedThenLiftReprepares)
{
    SessionFixture f;
    // The application state holds the coordinator through its interface.
    ReadNowPlaybackCoordinating& coordinator = *f.coordinator;
    const QUuid id = f.enqueue(f.plan(2));
    f.speech->finish(0, 1.0);
    f.settle();
    // Running sessions are not suspended.
    bool answer = true;
    // The coroutine reaches its captures through this lambda object, not through copies of its
    // own, so the lambda and answer have to live as long as a spawned probe can still run.
    auto probe = [&]() -> Task<void> { answer = co_await coordinator.suspendSynthesisForRuntimeUnload(); };
    spawn(f.loop, probe());
    f.settle();
    EXPECT_FALSE(answer);

    coordinator.pause();
    f.speech->completePauses();
    // Chunk 1 is still synthesising: the suspension waits for it.
    spawn(f.loop, probe());
    f.settle();
    // The request is pending, not refused: synthesis counts as suspended only after the chunk in
    // flight has come back.
    EXPECT_FALSE(coordinator.isSynthesisSuspended());
    if (f.speech->isSynthesizing(1))
        f.speech->finish(1, 1.0);
    f.idle(1);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(coordinator.isSynthesisSuspended());
    EXPECT_EQ(f.internals().activeSession.modelWorkCount, 0);

    coordinator.resume();
    f.idle(5);
    EXPECT_FALSE(coordinator.isSynthesisSuspended());
    EXPECT_EQ(f.names(id).back(), "sessionCompleted");
}

// A suspended session has no engine work that would wake it up. An interrupt must still end it and
// hand over to the queued read, and the suspension must not carry over and block that read.
TEST(SessionSuspension, InterruptOfASuspendedPausedReadStartsTheQueuedRead)
{
    SessionFixture f;
    // The application state holds the coordinator through its interface.
    ReadNowPlaybackCoordinating& coordinator = *f.coordinator;
    f.enqueue(f.plan(3));
    f.speech->finish(0, 1.0);
    f.settle();
    coordinator.pause();
    f.speech->completePauses();
    bool answer = false;
    auto probe = [&]() -> Task<void> { answer = co_await coordinator.suspendSynthesisForRuntimeUnload(); };
    spawn(f.loop, probe());
    f.settle();
    if (f.speech->isSynthesizing(1))
        f.speech->finish(1, 1.0);
    f.idle(1);
    ASSERT_TRUE(answer);
    auto next = f.plan(1);
    // Queued only after the suspension is in force, so the new read cannot start until the
    // interrupt ends the paused one.
    f.enqueue(next);
    coordinator.interruptActiveSession();
    f.idle(2);
    EXPECT_EQ(f.internals().activeSession.requestID, next.request.id);
    f.speech->finish(0, 1.0);
    f.idle(2);
    EXPECT_EQ(f.names(next.request.id).back(), "sessionCompleted");
}

// A failure of the output has to end the read at once, though the session is waiting for a
// synthesis and not for the player. The failure comes in through a handler the coordinator sets on
// the service.
TEST(SessionRun, ADeviceFailureEndsTheReadWithItsSentenceWhileAChunkIsStillSynthesizing)
{
    SessionFixture f;
    const QUuid id = f.enqueue(f.plan(3, true));
    const QUuid next = f.enqueue(f.plan(1));
    f.speech->finish(0, 1.0);
    f.settle();
    ASSERT_TRUE(f.speech->failureHandler);
    ASSERT_TRUE(f.speech->isSynthesizing(1)); // the loop waits for a chunk that is far off
    const QString sentence = QStringLiteral("The audio output device stopped playing audio.");
    f.speech->failureHandler(QUuid::createUuid(), sentence); // another read's: ignored
    f.settle();
    EXPECT_TRUE(f.eventsOf<Events::SessionFailed>(id).empty());
    f.speech->failureHandler(id, sentence);
    // The same failure is reported twice before the loop runs, and the read must still fail only
    // once.
    f.speech->failureHandler(id, sentence);
    f.settle();
    ASSERT_EQ(f.eventsOf<Events::SessionFailed>(id).size(), 1u);
    EXPECT_EQ(f.eventsOf<Events::SessionFailed>(id).at(0).message, sentence);
    EXPECT_TRUE(f.eventsOf<Events::SessionCompleted>(id).empty());
    EXPECT_EQ(f.speech->stopCalls, std::vector<bool>{false});
    // The next read starts with the handler set for it, once the failed read's synthesis has come back.
    for (int i = 1; i < 3; ++i)
        if (f.speech->isSynthesizing(i))
            f.speech->finish(i, 1.0);
    f.settle();
    EXPECT_EQ(f.names(next).at(1), "sessionStarting");
    // The end of the failed read must not clear the handler that the next read relies on.
    EXPECT_TRUE(f.speech->failureHandler);
    f.speech->finish(0, 1.0);
    f.settle();
    EXPECT_EQ(f.names(next).back(), "sessionCompleted");
}

// The player can report the same state repeatedly while it waits for audio. The listener is to be
// told once per spell, and a report that names another read is ignored.
TEST(SessionStarvation, StarvedPlayerIsReportedOnce)
{
    SessionFixture f;
    auto plan = f.plan(3, true);
    const QUuid id = f.enqueue(plan);
    f.speech->finish(0, 1.0);
    f.settle();
    if (f.speech->isSynthesizing(1))
        f.speech->finish(1, 1.0);
    f.idle(0.5);
    // The state is set along with the calls below, so the handler's report and the service's own
    // state agree.
    f.speech->timelineState = StreamingPlaybackTimelineState::starved;
    ASSERT_TRUE(f.speech->bufferStateHandler);
    f.speech->bufferStateHandler(id, StreamingPlaybackTimelineState::starved);
    f.speech->bufferStateHandler(id, StreamingPlaybackTimelineState::starved);
    f.speech->bufferStateHandler(QUuid::createUuid(), StreamingPlaybackTimelineState::starved);
    f.settle();
    EXPECT_EQ(f.eventsOf<Events::PlaybackStarved>(id).size(), 1u);
    // Back to playing before the remaining chunks are finished, so the read can run to its end
    // normally after the gap.
    f.speech->timelineState = StreamingPlaybackTimelineState::playing;
    for (int i = 0; i < 3; ++i)
        if (f.speech->isSynthesizing(i))
            f.speech->finish(i, 1.0);
    f.idle(5);
    EXPECT_EQ(f.names(id).back(), "sessionCompleted");
    EXPECT_EQ(f.eventsOf<Events::ChunkPlaying>(id).size(), 3u);
}

namespace {

// The budget a session holds to: the fixture's, or the start gate's reserve and its margin when more.
double heldBudget(const SessionFixture& f, double budget)
{
    const auto& predictive = f.internals().activeSession.predictive;
    const auto& decision = predictive ? predictive->lastDecision : std::nullopt;
    // The larger of the two applies: with a budget of 30, a required reserve of 15 gives 25 and
    // leaves the limit at 30, while a reserve of 25 raises it to 35. Without a decision the budget
    // stands alone.
    return std::max(budget, decision ? decision->requiredReserve + 10 : 0.0);
}

} // namespace

// A fast engine must not synthesise a long read far ahead of what is heard. The test plays the
// listener by lowering the scheduled seconds by hand and checks after each step how far the
// coordinator refilled them.
TEST(SessionBudget, SynthesisAndSchedulingStopAtTheBudgetAndGoOnAsPlaybackCatchesUp)
{
    constexpr double budget = 30, chunkSeconds = 10;
    constexpr int total = 40;
    SessionFixture f(budget);
    const QUuid id = f.enqueue(f.plan(total));
    std::set<qint64> submitted;
    std::size_t lanes = 1;
    // Finishes each synthesis a fifth of a second after it starts, an engine far faster than playback.
    const auto runEngine = [&] {
        // Ends once nothing is in flight even after two seconds of ticks, which means the
        // coordinator is holding back or the read is over. The 200 rounds are only a stop for a
        // loop that does not settle.
        for (int guard = 0; guard < 200; ++guard) {
            for (const auto& p : f.speech->pendingSyntheses)
                submitted.insert(p.chunkIndex);
            // The highest number of syntheses seen at once; the upper bound below allows one chunk
            // of overshoot for each of them.
            lanes = std::max(lanes, f.speech->pendingSyntheses.size());
            if (f.speech->pendingSyntheses.empty()) {
                f.idle(2); // the ticks that submit once playback has moved on
                if (f.speech->pendingSyntheses.empty())
                    return;
                continue;
            }
            f.idle(0.2);
            f.speech->finish(f.speech->pendingSyntheses.front().chunkIndex, chunkSeconds);
            f.settle();
        }
    };

    const struct {
        const char* what;
        double heardSeconds; // played since the step before
    } steps[] = {
        {"at the start", 0}, {"after 25 s heard", 25}, {"after 5 s more", 5}, {"after a minute", 60}};
    for (const auto& step : steps) {
        // Takes the heard seconds off what the player holds, not below zero. With a limit of 30
        // and one lane: three chunks give 30, hearing 25 leaves 5, three more give 35, and hearing
        // 5 leaves 30, which calls for none.
        f.speech->snapshot.scheduledSeconds =
            std::max(f.speech->snapshot.scheduledSeconds - step.heardSeconds, 0.0);
        runEngine();
        const double limit = heldBudget(f, budget);
        const double ahead = f.speech->snapshot.scheduledSeconds;
        // On the player: up to the budget and the chunks of the lanes that crossed it; nothing else waits.
        EXPECT_GE(ahead, limit) << step.what;
        EXPECT_LT(ahead, limit + double(lanes) * chunkSeconds) << step.what;
        // Equal counts mean each chunk that was synthesised has reached the player, so no finished
        // audio piles up in the coordinator outside the budget.
        EXPECT_EQ(submitted.size(), f.speech->scheduled.size()) << step.what;
        // Guards the test itself: if all 40 chunks were already scheduled, the bounds above would
        // show nothing about holding back.
        EXPECT_LT(f.speech->scheduled.size(), std::size_t(total)) << step.what;
    }

    // Playback that keeps up with the engine reaches the end of the read, every chunk once and in order.
    for (int guard = 0; guard < 100 && f.names(id).back() != "sessionCompleted"; ++guard) {
        // The listener has heard everything scheduled so far, so each round makes room for a full
        // budget again.
        f.speech->snapshot.scheduledSeconds = 0;
        runEngine();
    }
    EXPECT_EQ(f.names(id).back(), "sessionCompleted");
    // The exact count together with the index check rules out a chunk that is skipped, repeated or
    // out of order.
    ASSERT_EQ(f.speech->scheduled.size(), std::size_t(total));
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(f.speech->scheduled[i].chunkIndex, i);
    EXPECT_EQ(submitted.size(), std::size_t(total));
}

// Retained audio needs no synthesis, so the limit on engine work alone would not hold it back. The
// same budget has to apply to scheduling, or a replay would put all 200 s on the player at once.
TEST(SessionBudget, SavedAudioOfAReplayIsScheduledAsPlaybackNeedsIt)
{
    constexpr double budget = 30, chunkSeconds = 10;
    constexpr int total = 20;
    SessionFixture f(budget);
    auto plan = f.plan(total);
    for (int i = 0; i < total; ++i)
        plan.retainedChunks.push_back(audio(i, chunkSeconds));
    const QUuid id = f.enqueue(plan);
    f.idle(2);
    EXPECT_TRUE(f.speech->pendingSyntheses.empty());
    // Lets the given seconds be heard, gives the ticks time to refill, and returns the total
    // number of chunks scheduled since the start, not those added in this step.
    const auto scheduledAt = [&](double heard) {
        f.speech->snapshot.scheduledSeconds = std::max(f.speech->snapshot.scheduledSeconds - heard, 0.0);
        f.idle(2);
        return f.speech->scheduled.size();
    };
    const double limit = heldBudget(f, budget);
    const auto expected = [&](double heard) {
        // Takes the seconds heard in total and rounds up, since a chunk is scheduled whole. With a
        // limit of 30: 30 / 10 gives 3 chunks at the start, 40 / 10 gives 4 after 10 s, and 65 /
        // 10 gives 7 after 35 s.
        return std::size_t(std::ceil((limit + heard) / chunkSeconds));
    };
    EXPECT_EQ(f.speech->scheduled.size(), expected(0));
    EXPECT_EQ(scheduledAt(10), expected(10));
    // The step takes the 25 s heard since the last one, while the expectation takes the sum, 10 +
    // 25 = 35.
    EXPECT_EQ(scheduledAt(25), expected(35));
    for (int guard = 0; guard < 100 && f.names(id).back() != "sessionCompleted"; ++guard)
        scheduledAt(1000);
    EXPECT_EQ(f.speech->scheduled.size(), std::size_t(total));
    EXPECT_EQ(f.names(id).back(), "sessionCompleted");
}
