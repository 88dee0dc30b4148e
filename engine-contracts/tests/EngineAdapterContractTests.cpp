#include "engine-contracts/PocketRuntimeContract.h"
#include "engine-contracts/TTSEngineAdapter.h"
#include "platform/async/ManualExecutor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

// An engine without a built-in voice, keeping the contract's default.
class VoicelessAdapter final : public TTSEngineAdapter {
public:
    QString backendID() const override { return QStringLiteral("voiceless"); }
    Task<void> prepare() override { co_return; }
    Task<PreparedAudioChunk> synthesize(EngineAdapterSynthesisRequest) override
    {
        co_return PreparedAudioChunk{};
    }
    Task<void> cancel(QUuid) override { co_return; }
    Task<void> unloadForInteractiveRuntimeRetirement() override { co_return; }
    Task<bool> isReady() override { co_return true; }
    void end() override {}
    void setServiceExitHandler(std::function<void()>) override {}
};

PreparedAudioChunk sampleChunk()
{
    return PreparedAudioChunk{QUuid::fromString(QStringLiteral("{6f1d9b0e-6a59-4b3e-9d8e-0c1f8b7a1a01}")),
                              4,
                              QUrl::fromLocalFile(QStringLiteral("/tmp/chunk-4.wav")),
                              24000,
                              1.5,
                              std::nullopt,
                              std::nullopt,
                              std::nullopt};
}

} // namespace

TEST(EngineAdapterSynthesisRequest, CancellationIDDefaultsToOperationID)
{
    const auto op = QUuid::createUuid();
    const auto explicitID = QUuid::createUuid();
    const EngineAdapterSynthesisRequest implicit(op, std::nullopt, 0, QStringLiteral("Hi."), {},
                                                 std::nullopt);
    const EngineAdapterSynthesisRequest given(op, explicitID, 0, QStringLiteral("Hi."), {}, std::nullopt);
    EXPECT_EQ(implicit.cancellationID, op);
    EXPECT_EQ(given.cancellationID, explicitID);
    EXPECT_EQ(implicit.workerIndex, 0);
    EXPECT_EQ(implicit.speed, 1.0f);
    EXPECT_FALSE(implicit.capturesDetailedDiagnostics);
    EXPECT_EQ(
        EngineAdapterDefaultSynthesisRequest(op, std::nullopt, 1, QStringLiteral("x"), {}).cancellationID,
        op);
}

TEST(PreparedAudioChunk, EqualityAndHashCoverEveryField)
{
    const auto base = sampleChunk();
    EXPECT_EQ(base, sampleChunk());
    EXPECT_EQ(qHash(base), qHash(sampleChunk()));

    auto withDiagnostics = base;
    withDiagnostics.backendDiagnostics = BackendChunkDiagnostics{};
    EXPECT_NE(base, withDiagnostics);
    EXPECT_NE(qHash(base), qHash(withDiagnostics));

    auto withAnomaly = base;
    withAnomaly.wordTimingDiagnostic = WordTimingAnomalyDiagnostic{};
    withAnomaly.wordTimingDiagnostic->voiceID = QStringLiteral("af_heart");
    EXPECT_NE(base, withAnomaly);
    EXPECT_NE(qHash(base), qHash(withAnomaly));
}

TEST(TTSEngineAdapter, DefaultVoiceSynthesisFailsWithoutTouchingTheOutput)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("chunk.wav"));
    ManualExecutor executor;
    VoicelessAdapter adapter;
    std::optional<DomainError> error;
    auto observe = [](Task<PreparedAudioChunk> task, std::optional<DomainError>* out) -> Task<void> {
        try {
            co_await std::move(task);
        } catch (const DomainError& e) {
            *out = e;
        }
    };
    spawn(executor, observe(adapter.synthesizeWithDefaultVoice(EngineAdapterDefaultSynthesisRequest(
                                QUuid::createUuid(), std::nullopt, 0, QStringLiteral("Hello."),
                                QUrl::fromLocalFile(output))),
                            &error));
    executor.runUntilIdle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("TTSEngineAdapter"));
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->message(),
              QStringLiteral("This native engine does not provide a built-in default voice."));
    EXPECT_FALSE(QFile::exists(output));
}

TEST(PocketRuntimeContract, ThreeNativeSlots)
{
    EXPECT_EQ(PocketRuntimeContract::nativeSlotCount, 3);
}
