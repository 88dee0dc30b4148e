#pragma once
// The speech settings: the two engines' speed (each with a change hook installed by AppState), text
// normalisation, and the fade-out before a pause.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

namespace vz {

class PreferenceStore;

class SpeechSettings : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(TindrelSpeechSettings, kokoroSpeechSettings, setKokoroSpeechSettings)
    VZ_OBSERVABLE(SupertonicSpeechSettings, supertonicSpeechSettings, setSupertonicSpeechSettings)
    VZ_OBSERVABLE(bool, speechTextNormalizationEnabled, setSpeechTextNormalizationEnabled)
    VZ_OBSERVABLE(double, pauseResumeFadeOutDurationMilliseconds, setPauseResumeFadeOutDurationMilliseconds)

public:
    struct Sources {
        const PreferenceStore* kokoro = nullptr;
        const PreferenceStore* supertonic = nullptr;
        const PreferenceStore* normalization = nullptr;
        const PreferenceStore* pauseResumeTransition = nullptr;
    };
    explicit SpeechSettings(const Sources& sources, QObject* parent = nullptr);

    static inline const QString speechTextNormalizationEnabledKey =
        QStringLiteral("speechTextNormalizationEnabled");
};

} // namespace vz
