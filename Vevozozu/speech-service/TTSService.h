#pragma once
// The application's speech service: synthesises chunks through the engine adapters, plays chunk
// audio gap-free on one audio engine, fades it on pause, resume and stop, detects the first audible
// sample, keeps the playback clocks, plays voice previews, and retires the engines' runtimes. One
// object for the life of the application, on the main thread. Its state and internal steps live in
// its private part (detail/TTSServicePrivate.h).

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "Vevozozu/speech-service/TTSEngineAdapterResolver.h"
#include "Vevozozu/speech-service/detail/InteractiveRuntimeControlling.h"
#include "Vevozozu/speech-service/detail/TTSServiceErrors.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Executor.h"
#include "platform/async/Task.h"
#include "platform/audio/AudioEngine.h"
#include "shared-identity/EngineIdentifiers.h"
#include "word-timing/SynthesisTextProjection.h"

#include <QDateTime>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace vz {

// How a fade that a caller waits on ended: it ran to its end, or a newer operation superseded it.
enum class PlaybackFadeOutcome { finished, cancelled };
using PlaybackFadeCompletion = std::function<void(PlaybackFadeOutcome)>;

using FirstAudibleOutputHandler = std::function<void(const QUuid& requestID, const QDateTime& detectedAt)>;
using PlaybackBufferStateHandler =
    std::function<void(const QUuid& requestID, StreamingPlaybackTimelineState)>;
// The device stopped playing during the session: message is the sentence for the person.
using PlaybackFailureHandler = std::function<void(const QUuid& requestID, const QString& message)>;
using PreviewPlaybackCompletionHandler = std::function<void(const std::optional<QString>& backendID)>;
using EngineServiceExitHandler = std::function<void(const QString& backendID)>;

struct ScheduledChunkStart {
    std::int64_t appliedFrame = 0;
    bool usedPreciseTiming = false;
    bool operator==(const ScheduledChunkStart&) const = default;
};

class EngineSpeedSettings;
class TTSServicePrivate;

class TTSService {
public:
    struct Dependencies {
        Executor* executor = nullptr; // the main loop; required
        // The streaming engine's output; absent: the device, or the headless output in real time
        // when the machine has none (logged once).
        std::unique_ptr<AudioOutput> audioOutput;
        // Outputs for preview clips; absent: the same choice as above.
        std::function<std::unique_ptr<AudioOutput>()> previewOutputFactory;
        PCMBufferAllocator* bufferAllocator = nullptr; // absent: the standard allocator
        // Absent: the service's own control over its epoch clock, registries and tracker.
        std::shared_ptr<InteractiveRuntimeControlling> runtime;

        // Engines and their runtime. The resolver starts as the production one (the Kestrine adapter).
        TTSEngineAdapterResolver engineAdapterResolver = TTSEngineAdapterResolver::production();
        // The tracker, and the clock a new one is made over (absent: one at epoch 0). A given tracker
        // brings its own clock, which the service then uses: the two must never disagree.
        std::shared_ptr<InteractiveRuntimeLifecycleTracker> runtimeLifecycle;
        std::shared_ptr<InteractiveRuntimeEpochClock> epochClock;
        InteractiveRuntimeMemoryPressureProvider memoryPressureProvider =
            InteractiveRuntimeMemoryPressureProvider::system();
        std::shared_ptr<const EngineSpeedSettings> speeds; // absent: the Kokoro speed is 1.0
        // The engine catalogue's identifiers; this release lists only the Kokoro engine.
        std::set<QString> engineCatalogBackendIDs{QString(EngineIdentifier::tindrel)};
        // Absent: the app-owned folders (SpeechServiceStorage::appOwned()).
        std::optional<SpeechServiceStorage> storage;
        std::shared_ptr<NativeEngineAssets> nativeAssets; // absent: no native engine assets
    };

    explicit TTSService(Dependencies dependencies);
    ~TTSService();
    TTSService(const TTSService&) = delete;
    TTSService& operator=(const TTSService&) = delete;

