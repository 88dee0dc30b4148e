#include "Vevozozu/speech-service/tests/TTSServiceFixture.h"

#include "platform/core/Identifiers.h"
#include "shared-identity/EngineIdentifiers.h"
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace vz::testing {
namespace {

using State = StreamingPlaybackTimelineState;

struct Playback : ServiceFixture {
    AudioMixerNode& mixer() { return internals().audioEngine->mainMixerNode(); }
};

TEST_F(Playback, ChunksJoinGapFreeThroughTheCrossfadeAndDrain)
{
    startSession();
    const auto a = counting(1000, 0.1f, 0.0001f);
    const auto b = counting(1000, 0.6f, -0.0001f);
    EXPECT_EQ(schedule(chunk(0, a)), (ScheduledChunkStart{0, false}));
    schedule(chunk(1, b));
    auto finish = spawnProbed(loop, service->finishStreamingPlayback());
    EXPECT_FALSE(finish->done);
    EXPECT_TRUE(internals().waitingForDrain);
    render(2400);
    ASSERT_TRUE(finish->done);
    EXPECT_FALSE(finish->error);

    // a's head, a's 10 ms tail crossfaded into b, then b: 1760 samples and not one zero between them.
    std::vector<float> expected(a.begin(), a.begin() + 760);
    for (int i = 0; i < 240; ++i) {
        const float w = float(i + 1) / 241.0f;
        expected.push_back((1 - w) * a[760 + i] + w * b[i]);
    }
    expected.insert(expected.end(), b.begin() + 240, b.end());
    const auto& out = output->renderedSamples();
    ASSERT_GE(out.size(), 1761u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(out[1760], 0.0f);

    EXPECT_FALSE(internals().activePlaybackRequestID);
    EXPECT_FALSE(internals().audioEngine->isRunning());
    EXPECT_FALSE(internals().activePlaybackSessionSampleRate);
    const auto snapshot = service->streamingPlaybackTimelineSnapshot();
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->chunkRanges.size(), 2u);
    EXPECT_DOUBLE_EQ(snapshot->chunkRanges[0].endSeconds, 760 / 24000.0);
    EXPECT_DOUBLE_EQ(snapshot->chunkRanges[1].startSeconds, 760 / 24000.0);
    EXPECT_DOUBLE_EQ(snapshot->chunkRanges[1].endSeconds, 1760 / 24000.0);
    EXPECT_TRUE(snapshot->chunkRanges[1].isFinalized);
    EXPECT_TRUE(snapshot->isClockAuthoritative);
    EXPECT_DOUBLE_EQ(snapshot->elapsedSeconds, snapshot->durationSeconds);
}

TEST_F(Playback, TheTimelineKeepsHalfAMinuteOfWhatPlayedAndAllThatIsAhead)
{
    // Ten chunks of ten seconds at 1 kHz; each snapshot after some of it has played.
    startSession({}, 1000);
    for (int i = 0; i < 10; ++i)
        schedule(chunk(i, constant(10000, 0.1f), 1000));
    const double kept = StreamingTimelineClocks::playedKeptSeconds;
    std::uint64_t rendered = 0;
    for (const double played : {5.0, 35.0, 70.0, 99.0}) {
        render(std::uint64_t(played * 1000) - rendered);
        rendered = std::uint64_t(played * 1000);
        const auto snapshot = service->streamingPlaybackTimelineSnapshot();
        ASSERT_TRUE(snapshot);
        const auto& ranges = snapshot->chunkRanges;
        ASSERT_FALSE(ranges.empty());
        const double elapsed = snapshot->elapsedSeconds;
        // What is ahead is all there, down to the last chunk.
        EXPECT_EQ(ranges.back().chunkIndex, 9) << played;
        // Behind what plays: at least half a minute (or everything), and nothing older than that.
        EXPECT_TRUE(ranges.front().chunkIndex == 0 || ranges.front().startSeconds <= elapsed - kept)
            << played;
        if (ranges.size() > 1)
            EXPECT_GT(ranges[1].endSeconds + kept, elapsed) << played;
        for (std::size_t i = 1; i < ranges.size(); ++i)
            EXPECT_EQ(ranges[i].chunkIndex, ranges[i - 1].chunkIndex + 1) << played;
    }
    EXPECT_GT(service->streamingPlaybackTimelineSnapshot()->chunkRanges.front().chunkIndex,
              0); // it did drop some
}

TEST(Crossfade, MixesTheOverlapAndKeepsTheLongerTail)
{
    struct Case {
        std::size_t tail, head, expectedSize;
    };
    for (const Case c : {Case{240, 100, 240}, Case{240, 1000, 1000}, Case{0, 5, 5}, Case{3, 0, 3}}) {
        const auto tail = constant(c.tail, 1.0f);
        auto head = constant(c.head, 0.0f);
        TTSServicePrivate::crossfade(tail, head);
        ASSERT_EQ(head.size(), c.expectedSize);
        const std::size_t m = std::min(c.tail, c.head);
        const std::size_t unchanged = c.tail > c.head ? c.tail - c.head : 0;
        for (std::size_t i = 0; i < unchanged; ++i)
            EXPECT_EQ(head[i], 1.0f);
        for (std::size_t i = 0; i < m; ++i) // weights (i + 1) / (m + 1): never 0 or 1
            EXPECT_FLOAT_EQ(head[unchanged + i], 1.0f - float(i + 1) / float(m + 1));
    }
}

TEST_F(Playback, StarvesWhenTheQueueRunsDryAndRecoversWithTheNextChunk)
{
    std::vector<State> states;
    internals().playbackBufferStateHandler = [&](const QUuid& id, State s) {
        EXPECT_EQ(id, requestID);
        states.push_back(s);
    };
    startSession();
    schedule(chunk(0, constant(1000, 0.2f)));
    render(1200);
    EXPECT_EQ(states, std::vector<State>{State::starved});
    EXPECT_EQ(service->streamingPlaybackTimelineSnapshot()->state, State::starved);
    EXPECT_EQ(service->interactivePlaybackBufferSnapshot(),
              (InteractivePlaybackBufferSnapshot{requestID, 0, true, State::starved}));

    schedule(chunk(1, constant(1000, 0.3f)));
    EXPECT_EQ(states, (std::vector<State>{State::starved, State::playing}));
    EXPECT_FALSE(internals().playbackStarved);
    // The buffer clock was rebased at the recovery: what is queued is the new head.
    const auto buffered = service->interactivePlaybackBufferSnapshot();
    EXPECT_TRUE(buffered.isClockAuthoritative);
    EXPECT_NEAR(buffered.scheduledSeconds, 760 / 24000.0, 1e-9);
    output->clearRenderedSamples();
    render(300);
    EXPECT_FLOAT_EQ(output->renderedSamples()[299], 0.3f); // past the crossfade with the held tail
}

TEST_F(Playback, AStarvedSessionThatGetsAudioWhilePausedStaysPaused)
{
    std::vector<State> states;
    internals().playbackBufferStateHandler = [&](const QUuid&, State s) { states.push_back(s); };
    startSession();
    schedule(chunk(0, constant(500, 0.2f)));
    render(600);
    service->pausePlayback(0, true, {});
    schedule(chunk(1, constant(500, 0.2f)));
    EXPECT_EQ(states.back(), State::paused);
    EXPECT_FALSE(internals().playerNode->isPlaying());
}

TEST_F(Playback, FinishWithNothingOutstandingStopsAtOnce)
{
    startSession();
    schedule(chunk(0, constant(100, 0.2f))); // held whole: nothing scheduled yet
    EXPECT_EQ(outstanding(), 0u);
    ASSERT_TRUE(internals().pendingCrossfadeTail);
    auto finish = spawnProbed(loop, service->finishStreamingPlayback());
    EXPECT_FALSE(finish->done); // the held tail was scheduled, so it drains
    render(200);
    EXPECT_TRUE(finish->done);

    startSession();
    runTask(loop, service->finishStreamingPlayback());
    EXPECT_FALSE(service->streamingPlaybackTimelineSnapshot());
    EXPECT_FALSE(internals().audioEngine->isRunning());
}

TEST_F(Playback, AStopDuringTheDrainAndASecondFinishFailTheWaiterWithCancellation)
{
    startSession();
    schedule(chunk(0, constant(2000, 0.2f)));
    auto first = spawnProbed(loop, service->finishStreamingPlayback());
    auto second = spawnProbed(loop, service->finishStreamingPlayback());
    EXPECT_TRUE(first->done);
    EXPECT_TRUE(first->cancelled());
    EXPECT_FALSE(second->done);
    service->stopAndResetStreamingPlayback();
    loop.runUntilIdle();
    EXPECT_TRUE(second->cancelled());
    EXPECT_FALSE(internals().drainContinuation);
    EXPECT_EQ(mixer().outputVolume(), 1.0f);
}

TEST_F(Playback, StaleAndDuplicateCompletionsLeaveTheLedgerAlone)
{
    startSession();
    schedule(chunk(0, constant(1000, 0.2f)));
    schedule(chunk(1, constant(1000, 0.2f)));
    auto& ledger = internals().playbackSchedulingLedger;
    ASSERT_EQ(ledger.activeBufferTokens.size(), 2u);
    const auto token = *ledger.activeBufferTokens.begin();
    internals().handleScheduledBufferCompletion(token.generation - 1, token.bufferID);
    EXPECT_EQ(ledger.activeBufferTokens.size(), 2u);
    internals().handleScheduledBufferCompletion(token.generation, 999);
    EXPECT_EQ(ledger.activeBufferTokens.size(), 2u);
    internals().handleScheduledBufferCompletion(token.generation, token.bufferID);
    internals().handleScheduledBufferCompletion(token.generation, token.bufferID);
    EXPECT_EQ(ledger.activeBufferTokens.size(), 1u);

    // A new session: the old buffers' completions arrive stale; identifiers keep growing.
    const auto lastID = ledger.nextBufferID;
    startSession();
    render(3000);
    EXPECT_EQ(ledger.activeBufferTokens.size(), 0u);
    EXPECT_FALSE(internals().playbackStarved);
    EXPECT_EQ(internals().registerScheduledBuffer().bufferID, lastID + 1);
}

TEST_F(Playback, SchedulingBeforeAnySessionConfiguresItAndUsesGenerationOne)
{
    EXPECT_FALSE(internals().scheduleSamples({}, 24000));
    EXPECT_FALSE(internals().activePlaybackSessionSampleRate);
    const auto token = internals().scheduleSamples(constant(10, 0.1f), 22050);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->generation, 1u);
    EXPECT_EQ(*internals().activePlaybackSessionSampleRate, 22050);
    QString message;
    EXPECT_EQ(errorCode([&] { internals().scheduleSamples(constant(10, 0.1f), 24000); }, &message), 57);
    EXPECT_EQ(message,
              "The selected engine returned mixed-rate audio in one playback session. Expected 22050 Hz but "
              "received 24000 Hz.");
    EXPECT_NE(errorCode([&] { internals().scheduleSamples(constant(10, 0.1f), 22050.4); }), 57);
    EXPECT_EQ(errorCode([&] { internals().scheduleSamples(constant(10, 0.1f), 0); }), 4);
    allocator.failing = true;
    const auto before = outstanding();
    EXPECT_EQ(errorCode([&] { internals().scheduleSamples(constant(10, 0.1f), 22050); }, &message), 5);
    EXPECT_EQ(message, "The system could not allocate an audio buffer for streaming playback.");
    EXPECT_EQ(outstanding(), before);
}

TEST_F(Playback, ConfiguringTheSessionReconnectsOnlyForHalfAHertzOrMore)
{
    struct Case {
        double rate;
        int code;
        double connected;
    };
    // Each rate is compared with the format of the call before it.
    const Case cases[] = {{24000, -1, 24000},          {24000.4, -1, 24000},   {24000, -1, 24000},
                          {24000.5, -1, 24000.5},      {0, 54, 24000.5},       {-1, 54, 24000.5},
                          {std::nan(""), 54, 24000.5}, {INFINITY, 55, 24000.5}};
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(errorCode([&] { internals().configurePlaybackSession(c.rate); }, &message), c.code)
            << c.rate;
        EXPECT_EQ(internals().audioEngine->playerConnectionFormat()->sampleRate, c.connected) << c.rate;
        if (c.code == 54 && std::isnan(c.rate)) {
            EXPECT_EQ(message, "The selected engine returned audio at an unexpected sample rate of nan.");
        }
        if (c.code == 55) {
            EXPECT_EQ(message, "The system could not create a playback format for inf Hz audio.");
        }
    }
    EXPECT_EQ(*internals().activePlaybackSessionSampleRate, 24000.5);
    EXPECT_EQ(shortestDecimalText(24000), "24000.0");
    EXPECT_EQ(shortestDecimalText(22050.25), "22050.25");
}

