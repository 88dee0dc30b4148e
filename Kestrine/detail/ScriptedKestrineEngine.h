#pragma once
// A deterministic stand-in for the native engine: a tone per word with one cue per word, with
// delays, failures and a diagnostic switched on by its script. The program serves it until the
// native engine is linked in, and tests use it to drive the service end to end.

#include "Kestrine/KestrineEngine.h"

#include <optional>

namespace vz {

struct ScriptedEngineScript {
    double secondsPerWord = 0.3;
    double prepareSeconds = 0;
    // Work per word of a request, in 10 ms slices with a cancellation check between them (the
    // "inferences").
    double inferenceSeconds = 0;
    std::optional<QString> prepareFailure;
    std::optional<QString> synthesisFailure;
    bool diagnostic = false;
    bool timelineEnabled = true;

    // From JSON such as {"secondsPerWord":0.3,"inferenceSeconds":0.5,"prepareFailure":"...",
    // "synthesisFailure":"...","diagnostic":true,"timeline":false}; unknown keys are ignored,
    // anything unreadable gives the defaults.
    static ScriptedEngineScript fromJSON(const QByteArray& json);
};

class ScriptedKestrineEngine final : public KestrineEngine {
public:
    explicit ScriptedKestrineEngine(ScriptedEngineScript script);

    Task<void> prepare() override;
    Task<TindrelNativePCMResult> synthesize(QString text, QString voice, float speed,
                                            QString languageCode) override;
    Task<void> unload() override;
    Task<TindrelNativeAdapterReadiness> state() override;

    static constexpr double sampleRate = 24000;

private:
    ScriptedEngineScript m_script;
    TindrelNativeAdapterReadiness m_state = TindrelNativeAdapterReadiness::unloaded; // executor only
    SerialLane m_lane;
};

} // namespace vz
