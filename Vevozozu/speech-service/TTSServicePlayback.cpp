// The streaming playback session operations.

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"
#include "platform/core/Identifiers.h"

#include <chrono>
#include <cmath>

namespace vz {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Turns a duration into a whole number of frames: 24000 Hz for 0.01 s gives 240, and 22050 Hz for
// 0.005 s is 110.25, which gives 110.
std::int64_t roundedFrames(double rate, double seconds)
{
    return std::int64_t(std::llround(rate * seconds)); // halves away from zero
}

// The samples left after the cut, the frame the cut was really made at, and whether a word cue
// backed it. When the request is not honoured the frame is 0 and the flag false, so the chunk
// plays from its beginning.
struct TrimmedChunk {
    std::vector<float> samples;
    std::int64_t appliedFrame = 0;
    bool usedPreciseTiming = false;
};

// Cuts the chunk at startFrame if the word timing has a cue at exactly that frame; otherwise the
// whole chunk comes back. At 24000 Hz with a cue at frame 4800, the first 4800 samples (0.2 s) go,
// and the next 120 are ramped up.
TrimmedChunk trimToPreciseStart(std::vector<float> samples, std::optional<std::int64_t> startFrame,
                                const std::optional<WordTimingTimeline>& timing, double rate)
{
    const auto count = std::int64_t(samples.size());
    // The tests for a value stand before the dereferences and must stay there. The timing must
    // also describe this very audio: a rate within half a hertz and the same frame count, or its
    // cue frames would point at other samples.
    bool precise = startFrame && *startFrame >= 0 && *startFrame < count && timing &&
                   std::abs(timing->sampleRate() - rate) <= 0.5 && timing->audioFrameCount() == count;
    if (precise) {
        precise = false;
        for (const auto& cue : timing->cues())
            if (cue.startFrame == *startFrame)
                precise = true;
    }
    if (!precise)
        return {std::move(samples), 0, false};
    // A cue at frame 0 counts as precise but needs neither cut nor ramp, as the audio already
    // begins there.
    if (*startFrame == 0)
        return {std::move(samples), 0, true};
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(*startFrame));
    // The cut can fall in the middle of a waveform, and the jump from silence would click, so the
    // first 5 ms rise linearly to full level.
    std::int64_t n = roundedFrames(rate, 0.005);
    // At very low rates 5 ms rounds to no frames; one frame keeps the divisor below from being
    // zero.
    if (n <= 0)
        n = samples.empty() ? 0 : 1;
    n = std::min<std::int64_t>(n, std::int64_t(samples.size()));
    // With n = 120 the first sample is scaled by 1/120 and the last by 120/120, so the ramp meets
    // the untouched samples at full level.
    for (std::int64_t i = 0; i < n; ++i)
        samples[std::size_t(i)] *= float(i + 1) / float(n);
    return {std::move(samples), *startFrame, true};
}

} // namespace

// The body runs without suspending, so the session is fully set up, or the error thrown, by the
// time the task finishes.
Task<void> TTSServicePrivate::startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                                            FirstAudibleOutputHandler onFirstAudibleOutput)
{
    startStreamingPlaybackSessionNow(requestID, sampleRate, std::move(onFirstAudibleOutput));
    co_return;
}

