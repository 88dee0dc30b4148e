// Buffer scheduling, completion, starvation, crossfade and the playback clocks.

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"
#include "platform/core/Identifiers.h"

#include <cmath>
#include <limits>

namespace vz {

// Raising the generation makes completions of earlier buffers stale, so
// handleScheduledBufferCompletion ignores them. nextBufferID is left alone, so buffer IDs keep
// rising across generations.
void TTSServicePrivate::beginPlaybackSchedulingGeneration(const QString& reason)
{
    auto& ledger = playbackSchedulingLedger;
    const auto previous = ledger.activeGeneration;
    ledger.activeGeneration = previous + 1;
    ledger.activeBufferTokens.clear();
    VZ_TTS_INFO("playback scheduling generation started reason=%s previous=%llu generation=%llu",
                qPrintable(reason), (unsigned long long)previous,
                (unsigned long long)ledger.activeGeneration);
}

void TTSServicePrivate::invalidatePlaybackSchedulingGeneration(const QString& reason)
{
    auto& ledger = playbackSchedulingLedger;
    // Counted before the clear below, otherwise the log would always show zero outstanding
    // buffers.
    const long outstanding = long(ledger.activeBufferTokens.size());
    const auto previous = ledger.activeGeneration;
    ledger.activeGeneration = previous + 1;
    ledger.activeBufferTokens.clear();
    VZ_TTS_INFO(
        "playback scheduling generation invalidated reason=%s previous=%llu generation=%llu outstanding=%ld",
        qPrintable(reason), (unsigned long long)previous, (unsigned long long)ledger.activeGeneration,
        outstanding);
}

StreamingPlaybackSchedulingLedger::BufferToken TTSServicePrivate::registerScheduledBuffer()
{
    auto& ledger = playbackSchedulingLedger;
    // Generation 0 means none has been started yet, so the first buffer opens generation 1 itself.
    // With nextBufferID also at 0, the first token is {1, 1} and the next {1, 2}.
    if (ledger.activeGeneration == 0) {
        ledger.activeGeneration = 1;
        ledger.activeBufferTokens.clear();
    }
    ledger.nextBufferID += 1;
    const StreamingPlaybackSchedulingLedger::BufferToken token{ledger.activeGeneration, ledger.nextBufferID};
    ledger.activeBufferTokens.insert(token);
    VZ_TTS_DEBUG("playback buffer scheduled generation=%llu buffer=%llu outstanding=%ld",
                 (unsigned long long)token.generation, (unsigned long long)token.bufferID,
                 long(ledger.activeBufferTokens.size()));
    return token;
}

void TTSServicePrivate::validateSessionSampleRate(double sampleRate) const
{
    if (!activePlaybackSessionSampleRate)
        throw ttsServiceError(TTSServiceError::streamingPlaybackNotConfigured);
    // Rates less than half a hertz apart count as equal: against a 24000 session, 24000.4 passes
    // and 24000.5 throws.
    if (std::abs(*activePlaybackSessionSampleRate - sampleRate) < 0.5)
        return;
    throw ttsServiceError(TTSServiceError::mixedSampleRates,
                          {wholeNumberText(*activePlaybackSessionSampleRate), wholeNumberText(sampleRate)});
}

// Queues one chunk on the player and returns its ledger token, or nothing for an empty chunk,
// which leaves the session and any starvation untouched. The first non-empty chunk configures the
// session at its own rate, and later ones must match it.
std::optional<StreamingPlaybackSchedulingLedger::BufferToken>
TTSServicePrivate::scheduleSamples(const std::vector<float>& samples, double sampleRate)
{
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(sampleRate > 0))
        throw ttsServiceError(TTSServiceError::unexpectedScheduledSampleRate,
                              {shortestDecimalText(sampleRate)});
    if (samples.empty())
        return std::nullopt;
    if (!activePlaybackSessionSampleRate)
        configurePlaybackSession(sampleRate);
    validateSessionSampleRate(sampleRate);

