// The speech service end to end: the production resolver's Kokoro adapter drives a real kestrine
// process over the default payload (the deterministic test model). The binary sits beside kestrine,
// as the application does, so the adapter finds the program and the voice catalogue on its own.
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/speech-service/tests/TTSServiceTestAccess.h"
#include "platform/async/QtLoopAwait.h"
#include "platform/audio/AudioOutputHeadless.h"
#include "platform/core/tests/TreePaths.h"
#include "shared-identity/EngineIdentifiers.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "word-timing/tests/CueCoverage.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace vz;

namespace {

// Runs the task on this thread's Qt loop to its end (at most 30 s).
template <class T> auto await(Task<T> task)
{
    return awaitOnQtLoop(processQtExecutor("vz_speech_service_kestrine_tests"), std::move(task));
}

} // namespace

TEST(TTSServiceKestrine, SynthesisesAChunkThroughTheKokoroAdapterAndRetiresTheService)
{
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qunsetenv(KestrineIdentity::executableOverrideVariable().toLatin1().constData());
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
            QFile::encodeName(vz::test::treePath(VZ_TEST_PAYLOAD_ROOT)));
    QTemporaryDir dir;
    TTSService::Dependencies deps;
    deps.executor = &processQtExecutor("vz_speech_service_kestrine_tests");
    deps.audioOutput = std::make_unique<AudioOutputHeadless>();
    deps.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
    deps.memoryPressureProvider =
        InteractiveRuntimeMemoryPressureProvider::fixed(InteractiveRuntimeMemoryPressureLevel::normal);
    deps.storage.emplace();
    deps.storage->nativeGeneratedAudioRoot = dir.filePath("generated");
    TTSService service(std::move(deps));
    ASSERT_TRUE(
        TTSServiceTestAccess::d(service).engines.engineAdapterResolver.adapter(EngineIdentifier::tindrel));

    const QString text = QStringLiteral("Hello there, this is the engine speaking to you.");
    const QUuid requestID = QUuid::createUuid();
    auto synthesis = await(service.synthesizeChunk(text, 0, EngineIdentifier::tindrel, QString("af_sarah"),
                                                   requestID, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(synthesis.value) << synthesis.errorText().toStdString();
    const auto& chunk = synthesis.value;

    EXPECT_EQ(chunk->requestID, requestID);
    EXPECT_EQ(chunk->chunkIndex, 0);
    const QString path = chunk->audioURL.toLocalFile();
    EXPECT_EQ(path, TTSServiceTestAccess::d(service).engines.generatedChunkPath(requestID, 0));
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(chunk->sampleRate, 24000);
    // The file holds what the chunk says it does, and it is speech-length audio for nine words.
    const std::vector<float> samples =
        TTSServiceTestAccess::d(service).loadChunkSamples(path, chunk->sampleRate);
    EXPECT_NEAR(double(samples.size()) / chunk->sampleRate, chunk->durationSeconds, 1.0 / 24000);
    EXPECT_GT(chunk->durationSeconds, 0.5);
    EXPECT_LT(chunk->durationSeconds, 20.0);
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.01f);

    ASSERT_TRUE(chunk->wordTiming);
    const WordTimingTimeline& timing = *chunk->wordTiming;
    EXPECT_EQ(timing.audioFrameCount(), qint64(samples.size()));
    EXPECT_EQ(timing.sourceUTF16Length(), text.size());
    test::expectCuesCoverEveryWord(text, timing);

    // The tracker recorded the Kestrine runtime; the retirement unloads it.
    EXPECT_FALSE(
        TTSServiceTestAccess::d(service).engines.interactiveRuntimeLifecycle->hasRegisteredOperations());
    EXPECT_EQ(TTSServiceTestAccess::d(service).engines.interactiveRuntimeLifecycle->activeResidency(),
              (InteractiveRuntimeResidency{EngineIdentifier::tindrel,
                                           {InteractiveRuntimeResource::tindrelXPCService()}}));
    auto resident = await(service.isInteractiveRuntimeResident());
    EXPECT_EQ(resident.value, true) << resident.errorText().toStdString();
    auto retired = await(service.retireInteractiveRuntime(
        InteractiveRuntimeRetirementReason::idleUnload,
        TTSServiceTestAccess::d(service).engines.interactiveRuntimeEpochClock->currentEpoch()));
    EXPECT_EQ(retired.value, true) << retired.errorText().toStdString();
    EXPECT_EQ(TTSServiceTestAccess::d(service).engines.interactiveRuntimeLifecycle->activeResidency(),
              std::nullopt);
    auto after = await(service.isInteractiveRuntimeResident());
    EXPECT_EQ(after.value, false) << after.errorText().toStdString();
}
