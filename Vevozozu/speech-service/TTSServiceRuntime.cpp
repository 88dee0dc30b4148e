// Runtime retirement and worker reset, engine preparation and chunk synthesis, runtime residency
// and the resident-runtime probe. Every preparation and synthesis is one runtime operation: it
// advances the epoch, acquires the runtime from the tracker, registers a cancellable identifier,
// checks at fixed points that it is still current, and tells the tracker what is resident at its end.

#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSEngineRuntime.h"
#include "Vevozozu/speech-service/detail/TTSServiceErrors.h"
#include "platform/core/Identifiers.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vz {

namespace {

const QString tindrelID = QString(EngineIdentifier::tindrel);
const QString pocketID = QString(EngineIdentifier::pocketTTS);
const QString chatterboxID = QString(EngineIdentifier::chatterboxTurbo4Bit);

// The engine's numbers cross into playback here; anything the coordinator could not use fails.
constexpr double maximumChunkSampleRate = 384000;
constexpr double maximumChunkDurationSeconds = 3600;

// Guards playback against unusable engine output. Finiteness is tested first because NaN would
// pass both range comparisons. A rate of exactly 384000 is accepted; a duration of 0 is accepted
// too, and playback skips such a chunk.
void validateEngineChunk(const PreparedAudioChunk& chunk)
{
    if (!std::isfinite(chunk.sampleRate) || chunk.sampleRate <= 0 ||
        chunk.sampleRate > maximumChunkSampleRate)
        throw ttsServiceError(TTSServiceError::invalidEngineSampleRate);
    if (!std::isfinite(chunk.durationSeconds) || chunk.durationSeconds < 0 ||
        chunk.durationSeconds > maximumChunkDurationSeconds)
        throw ttsServiceError(TTSServiceError::invalidEngineDuration);
    if (chunk.wordTiming) {
        const auto& timing = *chunk.wordTiming;
        // A zero frame count passes. Playback itself compares the count with the decoded audio
        // before it relies on the cues.
        if (!std::isfinite(timing.sampleRate()) || timing.sampleRate() <= 0 || timing.audioFrameCount() < 0)
            throw ttsServiceError(TTSServiceError::invalidEngineWordTimingFrames);
    }
}

// Checks the registry and the epoch of one runtime operation; stale operations end as cancelled.
void ensureOperationIsCurrent(const NativeChatterboxOperationRegistry& registry, const QUuid& operationID,
                              InteractiveRuntimeEpoch epoch, const InteractiveRuntimeEpochClock& clock,
                              const std::stop_token& stop)
{
    // There are three separate ways to become stale: the task was stopped, a newer operation moved
    // the clock, or this operation was cancelled by its identifier. They all end in the same
    // error.
    if (stop.stop_requested())
        throw CancellationError();
    if (clock.currentEpoch() != epoch)
        throw CancellationError();
    if (registry.isCancellationRequested(operationID))
        throw CancellationError();
}

// For clean-up that must wait for a task whose outcome no longer matters; an error from it would
// hide the failure being reported.
Task<void> awaitIgnoringErrors(TaskHandle<void> handle)
{
    try {
        co_await handle;
    } catch (...) {
    }
}

void removeFileIfPresent(const QString& path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

} // namespace

// Takes over the service's dependencies and fills in defaults for those left out.
TTSEngineRuntime::TTSEngineRuntime(TTSService::Dependencies& dependencies, Executor& executor,
                                   VoicePreviewPlayback& previews)
    : interactiveRuntime(std::move(dependencies.runtime)),
      engineAdapterResolver(std::move(dependencies.engineAdapterResolver)),
      interactiveRuntimeLifecycle(std::move(dependencies.runtimeLifecycle)),
      interactiveRuntimeMemoryPressureProvider(std::move(dependencies.memoryPressureProvider)),
      speeds(std::move(dependencies.speeds)),
      engineCatalogBackendIDs(std::move(dependencies.engineCatalogBackendIDs)),
      storage(dependencies.storage ? std::move(*dependencies.storage) : SpeechServiceStorage::appOwned()),
      nativeAssets(std::move(dependencies.nativeAssets)), m_previews(previews), m_tasks(executor)
{
    // A supplied epoch clock is used only when no tracker is supplied, since a tracker brings its
    // own.
    if (!interactiveRuntimeLifecycle)
        interactiveRuntimeLifecycle = std::make_shared<InteractiveRuntimeLifecycleTracker>(
            dependencies.epochClock ? std::move(dependencies.epochClock)
                                    : std::make_shared<InteractiveRuntimeEpochClock>());
    // Taken from the tracker in both cases, so the tracker and the operations judge staleness by
    // one and the same clock.
    interactiveRuntimeEpochClock = interactiveRuntimeLifecycle->epochClock();
    // Made last because it is given this object, whose clock and tracker are in place by now.
    if (!interactiveRuntime)
        interactiveRuntime = makeServiceRuntimeControl(this);
}

// MARK: resources

InteractiveRuntimeResourceSet TTSEngineRuntime::interactiveRuntimeResources(const QString& backendID) const
{
    return InteractiveRuntimeResources::forBackendID(backendID);
}

// The union of resources over the engines that have an adapter; retirement and shutdown claim this
// set.
InteractiveRuntimeResourceSet TTSEngineRuntime::installedInteractiveRuntimeResources() const
{
    InteractiveRuntimeResourceSet resources;
    for (const QString& backendID : {tindrelID, chatterboxID, pocketID})
        if (engineAdapterResolver.adapter(backendID))
            resources.merge(InteractiveRuntimeResources::forBackendID(backendID));
    return resources;
}

// An identifier that is neither Pocket nor Chatterbox falls through to the tindrel registry.
NativeChatterboxOperationRegistry& TTSEngineRuntime::operationRegistry(const QString& backendID)
{
    if (backendID == pocketID)
        return nativePocketOperationRegistry;
    if (backendID == chatterboxID)
        return nativeChatterboxOperationRegistry;
    return nativeTindrelOperationRegistry;
}

// MARK: retirement

Task<void> TTSEngineRuntime::performInteractiveRuntimeRetirement(QString backendID,
                                                                 InteractiveRuntimeResourceSet resources,
                                                                 InteractiveRuntimeRetirementReason reason)
{
    // This function unloads but does not claim anything: its callers hold the tracker's token for
    // these resources and end the operation afterwards.
    if (resources.empty())
        co_return;
    QStringList names;
    for (const auto& r : resources)
        names << r.description();
    // Sorted so that the log line does not depend on the order of the set.
    names.sort();
    VZ_TTS_INFO("interactive runtime retirement requested backend=%s resources=%s reason=%s epoch=%s",
                qPrintable(backendID), qPrintable(names.join(QLatin1Char(','))), qPrintable(logName(reason)),
                qPrintable(interactiveRuntimeEpochClock->currentEpoch().description()));
    const auto has = [&](const InteractiveRuntimeResource& r) { return resources.count(r) > 0; };
    // Taken before the first await, as every runtime step here takes what it uses after one: the
    // application's end cancels a step while the engine call it waits for is still out, and the step
    // then finishes after the service has gone.
    std::vector<std::shared_ptr<TTSEngineAdapter>> adapters;
    if (has(InteractiveRuntimeResource::tindrelXPCService()))
        adapters.push_back(engineAdapterResolver.adapter(tindrelID));
    if (has(InteractiveRuntimeResource::chatterboxTurboNative()))
        adapters.push_back(engineAdapterResolver.adapter(chatterboxID));
    // One slot in the set is enough to unload the Pocket adapter as a whole.
    if (InteractiveRuntimeResources::containsPocketSlot(resources))
        adapters.push_back(engineAdapterResolver.adapter(pocketID));
    // The engines are unloaded one after another, and an engine without an adapter is skipped.
    for (const auto& adapter : adapters)
        if (adapter)
            co_await adapter->unloadForInteractiveRuntimeRetirement();
}

// The pattern shared with the shutdown and the reset: claim the resources, unload them, probe what
// is left, and hand that finding to the tracker with the token. False means the claim was refused
// or the service went away.
Task<bool> TTSEngineRuntime::retireInteractiveRuntime(InteractiveRuntimeRetirementReason reason,
                                                      InteractiveRuntimeEpoch epoch)
{
    const auto resources = installedInteractiveRuntimeResources();
    // A copy of the shared pointer keeps the tracker alive across the awaits even if the service
    // is destroyed meanwhile.
    const auto lifecycle = interactiveRuntimeLifecycle;
    const WeakLifetime alive = weakLifetime();
    // The service may have gone during the wait, so alive is tested after each await that is
    // followed by a use of this object.
    auto token = co_await lifecycle->beginExclusiveOperation(resources, epoch, false);
    if (!token || !alive)
        co_return false;
    co_await performInteractiveRuntimeRetirement(QStringLiteral("all"), resources, reason);
    if (!alive)
        co_return false;
    // Asks every engine instead of assuming that the unload emptied memory, so the tracker records
    // what is really resident.
    auto residency = co_await probeResidentInteractiveRuntime(std::nullopt, std::nullopt);
    lifecycle->endOperation(*token, residency, true);
    co_return true;
}

// Playback stops before the wait for the token, unlike in a worker reset, as the shutdown does not
// depend on an epoch still being current.
Task<void> TTSEngineRuntime::shutdownInteractiveRuntime(std::function<void()> stopPlayback)
{
    stopPlayback();
    VZ_TTS_INFO("interactive runtime shutdown requested");
    const auto resources = installedInteractiveRuntimeResources();
    const auto lifecycle = interactiveRuntimeLifecycle;
    const WeakLifetime alive = weakLifetime();
    auto token = co_await lifecycle->beginExclusiveOperation(resources, std::nullopt, true);
    if (!token || !alive)
        co_return;
    co_await performInteractiveRuntimeRetirement(QStringLiteral("all"), resources,
                                                 InteractiveRuntimeRetirementReason::appShutdown);
    if (!alive)
        co_return;
    auto residency = co_await probeResidentInteractiveRuntime(std::nullopt, std::nullopt);
    lifecycle->endOperation(*token, residency, true);
}

Task<bool> TTSEngineRuntime::resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch,
                                                     std::function<void()> stopPlayback)
{
    const auto resources = interactiveRuntimeResources(backendID);
    const auto lifecycle = interactiveRuntimeLifecycle;
    const WeakLifetime alive = weakLifetime();
    auto token = co_await lifecycle->beginExclusiveOperation(resources, epoch, false);
    if (!token || !alive)
        co_return false;
    // Stopped only once the claim is granted, so a refused reset leaves the current playback
    // alone.
    stopPlayback();
    VZ_TTS_INFO("interactive worker reset requested backend=%s", qPrintable(backendID));
    co_await performInteractiveRuntimeRetirement(backendID, resources,
                                                 InteractiveRuntimeRetirementReason::backendOrVoiceReset);
    if (!alive)
        co_return false;
    auto residency = co_await probeResidentInteractiveRuntime(std::nullopt, std::nullopt);
    // The probe covered all engines, so the record also names one that this reset did not touch.
    lifecycle->endOperation(*token, residency, true);
    co_return true;
}