// Ends what was playing, restarts the output, arms the first-audible measurement and starts the
// player. The order matters: old fades and buffers go first, and the measurement is armed before
// the player can produce sound.
void TTSServicePrivate::startStreamingPlaybackSessionNow(const QUuid& requestID, double sampleRate,
                                                         FirstAudibleOutputHandler onFirstAudibleOutput)
{
    const auto startedAt = std::chrono::steady_clock::now();
    const QDateTime startDate = executor().wallClock();
    // Read before the reset and written back after it, so a pause made before the session starts
    // carries over whatever the reset does to the flag.
    const bool startsPaused = isPlaybackPaused;
    activePlaybackRequestID = requestID;
    VZ_TTS_INFO("playback trace event=audio_engine_start attempt=%s sampleRate=%.0f",
                qPrintable(uuidString(requestID)), sampleRate);
    fades.cancelMixerOutputFade();
    stopAndResetStreamingPlayback();
    beginPlaybackSchedulingGeneration(QStringLiteral("streaming_playback_started"));
    configurePlaybackSession(sampleRate);
    playbackMemoryDiagnosticsState = {};
    pendingCrossfadeTail.reset();
    resetStreamingTimeline();
    isPlaybackPaused = startsPaused;
    waitingForDrain = false;
    playbackStarved = false;
    drainContinuation.reset();

    // The engine is stopped, reset and started again for each session, even when it was already
    // running.
    if (audioEngine->isRunning())
        audioEngine->stop();
    audioEngine->reset();
    // A failed start leaves here, before the first-audible handler is stored, the tap installed or
    // the player started.
    if (auto started = audioEngine->start(); !started)
        throw DomainError(QStringLiteral("Vevozozu.AudioEngine"), 1, started.error().message);
    VZ_TTS_INFO("playback trace event=audio_output_started attempt=%s output=%s",
                qPrintable(uuidString(requestID)), qPrintable(audioEngine->output().description()));

    {
        // The measurement fields change together under one lock, and before the tap is installed,
        // so an observer that takes the lock cannot pair the new request with the previous
        // session's measurement.
        std::lock_guard lock(startup.metricsLock);
        startup.metrics.audioEngineStartSeconds = secondsSince(startedAt);
        startup.firstAudibleOutputHandler = std::move(onFirstAudibleOutput);
        startup.audibleOutputRequestID = requestID;
        startup.firstAudibleOutputMeasurement.reset();
        startup.hasDeliveredFirstAudibleOutputMeasurement = false;
        startup.hasLoggedFirstAudibleTapBuffer = false;
        startup.awaitingFirstAudibleOutput = true;
        startup.firstAudibleSampleTime.reset();
        startup.playbackStartupReferenceDate = startDate;
    }
    installFirstAudibleTap(requestID);
    // A session that starts paused is muted, and its player is started and paused at once.
    // resumePlayback later fades the mixer up to 1.
    audioEngine->mainMixerNode().setOutputVolume(startsPaused ? 0.0f : 1.0f);
    playerNode->play();
    if (startsPaused)
        playerNode->pause();
}

// Handles a device failure. With no session it just stops the engine; within one it records the
// failure, fails a waiting drain and tells the owner. The recorded error then makes later schedule
// and finish calls throw.
void TTSServicePrivate::handleAudioOutputFailure(const QString& message)
{
    VZ_TTS_INFO("playback trace event=audio_output_failed attempt=%s error=%s output=%s",
                activePlaybackRequestID ? qPrintable(uuidString(*activePlaybackRequestID)) : "none",
                qPrintable(message), qPrintable(audioEngine->output().description()));
    const bool inSession = activePlaybackRequestID && activePlaybackSessionSampleRate;
    if (!inSession) {
        // Nothing is playing: the next session starts the output afresh.
        if (audioEngine->isRunning())
            audioEngine->stop();
        return;
    }
    // The first failure of a session stands; a repeated report must not notify the owner twice.
    if (playbackOutputFailure)
        return;
    // Copied now, because the failed waiter may change the active request before the handler below
    // is given the ID.
    const QUuid requestID = *activePlaybackRequestID;
    playbackOutputFailure = DomainError(QStringLiteral("Vevozozu.AudioEngine"), 2, message);
    // The session ends as a failure: a drain waiting for audio the device will not play fails now,
    // and the owner of the session hears it even while it waits for nothing from this service.
    if (drainContinuation) {
        // The slot is emptied before the waiter is failed, so code that runs as a result finds no
        // stale waiter in it.
        auto waiter = std::move(*drainContinuation);
        drainContinuation.reset();
        waiter.fail(*playbackOutputFailure);
    }
    if (playbackFailureHandler)
        playbackFailureHandler(requestID, message);
}

