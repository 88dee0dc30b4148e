#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "platform/audio/AudioDefaultOutput.h"
#include "platform/log/Log.h"

#include <cmath>

namespace vz {

const QLoggingCategory& ttsServiceLog()
{
    return logCategory("tts.service");
}

TTSServicePrivate::TTSServicePrivate(Dependencies dependencies)
    : previews(dependencies.executor->postGate(), std::move(dependencies.previewOutputFactory)),
      engines(dependencies, *dependencies.executor, previews),
      audioEngine(std::make_unique<AudioEngine>(dependencies.audioOutput ? std::move(dependencies.audioOutput)
                                                                         : defaultOutputLoggingFallback())),
      fades(*audioEngine, *dependencies.executor), m_executor(dependencies.executor),
      m_bufferAllocator(dependencies.bufferAllocator ? dependencies.bufferAllocator
                                                     : &PCMBufferAllocator::standard())
{
    m_loopGate = m_executor->postGate();
    // From the output's thread: the service acts on the loop.
    audioEngine->setOutputFailureHandler(
        [this, weak = weakLifetime(), gate = loopGate()](const AudioError& error) {
            gate->post([this, weak, message = error.message] {
                if (weak)
                    handleAudioOutputFailure(message);
            });
        });
    playerNode = &audioEngine->playerNode();
    // The one connection of the graph, player to main mixer, at the playback format.
    audioEngine->connectPlayer(playbackFormat);
}

TTSServicePrivate::~TTSServicePrivate()
{
    engines.tasks().cancelAll();
    if (fades.playbackFadeTask)
        fades.playbackFadeTask->cancelled = true;
    // The engines' threads stop here, while every field their callbacks touch still exists.
    previews.previewPlayer.reset();
    audioEngine.reset();
}

void TTSServicePrivate::configurePlaybackSession(double sampleRate)
{
    if (!(sampleRate > 0))
        throw ttsServiceError(TTSServiceError::unexpectedSessionSampleRate,
                              {shortestDecimalText(sampleRate)});
    const auto format = AudioFormat::standardFloat(sampleRate, 1);
    if (!format)
        throw ttsServiceError(TTSServiceError::playbackFormatUnavailable, {shortestDecimalText(sampleRate)});
    if (std::abs(playbackFormat.sampleRate - sampleRate) >= 0.5) {
        audioEngine->disconnectPlayerOutput();
        audioEngine->connectPlayer(*format);
    }
    playbackFormat = *format;
    activePlaybackSessionSampleRate = sampleRate;
    VZ_TTS_INFO("playback session configured sampleRate=%.0f", sampleRate);
}

void TTSServicePrivate::stopAndResetStreamingPlayback()
{
    if (fades.activeMixerOutputFade && !fades.activeMixerOutputFade->pendingSegmentTimes.empty())
        fades.overridePendingMixerRampSegments(fades.activeMixerOutputFade->pendingSegmentTimes,
                                               fades.activeMixerOutputFade->segmentFrames, 1.0f);
    fades.activeMixerOutputFade.reset();
    invalidatePlaybackSchedulingGeneration(QStringLiteral("playback_stopped"));
    logPlaybackMemorySessionSummary();

    playerNode->stop();
    if (audioEngine->isRunning())
        audioEngine->stop();
    audioEngine->reset();
    audioEngine->mainMixerNode().setOutputVolume(1.0f);

    pendingCrossfadeTail.reset();
    activePlaybackSessionSampleRate.reset();
    resetStreamingTimeline();
    isPlaybackPaused = false;
    waitingForDrain = false;
    playbackStarved = false;
    {
        std::lock_guard lock(startup.metricsLock);
        resetStartupAudioStateLocked();
    }
    playbackMemoryDiagnosticsState = {};
    playbackOutputFailure.reset();
    if (drainContinuation) {
        auto waiter = std::move(*drainContinuation);
        drainContinuation.reset();
        waiter.fail(CancellationError());
    }
}

} // namespace vz

// ---- The public object: every operation is the private part's.

namespace vz {

TTSService::TTSService(Dependencies dependencies)
    : d(std::make_unique<TTSServicePrivate>(std::move(dependencies)))
{
}

TTSService::~TTSService() = default;

Task<void> TTSService::startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                                     FirstAudibleOutputHandler onFirstAudibleOutput)
{
    return d->startStreamingPlaybackSession(requestID, sampleRate, std::move(onFirstAudibleOutput));
}