// MARK: probe and residency

Task<std::optional<InteractiveRuntimeResidency>>
TTSEngineRuntime::probeResidentInteractiveRuntime(std::optional<QString> backendID,
                                                  std::optional<InteractiveRuntimeResourceSet> candidates)
{
    // Collects the resources of the engines that answer ready. Without candidates every engine is
    // considered; with them, just those whose resources are named.
    InteractiveRuntimeResourceSet resident;
    std::optional<QString> reported = std::move(backendID);
    const auto considers = [&](const InteractiveRuntimeResource& r) {
        return !candidates || candidates->count(r);
    };
    // Each engine asked in turn, with what it would make resident; taken before the first await.
    struct Probe {
        std::shared_ptr<TTSEngineAdapter> adapter;
        QString backendID;
        InteractiveRuntimeResourceSet resources;
    };
    std::vector<Probe> probes;
    if (considers(InteractiveRuntimeResource::tindrelXPCService()))
        probes.push_back({engineAdapterResolver.adapter(tindrelID),
                          QString(tindrelID),
                          {InteractiveRuntimeResource::tindrelXPCService()}});
    if (considers(InteractiveRuntimeResource::chatterboxTurboNative()))
        probes.push_back({engineAdapterResolver.adapter(chatterboxID),
                          QString(chatterboxID),
                          {InteractiveRuntimeResource::chatterboxTurboNative()}});
    // Pocket answers for its slots as one: a single slot among the candidates asks the adapter,
    // and a ready adapter counts all slot resources as resident.
    if (!candidates || InteractiveRuntimeResources::containsPocketSlot(*candidates)) {
        const auto& slotSet = InteractiveRuntimeResources::pocketSlotResources();
        probes.push_back({engineAdapterResolver.adapter(pocketID), QString(pocketID),
                          InteractiveRuntimeResourceSet(slotSet.begin(), slotSet.end())});
    }
    // Asked one at a time in the order tindrel, Chatterbox, Pocket. Each ready engine adds its
    // resources and replaces the reported identifier, so with tindrel and Pocket both ready the
    // result holds both sets under Pocket's identifier.
    for (const Probe& probe : probes)
        if (probe.adapter && co_await probe.adapter->isReady()) {
            resident.insert(probe.resources.begin(), probe.resources.end());
            reported = probe.backendID;
        }
    // The identifier passed in is no evidence of residency: when no engine is ready the answer is
    // empty.
    if (resident.empty() || !reported)
        co_return std::nullopt;
    co_return InteractiveRuntimeResidency{*reported, resident};
}

