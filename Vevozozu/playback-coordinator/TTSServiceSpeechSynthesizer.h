#pragma once
// The coordinator's speech service in production: every call goes straight to the TTSService.

#include "Vevozozu/playback-coordinator/detail/CoordinatorSpeechSynthesizing.h"

#include <memory>

namespace vz {

class TTSServiceSpeechSynthesizer final : public CoordinatorSpeechSynthesizing {
public:
    explicit TTSServiceSpeechSynthesizer(std::shared_ptr<TTSService> service) : m_service(std::move(service))
    {
    }

    const std::shared_ptr<TTSService>& service() const { return m_service; }

    Task<PreparedAudioChunk>
    synthesizeChunk(QString text, qint64 chunkIndex, QString backendID, std::optional<QString> voiceID,
                    QUuid requestID, std::optional<QString> outputPath,
                    std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                    std::optional<SynthesisTextProjection> sourceProjection) override;
    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) override;
    Task<std::optional<int>> residentWorkerCount(QString backendID) override;
    Task<void> applyNativeWorkerBudget(QString backendID, int workerCount) override;
    void cancelInteractiveSynthesis() override;

    Task<void> startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                             FirstAudibleOutputHandler onFirstAudibleOutput) override;
    Task<ScheduledChunkStart> schedulePreparedChunk(PreparedAudioChunk chunk,
                                                    std::optional<std::int64_t> startingAtFrame) override;
    Task<void> finishStreamingPlayback() override;
    void pausePlayback(std::uint64_t fadeDurationNanoseconds, bool usingSettingDuration,
                       PlaybackFadeCompletion completion) override;
    void resumePlayback() override;
    void fadeOutAndStopPlayback(std::uint64_t durationNanoseconds,
                                PlaybackFadeCompletion completion) override;
    void stopInteractivePlayback(bool preservingWorkers) override;
    std::uint64_t pauseResumeFadeOutDurationNanoseconds() const override;
    void setPlaybackBufferStateHandler(PlaybackBufferStateHandler handler) override;
    void setPlaybackFailureHandler(PlaybackFailureHandler handler) override;
    void setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler) override;
    StartupAudioMetrics startupAudioMetrics() override;
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override;
    InteractivePlaybackBufferSnapshot interactivePlaybackBufferSnapshot() override;

private:
    std::shared_ptr<TTSService> m_service;
};

} // namespace vz
