#pragma once
// What every engine adapter offers the speech service. Adapters are shared objects that may run
// several syntheses at once and keep their own in-flight bookkeeping by cancellation identifier.
//
// A request abandoned through cancel() or through its task's cancellation ends with
// CancellationError, never an engine error, and returns no chunk (a synthesis the engine ran to its end
// first ends with SynthesisFinishedAfterCancellation, a CancellationError that says how much audio it made).
// Every other failure is a DomainError carrying a user-facing message.

#include "engine-contracts/EngineAdapterSynthesisRequest.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Errors.h"
#include "platform/async/Task.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace vz {

// The engine finished the synthesis although its caller had been cancelled meanwhile: no chunk, but
// what it took is a real measurement for whoever times the engine.
class SynthesisFinishedAfterCancellation : public CancellationError {
public:
    explicit SynthesisFinishedAfterCancellation(double audioSeconds) : audioSeconds(audioSeconds) {}
    double audioSeconds;
};

class TTSEngineAdapter {
public:
    static inline const QString errorDomain = QStringLiteral("TTSEngineAdapter");
    static constexpr int noDefaultVoiceErrorCode = 1;

    virtual ~TTSEngineAdapter() = default;

    virtual QString backendID() const = 0;
    // Makes the engine ready; only confirms when it already is.
    virtual Task<void> prepare() = 0;
    // Prepares when needed, writes the audio at outputURL and returns a chunk naming it, with the
    // request's operationID and chunkIndex.
    virtual Task<PreparedAudioChunk> synthesize(EngineAdapterSynthesisRequest request) = 0;
    // Engines without a built-in voice keep this: it fails with code 1 and touches no file.
    virtual Task<PreparedAudioChunk> synthesizeWithDefaultVoice(EngineAdapterDefaultSynthesisRequest request);
    // Abandons the in-flight request with that cancellation identifier; others are ignored. Never fails.
    virtual Task<void> cancel(QUuid cancellationID) = 0;
    // Releases the runtime the lifecycle tracker retired; the next prepare() or synthesize() restarts it.
    virtual Task<void> unloadForInteractiveRuntimeRetirement() = 0;
    // Whether it can synthesise now without preparing; never prepares.
    virtual Task<bool> isReady() = 0;
    // For the end of its owner, while the executors its calls resume on still exist: closes what it has
    // opened and returns once nothing of it can resume a caller later. Later calls fail as cancelled.
    virtual void end() = 0;
    // For an engine that runs in a service process of its own: called on the loop when that process
    // goes away on its own (killed, crashed). Engines in this process never call it.
    virtual void setServiceExitHandler(std::function<void()> handler) = 0;
};

} // namespace vz