Task<ScheduledChunkStart> TTSService::schedulePreparedChunk(PreparedAudioChunk chunk,
                                                            std::optional<std::int64_t> startingAtFrame)
{
    return d->schedulePreparedChunk(std::move(chunk), startingAtFrame);
}

Task<void> TTSService::finishStreamingPlayback()
{
    return d->finishStreamingPlayback();
}

void TTSService::stopAndResetStreamingPlayback()
{
    d->stopAndResetStreamingPlayback();
}

std::optional<StreamingPlaybackTimelineSnapshot> TTSService::streamingPlaybackTimelineSnapshot()
{
    return d->streamingPlaybackTimelineSnapshot();
}

InteractivePlaybackBufferSnapshot TTSService::interactivePlaybackBufferSnapshot()
{
    return d->interactivePlaybackBufferSnapshot();
}

void TTSService::pausePlayback(std::uint64_t fadeDurationNanoseconds, bool usingSettingDuration,
                               PlaybackFadeCompletion completion)
{
    d->pausePlayback(fadeDurationNanoseconds, usingSettingDuration, std::move(completion));
}

void TTSService::fadeOutAndStopPlayback(std::uint64_t durationNanoseconds, PlaybackFadeCompletion completion)
{
    d->fadeOutAndStopPlayback(durationNanoseconds, std::move(completion));
}

void TTSService::resumePlayback()
{
    d->resumePlayback();
}

void TTSService::cancelInteractiveSynthesis()
{
    d->cancelInteractiveSynthesis();
}

void TTSService::stopInteractivePlayback(bool preservingWorkers)
{
    d->stopInteractivePlayback(preservingWorkers);
}

std::uint64_t TTSService::pauseResumeFadeOutDurationNanoseconds() const
{
    return d->pauseResumeFadeOutDurationNanoseconds;
}

void TTSService::setPauseResumeFadeOutDurationNanoseconds(std::uint64_t nanoseconds)
{
    d->pauseResumeFadeOutDurationNanoseconds = nanoseconds;
}

void TTSService::setPlaybackBufferStateHandler(PlaybackBufferStateHandler handler)
{
    d->playbackBufferStateHandler = std::move(handler);
}

void TTSService::setPlaybackFailureHandler(PlaybackFailureHandler handler)
{
    d->playbackFailureHandler = std::move(handler);
}

void TTSService::setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler)
{
    d->setFirstAudibleOutputHandler(std::move(handler));
}

StartupAudioMetrics TTSService::startupAudioMetrics() const
{
    std::lock_guard lock(d->startup.metricsLock);
    return d->startup.metrics;
}

const QString& TTSService::generatedAudioFolder() const
{
    return d->engines.storage.nativeGeneratedAudioRoot;
}

Task<PreparedAudioChunk> TTSService::synthesizeChunk(
    QString text, qint64 chunkIndex, QString backendID, std::optional<QString> voiceID, QUuid requestID,
    std::optional<QString> outputPath, std::optional<SynthesisSettingsSnapshot> synthesisSettings,
    std::optional<SynthesisTextProjection> sourceProjection)
{
    return d->engines.synthesizeChunk(std::move(text), chunkIndex, std::move(backendID), std::move(voiceID),
                                      requestID, std::move(outputPath), std::move(synthesisSettings),
                                      std::move(sourceProjection));
}

Task<void> TTSService::prepareBackend(QString backendID, QString voiceID, int workerCount)
{
    return d->engines.prepareBackend(std::move(backendID), std::move(voiceID), workerCount);
}

Task<std::optional<int>> TTSService::residentWorkerCount(QString backendID)
{
    return d->engines.residentWorkerCount(std::move(backendID));
}

Task<void> TTSService::applyNativeWorkerBudget(QString backendID, int workerCount)
{
    return d->engines.applyNativeWorkerBudget(std::move(backendID), workerCount);
}

QString TTSService::backendReadiness(const QString& backendID)
{
    return d->engines.backendReadiness(backendID);
}

InteractiveRuntimeEpochClock& TTSService::interactiveRuntimeEpochClock() const
{
    return *d->engines.interactiveRuntimeEpochClock;
}

InteractiveRuntimeResourceSet TTSService::interactiveRuntimeResources(const QString& backendID) const
{
    return d->engines.interactiveRuntimeResources(backendID);
}

