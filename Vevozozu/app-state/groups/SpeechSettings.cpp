#include "Vevozozu/app-state/groups/SpeechSettings.h"

#include "Vevozozu/app-state/detail/PreferenceRules.h"
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

namespace vz {

SpeechSettings::SpeechSettings(const Sources& sources, QObject* parent) : QObject(parent)
{
    m_kokoroSpeechSettings.initialize(sources.speeds->kokoroSettings());
    m_supertonicSpeechSettings.initialize(sources.speeds->supertonicSettings());
    connect(sources.speeds, &EngineSpeedSettings::kokoroSpeedChanged, this,
            &SpeechSettings::mirrorKokoroSpeed);
    connect(sources.speeds, &EngineSpeedSettings::supertonicSpeedChanged, this,
            &SpeechSettings::mirrorSupertonicSpeed);
    m_speechTextNormalizationEnabled.initialize(
        PreferenceRules::flag(*sources.normalization, speechTextNormalizationEnabledKey, true));
    m_pauseResumeFadeOutDurationMilliseconds.initialize(
        ::vz::pauseResumeFadeOutDurationMilliseconds(*sources.pauseResumeTransition));
}

void SpeechSettings::mirrorKokoroSpeed(double, double current)
{
    setKokoroSpeechSettings(TindrelSpeechSettings(current));
}

void SpeechSettings::mirrorSupertonicSpeed(double, double current)
{
    setSupertonicSpeechSettings(SupertonicSpeechSettings(current));
}

} // namespace vz