// Also refreshes the tracker's record with what the probe found, so the call has an effect beyond
// its answer.
Task<bool> TTSEngineRuntime::isInteractiveRuntimeResident()
{
    const auto lifecycle = interactiveRuntimeLifecycle;
    auto residency = co_await probeResidentInteractiveRuntime(std::nullopt, std::nullopt);
    // The tracker keeps its record while operations are registered, and widens Pocket slots itself.
    lifecycle->recordIdleResidency(residency);
    co_return residency.has_value();
}

Task<void> TTSEngineRuntime::retireRuntimeOfOtherBackend(QString keepingBackendID)
{
    // The clock advances even when there turns out to be nothing to retire, so operations already
    // running become stale either way.
    const auto epoch = interactiveRuntimeEpochClock->advance();
    const auto lifecycle = interactiveRuntimeLifecycle;
    const WeakLifetime alive = weakLifetime();
    const auto resident = lifecycle->activeResidency();
    // Nothing is unloaded when the tracker records no residency, or when the resident engine is
    // the one to keep.
    if (!resident || resident->backendID == keepingBackendID || resident->resources.empty())
        co_return;
    auto token = co_await lifecycle->beginExclusiveOperation(resident->resources, epoch, false);
    if (!token || !alive)
        co_return;
    co_await performInteractiveRuntimeRetirement(resident->backendID, resident->resources,
                                                 InteractiveRuntimeRetirementReason::backendOrVoiceReset);
    if (!alive)
        co_return;
    // Other engines may be loaded as well, so the new record comes from a probe of them all.
    auto now = co_await probeResidentInteractiveRuntime(std::nullopt, std::nullopt);
    lifecycle->endOperation(*token, now, true);
}