TEST(TTSServiceErrors, EachCaseKeepsItsCodeAndFillsItsPartsOnce)
{
    struct Case {
        TTSServiceError error;
        QStringList parts;
        int code;
        QString message;
    };
    const Case cases[] = {
        {TTSServiceError::readinessBackendNotWired,
         {},
         1,
         "The selected engine is not wired for local playback."},
        {TTSServiceError::workerBudgetBackendNotWired,
         {},
         28,
         "The selected engine is not wired for local playback."},
        {TTSServiceError::previewBackendUnavailable,
         {},
         4,
         "The selected engine is not available for preview playback."},
        // A part that itself looks like a placeholder is not filled again.
        {TTSServiceError::previewPlaybackNotPrepared,
         {"Voice %1"},
         52,
         "Voice %1 could not prepare audio playback."},
        {TTSServiceError::unreadableAudioChunk,
         {"a.wav", "%3", "d"},
         6,
         "The selected engine generated an unreadable audio chunk at a.wav: %3. Diagnostics: d"},
        {TTSServiceError::nativeStorageUnresolved, {"No storage."}, 183, "No storage."},
    };
    for (const auto& c : cases) {
        const DomainError e = ttsServiceError(c.error, c.parts);
        EXPECT_EQ(e.domain(), ttsServiceErrorDomain);
        EXPECT_EQ(e.code(), c.code) << c.message.toStdString();
        EXPECT_EQ(ttsServiceErrorCode(c.error), c.code);
        EXPECT_EQ(e.message(), c.message);
    }
}