    // ---- Streaming playback of one request's chunks.
    Task<void> startStreamingPlaybackSession(QUuid requestID, double sampleRate,
                                             FirstAudibleOutputHandler onFirstAudibleOutput);
    Task<ScheduledChunkStart> schedulePreparedChunk(PreparedAudioChunk chunk,
                                                    std::optional<std::int64_t> startingAtFrame);
    // Schedules the held tail and returns once the last sample has played.
    Task<void> finishStreamingPlayback();
    void stopAndResetStreamingPlayback();
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot();
    InteractivePlaybackBufferSnapshot interactivePlaybackBufferSnapshot();
    // usingSettingDuration: the pause fade setting, whatever the duration says.
    void pausePlayback(std::uint64_t fadeDurationNanoseconds, bool usingSettingDuration,
                       PlaybackFadeCompletion completion = {});
    void fadeOutAndStopPlayback(std::uint64_t durationNanoseconds, PlaybackFadeCompletion completion = {});
    void resumePlayback();
    void cancelInteractiveSynthesis();
    void stopInteractivePlayback(bool preservingWorkers);
    // The pause and resume fade (350 ms until the user's setting is applied).
    std::uint64_t pauseResumeFadeOutDurationNanoseconds() const;
    void setPauseResumeFadeOutDurationNanoseconds(std::uint64_t nanoseconds);
    // An empty handler clears it.
    void setPlaybackBufferStateHandler(PlaybackBufferStateHandler handler);
    // When the device fails mid-session the session's later operations fail with the same error
    // (a waiting finish at once), and this handler hears it. An empty handler clears it.
    void setPlaybackFailureHandler(PlaybackFailureHandler handler);
    void setFirstAudibleOutputHandler(FirstAudibleOutputHandler handler);
    // A copy taken under the metrics' lock.
    StartupAudioMetrics startupAudioMetrics() const;

    // ---- Engines: preparation, chunk synthesis and readiness; failures are DomainError or
    // CancellationError.
    Task<PreparedAudioChunk> synthesizeChunk(QString text, qint64 chunkIndex, QString backendID,
                                             std::optional<QString> voiceID, QUuid requestID,
                                             std::optional<QString> outputPath,
                                             std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                                             std::optional<SynthesisTextProjection> sourceProjection);
    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount);
    // Where chunks synthesised without an output path are written.
    const QString& generatedAudioFolder() const;
    // Absent when the engine has no adapter.
    Task<std::optional<int>> residentWorkerCount(QString backendID);
    Task<void> applyNativeWorkerBudget(QString backendID, int workerCount);
    QString backendReadiness(const QString& backendID); // throws DomainError

    // ---- Engine runtime residency and retirement.
    InteractiveRuntimeEpochClock& interactiveRuntimeEpochClock() const;
    InteractiveRuntimeResourceSet interactiveRuntimeResources(const QString& backendID) const;
    Task<bool> isInteractiveRuntimeResident();
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                        InteractiveRuntimeEpoch epoch);
    Task<void> shutdownInteractiveRuntime();
    // At the end of its owner, while the main loop still exists: every engine closes its connections and
    // returns once none can resume anything on the loop. The engines then refuse further work.
    void endEngines();
    Task<bool> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch);
    Task<void> retireRuntimeOfOtherBackend(QString keepingBackendID);

    // ---- Previews: pronunciation previews, voice preview clips and their playback.
    Task<void> synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                              std::optional<SynthesisSettingsSnapshot> synthesisSettings);
    VoicePreviewCacheState voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                                  const VoicePreviewMetadata& expectedMetadata) const;
    Task<VoicePreviewCacheEntry>
    prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                            std::optional<SynthesisSettingsSnapshot> synthesisSettings, bool forceRegenerate);
    // The clip, its record and their stale twins; never fails.
    void removeVoicePreviewClip(const QString& backendID, const QString& voiceID) const;
    // throws DomainError (52, 53) or the player's error
    void playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                          bool deletingFileAfterPlayback);
    void stopVoicePreview(bool notifyingCompletion);
    void setPreviewPlaybackCompletionHandler(PreviewPlaybackCompletionHandler handler);
    // On the loop, when an engine's service process went away on its own (the engine starts it again
    // at once). An empty handler clears it.
    void setEngineServiceExitHandler(EngineServiceExitHandler handler);

    // ---- Native engine assets and saved voices.
    bool nativePocketAssetsAreReady() const;
    NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const;
    void requirePocketAssetsReady() const;     // throws DomainError (183, 178)
    void requireChatterboxAssetsReady() const; // throws DomainError (183, 177) or the tokenizer-cache error
    void repairVerifiedPocketAssets() const;   // throws DomainError (183, 24 of "Vevozozu.PocketNative")
    SavedVoiceRegistryValidation validateSavedVoiceRegistries() const;
    std::vector<ChatterboxClonedVoice> loadChatterboxClonedVoiceRegistry() const;

private:
    friend struct TTSServiceTestAccess;
    std::unique_ptr<TTSServicePrivate> d;
};

} // namespace vz
