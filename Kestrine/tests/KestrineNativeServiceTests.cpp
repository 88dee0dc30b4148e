// The service end to end with the native engine: a real kestrine process over the default payload.
#include "platform/async/QtLoopAwait.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"
#include "word-timing/tests/CueCoverage.h"

#include "platform/core/tests/TreePaths.h"
#include <QUuid>
#include <gtest/gtest.h>

using namespace vz;

namespace {

QtExecutor& executor()
{
    return processQtExecutor("vz_kestrine_native_service_tests");
}

} // namespace

TEST(KestrineNativeService, PreparesAndSynthesisesEnglishAndSpanish)
{
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
            QFile::encodeName(vz::test::treePath(VZ_SERVICE_RESOURCE_ROOT)));
    executor();
    auto client =
        TindrelXPCClient::create(KestrineIdentity::serviceName(), vz::test::treePath(KESTRINE_EXECUTABLE));

    auto prepared = awaitOnQtLoop(executor(), client->prepare());
    ASSERT_TRUE(prepared.value) << prepared.errorText().toStdString();
    auto status = awaitOnQtLoop(executor(), client->status());
    ASSERT_TRUE(status.value);
    EXPECT_EQ(status.value->readiness, "ready");

    struct Case {
        QString text, voice, language;
    };
    for (const Case& c : {Case{"Hello there, this is the engine speaking to you.", "af_sarah", "en-US"},
                          Case{"Hola, ¿cómo estás? Hoy hace buen tiempo.", "ef_dora", "es-ES"}}) {
        auto synthesis = awaitOnQtLoop(
            executor(), client->synthesize(QUuid::createUuid(), c.text, c.voice, 1.0f, c.language));
        ASSERT_TRUE(synthesis.value) << c.language.toStdString() << ": "
                                     << synthesis.errorText().toStdString();
        const auto& reply = synthesis.value;
        auto samples = TindrelNativePCMCodec::decodeFloat32LittleEndian(reply->pcmData);
        ASSERT_TRUE(samples.ok());
        EXPECT_FALSE(samples->empty());
        EXPECT_EQ(reply->sampleRate, 24000);
        ASSERT_TRUE(reply->wordTiming) << c.language.toStdString();
        EXPECT_EQ(reply->wordTiming->audioFrameCount(), qint64(samples->size()));
        EXPECT_FALSE(reply->wordTimingDiagnostic);
        test::expectCuesCoverEveryWord(c.text, *reply->wordTiming);
    }
    awaitOnQtLoop(executor(), client->retire(QStringLiteral("test finished")), 10000);
}
