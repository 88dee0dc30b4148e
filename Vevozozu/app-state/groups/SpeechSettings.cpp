#include "Vevozozu/app-state/groups/SpeechSettings.h"

#include "Vevozozu/chunking/PauseResumeFadeSettings.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"

namespace vz {

SpeechSettings::SpeechSettings(const Sources& sources, QObject* parent) : QObject(parent)
{
    m_kokoroSpeechSettings.initialize(sources.speeds->kokoroSettings());
    m_supertonicSpeechSettings.initialize(sources.speeds->supertonicSettings());
    connect(sources.speeds, &EngineSpeedSettings::kokoroSpeedChanged, this,
            &SpeechSettings::mirrorKokoroSpeed);
    connect(sources.speeds, &EngineSpeedSettings::supertonicSpeedChanged, this,
            &SpeechSettings::mirrorSupertonicSpeed);
    m_speechTextNormalizationEnabled.initialize(sources.normalization->isEnabled());
    connect(sources.normalization, &SpeechNormalizationSetting::enabledChanged, this,
            &SpeechSettings::setSpeechTextNormalizationEnabled);
    m_pauseResumeFadeOutDurationMilliseconds.initialize(sources.pauseResumeFade->milliseconds());
    connect(sources.pauseResumeFade, &PauseResumeFadeSettings::millisecondsChanged, this,
            &SpeechSettings::mirrorPauseResumeFade);
}

void SpeechSettings::mirrorKokoroSpeed(double, double current)
{
    setKokoroSpeechSettings(TindrelSpeechSettings(current));
}

void SpeechSettings::mirrorPauseResumeFade(double, double current)
{
    setPauseResumeFadeOutDurationMilliseconds(current);
}

void SpeechSettings::mirrorSupertonicSpeed(double, double current)
{
    setSupertonicSpeechSettings(SupertonicSpeechSettings(current));
}

} // namespace vz
