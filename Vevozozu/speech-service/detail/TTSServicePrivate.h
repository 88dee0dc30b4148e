#pragma once
// The speech service's inside: its audio graph, streaming, fade, first-audible and clock state, and the
// steps its operations are built from; it holds the preview player and the engines' runtime as parts of
// their own. TTSService owns one and forwards its operations; the engine's callbacks reach it through
// tasks posted to its executor that hold its lifetime weakly. Main thread, except where a field says
// otherwise.
//
// The implementation is split by concern: TTSService.cpp (object, graph, session format, full stop),
// TTSServiceScheduling.cpp (buffers, completions, starvation, crossfade, clocks),
// TTSServiceFades.cpp (the first-audible tap), TTSServiceChunkAudio.cpp (chunk files and
// memory diagnostics), TTSServicePlayback.cpp (the session operations).

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "Vevozozu/speech-service/TTSEngineAdapterResolver.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/speech-service/detail/ChunkAudioDiagnostics.h"
#include "Vevozozu/speech-service/detail/InteractiveRuntimeControlling.h"
#include "Vevozozu/speech-service/detail/MixerOutputFades.h"
#include "Vevozozu/speech-service/detail/TTSEngineRuntime.h"
#include "Vevozozu/speech-service/detail/TTSServiceErrors.h"
#include "Vevozozu/speech-service/detail/VoicePreviewPlayback.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"
#include "platform/audio/AudioClipPlayer.h"
#include "platform/audio/AudioEngine.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDateTime>
#include <QUuid>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vz {

// The tail of the last scheduled chunk, with what its timeline range needs once it is scheduled.
struct PendingCrossfadeTail {
    std::vector<float> samples;
    int chunkIndex = 0;
    double rawDurationSeconds = 0;
    std::int64_t rawStartFrame = 0;
    double sampleRate = 0;
    std::optional<WordTimingTimeline> wordTiming;
};

// The session's timeline and its two clocks, both read against the player's render time: the
// authoritative one from the first scheduled chunk, the buffer clock from the scheduled buffers, each
// with what it held when playback paused.
struct StreamingTimelineClocks {
    // The scheduled chunks of the session, from a little before the playing one: a snapshot drops the
    // ranges that ended more than playedKeptSeconds before it, so snapshots of a long read cost what
    // the audio ahead costs, not what has played.
    std::deque<StreamingPlaybackTimelineChunkRange> chunkRanges;
    static constexpr double playedKeptSeconds = 30;
    double scheduledDurationSeconds = 0;
    std::optional<double> referenceSampleTime;
    std::optional<double> referenceSampleRate;
    std::optional<double> pausedElapsedSeconds;
    std::optional<double> terminalElapsedSeconds;
    bool hasAuthoritativeClock = false;
    std::optional<double> bufferClockReferenceSampleTime = 0.0;
    double bufferClockBaseScheduledSeconds = 0;
    std::optional<double> bufferClockPausedPlayedSeconds;
    std::optional<double> bufferClockPausedPlayerSampleTime;
};

// Startup audio and first-audible detection, guarded by metricsLock (the tap's thread only ever
// try-locks it).
struct StartupAudioState {
    std::mutex metricsLock;
    StartupAudioMetrics metrics;
    FirstAudibleOutputHandler firstAudibleOutputHandler;
    std::optional<QUuid> audibleOutputRequestID;
    std::optional<FirstAudibleOutputMeasurement> firstAudibleOutputMeasurement;
    bool hasDeliveredFirstAudibleOutputMeasurement = false;
    bool hasLoggedFirstAudibleTapBuffer = false;
    bool awaitingFirstAudibleOutput = false;
    // The render time of the first audible sample, while the device has yet to play it.
    std::optional<std::int64_t> firstAudibleSampleTime;
    std::optional<QDateTime> playbackStartupReferenceDate;
};

class TTSServicePrivate {
public:
    using Dependencies = TTSService::Dependencies;

    explicit TTSServicePrivate(Dependencies dependencies);
    ~TTSServicePrivate();
    TTSServicePrivate(const TTSServicePrivate&) = delete;
    TTSServicePrivate& operator=(const TTSServicePrivate&) = delete;

    // The session format and the full stop.
    void configurePlaybackSession(double sampleRate); // throws DomainError (54, 55)
    void stopAndResetStreamingPlayback();

