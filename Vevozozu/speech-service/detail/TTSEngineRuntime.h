#pragma once
// The speech service's engines and their runtime: preparation, chunk synthesis, retirement and worker
// reset, readiness and residency, pronunciation previews and the cached preview clips, native assets
// and saved voices. Every preparation and synthesis is one runtime operation on the lifecycle's tracker.
// Main thread; its background work (retirements, cancellations) is its own and ends with it.

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/speech-service/TTSEngineAdapterResolver.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/speech-service/detail/InteractiveRuntimeControlling.h"
#include "Vevozozu/speech-service/detail/NativeChatterboxOperationRegistry.h"
#include "Vevozozu/speech-service/detail/VoicePreviewPlayback.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vz {

class TTSEngineRuntime {
public:
    // Takes the engines, the tracker and the stores from the service's dependencies.
    TTSEngineRuntime(TTSService::Dependencies& dependencies, Executor& executor,
                     VoicePreviewPlayback& previews);
    TTSEngineRuntime(const TTSEngineRuntime&) = delete;
    TTSEngineRuntime& operator=(const TTSEngineRuntime&) = delete;

    // Runtime retirement and worker reset.
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                        InteractiveRuntimeEpoch epoch);
    // stopPlayback ends the streaming session: at once on shutdown, once the reset holds the runtime.
    Task<void> shutdownInteractiveRuntime(std::function<void()> stopPlayback);
    Task<bool> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch,
                                       std::function<void()> stopPlayback);
    Task<void> performInteractiveRuntimeRetirement(QString backendID, InteractiveRuntimeResourceSet resources,
                                                   InteractiveRuntimeRetirementReason reason);
    InteractiveRuntimeResourceSet interactiveRuntimeResources(const QString& backendID) const;
    // The resources of the engines this build has an adapter for: what a whole retirement releases.
    InteractiveRuntimeResourceSet installedInteractiveRuntimeResources() const;

    // Engine preparation and chunk synthesis; failures are DomainError or CancellationError.
    Task<PreparedAudioChunk> synthesizeChunk(QString text, qint64 chunkIndex, QString backendID,
                                             std::optional<QString> voiceID, QUuid requestID,
                                             std::optional<QString> outputPath,
                                             std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                                             std::optional<SynthesisTextProjection> sourceProjection);
    Task<PreparedAudioChunk>
    synthesizeTindrelChunk(QString text, std::optional<QString> voiceID, QUuid requestID, qint64 chunkIndex,
                           std::optional<QString> outputPath,
                           std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                           std::optional<SynthesisTextProjection> sourceProjection);
    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount);
    Task<void> prepareTindrelRuntime();
    Task<void> preparePocketRuntime(int workerCount);
    Task<std::optional<int>> residentWorkerCount(QString backendID);
    Task<void> applyNativeWorkerBudget(QString backendID, int workerCount);
    QString generatedChunkPath(const QUuid& requestID, qint64 chunkIndex) const;
    double storedKokoroSpeed() const;

    // Readiness and residency.
    QString backendReadiness(const QString& backendID); // throws DomainError
    Task<bool> isInteractiveRuntimeResident();
    Task<void> retireRuntimeOfOtherBackend(QString keepingBackendID);
    Task<std::optional<InteractiveRuntimeResidency>>
    probeResidentInteractiveRuntime(std::optional<QString> backendID,
                                    std::optional<InteractiveRuntimeResourceSet> candidates);

    // Previews.
    Task<void> synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                              std::optional<SynthesisSettingsSnapshot> synthesisSettings);
    QString voicePreviewClipPath(const QString& backendID, const QString& voiceID) const;
    QString voicePreviewMetadataPath(const QString& backendID, const QString& voiceID) const;
    void removeVoicePreviewClip(const QString& backendID, const QString& voiceID) const;
    VoicePreviewCacheState voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                                  const VoicePreviewMetadata& expectedMetadata) const;
    Task<VoicePreviewCacheEntry>
    prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                            std::optional<SynthesisSettingsSnapshot> synthesisSettings, bool forceRegenerate);

    // Native engine assets.
    bool nativePocketAssetsAreReady() const;
    NativeChatterboxAssetStatus nativeChatterboxAssetsAreReady() const;
    void requireNativeStorageResolved() const; // throws DomainError (183)
    void requirePocketAssetsReady() const;     // throws DomainError (183, 178)
    void requireChatterboxAssetsReady() const; // throws DomainError (183, 177) or the tokenizer-cache error
    void repairVerifiedPocketAssets() const;   // throws DomainError (183, 24 of "Vevozozu.PocketNative")

    // Saved voice registries.
    SavedVoiceRegistryValidation validateSavedVoiceRegistries() const;
    std::vector<ChatterboxClonedVoice> loadChatterboxClonedVoiceRegistry() const;

    // The playback side's view of the runtime: the epoch, cancelling every registered synthesis,
    // retiring after a playback failure.
    std::shared_ptr<InteractiveRuntimeControlling> interactiveRuntime;
    TTSEngineAdapterResolver engineAdapterResolver;
    NativeChatterboxOperationRegistry nativeTindrelOperationRegistry;
    NativeChatterboxOperationRegistry nativePocketOperationRegistry;
    NativeChatterboxOperationRegistry nativeChatterboxOperationRegistry;
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock;
    std::shared_ptr<InteractiveRuntimeLifecycleTracker> interactiveRuntimeLifecycle;
    InteractiveRuntimeMemoryPressureProvider interactiveRuntimeMemoryPressureProvider;
    std::shared_ptr<const EngineSpeedSettings> speeds;
    std::set<QString> engineCatalogBackendIDs;
    SpeechServiceStorage storage;
    std::shared_ptr<NativeEngineAssets> nativeAssets;

    WeakLifetime weakLifetime() const { return m_lifetime.weak(); }
    OwnedTasks& tasks() { return m_tasks; }

private:
    struct EngineRuntimeOperation;
    struct ChunkWork;
    Task<std::optional<PreparedAudioChunk>> runEngineRuntimeOperation(QString backendID, int workerCount,
                                                                      std::optional<ChunkWork> work);
    Task<void> runBackgroundRetirement(InteractiveRuntimeRetirementPlan plan,
                                       InteractiveRuntimeOperationToken token);
    NativeChatterboxOperationRegistry& operationRegistry(const QString& backendID);

    VoicePreviewPlayback& m_previews;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // cancelled first when the runtime goes
};

// The service's own runtime control over the runtime's epoch clock, registries and tracker.
std::shared_ptr<InteractiveRuntimeControlling> makeServiceRuntimeControl(TTSEngineRuntime* engines);

} // namespace vz