// Fades.

struct Fades : Playback {
    void startPlaying(std::size_t samples = 48000)
    {
        startSession();
        schedule(chunk(0, constant(samples, 1.0f)));
        render(2400);
    }
};

TEST_F(Fades, PauseWithTheSettingFadesIn35SegmentsAndCompletesAt430ms)
{
    startPlaying();
    std::optional<PlaybackFadeOutcome> outcome;
    service->pausePlayback(5000000, true, [&](PlaybackFadeOutcome o) { outcome = o; });
    ASSERT_TRUE(internals().fades.activeMixerOutputFade);
    const auto& fade = *internals().fades.activeMixerOutputFade;
    ASSERT_EQ(fade.pendingSegmentTimes.size(), 35u);
    EXPECT_EQ(fade.segmentFrames, 240u);
    EXPECT_EQ(fade.pendingSegmentTimes.front(), 2400 + 1200); // 50 ms ahead of the render clock
    EXPECT_EQ(fade.pendingSegmentTimes.back(), 3600 + 34 * 240);
    EXPECT_DOUBLE_EQ(fade.durationSeconds, 0.35);

    // The ramp as rendered: the end of the first segment sits on the curve.
    output->clearRenderedSamples();
    render(1200 + 240 * 35 + 10);
    const auto& out = output->renderedSamples();
    EXPECT_FLOAT_EQ(out[1199], 1.0f);
    EXPECT_FLOAT_EQ(out[1200 + 239], (34.0f / 35.0f) * (34.0f / 35.0f));
    EXPECT_FLOAT_EQ(out[1200 + 240 * 35], 0.0f);

    loop.advance(0.4295);
    EXPECT_FALSE(outcome);
    loop.advance(0.001);
    EXPECT_EQ(outcome, PlaybackFadeOutcome::finished);
    EXPECT_TRUE(internals().isPlaybackPaused);
    EXPECT_FALSE(internals().playerNode->isPlaying());
    EXPECT_FALSE(internals().fades.activeMixerOutputFade);
    EXPECT_FALSE(internals().fades.playbackFadeTask);
    EXPECT_EQ(mixer().outputVolume(), 0.0f);
}

TEST_F(Fades, InteractiveStopRaisesTheQuickFadeTo20msAndStopsAfter100ms)
{
    startPlaying();
    service->stopInteractivePlayback(true);
    ASSERT_TRUE(internals().fades.activeMixerOutputFade);
    EXPECT_EQ(internals().fades.activeMixerOutputFade->pendingSegmentTimes,
              (std::vector<std::int64_t>{3600, 3840}));
    EXPECT_TRUE(internals().audioEngine->isRunning());
    loop.advance(0.0995);
    EXPECT_TRUE(internals().audioEngine->isRunning());
    loop.advance(0.001);
    EXPECT_FALSE(internals().audioEngine->isRunning());
    EXPECT_EQ(outstanding(), 0u);
    EXPECT_EQ(runtime->cancellations, 1);
    EXPECT_TRUE(runtime->retirements.empty());
}