// Accepts a handler that arrives after the first sound was already measured. The stored
// measurement is then delivered to it at once, and marked so that it is not delivered a second
// time.
void TTSServicePrivate::setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler)
{
    // Filled under the lock and used after it is released, so the handler can itself call
    // something that takes metricsLock.
    std::optional<FirstAudibleOutputMeasurement> deliver;
    {
        std::lock_guard lock(startup.metricsLock);
        startup.firstAudibleOutputHandler = handler;
        // The measurement must belong to the request now being observed; one left from an earlier
        // request is not delivered.
        if (handler && startup.firstAudibleOutputMeasurement &&
            !startup.hasDeliveredFirstAudibleOutputMeasurement &&
            startup.audibleOutputRequestID == startup.firstAudibleOutputMeasurement->requestID) {
            startup.hasDeliveredFirstAudibleOutputMeasurement = true;
            deliver = startup.firstAudibleOutputMeasurement;
        }
    }
    if (!deliver)
        return;
    VZ_TTS_INFO("playback trace event=first_audible_delayed_delivery attempt=%s latency=%.3f peak=%.5f",
                qPrintable(uuidString(deliver->requestID)), deliver->engineRelativeSeconds,
                double(deliver->peakAmplitude));
    handler(deliver->requestID, deliver->detectedAt);
}

Task<ScheduledChunkStart>
TTSServicePrivate::schedulePreparedChunk(PreparedAudioChunk chunk,
                                         std::optional<std::int64_t> startingAtFrame)
{
    co_return schedulePreparedChunkNow(chunk, startingAtFrame);
}

