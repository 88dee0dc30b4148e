#include "Vevozozu/speech-service/TTSService.h"

#include "Vevozozu/speech-service/SpeechServiceLog.h"
#include "Vevozozu/speech-service/TTSServiceFadeTask.h"
#include "platform/audio/AudioDefaultOutput.h"
#include "platform/log/Log.h"

#include <cmath>

namespace vz {

const QLoggingCategory& ttsServiceLog()
{
    return logCategory("tts.service");
}

namespace {

std::unique_ptr<AudioOutput> defaultOutputLoggingFallback()
{
    auto chosen = makeDefaultAudioOutput();
    if (chosen.fellBackToHeadless) {
        // Once per process: the service and every preview ask for outputs.
        static std::once_flag logged;
        std::call_once(logged, [] { VZ_TTS_INFO("audio output unavailable fallback=headless_realtime"); });
    }
    return std::move(chosen.output);
}

} // namespace

TTSService::TTSService(Dependencies dependencies)
    : interactiveRuntime(std::move(dependencies.runtime)), m_executor(dependencies.executor),
      m_bufferAllocator(dependencies.bufferAllocator ? dependencies.bufferAllocator
                                                     : &PCMBufferAllocator::standard()),
      m_previewOutputFactory(std::move(dependencies.previewOutputFactory))
{
    Q_ASSERT(m_executor);
    engineAdapterResolver = std::move(dependencies.engineAdapterResolver);
    interactiveRuntimeLifecycle = std::move(dependencies.runtimeLifecycle);
    if (!interactiveRuntimeLifecycle)
        interactiveRuntimeLifecycle = std::make_shared<InteractiveRuntimeLifecycleTracker>(
            dependencies.epochClock ? std::move(dependencies.epochClock)
                                    : std::make_shared<InteractiveRuntimeEpochClock>());
    interactiveRuntimeEpochClock = interactiveRuntimeLifecycle->epochClock();
    interactiveRuntimeMemoryPressureProvider = std::move(dependencies.memoryPressureProvider);
    kokoroSpeechSettingsDefaults = std::move(dependencies.kokoroSpeechSettingsDefaults);
    engineCatalogBackendIDs = std::move(dependencies.engineCatalogBackendIDs);
    storage = dependencies.storage ? std::move(*dependencies.storage) : SpeechServiceStorage::appOwned();
    nativeAssets = std::move(dependencies.nativeAssets);
    if (!interactiveRuntime)
        interactiveRuntime = makeServiceRuntimeControl(this);
    auto output = std::move(dependencies.audioOutput);
    if (!output)
        output = defaultOutputLoggingFallback();
    audioEngine = std::make_unique<AudioEngine>(std::move(output));
    playerNode = &audioEngine->playerNode();
    // The one connection of the graph, player to main mixer, at the playback format.
    audioEngine->connectPlayer(playbackFormat);
}

TTSService::~TTSService()
{
    if (playbackFadeTask)
        playbackFadeTask->cancelled = true;
    // The engines' threads stop here, while every field their callbacks touch still exists.
    previewPlayer.reset();
    audioEngine.reset();
}

std::unique_ptr<AudioOutput> TTSService::makePreviewOutput()
{
    if (m_previewOutputFactory)
        return m_previewOutputFactory();
    return defaultOutputLoggingFallback();
}

void TTSService::configurePlaybackSession(double sampleRate)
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

void TTSService::stopAndResetStreamingPlayback()
{
    if (activeMixerOutputFade && !activeMixerOutputFade->pendingSegmentTimes.empty())
        overridePendingMixerRampSegments(activeMixerOutputFade->pendingSegmentTimes,
                                         activeMixerOutputFade->segmentFrames, 1.0f);
    activeMixerOutputFade.reset();
    invalidatePlaybackSchedulingGeneration(QStringLiteral("playback_stopped"));
    logPlaybackMemorySessionSummary();

    playerNode->stop();
    if (audioEngine->isRunning())
        audioEngine->stop();
    audioEngine->reset();
    audioEngine->mainMixerNode().setOutputVolume(1.0f);

    clearPendingCrossfadeTail();
    activePlaybackSessionSampleRate.reset();
    resetStreamingTimeline();
    isPlaybackPaused = false;
    waitingForDrain = false;
    playbackStarved = false;
    {
        std::lock_guard lock(startupAudioMetricsLock);
        resetStartupAudioStateLocked();
    }
    playbackMemoryDiagnosticsState = {};
    if (drainContinuation) {
        auto waiter = std::move(*drainContinuation);
        drainContinuation.reset();
        waiter.fail(CancellationError());
    }
}

} // namespace vz