TEST_F(Fades, InteractiveStopWithoutPreservingWorkersRetiresAtTheAdvancedEpoch)
{
    service->stopInteractivePlayback(false); // nothing plays: stops at once
    EXPECT_EQ(runtime->retirements, std::vector<std::uint64_t>{1});
}

TEST_F(Fades, ResumeSupersedesAPendingPauseFadeAndRampsBackIn12ms)
{
    startPlaying();
    std::optional<PlaybackFadeOutcome> outcome;
    service->pausePlayback(200000000, false, [&](PlaybackFadeOutcome o) { outcome = o; });
    render(1200 + 240 * 3); // three segments in
    loop.advance(0.08);
    service->resumePlayback();
    loop.runUntilIdle();
    EXPECT_EQ(outcome, PlaybackFadeOutcome::cancelled); // the pause's caller is never left waiting
    EXPECT_FALSE(internals().isPlaybackPaused);
    ASSERT_TRUE(internals().fades.activeMixerOutputFade);
    EXPECT_TRUE(internals().fades.activeMixerOutputFade->pendingSegmentTimes.empty()); // one immediate ramp
    EXPECT_DOUBLE_EQ(internals().fades.activeMixerOutputFade->durationSeconds, 0.012);
    loop.advance(0.0125);
    EXPECT_FALSE(internals().fades.activeMixerOutputFade);
    EXPECT_EQ(mixer().outputVolume(), 1.0f);

    // The pause's later segments were rewritten to full volume: nothing goes quiet afterwards.
    output->clearRenderedSamples();
    render(24000);
    for (float v : output->renderedSamples()) {
        if (v != 0.0f) {
            ASSERT_FLOAT_EQ(v, 1.0f);
        }
    }
}

TEST_F(Fades, AFadeOutOverAPendingFadeToZeroOnlyReschedulesTheCompletion)
{
    startPlaying();
    service->pausePlayback(0, true, {});
    const auto segments = internals().fades.activeMixerOutputFade->pendingSegmentTimes;
    loop.advance(0.1);
    std::optional<PlaybackFadeOutcome> stopped;
    service->fadeOutAndStopPlayback(200000000, [&](PlaybackFadeOutcome o) { stopped = o; });
    EXPECT_EQ(internals().fades.activeMixerOutputFade->pendingSegmentTimes, segments);
    loop.advance(0.3295); // remaining 0.3 s + 30 ms
    EXPECT_FALSE(stopped);
    loop.advance(0.001);
    EXPECT_EQ(stopped, PlaybackFadeOutcome::finished);
    EXPECT_FALSE(internals().audioEngine->isRunning());
}

TEST_F(Fades, WithoutTheRampableParameterFadesRunIn64Steps)
{
    mixer().setRampableVolumeParameterAvailable(false);
    startPlaying();
    std::optional<PlaybackFadeOutcome> outcome;
    service->pausePlayback(0, true, [&](PlaybackFadeOutcome o) { outcome = o; });
    EXPECT_TRUE(internals().fades.activeMixerOutputFade->pendingSegmentTimes.empty());
    loop.runUntilIdle();
    EXPECT_FLOAT_EQ(mixer().outputVolume(), (63.0f / 64.0f) * (63.0f / 64.0f));
    loop.advance(0.00546875 * 31 + 1e-6); // step 32 of 64
    EXPECT_FLOAT_EQ(mixer().outputVolume(), 0.25f);
    EXPECT_FALSE(outcome);
    loop.advance(0.2);
    EXPECT_EQ(outcome, PlaybackFadeOutcome::finished);
    EXPECT_EQ(mixer().outputVolume(), 0.0f);
}

TEST_F(Fades, AZeroFadeThatIsNeitherQuickNorEnforcedSteps64Times1ns)
{
    mixer().setRampableVolumeParameterAvailable(true);
    bool done = false;
    internals().fades.fadeMainMixerOutput(0.5f, 0, false, false, [&] { done = true; });
    EXPECT_TRUE(internals().fades.activeMixerOutputFade->pendingSegmentTimes.empty());
    loop.advance(64e-9 + 1e-12);
    loop.advance(1e-9);
    EXPECT_TRUE(done);
    EXPECT_EQ(mixer().outputVolume(), 0.5f);
}

TEST_F(Fades, PausingWithNothingQueuedCapturesTheClocksAndCompletesAtOnce)
{
    startSession();
    schedule(chunk(0, constant(24000, 0.5f)));
    render(1100); // first audible at the tap's first buffer; the clock anchors at 1100
    ASSERT_TRUE(internals().timeline.hasAuthoritativeClock);
    render(1200);
    EXPECT_NEAR(service->streamingPlaybackTimelineSnapshot()->elapsedSeconds, 1200 / 24000.0, 1e-9);
    service->pausePlayback(20000000, false, {});
    render(2400);
    loop.advance(0.2);
    ASSERT_TRUE(internals().isPlaybackPaused);
    EXPECT_NEAR(*internals().timeline.pausedElapsedSeconds, 3600 / 24000.0, 1e-9);
    render(2400); // paused: the clock stands still
    const auto snapshot = service->streamingPlaybackTimelineSnapshot();
    EXPECT_EQ(snapshot->state, State::paused);
    EXPECT_NEAR(snapshot->elapsedSeconds, 3600 / 24000.0, 1e-9);
    const auto buffered = service->interactivePlaybackBufferSnapshot();
    EXPECT_EQ(buffered.state, State::paused);
    EXPECT_NEAR(buffered.scheduledSeconds, (23760 - 4700) / 24000.0, 1e-9);

    service->resumePlayback();
    render(240);
    EXPECT_NEAR(service->streamingPlaybackTimelineSnapshot()->elapsedSeconds, 3840 / 24000.0, 1e-9);
    EXPECT_FALSE(internals().timeline.pausedElapsedSeconds);
}