Task<bool> TTSService::isInteractiveRuntimeResident()
{
    return d->engines.isInteractiveRuntimeResident();
}

Task<bool> TTSService::retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                InteractiveRuntimeEpoch epoch)
{
    return d->engines.retireInteractiveRuntime(reason, epoch);
}

namespace {

// How the engines' runtime ends the streaming session before it retires them.
std::function<void()> streamingPlaybackStop(TTSServicePrivate* d)
{
    return [d] {
        d->fades.cancelMixerOutputFade();
        d->stopAndResetStreamingPlayback();
    };
}

} // namespace

Task<void> TTSService::shutdownInteractiveRuntime()
{
    return d->engines.shutdownInteractiveRuntime(streamingPlaybackStop(d.get()));
}

void TTSService::endEngines()
{
    const TTSEngineAdapterResolver& engines = d->engines.engineAdapterResolver;
    for (const auto* adapter : {&engines.chatterboxTurbo4Bit, &engines.pocketTTS, &engines.tindrel})
        if (*adapter)
            (*adapter)->end();
}

Task<bool> TTSService::resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch)
{
    return d->engines.resetInteractiveWorkers(std::move(backendID), epoch, streamingPlaybackStop(d.get()));
}

Task<void> TTSService::retireRuntimeOfOtherBackend(QString keepingBackendID)
{
    return d->engines.retireRuntimeOfOtherBackend(std::move(keepingBackendID));
}

Task<void>
TTSService::synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                           std::optional<SynthesisSettingsSnapshot> synthesisSettings)
{
    return d->engines.synthesizePronunciationPreview(std::move(text), std::move(voiceID),
                                                     std::move(backendID), std::move(synthesisSettings));
}

VoicePreviewCacheState TTSService::voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                                          const VoicePreviewMetadata& expectedMetadata) const
{
    return d->engines.voicePreviewCacheEntry(backendID, voiceID, expectedMetadata);
}

void TTSService::removeVoicePreviewClip(const QString& backendID, const QString& voiceID) const
{
    d->engines.removeVoicePreviewClip(backendID, voiceID);
}

Task<VoicePreviewCacheEntry>
TTSService::prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                                    std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                                    bool forceRegenerate)
{
    return d->engines.prepareVoicePreviewClip(std::move(backendID), std::move(voiceID), std::move(metadata),
                                              std::move(synthesisSettings), forceRegenerate);
}

void TTSService::playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                                  bool deletingFileAfterPlayback)
{
    d->previews.playVoicePreview(path, displayName, backendID, deletingFileAfterPlayback);
}

void TTSService::stopVoicePreview(bool notifyingCompletion)
{
    d->previews.stopVoicePreview(notifyingCompletion);
}

void TTSService::setPreviewPlaybackCompletionHandler(PreviewPlaybackCompletionHandler handler)
{
    d->previews.previewPlaybackCompletionHandler = std::move(handler);
}

void TTSService::setEngineServiceExitHandler(EngineServiceExitHandler handler)
{
    const TTSEngineAdapterResolver& engines = d->engines.engineAdapterResolver;
    for (const auto& adapter : {engines.chatterboxTurbo4Bit, engines.pocketTTS, engines.tindrel}) {
        if (!adapter)
            continue;
        if (!handler) {
            adapter->setServiceExitHandler({});
            continue;
        }
        adapter->setServiceExitHandler([handler, backendID = adapter->backendID()] { handler(backendID); });
    }
}

bool TTSService::nativePocketAssetsAreReady() const
{
    return d->engines.nativePocketAssetsAreReady();
}

NativeChatterboxAssetStatus TTSService::nativeChatterboxAssetsAreReady() const
{
    return d->engines.nativeChatterboxAssetsAreReady();
}

void TTSService::requirePocketAssetsReady() const
{
    d->engines.requirePocketAssetsReady();
}

void TTSService::requireChatterboxAssetsReady() const
{
    d->engines.requireChatterboxAssetsReady();
}

void TTSService::repairVerifiedPocketAssets() const
{
    d->engines.repairVerifiedPocketAssets();
}

SavedVoiceRegistryValidation TTSService::validateSavedVoiceRegistries() const
{
    return d->engines.validateSavedVoiceRegistries();
}

std::vector<ChatterboxClonedVoice> TTSService::loadChatterboxClonedVoiceRegistry() const
{
    return d->engines.loadChatterboxClonedVoiceRegistry();
}

} // namespace vz