    // Session operations.
    Task<void> startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                             FirstAudibleOutputHandler onFirstAudibleOutput);
    void setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler);
    Task<ScheduledChunkStart> schedulePreparedChunk(PreparedAudioChunk chunk,
                                                    std::optional<std::int64_t> startingAtFrame);
    Task<void> finishStreamingPlayback();
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot();
    InteractivePlaybackBufferSnapshot interactivePlaybackBufferSnapshot();
    void pausePlayback(std::uint64_t fadeDurationNanoseconds, bool usingSettingDuration,
                       PlaybackFadeCompletion completion = {});
    void fadeOutAndStopPlayback(std::uint64_t durationNanoseconds, PlaybackFadeCompletion completion = {});
    void resumePlayback();
    void endPauseOfStoppingSession();
    void cancelInteractiveSynthesis();
    void stopInteractivePlayback(bool preservingWorkers);

    // The synchronous bodies of the session operations above.
    void startStreamingPlaybackSessionNow(const QUuid& requestID, double sampleRate,
                                          FirstAudibleOutputHandler onFirstAudibleOutput);
    ScheduledChunkStart schedulePreparedChunkNow(const PreparedAudioChunk& chunk,
                                                 std::optional<std::int64_t> startingAtFrame);

    // Buffer scheduling, completion and starvation.
    void beginPlaybackSchedulingGeneration(const QString& reason);
    void invalidatePlaybackSchedulingGeneration(const QString& reason);
    StreamingPlaybackSchedulingLedger::BufferToken registerScheduledBuffer();
    // throws DomainError (4, 5, 54, 55, 56, 57)
    std::optional<StreamingPlaybackSchedulingLedger::BufferToken>
    scheduleSamples(const std::vector<float>& samples, double sampleRate);
    void handleScheduledBufferCompletion(std::uint64_t generation, std::uint64_t bufferID);
    void validateSessionSampleRate(double sampleRate) const; // throws DomainError (56, 57)
    static void crossfade(const std::vector<float>& tail, std::vector<float>& head);
    void resetStreamingTimeline();
    void finalizeLastTimelineChunkRange();
    void recordScheduledTimelineAudio(int chunkIndex, double durationSeconds, double rawDurationSeconds,
                                      std::int64_t rawStartFrame,
                                      const std::optional<WordTimingTimeline>& wordTiming);
    std::optional<std::pair<double, double>> currentPlayerSampleTime() const;
    std::optional<double> authoritativeTimelineElapsedSeconds();
    std::optional<double> bufferClockPlayedSeconds();
    void capturePausedPlaybackClocks();

    // First-audible detection.
    void installFirstAudibleTap(const QUuid& attemptID);
    void handleFirstAudibleTapBuffer(const PCMBuffer& buffer, std::int64_t firstSampleTime); // tap thread
    // Loop: records the first audible output once the device has played the sample at audibleAt.
    void awaitFirstAudibleSamplePlayed(std::int64_t audibleAt, float peak);
    void deliverFirstAudibleOutput(
        const std::pair<FirstAudibleOutputMeasurement, FirstAudibleOutputHandler>& recorded);
    static std::uint32_t firstFrameAbove(const PCMBuffer& buffer, float threshold);
    std::optional<std::pair<FirstAudibleOutputMeasurement, FirstAudibleOutputHandler>>
    recordFirstAudibleOutputLocked(float peakAmplitude, double secondsSinceAudible);
    // How long ago a real-time output played the sample at sampleTime, when it has.
    double secondsSincePlayed(const AudioTime& played, std::int64_t sampleTime);
    static float peakAmplitude(const PCMBuffer& buffer);
    void resetStartupAudioStateLocked();

    // Chunk audio loading and diagnostics.
    std::vector<float> loadChunkSamples(const QString& path, double expectedSampleRate); // throws
    void logPlaybackMemorySessionSummary() const;
    void copySessionMemoryPeaksToStartupMetricsLocked();

    // The parts it holds: the preview player, and the engines with their runtime, which play their
    // previews on it.
    VoicePreviewPlayback previews;
    TTSEngineRuntime engines;

    // The audio graph, and the fades of its output.
    std::unique_ptr<AudioEngine> audioEngine;
    MixerOutputFades fades;
    AudioPlayerNode* playerNode = nullptr;
    AudioFormat playbackFormat{24000, 1};
    std::optional<double> activePlaybackSessionSampleRate;

    // Streaming session.
    std::optional<QUuid> activePlaybackRequestID;
    PlaybackBufferStateHandler playbackBufferStateHandler;
    PlaybackFailureHandler playbackFailureHandler;
    // The device failed during this session: every later operation of it fails with this.
    std::optional<DomainError> playbackOutputFailure;
    void handleAudioOutputFailure(const QString& message);
    StreamingPlaybackSchedulingLedger playbackSchedulingLedger;
    bool waitingForDrain = false;
    bool playbackStarved = false;
    std::optional<Completion<void>> drainContinuation;
    // Held back to crossfade with the next chunk's head; scheduled as it is when the session finishes.
    std::optional<PendingCrossfadeTail> pendingCrossfadeTail;
    StreamingTimelineClocks timeline;

    // Fades.
    bool isPlaybackPaused = false;
    std::uint64_t pauseResumeFadeOutDurationNanoseconds = 350000000;

    StartupAudioState startup;

    PlaybackMemoryDiagnosticsState playbackMemoryDiagnosticsState;

    Executor& executor() const { return *m_executor; }
    WeakLifetime weakLifetime() const { return m_lifetime.weak(); }
    // The audio engines' threads post to the loop through this, never through executor(): the loop
    // may be gone while they still complete buffers.
    const std::shared_ptr<PostGate>& loopGate() const { return m_loopGate; }
    PCMBufferAllocator& bufferAllocator() const { return *m_bufferAllocator; }

private:
    Executor* m_executor = nullptr;
    std::shared_ptr<PostGate> m_loopGate;
    PCMBufferAllocator* m_bufferAllocator = nullptr;
    Lifetime m_lifetime;
};

} // namespace vz