TEST_F(Fades, ASessionStartedWhilePausedStaysSilentAndPaused)
{
    std::vector<State> states;
    service->pausePlayback(0, true, {});
    startSession();
    EXPECT_TRUE(internals().isPlaybackPaused);
    EXPECT_EQ(mixer().outputVolume(), 0.0f);
    EXPECT_FALSE(internals().playerNode->isPlaying());
}

// A scrub's click: the press pauses with the setting's fade and the release at once stops the read for
// the seek, whose next session starts before the stop's fade, joined to the pause's, is over.
TEST_F(Fades, AStopJoinedToAPauseStillFadingLeavesTheNextSessionPlayingAtFullVolume)
{
    const struct {
        const char* name;
        std::function<void(TTSService&)> stop;
    } stops[] = {
        {"interactive stop", [](TTSService& s) { s.stopInteractivePlayback(true); }},
        {"fade out and stop", [](TTSService& s) { s.fadeOutAndStopPlayback(20000000, {}); }},
    };
    for (const auto& c : stops) {
        SCOPED_TRACE(c.name);
        requestID = QUuid::createUuid();
        startPlaying();
        std::optional<PlaybackFadeOutcome> paused;
        service->pausePlayback(0, true, [&](PlaybackFadeOutcome o) { paused = o; });
        c.stop(*service);
        render(2400);
        loop.advance(0.15);
        ASSERT_TRUE(internals().audioEngine->isRunning()) << "the stop no longer waits on the pause's fade";

        requestID = QUuid::createUuid();
        startSession();
        EXPECT_EQ(paused, PlaybackFadeOutcome::cancelled);
        EXPECT_FALSE(internals().isPlaybackPaused);
        EXPECT_EQ(mixer().outputVolume(), 1.0f);
        EXPECT_TRUE(internals().playerNode->isPlaying());
        schedule(chunk(0, constant(9600, 0.5f)));
        output->clearRenderedSamples();
        render(2400);
        loop.advance(0.5); // past the superseded fades' ends
        render(4800);
        const auto& out = output->renderedSamples();
        ASSERT_EQ(out.size(), 7200u);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_FLOAT_EQ(out[i], 0.5f) << i;
        const auto snapshot = service->streamingPlaybackTimelineSnapshot();
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->state, State::playing);
        EXPECT_GT(snapshot->elapsedSeconds, 0.1); // the clock runs
        service->stopAndResetStreamingPlayback();
        loop.runUntilIdle();
    }
}

// A pause fade outlived by its session (a stop that resets at once, as the runtime's unload does).
TEST_F(Fades, APauseFadeWhoseSessionEndedMeanwhileNeitherPausesNorMutesTheNextOne)
{
    startPlaying();
    std::optional<PlaybackFadeOutcome> outcome;
    service->pausePlayback(0, true, [&](PlaybackFadeOutcome o) { outcome = o; });
    service->stopAndResetStreamingPlayback();
    loop.advance(0.5);
    EXPECT_EQ(outcome, PlaybackFadeOutcome::cancelled);
    EXPECT_FALSE(internals().isPlaybackPaused);
    EXPECT_EQ(mixer().outputVolume(), 1.0f);
    requestID = QUuid::createUuid();
    startSession();
    EXPECT_EQ(mixer().outputVolume(), 1.0f);
    EXPECT_TRUE(internals().playerNode->isPlaying());
}

TEST_F(Fades, ResumingWithNothingQueuedReportsStarved)
{
    std::vector<State> states;
    internals().playbackBufferStateHandler = [&](const QUuid&, State s) { states.push_back(s); };
    startSession();
    schedule(chunk(0, constant(500, 0.2f)));
    service->pausePlayback(0, true, {});
    render(2000); // the head plays out while the fade runs; paused sessions do not starve
    loop.advance(1);
    EXPECT_TRUE(states.empty());
    service->resumePlayback();
    EXPECT_EQ(states, std::vector<State>{State::starved});
}

// First-audible detection.

struct FirstAudible : Playback {
    std::vector<std::pair<QUuid, QDateTime>> heard;
    FirstAudibleOutputHandler handler()
    {
        return [this](const QUuid& id, const QDateTime& at) { heard.emplace_back(id, at); };
    }
};

TEST_F(FirstAudible, TheFirstBufferAboveTheThresholdIsMeasuredAndDelivered)
{
    for (const float level : {0.0006f, 0.0005f}) {
        heard.clear();
        startSession(handler());
        auto samples = constant(4000, 0.0f);
        samples[2500] = level;
        loop.advance(0.25);
        schedule(chunk(0, samples));
        render(4000);
        if (level == 0.0005f) { // equal is not audible
            EXPECT_TRUE(heard.empty());
            EXPECT_TRUE(internals().startup.awaitingFirstAudibleOutput);
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, requestID);
        ASSERT_TRUE(internals().startup.firstAudibleOutputMeasurement);
        EXPECT_FLOAT_EQ(internals().startup.firstAudibleOutputMeasurement->peakAmplitude, 0.0006f);
        EXPECT_DOUBLE_EQ(internals().startup.firstAudibleOutputMeasurement->engineRelativeSeconds, 0.25);
        EXPECT_EQ(internals().startup.metrics.firstAudibleOutputSeconds, 0.25);
        EXPECT_TRUE(internals().startup.hasDeliveredFirstAudibleOutputMeasurement);
        // The clock anchors at the detection: the audible buffer ended at frame 3072.
        EXPECT_DOUBLE_EQ(*internals().timeline.referenceSampleTime, 4000);
    }
}

