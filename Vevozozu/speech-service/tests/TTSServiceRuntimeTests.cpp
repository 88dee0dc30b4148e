#include "EngineRuntimeFixture.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

using namespace vz;
using namespace vz::testing;

namespace {

int domainCode(const std::shared_ptr<TaskProbe>& probe, QString* message = nullptr)
{
    if (!probe->error)
        return -1;
    try {
        std::rethrow_exception(probe->error);
    } catch (const DomainError& e) {
        if (message)
            *message = e.message();
        return e.code();
    } catch (...) {
        return -2;
    }
}

QStringList* runtimeLines = nullptr;
void captureRuntimeLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (runtimeLines && context.category && QByteArray(context.category) == "tts.service")
        runtimeLines->append(message);
}

struct Runtime : EngineRuntimeFixture {
    Runtime()
    {
        runtimeLines = &lines;
        previous = qInstallMessageHandler(captureRuntimeLine);
        // Each chunk's line is the debug level's.
        QLoggingCategory::setFilterRules(QStringLiteral("tts.service.debug=true"));
    }
    ~Runtime() override
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        runtimeLines = nullptr;
    }
    // The runtime's own lines, without the playback stop's.
    QStringList ownLines() const { return lines.filter(QRegularExpression("^interactive ")); }
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

} // namespace

TEST_F(Runtime, ChunkSynthesisRunsTheWholeOperationAndFillsTheRequest)
{
    std::optional<PreparedAudioChunk> chunk;
    auto probe = start(synthesize("Hello there.", &chunk));
    ASSERT_TRUE(probe->done);
    ASSERT_FALSE(probe->error);
    EXPECT_EQ(events, (QStringList{"prepare tindrel", "synthesize Hello there.", "probe tindrel"}));
    ASSERT_EQ(kokoro->requests.size(), 1u);
    const auto& request = kokoro->requests.front();
    const QString expected =
        dir.filePath("generated/tindrel-vell/native-0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-3.wav");
    EXPECT_EQ(request.outputURL.toLocalFile(), expected);
    EXPECT_EQ(request.referenceWAVURL, request.outputURL);
    EXPECT_EQ(request.operationID, requestID);
    EXPECT_NE(request.cancellationID, requestID);
    EXPECT_EQ(request.workerIndex, 0);
    EXPECT_FALSE(request.capturesDetailedDiagnostics);
    EXPECT_EQ(request.voiceID, QString("af_sarah"));
    EXPECT_EQ(chunk->audioURL.toLocalFile(), expected);
    EXPECT_EQ(epoch(), 1u);
    EXPECT_TRUE(internals().engines.nativeTindrelOperationRegistry.operationIDs.isEmpty());
    EXPECT_FALSE(tracker->hasRegisteredOperations());
    EXPECT_EQ(tracker->activeResidency(),
              (InteractiveRuntimeResidency{EngineIdentifier::tindrel, {tindrelResource}}));
    EXPECT_TRUE(lines.contains("Synthesizing chunk 3 for backend tindrel"));
}

TEST_F(Runtime, SynthesisHoldsTheTrackerAndARetirementWaitsForIt)
{
    kokoro->holdSynthesis = true;
    auto synthesis = start(synthesize("Hello there.", nullptr, std::nullopt, dir.filePath("held.wav")));
    ASSERT_EQ(kokoro->requests.size(), 1u);
    EXPECT_TRUE(tracker->hasRegisteredOperations());

    bool retired = false;
    auto retirement = start([](TTSService* s, InteractiveRuntimeEpoch e, bool* out) -> Task<void> {
        *out = co_await s->retireInteractiveRuntime(InteractiveRuntimeRetirementReason::idleUnload, e);
    }(service.get(), clock->currentEpoch(), &retired));
    EXPECT_FALSE(retirement->done); // the synthesis holds the Kestrine resource
    EXPECT_EQ(kokoro->unloads, 0);

    kokoro->gate.resumeAll();
    loop.runUntilIdle();
    ASSERT_TRUE(synthesis->done);
    EXPECT_FALSE(synthesis->error);
    EXPECT_TRUE(QFile::exists(dir.filePath("held.wav")));
    ASSERT_TRUE(retirement->done);
    EXPECT_TRUE(retired);
    EXPECT_EQ(kokoro->unloads, 1);
    // The unload came after the synthesis had released its operation and recorded the runtime.
    EXPECT_LT(events.indexOf("probe tindrel"), events.indexOf("unload tindrel"));
    EXPECT_FALSE(tracker->hasRegisteredOperations());
    EXPECT_EQ(tracker->activeResidency(), std::nullopt);
}

