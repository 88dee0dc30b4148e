// The service end to end with the native engine: a real kestrine process over the default payload.
#include "platform/async/QtLoopAwait.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"
#include "word-timing/tests/CueCoverage.h"

#include "platform/core/tests/TreePaths.h"
#include "tindrel-native-support/KokoroUserPayload.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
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

namespace {

bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

// The user's payload, installed while a service runs, is what the next service loads; one that no
// longer matches the weights beside it is not.
TEST(KestrineNativeService, APayloadInstalledAfterTheServiceStartedIsUsedAtItsNextStart)
{
    QTemporaryDir storage;
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
            QFile::encodeName(vz::test::treePath(VZ_SERVICE_RESOURCE_ROOT)));
    const QString weights = storage.filePath("models/Kokoro-82M");
    const QString payload = storage.filePath("models/Kokoro-82M.payload");
    // As the application starts its services.
    qputenv(KestrineIdentity::userPayloadVariable().toLatin1().constData(), QFile::encodeName(payload));
    qputenv(KestrineIdentity::userWeightsVariable().toLatin1().constData(), QFile::encodeName(weights));
    executor();
    const auto start = [] {
        return TindrelXPCClient::create(KestrineIdentity::serviceName(),
                                        vz::test::treePath(KESTRINE_EXECUTABLE));
    };
    // The voice only the user's payload has.
    const auto speaks = [](const std::shared_ptr<TindrelXPCClient>& client) {
        auto synthesis = awaitOnQtLoop(
            executor(), client->synthesize(QUuid::createUuid(), QStringLiteral("Hello."),
                                           QStringLiteral("zz_user"), 1.0f, QStringLiteral("en-US")));
        return bool(synthesis.value);
    };
    // The voice only the user's payload has.
    const auto speaksTheUsersVoice = [&](const std::shared_ptr<TindrelXPCClient>& client) {
        auto prepared = awaitOnQtLoop(executor(), client->prepare());
        EXPECT_TRUE(prepared.value) << prepared.errorText().toStdString();
        return speaks(client);
    };

    auto first = start();
    EXPECT_FALSE(speaksTheUsersVoice(first));

    ASSERT_TRUE(writeFile(weights + "/kokoro-v1_0.pth", "networks"));
    ASSERT_TRUE(writeFile(weights + "/config.json", "{}"));
    ASSERT_TRUE(writeFile(weights + "/voices/zz_user.pt", "voice"));
    auto built = KokoroUserPayload::makeBuildFolder(payload);
    ASSERT_TRUE(built.ok());
    const QString shipped = vz::test::treePath(VZ_DEFAULT_PAYLOAD_DIR);
    for (const char* folder : {"kokoro_frontend.mlmodelc", "kokoro_backend.mlmodelc", "voices"})
        ASSERT_TRUE(copyFolder(shipped + "/" + folder, *built + "/" + folder));
    ASSERT_TRUE(QFile::copy(shipped + "/voices/af_sarah.bin", *built + "/voices/zz_user.bin"));
    ASSERT_TRUE(writeFile(*built + "/voice-catalog.json",
                          R"({"schemaVersion": 1, "runtimeVersion": "0.11.2", "voices": [
                              {"voiceID": "af_sarah", "assetRelativePath": "voices/af_sarah.bin"},
                              {"voiceID": "zz_user", "assetRelativePath": "voices/zz_user.bin"}]})"));
    ASSERT_TRUE(KokoroUserPayload::seal(*built, weights).ok());
    ASSERT_TRUE(KokoroUserPayload::commit(*built, payload).ok());

    EXPECT_FALSE(speaks(first)) << "a running service keeps what it loaded";
    awaitOnQtLoop(executor(), first->retire(QStringLiteral("payload installed")), 10000);
    auto second = start();
    EXPECT_TRUE(speaksTheUsersVoice(second));
    awaitOnQtLoop(executor(), second->retire(QStringLiteral("weights changed")), 10000);

    QTest::qWait(20);
    ASSERT_TRUE(writeFile(weights + "/voices/zz_user.pt", "another voice"));
    auto third = start();
    EXPECT_FALSE(speaksTheUsersVoice(third)) << "a payload of other weights is not loaded";
    awaitOnQtLoop(executor(), third->retire(QStringLiteral("test finished")), 10000);
    qunsetenv(KestrineIdentity::userPayloadVariable().toLatin1().constData());
    qunsetenv(KestrineIdentity::userWeightsVariable().toLatin1().constData());
}
