#pragma once
// The speech settings as views show them: the two engines' speed, mirrored from the engines' speed settings
// (their one owner, which changes them and stores them), text normalisation, and the fade-out before a
// pause. The mirror's only writer is its own subscription to the owner's changes.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

namespace vz {

class EngineSpeedSettings;
class PreferenceStore;

class SpeechSettings : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE_MIRROR(TindrelSpeechSettings, kokoroSpeechSettings, setKokoroSpeechSettings)
    VZ_OBSERVABLE_MIRROR(SupertonicSpeechSettings, supertonicSpeechSettings, setSupertonicSpeechSettings)
    VZ_OBSERVABLE(bool, speechTextNormalizationEnabled, setSpeechTextNormalizationEnabled)
    VZ_OBSERVABLE(double, pauseResumeFadeOutDurationMilliseconds, setPauseResumeFadeOutDurationMilliseconds)

public:
    struct Sources {
        EngineSpeedSettings* speeds = nullptr;
        const PreferenceStore* normalization = nullptr;
        const PreferenceStore* pauseResumeTransition = nullptr;
    };
    explicit SpeechSettings(const Sources& sources, QObject* parent = nullptr);

    static inline const QString speechTextNormalizationEnabledKey =
        QStringLiteral("speechTextNormalizationEnabled");

private:
    void mirrorKokoroSpeed(double previous, double current);
    void mirrorSupertonicSpeed(double previous, double current);
};

} // namespace vz