TEST_F(FirstAudible, AMeasurementWithoutAHandlerIsDeliveredOnceWhenOneIsSet)
{
    startSession();
    schedule(chunk(0, constant(3000, 0.1f)));
    render(2048);
    ASSERT_TRUE(internals().startup.firstAudibleOutputMeasurement);
    EXPECT_FALSE(internals().startup.hasDeliveredFirstAudibleOutputMeasurement);
    service->setFirstAudibleOutputHandler({});
    EXPECT_TRUE(heard.empty());
    service->setFirstAudibleOutputHandler(handler());
    service->setFirstAudibleOutputHandler(handler());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, requestID);
    service->stopAndResetStreamingPlayback();
    EXPECT_FALSE(internals().startup.firstAudibleOutputMeasurement);
    EXPECT_EQ(internals().startup.metrics, StartupAudioMetrics{});
}

TEST_F(FirstAudible, TheFirstAudibleSampleCountsWhenTheDevicePlaysItNotWhenItIsHandedOver)
{
    output->setPlayedLagFrames(2000); // the device holds 2000 frames
    startSession(handler());
    auto samples = constant(8000, 0.0f);
    samples[2500] = 0.3f;
    schedule(chunk(0, samples));
    render(3072); // the audible buffer has been rendered, and tapped
    loop.advance(0.1);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(internals().startup.awaitingFirstAudibleOutput);
    EXPECT_EQ(internals().startup.firstAudibleSampleTime, 2500);
    render(1429); // played through frame 2500
    loop.advance(0.005);
    ASSERT_EQ(heard.size(), 1u);
    // At the first 5 ms look after the device played it.
    EXPECT_GE(*internals().startup.metrics.firstAudibleOutputSeconds, 0.1);
    EXPECT_LE(*internals().startup.metrics.firstAudibleOutputSeconds, 0.105);
    // Later audible buffers change nothing.
    render(2000);
    loop.advance(0.1);
    EXPECT_EQ(heard.size(), 1u);

    // A session that ends before its sample is played reports nothing.
    heard.clear();
    startSession(handler());
    schedule(chunk(0, constant(4000, 0.3f)));
    render(1024);
    loop.runUntilIdle();
    service->stopAndResetStreamingPlayback();
    loop.advance(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(internals().startup.firstAudibleSampleTime);
}

// A device that fails during a session.

TEST_F(Playback, AFailedDeviceFailsTheDrainAndEveryLaterStepOfTheSessionWithItsSentence)
{
    std::vector<std::pair<QUuid, QString>> failures;
    service->setPlaybackFailureHandler(
        [&](const QUuid& id, const QString& message) { failures.emplace_back(id, message); });
    const QString sentence = QStringLiteral("The audio output device stopped playing audio.");
    startSession();
    schedule(chunk(0, constant(6000, 0.2f)));
    render(1000);
    auto finish = spawnProbed(loop, service->finishStreamingPlayback());
    EXPECT_FALSE(finish->done);
    output->failPlayback(sentence);
    output->failPlayback(sentence); // reported once
    loop.runUntilIdle();
    ASSERT_TRUE(finish->done);
    QString message;
    EXPECT_EQ(errorCode([&] { std::rethrow_exception(finish->error); }, &message), 2);
    EXPECT_EQ(message, sentence);
    EXPECT_EQ(failures, (std::vector<std::pair<QUuid, QString>>{{requestID, sentence}}));
    EXPECT_EQ(errorCode([&] { schedule(chunk(1, constant(3000, 0.2f))); }), 2);
    EXPECT_EQ(errorCode([&] { runTask(loop, service->finishStreamingPlayback()); }), 2);

    // The next session starts afresh.
    startSession();
    EXPECT_FALSE(internals().playbackOutputFailure);
    EXPECT_NO_THROW(schedule(chunk(0, constant(3000, 0.2f))));

    // Without a session a failure only stops the engine, for the next session to start it again.
    service->stopAndResetStreamingPlayback();
    ASSERT_TRUE(internals().audioEngine->start());
    output->failPlayback(sentence);
    loop.runUntilIdle();
    EXPECT_FALSE(internals().audioEngine->isRunning());
    EXPECT_EQ(failures.size(), 1u);
}

// Precise start at a word cue.

TEST_F(Playback, APreciseStartAtACueDropsWhatPrecedesAndFadesIn)
{
    const auto samples = constant(2400, 0.8f);
    auto timed = [&](double rate, std::int64_t frames) {
        auto timeline = WordTimingTimeline::create(
            10, rate, frames, {WordTimingCue{{0, 4}, 0, 1200}, WordTimingCue{{5, 5}, 1200, 2400}});
        EXPECT_TRUE(timeline);
        return std::optional(timeline.value());
    };
    struct Case {
        std::optional<std::int64_t> at;
        std::optional<WordTimingTimeline> timing;
        ScheduledChunkStart expected;
    };
    const Case cases[] = {
        {1200, timed(24000, 2400), {1200, true}}, {0, timed(24000, 2400), {0, true}},
        {600, timed(24000, 2400), {0, false}},    {1200, std::nullopt, {0, false}},
        {1200, timed(22050, 2400), {0, false}},   {1200, timed(24000, 2401), {0, false}},
        {-1, timed(24000, 2400), {0, false}},     {2400, timed(24000, 2400), {0, false}},
    };
    for (const Case& c : cases) {
        startSession();
        auto prepared = chunk(0, samples);
        prepared.wordTiming = c.timing;
        EXPECT_EQ(schedule(prepared, c.at), c.expected);
        const auto scheduled = 2400 - (c.expected.usedPreciseTiming ? c.expected.appliedFrame : 0) - 240;
        EXPECT_NEAR(internals().timeline.scheduledDurationSeconds, scheduled / 24000.0, 1e-12);
        if (c.expected.appliedFrame == 1200) {
            EXPECT_EQ(internals().timeline.chunkRanges[0].rawStartFrame, 1200);
            output->clearRenderedSamples();
            render(200);
            const auto& out = output->renderedSamples();
            EXPECT_FLOAT_EQ(out[0], 0.8f / 120);
            EXPECT_FLOAT_EQ(out[119], 0.8f);
        }
    }
}

TEST_F(Playback, ShortChunksAreHeldWholeAndNonPositiveDurationsIgnored)
{
    startSession();
    auto ignored = chunk(0, constant(100, 0.2f));
    ignored.durationSeconds = 0;
    EXPECT_EQ(schedule(ignored), (ScheduledChunkStart{0, false}));
    EXPECT_FALSE(internals().pendingCrossfadeTail);

    schedule(chunk(0, constant(240, 0.2f)));
    EXPECT_EQ(internals().pendingCrossfadeTail->samples.size(), 240u);
    EXPECT_TRUE(internals().timeline.chunkRanges.empty());
    EXPECT_EQ(internals().startup.metrics.firstChunkScheduleSeconds, 0.0);
    schedule(chunk(1, constant(1000, 0.2f)));
    ASSERT_EQ(internals().timeline.chunkRanges.size(), 1u);
    EXPECT_EQ(internals().timeline.chunkRanges[0].chunkIndex, 1);

    // At 50 Hz, 10 ms rounds to 0 frames: one frame is held back.
    startSession({}, 50);
    schedule(chunk(0, constant(5, 0.2f), 50));
    EXPECT_EQ(internals().pendingCrossfadeTail->samples.size(), 1u);
}

// Voice previews.

TEST_F(Playback, APreviewThatPlaysToItsEndOrWhoseDeviceFailsStopsItselfAndDeletesItsClip)
{
    for (const bool deviceFails : {false, true}) {
        SCOPED_TRACE(deviceFails ? "device fails" : "plays to its end");
        std::vector<std::optional<QString>> finished;
        internals().previews.previewPlaybackCompletionHandler = [&](const std::optional<QString>& b) {
            finished.push_back(b);
        };
        const QString clip = writeChunk(constant(480, 0.1f));
        previewOutputs.clear();
        service->playVoicePreview(clip, "Voice preview", EngineIdentifier::tindrel, true);
        ASSERT_EQ(previewOutputs.size(), 1u);
        if (deviceFails) {
            previewOutputs[0]->renderFrames(100);
            previewOutputs[0]->failPlayback("The audio output device stopped playing audio.");
        } else {
            previewOutputs[0]->renderFrames(480);
        }
        loop.runUntilIdle();
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0], QString(EngineIdentifier::tindrel));
        EXPECT_FALSE(internals().previews.previewPlayer);
        EXPECT_FALSE(QFile::exists(clip));
    }
}