// MARK: preparation and chunk synthesis

struct TTSEngineRuntime::ChunkWork {
    // The input of one chunk synthesis. runEngineRuntimeOperation treats an operation without it
    // as a preparation.
    QString text;
    std::optional<QString> voiceID;
    QUuid requestID;
    qint64 chunkIndex = 0;
    // The engine writes the audio here, and the file is removed if the operation fails.
    QString outputPath;
    float speed = 1;
    std::optional<SynthesisTextProjection> sourceProjection;
};

// The request and the index together name the file, so chunks of one request do not overwrite each
// other. Chunk 3 ends in "-3.wav".
QString TTSEngineRuntime::generatedChunkPath(const QUuid& requestID, qint64 chunkIndex) const
{
    return QDir(storage.nativeGeneratedAudioRoot)
        .filePath(QStringLiteral("tindrel-vell/native-%1-%2.wav").arg(uuidString(requestID)).arg(chunkIndex));
}

double TTSEngineRuntime::storedKokoroSpeed() const
{
    return speeds ? speeds->kokoroSpeed() : 1.0;
}

// Unloads the previous engine while the new one is being prepared. The token is owned by this task
// and must be handed back even when the unload fails, which is why errors are swallowed before
// endOperation.
Task<void> TTSEngineRuntime::runBackgroundRetirement(InteractiveRuntimeRetirementPlan plan,
                                                     InteractiveRuntimeOperationToken token)
{
    const auto lifecycle = interactiveRuntimeLifecycle;
    try {
        co_await performInteractiveRuntimeRetirement(plan.backendID, plan.resources,
                                                     InteractiveRuntimeRetirementReason::backendOrVoiceReset);
    } catch (...) {
    }
    // Ends without a probe or a residency: the operation that started this task reports what is
    // resident.
    lifecycle->endOperation(token, std::nullopt, false);
}