TEST_F(Runtime, SpeedComesFromTheSavedSettingsOrTheSpeedSettings)
{
    struct Case {
        std::optional<SynthesisSettingsSnapshot> settings;
        std::optional<double> stored;
        float expected;
    };
    const Case cases[] = {
        {SynthesisSettingsSnapshot{1.7}, 0.8, 1.7f},
        {SynthesisSettingsSnapshot{}, 0.8, 0.8f},
        {std::nullopt, std::nullopt, 1.0f},
        {std::nullopt, 3.0, 2.0f},
    };
    for (const auto& c : cases) {
        // A speed set while the service runs reaches its next request; a fresh start reads the store.
        if (c.stored) {
            speeds->setKokoroSpeed(*c.stored);
        } else {
            preferences->remove("kokoro.speech.speedMultiplier");
            rebuild();
        }
        auto probe = start(synthesize("x", nullptr, c.settings));
        ASSERT_FALSE(probe->error);
        EXPECT_FLOAT_EQ(kokoro->requests.back().speed, c.expected);
    }
}

TEST_F(Runtime, ErrorsBeforeTheOperationLeaveTheEpochAlone)
{
    QString message;
    EXPECT_EQ(
        domainCode(start(synthesize("x", nullptr, std::nullopt, std::nullopt, EngineIdentifier::pocketTTS)),
                   &message),
        174);
    EXPECT_EQ(message, "This engine is not available in the current product release.");
    EXPECT_TRUE(lines.isEmpty());

    catalog.insert(EngineIdentifier::pocketTTS);
    rebuild();
    EXPECT_EQ(
        domainCode(start(synthesize("x", nullptr, std::nullopt, std::nullopt, EngineIdentifier::pocketTTS)),
                   &message),
        3);
    EXPECT_EQ(message, "The selected engine is not wired for native playback.");
    EXPECT_TRUE(lines.contains("Synthesizing chunk 3 for backend pocket_tts_mlx"));

    kokoro.reset();
    rebuild();
    EXPECT_EQ(domainCode(start(synthesize("x")), &message), 187);
    EXPECT_EQ(message, "The Kokoro XPC adapter is unavailable for playback.");
    EXPECT_EQ(epoch(), 0u);
}

TEST_F(Runtime, RefusedAcquisitionIsACancellationWithTheEpochAdvanced)
{
    auto blocker = holdExclusively({tindrelResource});
    auto probe = start(synthesize("x"));
    EXPECT_FALSE(probe->done); // waiting in the tracker
    EXPECT_EQ(epoch(), 1u);
    clock->advance(); // the epoch moves on while it waits
    tracker->endOperation(blocker, std::nullopt, false);
    loop.runUntilIdle();
    EXPECT_TRUE(probe->cancelled());
    EXPECT_EQ(epoch(), 2u);
    EXPECT_TRUE(kokoro->requests.empty());
    EXPECT_FALSE(tracker->hasRegisteredOperations());
}

TEST_F(Runtime, NewestEpochWinsAndTheOlderChunkFileIsRemoved)
{
    kokoro->holdSynthesis = true;
    std::optional<PreparedAudioChunk> first, second;
    auto older = start(synthesize("first", &first, std::nullopt, dir.filePath("a.wav")));
    ASSERT_EQ(kokoro->requests.size(), 1u);
    auto newer = start(synthesize("second", &second, std::nullopt, dir.filePath("b.wav")));
    EXPECT_EQ(epoch(), 2u);
    EXPECT_EQ(kokoro->requests.size(), 1u); // waits in the tracker for the first to release
    kokoro->holdSynthesis = false;
    kokoro->gate.resumeAll();
    loop.runUntilIdle();
    EXPECT_TRUE(older->cancelled());
    EXPECT_FALSE(QFile::exists(dir.filePath("a.wav")));
    ASSERT_TRUE(newer->done);
    ASSERT_FALSE(newer->error);
    EXPECT_EQ(second->audioURL.toLocalFile(), dir.filePath("b.wav"));
    EXPECT_TRUE(QFile::exists(dir.filePath("b.wav")));
}

