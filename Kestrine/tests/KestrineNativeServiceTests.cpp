// The service end to end with the native engine: a real kestrine process over the default payload.
#include "platform/async/QtExecutor.h"
#include "platform/unicode/Unicode.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vz;

namespace {

QtExecutor& executor()
{
    static int argc = 1;
    static char name[] = "vz_kestrine_native_service_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static QtExecutor* executor = new QtExecutor;
    (void)app;
    return *executor;
}

template <class T> Task<void> capture(Task<T> task, std::optional<T>* value, QString* error)
{
    try {
        value->emplace(co_await std::move(task));
    } catch (const DomainError& e) {
        *error = e.message();
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
}

Task<void> captureVoid(Task<void> task, bool* done, QString* error)
{
    try {
        co_await std::move(task);
        *done = true;
    } catch (const DomainError& e) {
        *error = e.message();
    }
}

template <class T> std::pair<std::optional<T>, QString> await(Task<T> task)
{
    std::optional<T> value;
    QString error;
    auto handle = spawn(executor(), capture(std::move(task), &value, &error));
    QElapsedTimer timer;
    timer.start();
    while (!handle.isDone() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return {std::move(value), error};
}

} // namespace

TEST(KestrineNativeService, PreparesAndSynthesisesEnglishAndSpanish)
{
    qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData());
    qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
            VZ_SERVICE_RESOURCE_ROOT);
    executor();
    auto client =
        TindrelXPCClient::create(KestrineIdentity::serviceName(), QStringLiteral(KESTRINE_EXECUTABLE));

    bool prepared = false;
    QString error;
    auto handle = spawn(executor(), captureVoid(client->prepare(), &prepared, &error));
    QElapsedTimer timer;
    timer.start();
    while (!handle.isDone() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(prepared) << error.toStdString();
    auto status = await(client->status());
    ASSERT_TRUE(status.first);
    EXPECT_EQ(status.first->readiness, "ready");

    struct Case {
        QString text, voice, language;
    };
    for (const Case& c : {Case{"Hello there, this is the engine speaking to you.", "af_sarah", "en-US"},
                          Case{"Hola, ¿cómo estás? Hoy hace buen tiempo.", "ef_dora", "es-ES"}}) {
        auto [reply, failure] =
            await(client->synthesize(QUuid::createUuid(), c.text, c.voice, 1.0f, c.language));
        ASSERT_TRUE(reply) << c.language.toStdString() << ": " << failure.toStdString();
        auto samples = TindrelNativePCMCodec::decodeFloat32LittleEndian(reply->pcmData);
        ASSERT_TRUE(samples.ok());
        EXPECT_FALSE(samples->empty());
        EXPECT_EQ(reply->sampleRate, 24000);
        ASSERT_TRUE(reply->wordTiming) << c.language.toStdString();
        EXPECT_EQ(reply->wordTiming->audioFrameCount(), qint64(samples->size()));
        EXPECT_FALSE(reply->wordTimingDiagnostic);
        for (const unicode::Range& word : unicode::wordRanges(c.text)) {
            bool covered = false;
            for (const WordTimingCue& cue : reply->wordTiming->cues())
                covered |=
                    cue.sourceRange.location <= word.location && word.end() <= cue.sourceRange.upperBound();
            EXPECT_TRUE(covered) << c.text.mid(word.location, word.length).toStdString();
        }
    }
    bool retired = false;
    auto retiring =
        spawn(executor(), captureVoid(client->retire(QStringLiteral("test finished")), &retired, &error));
    timer.restart();
    while (!retiring.isDone() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}