    // The starved flag itself is cleared only after the player has accepted the buffer. If
    // anything below throws, playback still counts as starved and the next chunk repeats the
    // recovery.
    const bool recovering = playbackStarved;
    if (recovering) {
        VZ_TTS_ERROR("playback starved recoveredByNewChunk=true");
        if (!isPlaybackPaused)
            playerNode->play();
        // Re-anchors the buffer clock so that time spent starved is not counted as played audio.
        // With 3.0 s scheduled and the player at sample 96000 at 24000 Hz, the anchor becomes
        // 96000 and the base 3.0, so sample 108000 reads as 3.5 s. With no player time, a paused
        // player reuses the position saved at the pause, and a playing one leaves the anchor to
        // the next clock reading.
        if (auto now = currentPlayerSampleTime())
            timeline.bufferClockReferenceSampleTime = now->first;
        else if (isPlaybackPaused)
            timeline.bufferClockReferenceSampleTime = timeline.bufferClockPausedPlayerSampleTime;
        else
            timeline.bufferClockReferenceSampleTime.reset();
        timeline.bufferClockBaseScheduledSeconds = timeline.scheduledDurationSeconds;
        if (isPlaybackPaused)
            timeline.bufferClockPausedPlayedSeconds = timeline.bufferClockBaseScheduledSeconds;
        else
            timeline.bufferClockPausedPlayedSeconds.reset();
    }

    // A buffer holds at most 2^32 - 1 frames; longer audio is refused rather than cut.
    std::shared_ptr<PCMBuffer> buffer;
    if (samples.size() <= std::numeric_limits<std::uint32_t>::max())
        buffer = bufferAllocator().allocate(playbackFormat, samples.size());
    if (!buffer)
        throw ttsServiceError(TTSServiceError::bufferAllocationFailed);
    buffer->setFrameLength(std::uint32_t(samples.size()));
    std::copy(samples.begin(), samples.end(), buffer->channelData(0));

    // Registered before the buffer is handed over, so that its completion finds the token in the
    // ledger.
    const auto token = registerScheduledBuffer();
    auto weak = weakLifetime();
    // On the engine's callback thread: the lifetime is checked on the loop, where it holds.
    const bool scheduled = playerNode->scheduleBuffer(buffer, [weak, gate = loopGate(), token, this] {
        gate->post([weak, token, this] {
            if (weak)
                handleScheduledBufferCompletion(token.generation, token.bufferID);
        });
    });
    if (!scheduled) {
        // A refused buffer gets no completion to wait for; left in the ledger, its token would
        // keep the outstanding count above zero and a drain would never finish.
        playbackSchedulingLedger.activeBufferTokens.remove(token);
        throw ttsServiceError(TTSServiceError::bufferAllocationFailed);
    }

    if (recovering) {
        playbackStarved = false;
        if (activePlaybackRequestID && playbackBufferStateHandler)
            playbackBufferStateHandler(*activePlaybackRequestID,
                                       isPlaybackPaused ? StreamingPlaybackTimelineState::paused
                                                        : StreamingPlaybackTimelineState::playing);
    }
    return token;
}

// Retires one token, then acts on what is left: during a drain the last completion tears the
// session down, otherwise an empty queue in active, unpaused playback is reported as starvation.
void TTSServicePrivate::handleScheduledBufferCompletion(std::uint64_t generation, std::uint64_t bufferID)
{
    auto& ledger = playbackSchedulingLedger;
    if (generation != ledger.activeGeneration) {
        VZ_TTS_DEBUG("playback buffer completion ignored reason=stale_generation callbackGeneration=%llu "
                     "activeGeneration=%llu buffer=%llu",
                     (unsigned long long)generation, (unsigned long long)ledger.activeGeneration,
                     (unsigned long long)bufferID);
        return;
    }
    // The removal doubles as the duplicate check: a second completion for the same buffer finds no
    // token and stops here, so it cannot trigger a drain or starvation.
    if (!ledger.activeBufferTokens.remove({generation, bufferID})) {
        VZ_TTS_DEBUG(
            "playback buffer completion ignored reason=duplicate_or_unknown generation=%llu buffer=%llu",
            (unsigned long long)generation, (unsigned long long)bufferID);
        return;
    }
    const long outstanding = long(ledger.activeBufferTokens.size());
    VZ_TTS_DEBUG("playback buffer completed generation=%llu buffer=%llu outstanding=%ld",
                 (unsigned long long)generation, (unsigned long long)bufferID, outstanding);

    if (waitingForDrain) {
        if (outstanding > 0)
            return;
        // Pins the final elapsed time to the full scheduled length, but only if the authoritative
        // clock ever produced a reading.
        if (timeline.hasAuthoritativeClock)
            timeline.terminalElapsedSeconds = timeline.scheduledDurationSeconds;
        waitingForDrain = false;
        playbackStarved = false;
        fades.cancelMixerOutputFade();
        playerNode->stop();
        if (audioEngine->isRunning())
            audioEngine->stop();
        audioEngine->reset();
        activePlaybackSessionSampleRate.reset();
        VZ_TTS_INFO("playback trace event=drained attempt=%s",
                    activePlaybackRequestID ? qPrintable(uuidString(*activePlaybackRequestID)) : "unknown");
        activePlaybackRequestID.reset();
        // Done after the player has stopped, so a completion that still arrives late carries an
        // old generation and is ignored.
        invalidatePlaybackSchedulingGeneration(QStringLiteral("playback_drained"));
        if (drainContinuation) {
            // The waiter is moved out and the member emptied before resuming, so code run by the
            // resumption sees the session already closed and no wait registered.
            auto waiter = std::move(*drainContinuation);
            drainContinuation.reset();
            waiter.resume();
        }
        return;
    }
    if (outstanding == 0 && !isPlaybackPaused && activePlaybackRequestID) {
        playbackStarved = true;
        VZ_TTS_ERROR("playback starved waitingForNextChunk=true generation=%llu",
                     (unsigned long long)generation);
        if (playbackBufferStateHandler)
            playbackBufferStateHandler(*activePlaybackRequestID, StreamingPlaybackTimelineState::starved);
    }
}

