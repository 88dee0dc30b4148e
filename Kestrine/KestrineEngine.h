#pragma once
// The engine one endpoint serves: what the endpoint needs of the native engine actor. Operations
// run on the endpoint's executor; failures are thrown as DomainError (the message is what crosses
// to the client) or CancellationError when the request's task was cancelled.

#include "platform/async/Async.h"
#include "tindrel-native-support/TindrelNativeAdapter.h"
#include "tindrel-native-support/TindrelNativePCMResult.h"

#include <functional>
#include <memory>

namespace vz {

// A request cancelled once an inference of it had run to its end: its reply still says how much audio
// that made, so the client can learn what the inference took.
class SynthesisCancelledAfterInference : public CancellationError {
public:
    explicit SynthesisCancelledAfterInference(double audioSeconds) : audioSeconds(audioSeconds) {}
    double audioSeconds;
};

class KestrineEngine {
public:
    virtual ~KestrineEngine() = default;

    // Loads the models; a no-op when already ready.
    virtual Task<void> prepare() = 0;
    // One request; checks cancellation between inferences and prepares first when needed.
    virtual Task<TindrelNativePCMResult> synthesize(QString text, QString voice, float speed,
                                                    QString languageCode) = 0;
    // Drops the loaded models; state becomes unloaded.
    virtual Task<void> unload() = 0;
    virtual Task<TindrelNativeAdapterReadiness> state() = 0;
};

// Builds an engine over a checked payload: the model folder and the runtime resource folder.
using KestrineEngineFactory = std::function<std::shared_ptr<KestrineEngine>(
    const QString& modelDirectory, const QString& runtimeResourceDirectory)>;

// The engine the program serves: the native Kokoro engine when it is linked in, else the scripted one.
KestrineEngineFactory defaultKestrineEngineFactory();

} // namespace vz
