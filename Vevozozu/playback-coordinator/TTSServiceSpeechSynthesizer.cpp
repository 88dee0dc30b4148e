#include "Vevozozu/playback-coordinator/TTSServiceSpeechSynthesizer.h"

namespace vz {

Task<PreparedAudioChunk> TTSServiceSpeechSynthesizer::synthesizeChunk(
    QString text, qint64 chunkIndex, QString backendID, std::optional<QString> voiceID, QUuid requestID,
    std::optional<QString> outputPath, std::optional<SynthesisSettingsSnapshot> synthesisSettings,
    std::optional<SynthesisTextProjection> sourceProjection)
{
    return m_service->synthesizeChunk(std::move(text), chunkIndex, std::move(backendID), std::move(voiceID),
                                      requestID, std::move(outputPath), std::move(synthesisSettings),
                                      std::move(sourceProjection));
}

Task<void> TTSServiceSpeechSynthesizer::prepareBackend(QString backendID, QString voiceID, int workerCount)
{
    return m_service->prepareBackend(std::move(backendID), std::move(voiceID), workerCount);
}

Task<std::optional<int>> TTSServiceSpeechSynthesizer::residentWorkerCount(QString backendID)
{
    return m_service->residentWorkerCount(std::move(backendID));
}

Task<void> TTSServiceSpeechSynthesizer::applyNativeWorkerBudget(QString backendID, int workerCount)
{
    return m_service->applyNativeWorkerBudget(std::move(backendID), workerCount);
}

void TTSServiceSpeechSynthesizer::cancelInteractiveSynthesis()
{
    m_service->cancelInteractiveSynthesis();
}

Task<void>
TTSServiceSpeechSynthesizer::startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                                           FirstAudibleOutputHandler onFirstAudibleOutput)
{
    return m_service->startStreamingPlaybackSession(requestID, sampleRate, std::move(onFirstAudibleOutput));
}

Task<ScheduledChunkStart>
TTSServiceSpeechSynthesizer::schedulePreparedChunk(PreparedAudioChunk chunk,
                                                   std::optional<std::int64_t> startingAtFrame)
{
    return m_service->schedulePreparedChunk(std::move(chunk), startingAtFrame);
}

Task<void> TTSServiceSpeechSynthesizer::finishStreamingPlayback()
{
    return m_service->finishStreamingPlayback();
}

void TTSServiceSpeechSynthesizer::pausePlayback(std::uint64_t fadeDurationNanoseconds,
                                                bool usingSettingDuration, PlaybackFadeCompletion completion)
{
    m_service->pausePlayback(fadeDurationNanoseconds, usingSettingDuration, std::move(completion));
}

void TTSServiceSpeechSynthesizer::resumePlayback()
{
    m_service->resumePlayback();
}

void TTSServiceSpeechSynthesizer::fadeOutAndStopPlayback(std::uint64_t durationNanoseconds,
                                                         PlaybackFadeCompletion completion)
{
    m_service->fadeOutAndStopPlayback(durationNanoseconds, std::move(completion));
}

void TTSServiceSpeechSynthesizer::stopInteractivePlayback(bool preservingWorkers)
{
    m_service->stopInteractivePlayback(preservingWorkers);
}

std::uint64_t TTSServiceSpeechSynthesizer::pauseResumeFadeOutDurationNanoseconds() const
{
    return m_service->pauseResumeFadeOutDurationNanoseconds();
}

void TTSServiceSpeechSynthesizer::setPlaybackBufferStateHandler(PlaybackBufferStateHandler handler)
{
    m_service->setPlaybackBufferStateHandler(std::move(handler));
}

void TTSServiceSpeechSynthesizer::setPlaybackFailureHandler(PlaybackFailureHandler handler)
{
    m_service->setPlaybackFailureHandler(std::move(handler));
}

void TTSServiceSpeechSynthesizer::setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler)
{
    m_service->setFirstAudibleOutputHandler(std::move(handler));
}

StartupAudioMetrics TTSServiceSpeechSynthesizer::startupAudioMetrics()
{
    return m_service->startupAudioMetrics();
}

std::optional<StreamingPlaybackTimelineSnapshot>
TTSServiceSpeechSynthesizer::streamingPlaybackTimelineSnapshot()
{
    return m_service->streamingPlaybackTimelineSnapshot();
}

InteractivePlaybackBufferSnapshot TTSServiceSpeechSynthesizer::interactivePlaybackBufferSnapshot()
{
    return m_service->interactivePlaybackBufferSnapshot();
}

} // namespace vz