// Blends the end of tail into the start of head, in place; the result is as long as the longer of
// the two. An empty tail leaves head unchanged, and an empty head becomes a copy of tail.
void TTSServicePrivate::crossfade(const std::vector<float>& tail, std::vector<float>& head)
{
    const std::size_t t = tail.size();
    const std::size_t n = head.size();
    const std::size_t m = std::min(t, n);
    for (std::size_t i = 0; i < m; ++i) {
        // The weight stays strictly between 0 and 1, so both sides contribute to each blended
        // sample. For an overlap of two the weights are 1/3 and 2/3: tail {1, 1} and head {0, 0,
        // 0} give {2/3, 1/3, 0}.
        const float w = float(i + 1) / float(m + 1);
        head[i] = (1 - w) * tail[t - m + i] + w * head[i];
    }
    // When head is shorter, the unblended front of tail is put before it. With five tail samples
    // and two in head, the last two are blended and the first three prepended, giving five.
    if (n < t)
        head.insert(head.begin(), tail.begin(), tail.begin() + std::ptrdiff_t(t - n));
}

void TTSServicePrivate::resetStreamingTimeline()
{
    timeline.chunkRanges.clear();
    timeline.scheduledDurationSeconds = 0;
    timeline.referenceSampleTime.reset();
    timeline.referenceSampleRate.reset();
    timeline.pausedElapsedSeconds.reset();
    timeline.terminalElapsedSeconds.reset();
    timeline.hasAuthoritativeClock = false;
    // Zero, not empty: the buffer clock then counts from the player's sample 0, whereas an empty
    // anchor would be set to wherever the player stands at the next reading.
    timeline.bufferClockReferenceSampleTime = 0.0;
    timeline.bufferClockBaseScheduledSeconds = 0;
    timeline.bufferClockPausedPlayedSeconds.reset();
    timeline.bufferClockPausedPlayerSampleTime.reset();
}

void TTSServicePrivate::finalizeLastTimelineChunkRange()
{
    if (!timeline.chunkRanges.empty())
        timeline.chunkRanges.back().isFinalized = true;
}

// Appends audio to the timeline, extending the last range or opening a new one. Chunk 0 with 1.5 s
// and then 0.5 s gives one range from 0 to 2.0; chunk 1 with 1.0 s then opens a range from 2.0 to
// 3.0.
void TTSServicePrivate::recordScheduledTimelineAudio(int chunkIndex, double durationSeconds,
                                                     double rawDurationSeconds, std::int64_t rawStartFrame,
                                                     const std::optional<WordTimingTimeline>& wordTiming)
{
    const double s = timeline.scheduledDurationSeconds;
    auto& ranges = timeline.chunkRanges;
    // The end is compared within a microsecond because both values are floating-point sums.
    if (!ranges.empty() && ranges.back().chunkIndex == chunkIndex &&
        std::abs(ranges.back().endSeconds - s) < 0.000001) {
        auto& last = ranges.back();
        last.endSeconds = s + durationSeconds;
        // The raw duration is replaced while the scheduled one accumulates, so callers must pass
        // the raw total so far for the chunk. The raw start frame and the first word timing
        // received are kept.
        last.rawDurationSeconds = rawDurationSeconds;
        last.scheduledDurationSeconds += durationSeconds;
        // More audio for the same chunk reopens a range that had already been finalized.
        last.isFinalized = false;
        if (!last.wordTiming)
            last.wordTiming = wordTiming;
    } else {
        if (!ranges.empty() && !ranges.back().isFinalized)
            finalizeLastTimelineChunkRange();
        StreamingPlaybackTimelineChunkRange range;
        range.chunkIndex = chunkIndex;
        range.startSeconds = s;
        range.endSeconds = s + durationSeconds;
        range.rawDurationSeconds = rawDurationSeconds;
        range.scheduledDurationSeconds = durationSeconds;
        range.rawStartFrame = rawStartFrame;
        range.isFinalized = false;
        range.wordTiming = wordTiming;
        ranges.push_back(std::move(range));
    }
    timeline.scheduledDurationSeconds = s + durationSeconds;
}