// Loads, trims and queues a chunk but keeps back its last 10 ms, so that they can be crossfaded
// with the start of the next chunk. finishStreamingPlayback plays the last tail. The result tells
// the caller where the audio really begins.
ScheduledChunkStart TTSServicePrivate::schedulePreparedChunkNow(const PreparedAudioChunk& chunk,
                                                                std::optional<std::int64_t> startingAtFrame)
{
    if (playbackOutputFailure)
        throw *playbackOutputFailure;
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // durations.
    if (!(chunk.durationSeconds > 0))
        return {0, false};
    const auto diagnostics = audioChunkFileDiagnostics(chunk.audioURL.toLocalFile());
    VZ_TTS_DEBUG("loading chunk audio chunk=%ld sampleRate=%.0f diagnostics=%s", long(chunk.chunkIndex) + 1,
                 chunk.sampleRate, qPrintable(diagnostics.logDescription()));
    const auto decodeStart = std::chrono::steady_clock::now();
    auto loaded = loadChunkSamples(chunk.audioURL.toLocalFile(), chunk.sampleRate);
    const double decodeSeconds = secondsSince(decodeStart);

    // Trimming comes before the crossfade, so the previous tail blends with the samples that will
    // really be heard and not with ones about to be cut.
    auto trimmed = trimToPreciseStart(std::move(loaded), startingAtFrame, chunk.wordTiming, chunk.sampleRate);
    std::vector<float> samples = std::move(trimmed.samples);
    const ScheduledChunkStart result{trimmed.appliedFrame, trimmed.usedPreciseTiming};

    // Both sides must match the session's rate, because samples of different rates cannot be mixed
    // frame by frame. The tail is dropped right after, so its audio lives on only through what the
    // crossfade puts into samples.
    if (pendingCrossfadeTail) {
        validateSessionSampleRate(pendingCrossfadeTail->sampleRate);
        validateSessionSampleRate(chunk.sampleRate);
        crossfade(pendingCrossfadeTail->samples, samples);
        pendingCrossfadeTail.reset();
    }
    if (samples.empty())
        return result;

    // 10 ms is 240 frames at 24000 Hz. At least one frame is held, so there is something to join
    // the next chunk with.
    std::int64_t tailLength = roundedFrames(chunk.sampleRate, 0.01);
    if (tailLength < 1)
        tailLength = 1;
    // A chunk no longer than the tail is held whole. At 24000 Hz, 240 samples are all held, while
    // 241 give one sample to schedule and 240 to hold.
    const bool holdWhole = samples.size() == 1 || std::int64_t(samples.size()) <= tailLength;
    // The chunk's timing travels with the tail, because finishStreamingPlayback may have to record
    // it on the timeline when the chunk itself is gone.
    auto holdTail = [&](std::vector<float> tail) {
        pendingCrossfadeTail =
            PendingCrossfadeTail{std::move(tail),     int(chunk.chunkIndex), chunk.durationSeconds,
                                 result.appliedFrame, chunk.sampleRate,      chunk.wordTiming};
    };

    if (holdWhole) {
        holdTail(std::move(samples));
        if (chunk.chunkIndex == 0) {
            std::lock_guard lock(startup.metricsLock);
            // Nothing was handed to the player, so the schedule time is zero and the scheduled
            // figure is the decode time alone.
            startup.metrics.firstChunkDecodeSeconds = decodeSeconds;
            startup.metrics.firstChunkScheduleSeconds = 0.0;
            startup.metrics.firstChunkScheduledSeconds = decodeSeconds;
        }
    } else {
        // The tail is copied out before the erase, which invalidates split.
        const auto split = samples.end() - std::ptrdiff_t(tailLength);
        holdTail(std::vector<float>(split, samples.end()));
        samples.erase(split, samples.end());
        const auto scheduleStart = std::chrono::steady_clock::now();
        scheduleSamples(samples, chunk.sampleRate);
        const double scheduleSeconds = secondsSince(scheduleStart);
        // The timeline counts just what is queued now. A one-second chunk at 24000 Hz records
        // 23760 frames, or 0.99 s, while its raw duration stays 1 s; the other 0.01 s waits in the
        // tail.
        if (!samples.empty() && chunk.sampleRate > 0)
            recordScheduledTimelineAudio(chunk.chunkIndex, double(samples.size()) / chunk.sampleRate,
                                         chunk.durationSeconds, result.appliedFrame, chunk.wordTiming);
        if (chunk.chunkIndex == 0) {
            std::lock_guard lock(startup.metricsLock);
            startup.metrics.firstChunkDecodeSeconds = decodeSeconds;
            startup.metrics.firstChunkScheduleSeconds = scheduleSeconds;
            // Measured by wall clock from the start of the session, so it also includes the time
            // before this chunk arrived. Without a reference date the figure is cleared rather
            // than left over.
            if (startup.playbackStartupReferenceDate)
                startup.metrics.firstChunkScheduledSeconds =
                    double(startup.playbackStartupReferenceDate->msecsTo(executor().wallClock())) / 1000.0;
            else
                startup.metrics.firstChunkScheduledSeconds.reset();
        }
    }

    // The peaks are observed outside the lock and copied under it, since the startup metrics they
    // go into are guarded by metricsLock.
    if (chunk.backendDiagnostics) {
        playbackMemoryDiagnosticsState.observe(*chunk.backendDiagnostics, chunk.requestID, chunk.chunkIndex);
        std::lock_guard lock(startup.metricsLock);
        copySessionMemoryPeaksToStartupMetricsLocked();
    }
    VZ_TTS_INFO("playback trace event=chunk_scheduled attempt=%s chunk=%ld duration=%.2f rawStartFrame=%lld",
                qPrintable(uuidString(chunk.requestID)), long(chunk.chunkIndex) + 1, chunk.durationSeconds,
                (long long)result.appliedFrame);
    return result;
}