TEST_F(Runtime, FailurePathUnregistersWaitsForTheBackgroundRetirementProbesAndEnds)
{
    // Chatterbox is resident, so the tracker plans its retirement beside the Kokoro synthesis.
    chatterbox = std::make_shared<ScriptedAdapter>(EngineIdentifier::chatterboxTurbo4Bit, &events);
    chatterbox->ready = true;
    chatterbox->holdUnload = true;
    rebuild();
    tracker->recordIdleResidency(
        InteractiveRuntimeResidency{EngineIdentifier::chatterboxTurbo4Bit, {chatterboxResource}});
    kokoro->synthesisError = DomainError("Vell", 7, "Vell XPC service error: boom");
    auto probe = start(synthesize("x", nullptr, std::nullopt, dir.filePath("c.wav")));
    // The synthesis ran beside the held unload and failed; the operation waits for the retirement.
    ASSERT_EQ(kokoro->requests.size(), 1u);
    EXPECT_TRUE(events.contains("unload chatterbox_turbo_4bit_mlx"));
    EXPECT_FALSE(probe->done);
    EXPECT_FALSE(events.contains("probe tindrel"));
    EXPECT_TRUE(internals().engines.nativeTindrelOperationRegistry.operationIDs.isEmpty());
    EXPECT_TRUE(tracker->hasRegisteredOperations());

    chatterbox->unloadGate.resumeAll();
    loop.runUntilIdle();
    ASSERT_TRUE(probe->done);
    QString message;
    EXPECT_EQ(domainCode(probe, &message), 7);
    EXPECT_EQ(message, "Vell XPC service error: boom");
    EXPECT_LT(events.indexOf("unloaded chatterbox_turbo_4bit_mlx"), events.indexOf("probe tindrel"));
    EXPECT_FALSE(tracker->hasRegisteredOperations());
    EXPECT_EQ(tracker->activeResidency(),
              (InteractiveRuntimeResidency{EngineIdentifier::tindrel, {tindrelResource}}));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.wav")));
}

// The application's end can come while a failed operation's clean-up still waits for an engine call: the
// clean-up then finishes without the service that has gone (under the sanitizers, any touch of it is a
// use after free), removes its chunk file and gives the runtime back to the tracker.
TEST_F(Runtime, ACleanUpThatOutlivesTheServiceFinishesWithoutItAndGivesTheRuntimeBack)
{
    chatterbox = std::make_shared<ScriptedAdapter>(EngineIdentifier::chatterboxTurbo4Bit, &events);
    chatterbox->ready = true;
    chatterbox->holdUnload = true;
    rebuild();
    tracker->recordIdleResidency(
        InteractiveRuntimeResidency{EngineIdentifier::chatterboxTurbo4Bit, {chatterboxResource}});
    kokoro->synthesisError = DomainError("Vell", 7, "Vell XPC service error: boom");
    auto probe = start(synthesize("x", nullptr, std::nullopt, dir.filePath("c.wav")));
    ASSERT_EQ(kokoro->requests.size(), 1u);
    ASSERT_FALSE(probe->done);

    service.reset();
    chatterbox->unloadGate.resumeAll();
    loop.runUntilIdle();
    ASSERT_TRUE(probe->done);
    EXPECT_EQ(domainCode(probe), 7);
    EXPECT_FALSE(events.contains("probe tindrel")) << "the probe is the service's, which has gone";
    EXPECT_FALSE(tracker->hasRegisteredOperations());
    EXPECT_FALSE(QFile::exists(dir.filePath("c.wav")));
}

TEST_F(Runtime, PlanWithoutBackgroundTokenRetiresBeforePrepare)
{
    chatterbox = std::make_shared<ScriptedAdapter>(EngineIdentifier::chatterboxTurbo4Bit, &events);
    chatterbox->ready = true;
    rebuild();
    tracker->recordIdleResidency(
        InteractiveRuntimeResidency{EngineIdentifier::chatterboxTurbo4Bit, {chatterboxResource}});
    pressure = InteractiveRuntimeMemoryPressureLevel::warning; // no retirement beside the new work
    auto probe = start(internals().engines.prepareTindrelRuntime());
    ASSERT_FALSE(probe->error);
    EXPECT_LT(events.indexOf("unloaded chatterbox_turbo_4bit_mlx"), events.indexOf("prepare tindrel"));
    EXPECT_EQ(tracker->activeResidency(),
              (InteractiveRuntimeResidency{EngineIdentifier::tindrel, {tindrelResource}}));
    EXPECT_TRUE(lines.contains("interactive runtime retirement requested backend=chatterbox_turbo_4bit_mlx "
                               "resources=chatterboxTurboNative reason=backend_or_voice_reset "
                               "epoch=InteractiveRuntimeEpoch(value: 1)"));
}