// The common path of preparation and synthesis. It claims the runtime, retires the previous
// engine, prepares the new one, optionally synthesizes, and reports residency. Checks follow the
// long awaits, so superseded work stops at the next one. The result is empty for a preparation.
Task<std::optional<PreparedAudioChunk>>
TTSEngineRuntime::runEngineRuntimeOperation(QString backendID, int workerCount, std::optional<ChunkWork> work)
{
    const bool pocket = backendID == pocketID;
    auto adapter = engineAdapterResolver.adapter(backendID);
    if (!adapter) {
        if (pocket)
            throw ttsServiceError(TTSServiceError::pocketAdapterUnavailable);
        throw ttsServiceError(TTSServiceError::kokoroAdapterUnavailable);
    }
    auto& registry = operationRegistry(backendID);
    const WeakLifetime alive = weakLifetime();
    const auto lifecycle = interactiveRuntimeLifecycle;
    const auto resources = interactiveRuntimeResources(backendID);
    // Makes earlier operations stale: the next check in one still running sees a different epoch
    // and ends it as cancelled.
    const auto epoch = interactiveRuntimeEpochClock->advance();
    const auto level = interactiveRuntimeMemoryPressureProvider.currentLevel
                           ? interactiveRuntimeMemoryPressureProvider.currentLevel()
                           : InteractiveRuntimeMemoryPressureLevel::unknown;
    // Under pressure the old engine must be gone before the new one loads, so that both are not in
    // memory together. An unknown level, also used when there is no provider, permits the overlap.
    const bool allowsBackgroundRetirement = level != InteractiveRuntimeMemoryPressureLevel::warning &&
                                            level != InteractiveRuntimeMemoryPressureLevel::critical;
    auto acquisition = co_await lifecycle->acquire(backendID, resources, epoch, allowsBackgroundRetirement);
    if (!acquisition || !alive)
        throw CancellationError();

    // Registered after the acquisition, so an operation that never got the runtime leaves nothing
    // in the registry.
    const QUuid operationID = QUuid::createUuid();
    registry.registerOperation(operationID);
    const std::stop_token stop = co_await currentStopToken();
    // alive is tested first, because the registry and the clock belong to the service and cannot
    // be used once it has gone.
    const auto check = [&] {
        if (!alive)
            throw CancellationError();
        ensureOperationIsCurrent(registry, operationID, epoch, *interactiveRuntimeEpochClock, stop);
    };
    // These live outside the try block because the clean-up and the final return need them.
    TaskHandle<void> retirementTask;
    std::optional<PreparedAudioChunk> chunk;
    std::exception_ptr failure;
    try {
        // A plan that comes with its own token runs beside this operation; a plan without one is
        // carried out below, before the engine is prepared.
        if (acquisition->retirementPlan && acquisition->backgroundRetirementToken)
            retirementTask = tasks().spawn(runBackgroundRetirement(
                *acquisition->retirementPlan, std::move(*acquisition->backgroundRetirementToken)));
        check();
        if (acquisition->retirementPlan && !acquisition->backgroundRetirementToken) {
            co_await performInteractiveRuntimeRetirement(
                acquisition->retirementPlan->backendID, acquisition->retirementPlan->resources,
                InteractiveRuntimeRetirementReason::backendOrVoiceReset);
            check();
        }
        // The worker count matters only to a Pocket preparation. It is applied before prepare, so
        // the engine is prepared with the budget already set.
        if (pocket && !work)
            if (auto* budget = dynamic_cast<PocketTTSNativeSlotBudgetControlling*>(adapter.get()))
                co_await budget->applyNativeSlotBudget(workerCount);
        co_await adapter->prepare();
        check();
        if (work) {
            const QUrl output = QUrl::fromLocalFile(work->outputPath);
            auto produced = co_await adapter->synthesize(EngineAdapterSynthesisRequest(
                work->requestID, operationID, work->chunkIndex, work->text, output, work->voiceID, 0,
                work->speed, output, false, work->sourceProjection));
            try {
                check();
            } catch (const CancellationError&) {
                // The audio was finished although nobody wants it any more. The distinct error
                // carries its duration, so the caller can tell this from work that was cancelled
                // before it produced anything.
                throw SynthesisFinishedAfterCancellation(produced.durationSeconds);
            }
            validateEngineChunk(produced);
            chunk = std::move(produced);
            // Unregistered as soon as the chunk is accepted, so a cancellation during the probe no
            // longer finds it. Preparations stay registered until after the probe.
            registry.unregisterOperation(operationID);
        }
        // Limited to this engine's resources, as the token claims no others.
        auto residency = co_await probeResidentInteractiveRuntime(backendID, resources);
        if (!alive)
            throw CancellationError();
        // A Pocket preparation overtaken during the probe still ends as cancelled. A finished
        // chunk is returned even if the epoch has moved since it was accepted.
        if (pocket && !work)
            check();
        registry.unregisterOperation(operationID);
        lifecycle->endOperation(acquisition->token, residency, true);
    } catch (...) {
        // Kept and rethrown later because C++ does not allow co_await inside a catch handler, and
        // the clean-up has to await.
        failure = std::current_exception();
    }
    if (failure) {
        // The clean-up waits for engine calls still out, and touches the service only while it is there.
        if (alive) {
            registry.unregisterOperation(operationID);
            // Waits for the background unload before the failure is reported. The wait is
            // shielded, since the task may already be cancelled and would otherwise leave it at
            // once.
            if (retirementTask.isValid())
                co_await withoutCancellation(awaitIgnoringErrors(retirementTask));
        }
        // Tested again because the service may have gone during the wait above.
        if (alive) {
            auto residency =
                co_await withoutCancellation(probeResidentInteractiveRuntime(backendID, resources));
            // The runtime may be loaded although the operation failed, so the token is returned
            // with a fresh probe; otherwise the tracker would go on counting this operation as
            // running.
            lifecycle->endOperation(acquisition->token, residency, true);
        }
        // The chunk file this operation asked for is of no use to anyone now.
        if (work)
            removeFileIfPresent(work->outputPath);
        std::rethrow_exception(failure);
    }
    co_return chunk;
}

