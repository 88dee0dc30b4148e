/*
 * Ties the previews to a state, a speech service and an override applier, and answers for kept
 * clips from either a given source or that service.
 */
#include "Vevozozu/voices/selection/VoicePreviews.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"

namespace vz {

VoicePreviews::Dependencies VoicePreviews::Dependencies::fromServices(const AppStateServices& services,
                                                                      AppState& state)
{
    // The two empty functions leave the speech service's own clips in use.
    return {state, services.ttsService, services.pronunciationOverrideApplier, {}, {}};
}

VoicePreviews::VoicePreviews(Dependencies dependencies)
    : m_state(dependencies.state), m_speech(std::move(dependencies.speech)),
      m_overrides(std::move(dependencies.overrides)), m_clipState(std::move(dependencies.clipState)),
      m_player(std::move(dependencies.player))
{
}

VoicePreviewCacheState VoicePreviews::cacheState(const BackendVoiceOption& voice) const
{
    if (m_clipState)
        return m_clipState(voice);
    // The expected record is built at each call, so a changed setting shows without anything being
    // invalidated.
    return m_speech->voicePreviewCacheEntry(voice.backendID, voice.id,
                                            VoiceSelection::expectedVoicePreviewMetadata(m_state, voice));
}

} // namespace vz