TEST_F(Runtime, InvalidEngineNumbersFailTheChunk)
{
    const std::function<void(PreparedAudioChunk&)> shapes[] = {
        [](PreparedAudioChunk& c) { c.sampleRate = std::nan(""); },
        [](PreparedAudioChunk& c) { c.sampleRate = 0; },
        [](PreparedAudioChunk& c) { c.durationSeconds = -1; },
        [](PreparedAudioChunk& c) { c.durationSeconds = INFINITY; },
    };
    for (const auto& shape : shapes) {
        kokoro->shape = shape;
        auto probe = start(synthesize("x", nullptr, std::nullopt, dir.filePath("d.wav")));
        EXPECT_EQ(domainCode(probe), 189);
        EXPECT_FALSE(QFile::exists(dir.filePath("d.wav")));
        EXPECT_FALSE(tracker->hasRegisteredOperations());
    }
}

TEST_F(Runtime, CancelInteractiveSynthesisReachesTheRegisteredOperation)
{
    kokoro->holdSynthesis = true;
    auto probe = start(synthesize("x"));
    ASSERT_EQ(internals().engines.nativeTindrelOperationRegistry.operationIDs.size(), 1);
    const QUuid operation = *internals().engines.nativeTindrelOperationRegistry.operationIDs.begin();
    service->cancelInteractiveSynthesis();
    loop.runUntilIdle();
    EXPECT_EQ(kokoro->cancels, std::vector<QUuid>{operation});
    kokoro->gate.resumeAll();
    loop.runUntilIdle();
    EXPECT_TRUE(probe->cancelled());
    // The engine ran it to its end: the cancellation says how much audio that was.
    try {
        std::rethrow_exception(probe->error);
    } catch (const SynthesisFinishedAfterCancellation& finished) {
        EXPECT_DOUBLE_EQ(finished.audioSeconds, 0.1);
    } catch (...) {
        ADD_FAILURE() << "a plain cancellation";
    }
    EXPECT_TRUE(internals().engines.nativeTindrelOperationRegistry.cancellationRequestedIDs.isEmpty());
}

TEST_F(Runtime, PrepareBackendRoutes)
{
    QString message;
    EXPECT_EQ(domainCode(start(service->prepareBackend("unknown", "v", 1)), &message), 2);
    EXPECT_EQ(message, "The selected engine is not wired for local playback.");
    // Pocket checks its assets before the voice prefix.
    EXPECT_EQ(domainCode(start(service->prepareBackend(EngineIdentifier::pocketTTS, "plain", 1))), 178);
    EXPECT_EQ(domainCode(start(service->prepareBackend(EngineIdentifier::chatterboxTurbo4Bit, "v", 1))), 177);
    EXPECT_EQ(epoch(), 0u);
    auto probe = start(service->prepareBackend(EngineIdentifier::tindrel, "ignored", 4));
    EXPECT_FALSE(probe->error);
    EXPECT_EQ(kokoro->prepares, 1);
    EXPECT_EQ(epoch(), 1u);
}

TEST_F(Runtime, WarmSlotsAndWorkerBudget)
{
    std::optional<int> count;
    auto ask = [&](QString id) {
        start([](TTSService* s, QString id, std::optional<int>* out) -> Task<void> {
            *out = co_await s->residentWorkerCount(id);
        }(service.get(), id, &count));
        return count;
    };
    EXPECT_EQ(ask(EngineIdentifier::pocketTTS), std::nullopt);
    EXPECT_EQ(ask(EngineIdentifier::tindrel), 0);
    kokoro->ready = true;
    EXPECT_EQ(ask(EngineIdentifier::tindrel), 1);
    EXPECT_FALSE(start(service->applyNativeWorkerBudget(EngineIdentifier::tindrel, 2))->error);
    EXPECT_FALSE(start(service->applyNativeWorkerBudget(EngineIdentifier::pocketTTS, 2))->error);
    EXPECT_EQ(domainCode(start(service->applyNativeWorkerBudget(EngineIdentifier::chatterboxTurbo4Bit, 2))),
              28);
}