// An identifier outside the catalogue and a listed engine that is not served here give different
// errors. Only tindrel is synthesized through this path.
Task<PreparedAudioChunk> TTSEngineRuntime::synthesizeChunk(
    QString text, qint64 chunkIndex, QString backendID, std::optional<QString> voiceID, QUuid requestID,
    std::optional<QString> outputPath, std::optional<SynthesisSettingsSnapshot> synthesisSettings,
    std::optional<SynthesisTextProjection> sourceProjection)
{
    if (!engineCatalogBackendIDs.count(backendID))
        throw ttsServiceError(TTSServiceError::synthesisEngineUnavailable);
    VZ_TTS_DEBUG("Synthesizing chunk %ld for backend %s", long(chunkIndex), qPrintable(backendID));
    if (backendID != tindrelID)
        throw ttsServiceError(TTSServiceError::synthesisBackendNotWired);
    co_return co_await synthesizeTindrelChunk(std::move(text), std::move(voiceID), requestID, chunkIndex,
                                              std::move(outputPath), std::move(synthesisSettings),
                                              std::move(sourceProjection));
}

Task<PreparedAudioChunk>
TTSEngineRuntime::synthesizeTindrelChunk(QString text, std::optional<QString> voiceID, QUuid requestID,
                                         qint64 chunkIndex, std::optional<QString> outputPath,
                                         std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                                         std::optional<SynthesisTextProjection> sourceProjection)
{
    ChunkWork work;
    work.text = std::move(text);
    work.voiceID = std::move(voiceID);
    work.requestID = requestID;
    work.chunkIndex = chunkIndex;
    // The caller's path wins; otherwise the name is derived from the request and index.
    work.outputPath = outputPath ? *outputPath : generatedChunkPath(requestID, chunkIndex);
    // A speed saved with the request takes priority over the stored setting, so a change made
    // midway does not alter the remaining chunks: 1.25 in the snapshot with 1.0 stored gives 1.25.
    const bool savedSpeed = synthesisSettings && synthesisSettings->kokoroSpeedMultiplier;
    work.speed = float(savedSpeed ? *synthesisSettings->kokoroSpeedMultiplier : storedKokoroSpeed());
    work.sourceProjection = std::move(sourceProjection);
    auto chunk = co_await runEngineRuntimeOperation(tindrelID, 1, std::move(work));
    // The dereference relies on the operation either returning a chunk or throwing whenever it was
    // given work.
    co_return std::move(*chunk);
}