// Called after the last chunk. It queues the tail still held, closes the last timeline range, and
// suspends until the queued audio has drained or the wait is failed.
Task<void> TTSServicePrivate::finishStreamingPlayback()
{
    if (playbackOutputFailure)
        throw *playbackOutputFailure;
    // The reference points into pendingCrossfadeTail, so the reset must come after the last use of
    // it.
    if (pendingCrossfadeTail && !pendingCrossfadeTail->samples.empty()) {
        const PendingCrossfadeTail& tail = *pendingCrossfadeTail;
        scheduleSamples(tail.samples, tail.sampleRate);
        if (tail.sampleRate > 0) {
            const double duration = double(tail.samples.size()) / tail.sampleRate;
            recordScheduledTimelineAudio(tail.chunkIndex, duration, tail.rawDurationSeconds,
                                         tail.rawStartFrame, tail.wordTiming);
        }
    }
    pendingCrossfadeTail.reset();
    finalizeLastTimelineChunkRange();

    // With nothing queued no drain would ever be signalled, so playback is stopped here instead of
    // waiting.
    if (playbackSchedulingLedger.activeBufferTokens.isEmpty()) {
        fades.cancelMixerOutputFade();
        stopAndResetStreamingPlayback();
        co_return;
    }
    VZ_TTS_INFO("playback trace event=drain_waiting attempt=%s scheduledBuffers=%ld",
                activePlaybackRequestID ? qPrintable(uuidString(*activePlaybackRequestID)) : "unknown",
                long(playbackSchedulingLedger.activeBufferTokens.size()));
    // Set before suspending, so that snapshots taken during the wait report draining and
    // resumePlayback does not take the empty queue for starvation.
    waitingForDrain = true;
    // One waiter at a time: an earlier one is failed rather than left suspended for ever.
    if (drainContinuation) {
        auto earlier = std::move(*drainContinuation);
        drainContinuation.reset();
        earlier.fail(CancellationError());
    }
    co_await withCompletion<void>([this](Completion<void> done) { drainContinuation = std::move(done); });
}

// Describes the session's position for display, and also tidies the timeline: it may clear the
// paused position and drop ranges played long ago. Without chunk ranges there is nothing to
// describe.
std::optional<StreamingPlaybackTimelineSnapshot> TTSServicePrivate::streamingPlaybackTimelineSnapshot()
{
    if (timeline.chunkRanges.empty())
        return std::nullopt;
    double elapsed = 0;
    // A terminal position wins over everything. While paused the stored position is preferred to
    // the clock; while playing the clock is preferred, and the stored position fills in until the
    // clock gives a reading.
    if (timeline.terminalElapsedSeconds) {
        elapsed = *timeline.terminalElapsedSeconds;
    } else if (isPlaybackPaused) {
        if (timeline.pausedElapsedSeconds)
            elapsed = *timeline.pausedElapsedSeconds;
        else
            elapsed = authoritativeTimelineElapsedSeconds().value_or(0.0);
    } else if (auto live = authoritativeTimelineElapsedSeconds()) {
        elapsed = *live;
        timeline.pausedElapsedSeconds.reset();
    } else {
        elapsed = timeline.pausedElapsedSeconds.value_or(0.0);
    }
    StreamingPlaybackTimelineSnapshot snapshot;
    snapshot.playbackRequestID = activePlaybackRequestID;
    // The order sets the priority: a paused session reports paused even if it is also starved or
    // draining.
    snapshot.state = isPlaybackPaused  ? StreamingPlaybackTimelineState::paused
                     : playbackStarved ? StreamingPlaybackTimelineState::starved
                     : waitingForDrain ? StreamingPlaybackTimelineState::draining
                                       : StreamingPlaybackTimelineState::playing;
    snapshot.durationSeconds = timeline.scheduledDurationSeconds;
    // Held between zero and what has been scheduled: a clock at 12.3 s with 12.0 s scheduled gives
    // 12.0.
    snapshot.elapsedSeconds = std::min(std::max(elapsed, 0.0), snapshot.durationSeconds);
    auto& ranges = timeline.chunkRanges;
    // The first range goes once the second one has itself been over for playedKeptSeconds. With
    // ranges ending at 2 s and 5 s, the first is dropped when elapsed reaches 5 s plus that
    // margin. One range is kept in every case.
    while (ranges.size() > 1 &&
           ranges[1].endSeconds + StreamingTimelineClocks::playedKeptSeconds <= snapshot.elapsedSeconds)
        ranges.pop_front();
    snapshot.chunkRanges.assign(ranges.begin(), ranges.end());
    snapshot.isClockAuthoritative = timeline.hasAuthoritativeClock;
    return snapshot;
}