TEST_F(Runtime, RetirementWithAStaleEpochChangesNothing)
{
    clock->advance();
    kokoro->ready = true;
    bool ran = true;
    start([](TTSService* s, bool* out) -> Task<void> {
        *out = co_await s->retireInteractiveRuntime(InteractiveRuntimeRetirementReason::idleUnload,
                                                    InteractiveRuntimeEpoch{0});
    }(service.get(), &ran));
    EXPECT_FALSE(ran);
    EXPECT_EQ(kokoro->unloads, 0);
    EXPECT_TRUE(lines.isEmpty());

    start([](TTSService* s, bool* out) -> Task<void> {
        *out = co_await s->retireInteractiveRuntime(InteractiveRuntimeRetirementReason::idleUnload,
                                                    InteractiveRuntimeEpoch{1});
    }(service.get(), &ran));
    EXPECT_TRUE(ran);
    EXPECT_EQ(kokoro->unloads, 1);
    EXPECT_EQ(tracker->activeResidency(), std::nullopt);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "interactive runtime retirement requested backend=all resources=tindrelXPCService "
                        "reason=idle_unload epoch=InteractiveRuntimeEpoch(value: 1)");
}

TEST_F(Runtime, ShutdownIgnoresTheEpochAndResetStopsPlaybackForAnyIdentifier)
{
    clock->advance();
    kokoro->ready = true;
    start(service->shutdownInteractiveRuntime());
    EXPECT_EQ(kokoro->unloads, 1);
    EXPECT_EQ(ownLines().first(), "interactive runtime shutdown requested");

    lines.clear();
    bool ran = false;
    auto reset = [&](QString id) {
        start([](TTSService* s, QString id, InteractiveRuntimeEpoch e, bool* out) -> Task<void> {
            *out = co_await s->resetInteractiveWorkers(id, e);
        }(service.get(), id, clock->currentEpoch(), &ran));
    };
    reset(EngineIdentifier::tindrel);
    EXPECT_TRUE(ran);
    EXPECT_EQ(kokoro->unloads, 2);
    EXPECT_EQ(
        ownLines(),
        (QStringList{"interactive worker reset requested backend=tindrel",
                     "interactive runtime retirement requested backend=tindrel resources=tindrelXPCService "
                     "reason=backend_or_voice_reset epoch=InteractiveRuntimeEpoch(value: 1)"}));
    lines.clear();
    reset("nothing");
    EXPECT_TRUE(ran);
    EXPECT_EQ(kokoro->unloads, 2);
    EXPECT_EQ(ownLines(), QStringList{"interactive worker reset requested backend=nothing"});
}

// Quitting retires the resources of the engines this build has adapters for, and no others: a build
// with only the Kokoro engine does not name the engines it lacks.
TEST_F(Runtime, ShutdownRetiresOnlyTheEnginesThisBuildHas)
{
    const struct {
        const char* name;
        bool withChatterbox;
        const char* resources;
    } cases[] = {
        {"Kokoro only", false, "tindrelXPCService"},
        {"with a second engine", true, "chatterboxTurboNative,tindrelXPCService"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chatterbox = c.withChatterbox
                         ? std::make_shared<ScriptedAdapter>(EngineIdentifier::chatterboxTurbo4Bit, &events)
                         : nullptr;
        rebuild();
        lines.clear();
        kokoro->ready = true;
        start(service->shutdownInteractiveRuntime());
        const QStringList own = ownLines();
        ASSERT_EQ(own.size(), 2);
        EXPECT_EQ(own[1], QStringLiteral("interactive runtime retirement requested backend=all resources=%1 "
                                         "reason=app_shutdown epoch=%2")
                              .arg(QLatin1String(c.resources), clock->currentEpoch().description()));
    }
}

TEST_F(Runtime, ProbeOrderAndResidencyRecording)
{
    pocket = std::make_shared<ScriptedAdapter>(EngineIdentifier::pocketTTS, &events);
    chatterbox = std::make_shared<ScriptedAdapter>(EngineIdentifier::chatterboxTurbo4Bit, &events);
    rebuild();
    std::optional<InteractiveRuntimeResidency> found;
    auto probeWith = [&](std::optional<QString> id, std::optional<InteractiveRuntimeResourceSet> candidates) {
        events.clear();
        start([](TTSEngineRuntime* s, std::optional<QString> id,
                 std::optional<InteractiveRuntimeResourceSet> c,
                 std::optional<InteractiveRuntimeResidency>* out) -> Task<void> {
            *out = co_await s->probeResidentInteractiveRuntime(id, c);
        }(&internals().engines, id, candidates, &found));
        return found;
    };
    EXPECT_EQ(probeWith(QString(EngineIdentifier::tindrel), std::nullopt), std::nullopt);
    probeWith(std::nullopt,
              InteractiveRuntimeResourceSet{InteractiveRuntimeResource::chatterboxTurboNative()});
    EXPECT_EQ(events, QStringList{"probe chatterbox_turbo_4bit_mlx"});
    kokoro->ready = true;
    pocket->ready = true;
    auto both = probeWith(std::nullopt, std::nullopt);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->backendID, EngineIdentifier::pocketTTS);
    EXPECT_EQ(both->resources.size(), 4u);

    bool resident = false;
    start([](TTSService* s, bool* out) -> Task<void> {
        *out = co_await s->isInteractiveRuntimeResident();
    }(service.get(), &resident));
    EXPECT_TRUE(resident);
    EXPECT_EQ(tracker->activeResidency(), both);

    kokoro->ready = pocket->ready = false;
    auto held = holdExclusively({tindrelResource}); // an operation is registered: the record stays
    start([](TTSService* s, bool* out) -> Task<void> {
        *out = co_await s->isInteractiveRuntimeResident();
    }(service.get(), &resident));
    EXPECT_FALSE(resident);
    EXPECT_EQ(tracker->activeResidency(), both);
    tracker->endOperation(held, std::nullopt, false);
    start([](TTSService* s, bool* out) -> Task<void> {
        *out = co_await s->isInteractiveRuntimeResident();
    }(service.get(), &resident));
    EXPECT_EQ(tracker->activeResidency(), std::nullopt);
}