Task<void> TTSEngineRuntime::prepareTindrelRuntime()
{
    // The worker count of 1 has no effect here, as the budget step is limited to Pocket.
    co_await runEngineRuntimeOperation(tindrelID, 1, std::nullopt);
}

Task<void> TTSEngineRuntime::preparePocketRuntime(int workerCount)
{
    co_await runEngineRuntimeOperation(pocketID, workerCount, std::nullopt);
}

// Does a different amount for each engine: tindrel is loaded, Chatterbox just has its assets
// checked, and Pocket has its assets and voice checked before it is loaded.
Task<void> TTSEngineRuntime::prepareBackend(QString backendID, QString voiceID, int workerCount)
{
    if (backendID == tindrelID) {
        co_await prepareTindrelRuntime();
    } else if (backendID == chatterboxID) {
        requireChatterboxAssetsReady();
    } else if (backendID == pocketID) {
        requirePocketAssetsReady();
        // Pocket needs an imported voice, recognised by its prefix. The test comes after the asset
        // check, so missing assets are reported first.
        if (!voiceID.startsWith(QStringLiteral("pocket_custom:")))
            throw ttsServiceError(TTSServiceError::pocketVoiceNotImported);
        co_await preparePocketRuntime(workerCount);
    } else {
        throw ttsServiceError(TTSServiceError::preparationBackendNotWired);
    }
}

// Empty means that the engine has no adapter, which differs from 0, an adapter with nothing
// resident. An engine without slots counts as one worker when ready.
Task<std::optional<int>> TTSEngineRuntime::residentWorkerCount(QString backendID)
{
    auto adapter = engineAdapterResolver.adapter(backendID);
    if (!adapter)
        co_return std::nullopt;
    if (auto* budget = dynamic_cast<PocketTTSNativeSlotBudgetControlling*>(adapter.get()))
        co_return co_await budget->residentNativeSlotCount();
    co_return (co_await adapter->isReady()) ? 1 : 0;
}

Task<void> TTSEngineRuntime::applyNativeWorkerBudget(QString backendID, int workerCount)
{
    // A missing Pocket adapter, or one without slot control, is passed over silently.
    if (backendID == pocketID) {
        if (auto adapter = engineAdapterResolver.adapter(pocketID))
            if (auto* budget = dynamic_cast<PocketTTSNativeSlotBudgetControlling*>(adapter.get()))
                co_await budget->applyNativeSlotBudget(workerCount);
        co_return;
    }
    // tindrel has no budget to set, so the request is accepted and does nothing; other identifiers
    // are refused.
    if (backendID == tindrelID)
        co_return;
    throw ttsServiceError(TTSServiceError::workerBudgetBackendNotWired);
}

} // namespace vz