TEST_F(Playback, AnOlderPreviewsEndLeavesTheNewerOnePlaying)
{
    int finished = 0;
    internals().previews.previewPlaybackCompletionHandler = [&](const std::optional<QString>&) {
        ++finished;
    };
    service->playVoicePreview(writeChunk(constant(100, 0.1f)), "Voice preview", EngineIdentifier::tindrel,
                              false);
    internals().previews.audioPlayerDidFinishPlaying(nullptr, true);
    auto* older = internals().previews.previewPlayer.get();
    service->playVoicePreview(writeChunk(constant(100, 0.1f)), "Voice preview", EngineIdentifier::tindrel,
                              false);
    internals().previews.audioPlayerDidFinishPlaying(
        older == internals().previews.previewPlayer.get() ? nullptr : older, true);
    EXPECT_TRUE(internals().previews.previewPlayer);
    EXPECT_EQ(finished, 0);
    internals().previews.audioPlayerDecodeErrorDidOccur(internals().previews.previewPlayer.get());
    EXPECT_EQ(finished, 1);
    service->stopVoicePreview(true);
    EXPECT_EQ(finished, 2); // stopping with nothing playing still notifies, with no backend
}

TEST_F(Playback, APreviewThatCannotStartFailsWith53AndRemovesItsClip)
{
    int finished = 0;
    internals().previews.previewPlaybackCompletionHandler = [&](const std::optional<QString>&) {
        ++finished;
    };
    failNextPreviewStart = true;
    const QString clip = writeChunk(constant(100, 0.1f));
    QString message;
    EXPECT_EQ(
        errorCode([&] { service->playVoicePreview(clip, "Word preview", EngineIdentifier::tindrel, true); },
                  &message),
        53);
    EXPECT_EQ(message, "Word preview could not start audio playback.");
    EXPECT_FALSE(QFile::exists(clip));
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(internals().previews.previewPlayer);
}

} // namespace
} // namespace vz::testing

namespace vz::testing {
namespace {

QStringList* capturedLines = nullptr;

void captureServiceLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (capturedLines && context.category && QByteArray(context.category) == "tts.service")
        capturedLines->append(message);
}

struct Logged : Playback {
    Logged()
    {
        capturedLines = &lines;
        previous = qInstallMessageHandler(captureServiceLine);
    }
    ~Logged() override
    {
        qInstallMessageHandler(previous);
        capturedLines = nullptr;
    }
    int count(const QString& prefix) const
    {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const QString& l) { return l.startsWith(prefix); }));
    }
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

TEST_F(Logged, LinesKeepTheirExactFormAndTheTapBufferIsLoggedOncePerSession)
{
    service->stopAndResetStreamingPlayback();
    EXPECT_TRUE(
        lines.contains("playback scheduling generation invalidated reason=playback_stopped previous=0 "
                       "generation=1 outstanding=0"));
    EXPECT_EQ(count("playback memory session summary"), 0);
    startSession();
    EXPECT_TRUE(lines.contains("playback session configured sampleRate=24000"));
    schedule(chunk(0, constant(5000, 0.0f)));
    render(5000);
    EXPECT_EQ(count("playback trace event=first_audible_tap_buffer frames=1024 sampleRate=24000 channels=1 "
                    "peak=0.00000 threshold=0.00050"),
              1);
    EXPECT_EQ(count("playback trace event=chunk_scheduled attempt=" + uuidString(requestID) +
                    " chunk=1 duration=0.21 rawStartFrame=0"),
              1);
}