// Gives the player's sample position and its rate, or nothing while the player is stopped or has
// not rendered yet. The clocks below depend on it and give no reading in those cases.
std::optional<std::pair<double, double>> TTSServicePrivate::currentPlayerSampleTime() const
{
    if (!playerNode->isPlaying())
        return std::nullopt;
    if (!playerNode->lastRenderTime())
        return std::nullopt;
    const auto time = playerNode->playerTime();
    if (!time)
        return std::nullopt;
    return std::pair{double(time->sampleTime), time->sampleRate};
}

// Measures elapsed time from an anchor set by the first usable reading, so calling it can change
// the timeline. Anchored at sample 4800 at 48000 Hz, sample 52800 reads as 1.0 s.
std::optional<double> TTSServicePrivate::authoritativeTimelineElapsedSeconds()
{
    const auto now = currentPlayerSampleTime();
    if (!now)
        return std::nullopt;
    const auto [s, rate] = *now;
    if (!timeline.referenceSampleTime) {
        bool awaiting;
        {
            std::lock_guard lock(startup.metricsLock);
            awaiting = startup.awaitingFirstAudibleOutput;
        }
        // No anchor is taken until audible output has begun, so silence before it does not count
        // as elapsed time.
        if (awaiting)
            return std::nullopt;
        timeline.referenceSampleTime = s;
        timeline.referenceSampleRate = rate;
    }
    const double referenceRate = timeline.referenceSampleRate.value_or(rate);
    if (!(referenceRate > 0))
        return std::nullopt;
    // Set only once a reading succeeds; the drain relies on it before recording a terminal time.
    timeline.hasAuthoritativeClock = true;
    return (s - *timeline.referenceSampleTime) / referenceRate;
}

std::optional<double> TTSServicePrivate::bufferClockPlayedSeconds()
{
    const auto now = currentPlayerSampleTime();
    if (!now || !(now->second > 0))
        return std::nullopt;
    const auto [s, rate] = *now;
    if (!timeline.bufferClockReferenceSampleTime)
        timeline.bufferClockReferenceSampleTime = s;
    // Clamped so that a player position behind the anchor reads as the base, not as less than what
    // had already been scheduled.
    return timeline.bufferClockBaseScheduledSeconds +
           std::max(0.0, s - *timeline.bufferClockReferenceSampleTime) / rate;
}

// Must run while the player is still playing, since currentPlayerSampleTime gives nothing
// afterwards and the buffer clock values would then stay as they were.
void TTSServicePrivate::capturePausedPlaybackClocks()
{
    if (auto elapsed = authoritativeTimelineElapsedSeconds())
        timeline.pausedElapsedSeconds = *elapsed;
    else if (!timeline.pausedElapsedSeconds)
        timeline.pausedElapsedSeconds = 0.0;
    if (const auto now = currentPlayerSampleTime()) {
        const auto [s, rate] = *now;
        if (rate > 0) {
            if (!timeline.bufferClockReferenceSampleTime)
                timeline.bufferClockReferenceSampleTime = s;
            timeline.bufferClockPausedPlayedSeconds =
                timeline.bufferClockBaseScheduledSeconds +
                std::max(0.0, s - *timeline.bufferClockReferenceSampleTime) / rate;
        }
        // Saved even when the rate is unusable, because scheduleSamples falls back on this
        // position when a chunk ends starvation during a pause.
        timeline.bufferClockPausedPlayerSampleTime = s;
    }
}

} // namespace vz
