#pragma once
// The engines' speed settings, owned here once: each engine's range, the one rule that turns a wish into a
// speed it may be given, the stored value (in the preference store) and the change. The service's
// requests, the chunker's profile key, the timeline and the picker read these speeds; the state only mirrors
// them for its views. Main thread only.

#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"

#include <QObject>
#include <memory>

namespace vz {

class PreferenceStore;

class EngineSpeedSettings final : public QObject {
    Q_OBJECT
public:
    // Both speeds in one store; none: the speeds start at 1.0 and nothing is stored.
    explicit EngineSpeedSettings(std::shared_ptr<PreferenceStore> store, QObject* parent = nullptr);

    static constexpr SpeedMultiplierRange kokoroRange = TindrelSpeechSettings::range;
    static constexpr SpeedMultiplierRange supertonicRange = SupertonicSpeechSettings::range;

    double kokoroSpeed() const { return m_kokoroSpeed; }
    double supertonicSpeed() const { return m_supertonicSpeed; }
    TindrelSpeechSettings kokoroSettings() const { return TindrelSpeechSettings(m_kokoroSpeed); }
    SupertonicSpeechSettings supertonicSettings() const
    {
        return SupertonicSpeechSettings(m_supertonicSpeed);
    }

    // The speed the engine is given for a wish, and for a stored value: clamped to the range; a value that
    // is no number gives 1.0 (Kokoro) or the lower bound (Supertonic). A stored value that is no number at
    // all (a word, data) reads as 0 first.
    static double kokoroSpeedFor(double wish);
    static double supertonicSpeedFor(double wish);

    // Stores the speed the wish gives and returns it; the change signal follows when it differs.
    double setKokoroSpeed(double wish);
    double setSupertonicSpeed(double wish);

signals:
    void kokoroSpeedChanged(double previous, double current);
    void supertonicSpeedChanged(double previous, double current);

private:
    std::shared_ptr<PreferenceStore> m_store;
    double m_kokoroSpeed = 1.0;
    double m_supertonicSpeed = 1.0;
};

} // namespace vz
