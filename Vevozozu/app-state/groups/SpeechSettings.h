#pragma once
// The speech settings as views show them, each mirrored from its one owner (which changes and stores it):
// the two engines' speed (the engines' speed settings), text normalisation and the fade-out before a
// pause. A mirror's only writer is its own subscription to the owner's changes.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

namespace vz {

class EngineSpeedSettings;
class PauseResumeFadeSettings;
class SpeechNormalizationSetting;

class SpeechSettings : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE_MIRROR(TindrelSpeechSettings, kokoroSpeechSettings, setKokoroSpeechSettings)
    VZ_OBSERVABLE_MIRROR(SupertonicSpeechSettings, supertonicSpeechSettings, setSupertonicSpeechSettings)
    VZ_OBSERVABLE_MIRROR(bool, speechTextNormalizationEnabled, setSpeechTextNormalizationEnabled)
    VZ_OBSERVABLE_MIRROR(double, pauseResumeFadeOutDurationMilliseconds,
                         setPauseResumeFadeOutDurationMilliseconds)

public:
    struct Sources {
        EngineSpeedSettings* speeds = nullptr;
        SpeechNormalizationSetting* normalization = nullptr;
        PauseResumeFadeSettings* pauseResumeFade = nullptr;
    };
    explicit SpeechSettings(const Sources& sources, QObject* parent = nullptr);

private:
    void mirrorKokoroSpeed(double previous, double current);
    void mirrorSupertonicSpeed(double previous, double current);
    void mirrorPauseResumeFade(double previous, double current);
};

} // namespace vz