// Tells how much scheduled audio is still unplayed, by the buffer clock and not the display
// timeline.
InteractivePlaybackBufferSnapshot TTSServicePrivate::interactivePlaybackBufferSnapshot()
{
    if (!activePlaybackRequestID)
        return InteractivePlaybackBufferSnapshot::idle();
    std::optional<double> played;
    StreamingPlaybackTimelineState state;
    if (isPlaybackPaused) {
        played = timeline.bufferClockPausedPlayedSeconds ? timeline.bufferClockPausedPlayedSeconds
                                                         : bufferClockPlayedSeconds();
        state = StreamingPlaybackTimelineState::paused;
    } else if (playbackStarved) {
        // Starvation is a known zero, so the flag is true; the zero returned below when nothing is
        // queued or the clock has no reading carries false.
        return {activePlaybackRequestID, 0, true, StreamingPlaybackTimelineState::starved};
    } else {
        played = bufferClockPlayedSeconds();
        state = waitingForDrain ? StreamingPlaybackTimelineState::draining
                                : StreamingPlaybackTimelineState::playing;
    }
    if (playbackSchedulingLedger.activeBufferTokens.isEmpty() || !played)
        return {activePlaybackRequestID, 0, false, state};
    // With 10.0 s scheduled and 7.5 s played, 2.5 s remain. The lower bound covers a clock that
    // has run past the scheduled end.
    return {activePlaybackRequestID, std::max(0.0, timeline.scheduledDurationSeconds - *played), true, state};
}

// The flag is set at once, so snapshots report paused while the fade is still running; the player
// itself pauses when the fade ends. The completion is told finished or cancelled.
void TTSServicePrivate::pausePlayback(std::uint64_t fadeDurationNanoseconds, bool usingSettingDuration,
                                      PlaybackFadeCompletion completion)
{
    isPlaybackPaused = true;
    // Nothing is sounding, so there is nothing to fade: the clocks are captured and the player
    // pauses immediately.
    if (playbackSchedulingLedger.activeBufferTokens.isEmpty()) {
        capturePausedPlaybackClocks();
        fades.cancelMixerOutputFade();
        playerNode->pause();
        if (completion)
            completion(PlaybackFadeOutcome::finished);
        return;
    }
    const std::uint64_t duration =
        usingSettingDuration ? pauseResumeFadeOutDurationNanoseconds : fadeDurationNanoseconds;
    fades.cancelPlaybackFadeTask();
    auto weak = weakLifetime();
    // Remembers which playback the pause was meant for, so that the end of the fade can tell
    // whether another has taken its place.
    const auto generation = playbackSchedulingLedger.activeGeneration;
    fades.fadeMainMixerOutput(
        0.0f, duration, false, !usingSettingDuration,
        [this, weak, completion, generation] {
            if (!weak)
                return;
            // The paused session drained or stopped during the fade: what comes next was never paused,
            // and the mixer stays as the stop left it.
            if (playbackSchedulingLedger.activeGeneration != generation) {
                // The fade has just brought the mixer to zero; without this the playback that
                // replaced the paused one would be silent.
                audioEngine->mainMixerNode().setOutputVolume(1.0f);
                if (completion)
                    completion(PlaybackFadeOutcome::cancelled);
                return;
            }
            // Captured before the player is paused, since the snapshots prefer these stored
            // positions for as long as the pause lasts.
            capturePausedPlaybackClocks();
            isPlaybackPaused = true;
            playerNode->pause();
            if (completion)
                completion(PlaybackFadeOutcome::finished);
        },
        [completion] {
            if (completion)
                completion(PlaybackFadeOutcome::cancelled);
        });
}

