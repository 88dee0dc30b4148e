#pragma once
// The part of the speech service the coordinator drives, under the service's own names and records.
// TTSServiceSpeechSynthesizer forwards each call to the real TTSService; tests script it. Main thread.

#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Task.h"
#include "word-timing/SynthesisTextProjection.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace vz {

class CoordinatorSpeechSynthesizing {
public:
    virtual ~CoordinatorSpeechSynthesizing() = default;

    // Synthesis and engine preparation.
    virtual Task<PreparedAudioChunk>
    synthesizeChunk(QString text, qint64 chunkIndex, QString backendID, std::optional<QString> voiceID,
                    QUuid requestID, std::optional<QString> outputPath,
                    std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                    std::optional<SynthesisTextProjection> sourceProjection) = 0;
    virtual Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) = 0;
    // Absent when the engine has no adapter.
    virtual Task<std::optional<int>> residentWorkerCount(QString backendID) = 0;
    // Fails for engines playback does not drive.
    virtual Task<void> applyNativeWorkerBudget(QString backendID, int workerCount) = 0;
    virtual void cancelInteractiveSynthesis() = 0;

    // Streaming playback.
    virtual Task<void> startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                                     FirstAudibleOutputHandler onFirstAudibleOutput) = 0;
    virtual Task<ScheduledChunkStart> schedulePreparedChunk(PreparedAudioChunk chunk,
                                                            std::optional<std::int64_t> startingAtFrame) = 0;
    // Schedules the held tail and returns once the last sample has played.
    virtual Task<void> finishStreamingPlayback() = 0;
    // usingSettingDuration: the service's own pause fade, whatever the duration says.
    virtual void pausePlayback(std::uint64_t fadeDurationNanoseconds, bool usingSettingDuration,
                               PlaybackFadeCompletion completion) = 0;
    virtual void resumePlayback() = 0;
    virtual void fadeOutAndStopPlayback(std::uint64_t durationNanoseconds,
                                        PlaybackFadeCompletion completion) = 0;
    virtual void stopInteractivePlayback(bool preservingWorkers) = 0;
    virtual std::uint64_t pauseResumeFadeOutDurationNanoseconds() const = 0;
    // An empty handler clears it.
    virtual void setPlaybackBufferStateHandler(PlaybackBufferStateHandler handler) = 0;
    virtual void setPlaybackFailureHandler(PlaybackFailureHandler handler) = 0;
    virtual void setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler) = 0;
    // A copy taken under the service's lock.
    virtual StartupAudioMetrics startupAudioMetrics() = 0;
    virtual std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() = 0;
    virtual InteractivePlaybackBufferSnapshot interactivePlaybackBufferSnapshot() = 0;
};

} // namespace vz
