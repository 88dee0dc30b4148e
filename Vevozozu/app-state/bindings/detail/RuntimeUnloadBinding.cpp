#include "Vevozozu/app-state/bindings/detail/RuntimeUnloadBinding.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"

namespace vz {

RuntimeUnloadActivity RuntimeUnloadBinding::runtimeUnloadActivity() const
{
    const PlaybackFlags& playback = m_state.playback();
    const auto& browser = m_state.voices().voicePreviewBrowser();
    const IdleEngineWarmUp* warmUp = m_state.idleEngineWarmUp();
    RuntimeUnloadActivity activity;
    activity.playingAudio = playback.isPlayingAudio();
    activity.playbackPaused = playback.isPlaybackPaused();
    activity.pauseFadeInProgress = m_state.playerProgress().isPauseFadeInProgress();
    activity.explicitPlaybackStopPending = playback.isExplicitPlaybackStopPending();
    activity.pausedVoiceSwitchInProgress = playback.isPausedVoiceSwitchInProgress();
    activity.synthesizing = playback.isSynthesizing();
    activity.servicesStarted = m_state.hasStartedServices;
    activity.previewGenerationRunning = browser && browser->isGenerationRunning;
    activity.activePreviewVoice = browser && browser->activeVoiceID().has_value();
    activity.playingPronunciationPreview = m_state.pronunciation().isPlayingPronunciationPreview();
    activity.queueLookahead = m_state.backgroundPreparation().queueLookaheadTask();
    activity.warmIdleWorker = warmUp ? warmUp->warmUpTask() : TaskHandle<>{};
    return activity;
}

} // namespace vz