// Fades to silence and then stops. If the engine or player is not running there is nothing to
// hear, so it stops at once. The completion is called even when the service has gone, because its
// caller may be waiting.
void TTSServicePrivate::fadeOutAndStopPlayback(std::uint64_t durationNanoseconds,
                                               PlaybackFadeCompletion completion)
{
    fades.cancelPlaybackFadeTask();
    if (audioEngine->isRunning() && playerNode->isPlaying()) {
        endPauseOfStoppingSession();
        auto weak = weakLifetime();
        fades.fadeMainMixerOutput(
            0.0f, durationNanoseconds, false, true,
            [this, weak, completion] {
                if (weak)
                    stopAndResetStreamingPlayback();
                if (completion)
                    completion(PlaybackFadeOutcome::finished);
            },
            [completion] {
                if (completion)
                    completion(PlaybackFadeOutcome::cancelled);
            });
        return;
    }
    stopAndResetStreamingPlayback();
    if (completion)
        completion(PlaybackFadeOutcome::finished);
}

void TTSServicePrivate::endPauseOfStoppingSession()
{
    // A stop that fades first ends the session's pause now, as a stop at once does: a fade that joins a
    // pause still fading runs up to the pause's end, and a session started before then would inherit a
    // pause that was the stopped one's, and start silent with its clock standing.
    isPlaybackPaused = false;
}

// Restarts the engine if needed, drops the paused buffer position so that the clock runs live
// again, and then fades the mixer up.
void TTSServicePrivate::resumePlayback()
{
    fades.cancelPlaybackFadeTask();
    if (!audioEngine->isRunning())
        (void)audioEngine->start(); // a failure to start is ignored: the player is told to play anyway
    isPlaybackPaused = false;
    timeline.bufferClockPausedPlayedSeconds.reset();
    playerNode->play();
    (void)bufferClockPlayedSeconds(); // anchors the buffer clock when it has no reference
    fades.fadeMainMixerOutput(1.0f, 0, true, false, {});
    // The queue ran dry while paused and no drain is pending, so more audio is still expected. The
    // owner is told that the session is starved, because no buffer is left whose end could reveal
    // it.
    if (playbackSchedulingLedger.activeBufferTokens.isEmpty() && !waitingForDrain &&
        !timeline.chunkRanges.empty() && activePlaybackRequestID) {
        playbackStarved = true;
        if (playbackBufferStateHandler)
            playbackBufferStateHandler(*activePlaybackRequestID, StreamingPlaybackTimelineState::starved);
    }
}

// The epoch moves first, so an operation that checks itself before its own cancellation arrives
// already finds itself stale. Buffers already queued are not touched.
void TTSServicePrivate::cancelInteractiveSynthesis()
{
    engines.interactiveRuntime->advanceEpoch();
    engines.interactiveRuntime->cancelAllRegisteredSyntheses();
    VZ_TTS_INFO("interactive synthesis cancelled while scheduled audio remains playable");
}

// Synthesis is cancelled before the playback is stopped, so that running work is stale by the time
// the fade begins. The stop itself comes at the end of the fade when something is playing.
void TTSServicePrivate::stopInteractivePlayback(bool preservingWorkers)
{
    cancelInteractiveSynthesis();
    fades.cancelPlaybackFadeTask();
    if (audioEngine->isRunning() && playerNode->isPlaying()) {
        endPauseOfStoppingSession();
        auto weak = weakLifetime();
        fades.fadeMainMixerOutput(0.0f, 0, true, true, [this, weak] {
            if (weak)
                stopAndResetStreamingPlayback();
        });
    } else {
        stopAndResetStreamingPlayback();
    }
    VZ_TTS_INFO("interactive playback stopped workersPreserved=%s", preservingWorkers ? "true" : "false");
    // The epoch is read after the cancellation has advanced it, so the retirement request is not
    // stale from the start.
    if (!preservingWorkers)
        engines.interactiveRuntime->retireRuntimeAfterPlaybackFailure(
            engines.interactiveRuntime->currentEpoch());
}

} // namespace vz
