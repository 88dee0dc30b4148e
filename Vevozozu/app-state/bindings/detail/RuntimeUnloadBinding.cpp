#include "Vevozozu/app-state/bindings/detail/RuntimeUnloadBinding.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"

namespace vz {

bool RuntimeUnloadBinding::isPlayingAudio() const
{
    return m_state.playback().isPlayingAudio();
}

bool RuntimeUnloadBinding::isPlaybackPaused() const
{
    return m_state.playback().isPlaybackPaused();
}

bool RuntimeUnloadBinding::isPauseFadeInProgress() const
{
    return m_state.playerProgress().isPauseFadeInProgress();
}

bool RuntimeUnloadBinding::isExplicitPlaybackStopPending() const
{
    return m_state.playback().isExplicitPlaybackStopPending();
}

bool RuntimeUnloadBinding::isPausedVoiceSwitchInProgress() const
{
    return m_state.playback().isPausedVoiceSwitchInProgress();
}

bool RuntimeUnloadBinding::isSynthesizing() const
{
    return m_state.playback().isSynthesizing();
}

void RuntimeUnloadBinding::setIsSynthesizing(bool synthesizing)
{
    m_state.playback().setIsSynthesizing(synthesizing);
}

bool RuntimeUnloadBinding::hasStartedServices() const
{
    return m_state.hasStartedServices;
}

bool RuntimeUnloadBinding::isPreviewGenerationRunning() const
{
    const auto& browser = m_state.voices().voicePreviewBrowser();
    return browser && browser->isGenerationRunning;
}

bool RuntimeUnloadBinding::hasActivePreviewVoice() const
{
    const auto& browser = m_state.voices().voicePreviewBrowser();
    return browser && browser->activeVoiceID().has_value();
}

bool RuntimeUnloadBinding::isPlayingPronunciationPreview() const
{
    return m_state.pronunciation().isPlayingPronunciationPreview();
}

void RuntimeUnloadBinding::setInteractionStatus(const QString& text)
{
    m_state.status().setInteractionStatus(text);
}

void RuntimeUnloadBinding::setPlaybackStatus(const QString& text)
{
    m_state.status().setPlaybackStatus(text);
}

Task<bool> RuntimeUnloadBinding::suspendSynthesisForRuntimeUnload()
{
    return m_coordinator->suspendSynthesisForRuntimeUnload();
}

bool RuntimeUnloadBinding::isSynthesisSuspended() const
{
    return m_coordinator->isSynthesisSuspended();
}

void RuntimeUnloadBinding::resumeSynthesisAfterSuspension()
{
    m_coordinator->resumeSynthesisAfterSuspension();
}

TaskHandle<> RuntimeUnloadBinding::queueLookaheadTask() const
{
    return m_state.backgroundPreparation().queueLookaheadTask();
}

TaskHandle<> RuntimeUnloadBinding::warmIdleWorkerTask() const
{
    const IdleEngineWarmUp* warmUp = m_state.idleEngineWarmUp();
    return warmUp ? warmUp->warmUpTask() : TaskHandle<>{};
}

void RuntimeUnloadBinding::cancelWarmIdleWorker()
{
    m_state.cancelWarmIdleWorker();
}

Task<bool> RuntimeUnloadBinding::retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                          InteractiveRuntimeEpoch expectedEpoch)
{
    return m_speech->retireInteractiveRuntime(reason, expectedEpoch);
}

Task<bool> RuntimeUnloadBinding::isInteractiveRuntimeResident()
{
    return m_speech->isInteractiveRuntimeResident();
}

} // namespace vz
