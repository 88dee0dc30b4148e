#include "Vevozozu/app-state/groups/SpeechSettings.h"

#include "Vevozozu/app-state/detail/PreferenceRules.h"
#include "Vevozozu/chunking/PauseResumeFade.h"

namespace vz {

SpeechSettings::SpeechSettings(const Sources& sources, QObject* parent) : QObject(parent)
{
    // The engines' own rules, so the setters and the engines read the speeds the same way.
    m_kokoroSpeechSettings.initialize(TindrelSpeechSettings(TindrelSpeechSettings::load(*sources.kokoro)));
    m_supertonicSpeechSettings.initialize(SupertonicSpeechSettings::load(*sources.supertonic));
    m_speechTextNormalizationEnabled.initialize(
        PreferenceRules::flag(*sources.normalization, speechTextNormalizationEnabledKey, true));
    m_pauseResumeFadeOutDurationMilliseconds.initialize(
        ::vz::pauseResumeFadeOutDurationMilliseconds(*sources.pauseResumeTransition));
}

} // namespace vz
