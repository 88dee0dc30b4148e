/*
 * Runs a real TTSService against engines that record their calls and write a fixed clip, on a
 * manually driven loop and in a temporary folder. A test sets fields of the fixture, calls
 * rebuild() when a field is one that is handed over in the dependencies, and then starts tasks on
 * the loop. The adapters append to one shared event list, so the order of calls across engines can
 * be compared. Clock, tracker, preferences and adapters stay the same over a rebuild, so their
 * state carries over to the next service.
 */
#pragma once
// A speech service with scripted engine adapters over the runtime lifecycle's own tracker (it keeps
// its state in memory, so tests set residencies and hold resources through its operations).

#include "TTSServiceFixture.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <QFile>
#include <map>

namespace vz::testing {

struct ScriptedAdapter final : TTSEngineAdapter {
    ScriptedAdapter(QString id, QStringList* events) : id(std::move(id)), events(events) {}
    QString id;
    // Not owned; the list must outlive the adapter.
    QStringList* events;
    bool ready = false;
    int prepares = 0;
    int unloads = 0;
    std::vector<EngineAdapterSynthesisRequest> requests;
    std::vector<QUuid> cancels;
    std::optional<DomainError> synthesisError;
    // Runs last, when the file is written and the chunk filled in, so it can alter the chunk or
    // disturb the disk at that moment.
    std::function<void(PreparedAudioChunk&)> shape;
    // While set, a synthesis waits at the gate after its request is recorded and its file written.
    // Clearing the flag does not release a call that already waits; the gate has to.
    bool holdSynthesis = false;
    WaiterList<> gate;
    bool holdUnload = false;
    WaiterList<> unloadGate;

    QString backendID() const override { return id; }
    Task<void> prepare() override
    {
        ++prepares;
        ready = true;
        events->append(QStringLiteral("prepare %1").arg(id));
        co_return;
    }
    Task<PreparedAudioChunk> synthesize(EngineAdapterSynthesisRequest request) override
    {
        requests.push_back(request);
        events->append(QStringLiteral("synthesize %1").arg(request.text));
        const QString path = request.outputURL.toLocalFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // 2400 samples at 24000 Hz last 0.1 seconds, the duration the chunk below reports.
        EXPECT_TRUE(writeWavFile(path, std::vector<float>(2400, 0.1f), 24000, 1, WavSampleFormat::int16));
        if (holdSynthesis)
            co_await gate.wait();
        // Looked at after the wait, so a test can set the error while the call is held. The file
        // is already on disk when this throws, as with an engine that fails late.
        if (synthesisError)
            throw *synthesisError;
        PreparedAudioChunk chunk{request.operationID, request.chunkIndex, request.outputURL, 24000, 0.1,
                                 std::nullopt,        std::nullopt,       std::nullopt};
        if (shape)
            shape(chunk);
        co_return chunk;
    }
    Task<void> cancel(QUuid cancellationID) override
    {
        cancels.push_back(cancellationID);
        co_return;
    }
    // Two events frame the wait, "unload" before it and "unloaded" after it, so a test can see
    // what happened in between. The adapter still reports ready until the gate lets it go on.
    Task<void> unloadForInteractiveRuntimeRetirement() override
    {
        ++unloads;
        events->append(QStringLiteral("unload %1").arg(id));
        if (holdUnload)
            co_await unloadGate.wait();
        ready = false;
        events->append(QStringLiteral("unloaded %1").arg(id));
    }
    Task<bool> isReady() override
    {
        events->append(QStringLiteral("probe %1").arg(id));
        co_return ready;
    }
    // In this process: nothing of it outlives a call, and no service of its own can exit.
    void end() override {}
    void setServiceExitHandler(std::function<void()>) override {}
};

struct EngineRuntimeFixture : ::testing::Test {
    // Members are initialised before this body runs, so rebuild() finds the loop, the tracker and
    // the adapter in place.
    EngineRuntimeFixture() { rebuild(); }
    void rebuild()
    {
        // The old service is destroyed before the new one is built, so two never work on the same
        // tracker at once.
        service.reset();
        TTSService::Dependencies deps;
        deps.executor = &loop;
        deps.audioOutput = std::make_unique<AudioOutputHeadless>();
        deps.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
        // Only this adapter exists by default; the two below are null until a test sets them and
        // rebuilds.
        deps.engineAdapterResolver.tindrel = kokoro;
        deps.engineAdapterResolver.pocketTTS = pocket;
        deps.engineAdapterResolver.chatterboxTurbo4Bit = chatterbox;
        deps.epochClock = clock;
        deps.runtimeLifecycle = tracker;
        // Reads the field at the time of the call, so a changed pressure needs no rebuild.
        deps.memoryPressureProvider = {[this] { return pressure; }};
        speeds = std::make_shared<EngineSpeedSettings>(preferences);
        deps.speeds = speeds;
        deps.engineCatalogBackendIDs = catalog;
        // Without this block deps.storage stays empty and the service looks up its own folders.
        if (!appOwnedStorage) {
            deps.storage.emplace();
            deps.storage->nativeGeneratedAudioRoot = dir.filePath("generated");
            deps.storage->voicePreviewRoot = dir.filePath("previews");
            deps.storage->nativeChatterboxVoiceRoot = dir.filePath("chatterbox-voices");
            deps.storage->nativePocketVoiceStorage.rootURL =
                QUrl::fromLocalFile(dir.filePath("pocket-voices"));
            deps.storage->nativeChatterboxCacheRoot = dir.filePath("chatterbox-cache");
            deps.storage->nativeStorageResolutionError = storageError;
        }
        deps.nativeAssets = assets;
        service = std::make_unique<TTSService>(std::move(deps));
    }
    std::shared_ptr<TaskProbe> start(Task<void> task) { return spawnProbed(loop, std::move(task)); }
    // The arguments are taken by value, so the suspended task keeps its own copies. Only out is a
    // pointer: its target must live until the task ends, and it is not written when synthesis
    // throws.
    Task<void> synthesize(QString text, std::optional<PreparedAudioChunk>* out = nullptr,
                          std::optional<SynthesisSettingsSnapshot> settings = std::nullopt,
                          std::optional<QString> outputPath = std::nullopt,
                          QString backend = EngineIdentifier::tindrel)
    {
        auto chunk = co_await service->synthesizeChunk(text, 3, backend, QString("af_sarah"), requestID,
                                                       outputPath, settings, std::nullopt);
        if (out)
            *out = chunk;
    }
    std::uint64_t epoch() const { return clock->currentEpoch().value; }
    // Takes the resources the way a retirement does, so service operations on them wait.
    InteractiveRuntimeOperationToken holdExclusively(InteractiveRuntimeResourceSet resources)
    {
        auto token =
            runTask(loop, tracker->beginExclusiveOperation(std::move(resources), std::nullopt, true));
        EXPECT_TRUE(token);
        return std::move(*token);
    }