TEST_F(Runtime, RetireRuntimeOfOtherBackend)
{
    tracker->recordIdleResidency(InteractiveRuntimeResidency{EngineIdentifier::tindrel, {tindrelResource}});
    kokoro->ready = true;
    start(service->retireRuntimeOfOtherBackend(EngineIdentifier::tindrel));
    EXPECT_EQ(epoch(), 1u);
    EXPECT_EQ(kokoro->unloads, 0);
    start(service->retireRuntimeOfOtherBackend(EngineIdentifier::pocketTTS));
    EXPECT_EQ(epoch(), 2u);
    EXPECT_EQ(kokoro->unloads, 1);
    EXPECT_EQ(tracker->activeResidency(), std::nullopt);
}

TEST(NativeOperationRegistry, RegisterClearsAnOldRequestAndCancelAllMarksAndCancels)
{
    ManualExecutor loop;
    QStringList events;
    auto adapter = std::make_shared<ScriptedAdapter>(EngineIdentifier::tindrel, &events);
    NativeChatterboxOperationRegistry registry;
    runTask(loop, registry.cancelAll(adapter));
    EXPECT_TRUE(adapter->cancels.empty());
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    registry.registerOperation(a);
    registry.registerOperation(b);
    runTask(loop, registry.cancelAll(adapter));
    EXPECT_EQ(adapter->cancels.size(), 2u);
    EXPECT_TRUE(registry.operationIDs.isEmpty());
    EXPECT_TRUE(registry.isCancellationRequested(a));
    registry.registerOperation(a);
    EXPECT_FALSE(registry.isCancellationRequested(a));
    registry.unregisterOperation(b);
    EXPECT_FALSE(registry.isCancellationRequested(b));
}

TEST(EngineAdapterResolver, FindsAnAdapterByItsOwnIdentifier)
{
    QStringList events;
    TTSEngineAdapterResolver resolver;
    resolver.pocketTTS = std::make_shared<ScriptedAdapter>(EngineIdentifier::tindrel, &events);
    EXPECT_EQ(resolver.adapter(EngineIdentifier::tindrel), resolver.pocketTTS);
    EXPECT_EQ(resolver.adapter(EngineIdentifier::pocketTTS), nullptr);
    EXPECT_EQ(resolver.adapter(EngineIdentifier::chatterboxTurbo4Bit), nullptr);
}

TEST(SupertonicSpeechSettings, CodingKeepsTheValue)
{
    auto decoded = SupertonicSpeechSettings::fromJson(nlohmann::json{{"speed", 2.0}});
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->speedMultiplier(), 2.0);
    const EngineSpeechSpeedSettings& asInterface = *decoded;
    EXPECT_EQ(asInterface.speedMultiplierRange().upperBound, 1.3);
    EXPECT_EQ(decoded->toJson(), (nlohmann::json{{"speed", 2.0}}));
}