TEST_F(Playback, AnEngineThatCannotStartFailsTheSessionStartWithNothingArmed)
{
    output->failNextStart("device busy");
    EXPECT_THROW(startSession(), DomainError);
    EXPECT_EQ(internals().activePlaybackRequestID, requestID);
    EXPECT_FALSE(internals().startup.awaitingFirstAudibleOutput);
    EXPECT_FALSE(internals().audioEngine->isRunning());
    EXPECT_EQ(internals().playbackSchedulingLedger.activeGeneration, 2u);
}

} // namespace
} // namespace vz::testing

namespace vz::testing {
namespace {

TEST(RealTimePlayback, ASessionPlaysAndDrainsThroughTheCallbackThread)
{
    ManualExecutor loop;
    TTSService::Dependencies deps;
    deps.executor = &loop;
    deps.audioOutput = std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime);
    TTSService service(std::move(deps));
    QTemporaryDir dir;
    const QString path = dir.filePath("c.wav");
    ASSERT_TRUE(writeWavFile(path, std::vector<float>(1200, 0.2f), 24000, 1, WavSampleFormat::float32));
    const QUuid id = QUuid::createUuid();
    std::vector<QUuid> heard;
    runTask(loop, service.startStreamingPlaybackSession(
                      id, 24000, [&](const QUuid& r, const QDateTime&) { heard.push_back(r); }));
    PreparedAudioChunk chunk{id,           0,           QUrl::fromLocalFile(path), 24000, 0.05, std::nullopt,
                             std::nullopt, std::nullopt};
    runTask(loop, service.schedulePreparedChunk(chunk, std::nullopt));
    auto finish = spawnProbed(loop, service.finishStreamingPlayback());
    ASSERT_TRUE(loop.runUntil([&] { return finish->done; }, 5.0));
    EXPECT_FALSE(finish->error);
    EXPECT_EQ(heard, std::vector<QUuid>{id});
    EXPECT_FALSE(TTSServiceTestAccess::d(service).activePlaybackRequestID);
    EXPECT_FALSE(TTSServiceTestAccess::d(service).audioEngine->isRunning());
}

// The engine's callback thread goes on completing buffers whoever has gone: the loop while the service
// lives on, or the service while its loop runs.
struct RealTimeService {
    std::unique_ptr<ManualExecutor> loop = std::make_unique<ManualExecutor>();
    QTemporaryDir dir;
    AudioOutputHeadless* output = nullptr;
    AudioOutputHeadless* previewOutput = nullptr;
    std::unique_ptr<TTSService> service;
    // A second at 24 kHz: long enough that a loaded machine is still playing the buffers when the loop
    // or the service goes.
    static constexpr std::uint64_t chunkFrames = 24000;
    static constexpr int chunks = 4;

    RealTimeService()
    {
        auto out = std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime);
        output = out.get();
        TTSService::Dependencies deps;
        deps.executor = loop.get();
        deps.audioOutput = std::move(out);
        deps.previewOutputFactory = [this] {
            auto preview = std::make_unique<AudioOutputHeadless>(AudioOutputHeadless::Pacing::realTime);
            previewOutput = preview.get();
            return preview;
        };
        service = std::make_unique<TTSService>(std::move(deps));
    }

    QString clip(int index)
    {
        const QString path = dir.filePath(QStringLiteral("c%1.wav").arg(index));
        EXPECT_TRUE(
            writeWavFile(path, std::vector<float>(chunkFrames, 0.2f), 24000, 1, WavSampleFormat::float32));
        return path;
    }

    // Leaves buffers playing whose completions are still to come.
    void startStreaming()
    {
        const QUuid id = QUuid::createUuid();
        runTask(*loop, service->startStreamingPlaybackSession(id, 24000, {}));
        for (int i = 0; i < chunks; ++i) {
            PreparedAudioChunk chunk{
                id, i, QUrl::fromLocalFile(clip(i)), 24000, 1.0, std::nullopt, std::nullopt, std::nullopt};
            runTask(*loop, service->schedulePreparedChunk(chunk, std::nullopt));
        }
    }

    void startPreview()
    {
        service->playVoicePreview(clip(0), "Voice preview", EngineIdentifier::tindrel, false);
        ASSERT_TRUE(previewOutput);
    }

    // Waits, on real time, until the output has played past every buffer and then some, so their
    // completions have been delivered.
    static bool playedPast(const AudioOutputHeadless& out, std::uint64_t frames)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (out.playedFrames().value_or(0) >= frames)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST(RealTimePlayback, BuffersThatCompleteAfterTheLoopHasGoneReachNoOne)
{
    struct Case {
        const char* name;
        bool preview;
    };
    for (const Case& c : {Case{"a voice preview", true}, Case{"streamed chunks", false}}) {
        SCOPED_TRACE(c.name);
        RealTimeService rt;
        if (c.preview)
            rt.startPreview();
        else
            rt.startStreaming();
        const AudioOutputHeadless& out = c.preview ? *rt.previewOutput : *rt.output;
        const std::uint64_t frames =
            c.preview ? RealTimeService::chunkFrames : RealTimeService::chunkFrames * RealTimeService::chunks;
        ASSERT_LT(out.playedFrames().value_or(0), frames);
        rt.loop.reset();
        EXPECT_TRUE(RealTimeService::playedPast(out, frames + 2400));
        rt.service.reset();
    }
}

TEST(RealTimePlayback, BuffersThatCompleteAfterTheServiceHasGoneAreDroppedOnTheLoop)
{
    RealTimeService rt;
    rt.startStreaming();
    rt.service.reset();
    // What the callbacks posted while the engine stopped finds the service gone.
    rt.loop->runUntilIdle();
    EXPECT_EQ(rt.loop->pendingPosts(), 0u);
}

} // namespace
} // namespace vz::testing