    ManualExecutor loop;
    QTemporaryDir dir;
    QStringList events;
    std::shared_ptr<InteractiveRuntimeEpochClock> clock = std::make_shared<InteractiveRuntimeEpochClock>();
    std::shared_ptr<InteractiveRuntimeLifecycleTracker> tracker =
        std::make_shared<InteractiveRuntimeLifecycleTracker>(clock);
    std::shared_ptr<ScriptedAdapter> kokoro =
        std::make_shared<ScriptedAdapter>(EngineIdentifier::tindrel, &events);
    std::shared_ptr<ScriptedAdapter> pocket;
    std::shared_ptr<ScriptedAdapter> chatterbox;
    std::shared_ptr<InMemoryPreferenceStore> preferences = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<EngineSpeedSettings> speeds;
    std::set<QString> catalog{QString(EngineIdentifier::tindrel)};
    std::optional<QString> storageError;
    bool appOwnedStorage = false; // the service resolves its folders itself
    std::shared_ptr<NativeEngineAssets> assets;
    InteractiveRuntimeMemoryPressureLevel pressure = InteractiveRuntimeMemoryPressureLevel::normal;
    // Declared after the loop, folder, tracker and adapters, so it is destroyed before them.
    std::unique_ptr<TTSService> service;
    TTSServicePrivate& internals() const { return TTSServiceTestAccess::d(*service); }
    QUuid requestID = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
};

inline const InteractiveRuntimeResource tindrelResource = InteractiveRuntimeResource::tindrelXPCService();
inline const InteractiveRuntimeResource chatterboxResource =
    InteractiveRuntimeResource::chatterboxTurboNative();

} // namespace vz::testing
