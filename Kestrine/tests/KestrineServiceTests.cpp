// The service end to end: a real kestrine process per client, serving the scripted engine over a
// payload built in a temporary folder.
#include "Kestrine/detail/KestrineEndpoint.h"
#include "Kestrine/detail/ScriptedKestrineEngine.h"
#include "Kestrine/tests/FakeServicePayload.h"
#include "platform/async/ManualExecutor.h"
#include "platform/async/QtLoopAwait.h"
#include "platform/core/Identifiers.h"
#include "platform/core/ProcessFacts.h"
#include "platform/ipc/SocketFrames.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/KestrineProtocol.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/core/tests/TreePaths.h"
#include <future>
#include <thread>
#include <tuple>

using namespace vz;

namespace {

QtExecutor& executor()
{
    return processQtExecutor("vz_kestrine_tests");
}

template <class T> using Awaited = QtLoopResult<T>;

// Only a guard against hangs: a cold kestrine start (it links LibTorch) can take many seconds on a
// loaded two-core machine.
constexpr int callLimitMs = 60000;

void runUntil(const std::function<bool()>& done, int limitMs = callLimitMs)
{
    ASSERT_TRUE(runQtLoopUntil(done, limitMs)) << "timed out";
}

template <class T> auto await(Task<T> task)
{
    auto out = awaitOnQtLoop(executor(), std::move(task), callLimitMs);
    EXPECT_FALSE(out.timedOut) << "timed out";
    return out;
}

template <class T> QString errorText(const Awaited<T>& a)
{
    return a.errorText();
}

void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A resource root with a complete payload, and the environment the service process inherits.
struct ServiceFixture {
    QTemporaryDir root;
    QString payload() const { return vz::testing::fakeServicePayloadFolder(root.path()); }

    explicit ServiceFixture(const QByteArray& script = {})
    {
        EXPECT_TRUE(vz::testing::writeFakeServicePayload(root.path()));
        qputenv(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData(),
                root.path().toUtf8());
        qputenv(KestrineIdentity::engineScriptVariable().toLatin1().constData(), script);
    }
    ~ServiceFixture() { qunsetenv(KestrineIdentity::engineScriptVariable().toLatin1().constData()); }

    std::shared_ptr<TindrelXPCClient> client() const
    {
        return TindrelXPCClient::create(KestrineIdentity::serviceName(),
                                        vz::test::treePath(KESTRINE_EXECUTABLE));
    }
};

bool processGone(qint64 pid)
{
    for (int i = 0; i < 400; ++i) {
        if (!ProcessFacts::isProcessRunning(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

const QString notPrepared = QStringLiteral(
    "Vell XPC service error: Vell XPC service is not prepared for the requested bundled voice.");
const QString interrupted = QStringLiteral("Vell XPC service connection was interrupted.");

// Waits until the service reports the given number of requests in flight.
void waitForActive(TindrelXPCClient& client, qint64 count)
{
    runUntil([&] {
        auto s = await(client.status());
        return s.value && s.value->activeRequestCount == count;
    });
}

// Starts one synthesis in the background; its result lands in *out.
auto spawnSynthesis(TindrelXPCClient& client, const QUuid& id, const QString& text,
                    Awaited<TindrelXPCSynthesisResult>* out)
{
    return spawn(executor(), captureResult(client.synthesize(id, text, QStringLiteral("af_sarah"), 1,
                                                             QStringLiteral("en-US")),
                                           out));
}

} // namespace

TEST(KestrineService, PrepareSynthesizeReleaseRetire)
{
    ServiceFixture fixture;
    auto client = fixture.client();

    auto before = await(client->status());
    ASSERT_TRUE(before.value) << errorText(before).toStdString();
    EXPECT_EQ(before.value->readiness, QStringLiteral("unloaded"));
    EXPECT_EQ(before.value->activeRequestCount, 0);
    EXPECT_EQ(before.value->processID, qint32(client->serviceProcessID()));
    EXPECT_TRUE(before.value->residentMemoryBytes.has_value());

    auto early = await(client->synthesize(QUuid::createUuid(), QStringLiteral("Hi"),
                                          QStringLiteral("af_sarah"), 1, QStringLiteral("en-US")));
    EXPECT_EQ(errorText(early), notPrepared);

    ASSERT_TRUE(await(client->prepare()).value);
    EXPECT_EQ(await(client->status()).value->readiness, QStringLiteral("ready"));

    const QString text = QStringLiteral("Hello there world");
    auto spoken = await(client->synthesize(QUuid::createUuid(), text, QStringLiteral("af_sarah"), 1,
                                           QStringLiteral("en-US")));
    ASSERT_TRUE(spoken.value) << errorText(spoken).toStdString();
    auto samples = TindrelNativePCMCodec::decodeFloat32LittleEndian(spoken.value->pcmData);
    ASSERT_TRUE(samples.ok());
    EXPECT_EQ(samples->size(), std::size_t(3 * 7200));
    EXPECT_EQ(spoken.value->sampleRate, 24000);
    EXPECT_DOUBLE_EQ(spoken.value->durationSeconds, 0.9);
    EXPECT_GT(spoken.value->serviceSynthesisSeconds, 0);
    ASSERT_TRUE(spoken.value->wordTiming);
    ASSERT_EQ(spoken.value->wordTiming->cues().size(), 3u);
    EXPECT_EQ(spoken.value->wordTiming->cues()[2].sourceRange.location, 12);
    EXPECT_FALSE(spoken.value->wordTimingDiagnostic);

    auto unknownVoice = await(client->synthesize(QUuid::createUuid(), text, QStringLiteral("bf_nobody"), 1,
                                                 QStringLiteral("en-GB")));
    EXPECT_EQ(errorText(unknownVoice), notPrepared);
    auto cancelUnknown = await(client->cancel(QUuid::createUuid()));
    EXPECT_EQ(cancelUnknown.value, false);

    ASSERT_TRUE(await(client->release()).value);
    EXPECT_EQ(await(client->status()).value->readiness, QStringLiteral("unloaded"));
    auto afterRelease = await(client->synthesize(QUuid::createUuid(), text, QStringLiteral("af_sarah"), 1,
                                                 QStringLiteral("en-US")));
    EXPECT_EQ(errorText(afterRelease), notPrepared);

    const qint64 pid = client->serviceProcessID();
    ASSERT_TRUE(await(client->retire(QStringLiteral("interactive-runtime-retirement"))).value);
    ASSERT_TRUE(await(client->waitForInvalidation()).value);
    EXPECT_TRUE(processGone(pid));
    EXPECT_EQ(errorText(await(client->status())), interrupted);
}

TEST(KestrineService, PrepareFailuresCarryTheirTexts)
{
    const QString advice = QStringLiteral(
        ". Replace or reinstall the app. If the same build still fails, report this diagnostic.");
    struct Case {
        const char* name;
        QByteArray script;
        std::function<void(ServiceFixture&)> damage;
        QString expected;
    };
    const Case cases[] = {
        {"missing payload",
         {},
         [](ServiceFixture& f) { QDir(f.payload()).removeRecursively(); },
         QStringLiteral("Kokoro bundled resources could not be loaded: the signed app is missing "
                        "TindrelNativeAssets/model.tindrel-vell") +
             advice},
        {"symlinked model folder",
         {},
         [](ServiceFixture& f) {
             const QString model = f.payload() + QStringLiteral("/kokoro_backend.mlmodelc");
             QDir().rename(model, f.root.path() + QStringLiteral("/elsewhere"));
             QFile::link(f.root.path() + QStringLiteral("/elsewhere"), model);
         },
         QStringLiteral(
             "Kokoro bundled resources could not be loaded: required directory kokoro_backend.mlmodelc is "
             "missing or unsafe") +
             advice},
        {"empty catalogue",
         {},
         [](ServiceFixture& f) {
             write(f.payload() + QStringLiteral("/voice-catalog.json"),
                   R"({"schemaVersion":1,"runtimeVersion":"0.11.2","voices":[]})");
         },
         QStringLiteral(
             "Kokoro bundled resources could not be loaded: voice-catalog.json contains no voices") +
             advice},
        {"engine load failure", R"({"prepareFailure":"weights unreadable"})", [](ServiceFixture&) {},
         QStringLiteral(
             "Kokoro bundled resources could not be loaded: Vell v0.11.2 model initialization failed: "
             "weights unreadable") +
             advice},
    };
    for (const Case& c : cases) {
        ServiceFixture fixture(c.script);
        c.damage(fixture);
        auto client = fixture.client();
        auto prepared = await(client->prepare());
        EXPECT_EQ(errorText(prepared), QStringLiteral("Vell XPC service error: ") + c.expected) << c.name;
        EXPECT_FALSE(client->isInvalidated()) << c.name; // a service failure does not close the client
        client->invalidate();
    }
}

TEST(KestrineService, AFailedPrepareKeepsTheEarlierEngine)
{
    ServiceFixture fixture;
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    QFile::remove(fixture.payload() + QStringLiteral("/voice-catalog.json"));
    EXPECT_TRUE(await(client->prepare()).error);
    auto spoken = await(client->synthesize(QUuid::createUuid(), QStringLiteral("Still here"),
                                           QStringLiteral("af_sarah"), 1, QStringLiteral("en-US")));
    EXPECT_TRUE(spoken.value) << errorText(spoken).toStdString();
    client->invalidate();
}

TEST(KestrineService, CancelReachesTheRunningRequest)
{
    ServiceFixture fixture(R"({"inferenceSeconds":2})");
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    const QUuid id = QUuid::createUuid();
    Awaited<TindrelXPCSynthesisResult> spoken;
    auto running = spawnSynthesis(*client, id, QStringLiteral("Long words here"), &spoken);
    waitForActive(*client, 1);
    EXPECT_EQ(await(client->cancel(id)).value, true);
    runUntil([&] { return running.isDone(); });
    EXPECT_EQ(errorText(spoken), QStringLiteral("Vell XPC service error: Vell XPC synthesis cancelled."));
    EXPECT_EQ(await(client->status()).value->activeRequestCount, 0);
    client->invalidate();
}

TEST(KestrineService, ADuplicateIdentifierKeepsTheNewerRequestCancellable)
{
    ServiceFixture fixture(R"({"inferenceSeconds":0.2})");
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    const QUuid id = QUuid::createUuid();
    Awaited<TindrelXPCSynthesisResult> longer, shorter;
    // The newer request (20 words) replaces the entry of the older (one word), which finishes first.
    auto first = spawnSynthesis(*client, id, QStringLiteral("One"), &shorter);
    waitForActive(*client, 1);
    auto second = spawnSynthesis(*client, id, QString(QStringLiteral("word ")).repeated(20), &longer);
    runUntil([&] { return first.isDone(); });
    EXPECT_TRUE(shorter.value) << errorText(shorter).toStdString();
    EXPECT_EQ(await(client->status()).value->activeRequestCount, 1);
    EXPECT_EQ(await(client->cancel(id)).value, true);
    runUntil([&] { return second.isDone(); });
    EXPECT_EQ(errorText(longer), QStringLiteral("Vell XPC service error: Vell XPC synthesis cancelled."));
    client->invalidate();
}

TEST(KestrineService, AKilledServiceFailsTheCallAndClosesTheClient)
{
    ServiceFixture fixture(R"({"inferenceSeconds":5})");
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    Awaited<TindrelXPCSynthesisResult> spoken;
    auto running = spawnSynthesis(*client, QUuid::createUuid(), QStringLiteral("Never finished"), &spoken);
    waitForActive(*client, 1);
    ProcessFacts::killProcess(client->serviceProcessID());
    runUntil([&] { return running.isDone(); });
    EXPECT_TRUE(errorText(spoken).startsWith(
        QStringLiteral("Vell XPC service error: The connection to service named")))
        << errorText(spoken).toStdString();
    ASSERT_TRUE(await(client->waitForInvalidation()).value);
    EXPECT_EQ(errorText(await(client->prepare())), interrupted);
}

TEST(KestrineService, AClientThatLeavesMidSynthesisEndsTheService)
{
    ServiceFixture fixture(R"({"inferenceSeconds":5})");
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    const qint64 pid = client->serviceProcessID();
    Awaited<TindrelXPCSynthesisResult> spoken;
    auto running = spawnSynthesis(*client, QUuid::createUuid(), QStringLiteral("Left behind"), &spoken);
    waitForActive(*client, 1);
    client->invalidate();
    runUntil([&] { return running.isDone(); });
    EXPECT_TRUE(spoken.error);
    EXPECT_TRUE(processGone(pid));
    EXPECT_EQ(errorText(await(client->status())), interrupted);
}

TEST(KestrineService, AServiceThatCannotStartFailsTheCall)
{
    auto client =
        TindrelXPCClient::create(KestrineIdentity::serviceName(), QStringLiteral("/nonexistent/kestrine"));
    auto status = await(client->status());
    // The failed start may close the client before the call is made; then the call is refused at once.
    const QString text = errorText(status);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vell XPC service error: Couldn't start service")) ||
                text == interrupted)
        << text.toStdString();
    ASSERT_TRUE(await(client->waitForInvalidation()).value);
}

TEST(KestrineService, DiagnosticsCrossAndMissingTimingIsNoFailure)
{
    ServiceFixture fixture(R"({"diagnostic":true,"timeline":false})");
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    auto spoken = await(client->synthesize(QUuid::createUuid(), QStringLiteral("Two words"),
                                           QStringLiteral("af_sarah"), 1.5f, QStringLiteral("es")));
    ASSERT_TRUE(spoken.value) << errorText(spoken).toStdString();
    EXPECT_FALSE(spoken.value->wordTiming);
    ASSERT_TRUE(spoken.value->wordTimingDiagnostic);
    EXPECT_EQ(spoken.value->wordTimingDiagnostic->voiceID, QStringLiteral("af_sarah"));
    EXPECT_EQ(spoken.value->wordTimingDiagnostic->speed, 1.5f);
    client->invalidate();
}

TEST(KestrineService, RetireWithARequestInFlightEndsTheProcess)
{
    ServiceFixture fixture(R"({"inferenceSeconds":5})");
    auto client = fixture.client();
    ASSERT_TRUE(await(client->prepare()).value);
    const qint64 pid = client->serviceProcessID();
    Awaited<TindrelXPCSynthesisResult> spoken;
    auto running = spawnSynthesis(*client, QUuid::createUuid(), QStringLiteral("Cut short"), &spoken);
    waitForActive(*client, 1);
    ASSERT_TRUE(await(client->retire(QStringLiteral("interactive-runtime-retirement"))).value);
    runUntil([&] { return running.isDone(); });
    // Cancelled in time, or cut off by the kill: either way a failure, never a hang.
    EXPECT_TRUE(errorText(spoken).startsWith(QStringLiteral("Vell XPC service error: ")))
        << errorText(spoken).toStdString();
    ASSERT_TRUE(await(client->waitForInvalidation()).value);
    EXPECT_TRUE(processGone(pid));
}

TEST(KestrineEndpoint, DispatchRefusesUnknownOperationsAndIllTypedArguments)
{
    ManualExecutor manual;
    KestrineEndpointEnvironment environment;
    environment.executor = &manual;
    auto endpoint = KestrineEndpoint::create(environment);
    const QString id = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const QString t = QStringLiteral("t");
    struct Case {
        const char* name;
        KestrineOperation operation;
        IpcValues arguments;
    };
    const Case refused[] = {
        {"unknown opcode", KestrineOperation(99), {}},
        {"speed as a double", KestrineOperation::synthesize, {id, t, t, 1.0, t}},
        {"missing language", KestrineOperation::synthesize, {id, t, t, 1.0f}},
        {"nil text", KestrineOperation::synthesize, {id, IpcNil{}, t, 1.0f, t}},
        {"cancel without identifier", KestrineOperation::cancel, {}},
        {"retire with a number", KestrineOperation::retire, {qint64(1)}},
    };
    for (const Case& c : refused) {
        const IpcMessage call{IpcMessageKind::call, quint16(c.operation), 1, c.arguments};
        EXPECT_FALSE(endpoint->dispatch(call, ServiceReply())) << c.name;
    }
    // A well-formed synthesize before prepare is answered, not refused.
    EXPECT_TRUE(endpoint->dispatch(
        {IpcMessageKind::call, quint16(KestrineOperation::synthesize), 2, {id, t, t, 1.0f, t}},
        ServiceReply()));
    EXPECT_EQ(endpoint->activeRequestCount(), 0u);
}

namespace {

// The endpoint in this process, behind a real host on a socketpair: the test plays the client. Its tasks
// run on the Qt loop, or on `manual` where given, which runs only when the test turns it.
struct InProcessEndpoint {
    ServiceFixture fixture;
    std::atomic<int> terminations{0};
    ManualExecutor* manual = nullptr;
    std::shared_ptr<KestrineEndpoint> endpoint;
    std::unique_ptr<ServiceHost> host;
    int clientFd = -1;
    std::mutex writeLock;
    quint64 nextCall = 1;

    explicit InProcessEndpoint(std::function<std::optional<quint64>()> memory,
                               ManualExecutor* manual = nullptr, KestrineEngineFactory engines = {})
        : manual(manual)
    {
        int pair[2];
        EXPECT_TRUE(ipcdetail::makeStreamSocketPair(pair));
        clientFd = pair[1];
        KestrineEndpointEnvironment environment;
        environment.executor = manual ? static_cast<Executor*>(manual) : &executor();
        environment.engineFactory = engines ? std::move(engines) : [](const QString&, const QString&) {
            return std::shared_ptr<KestrineEngine>(
                std::make_shared<ScriptedKestrineEngine>(ScriptedEngineScript{}));
        };
        environment.serviceResourceRoot = fixture.root.path();
        environment.terminateProcess = [this] { ++terminations; };
        environment.residentMemoryBytes = std::move(memory);
        endpoint = KestrineEndpoint::create(environment);
        host = std::make_unique<ServiceHost>(
            pair[0],
            [e = endpoint](const IpcMessage& m, ServiceReply r) { return e->dispatch(m, std::move(r)); },
            [](const QString&) {});
        host->start();
    }
    ~InProcessEndpoint()
    {
        host->close();
        ipcdetail::closeSocket(clientFd);
    }

    // Turns the endpoint's loop until done() holds.
    void run(const std::function<bool()>& done, int limitMs = callLimitMs)
    {
        if (!manual) {
            runUntil(done, limitMs);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (manual->runUntilIdle(); !done(); manual->runUntilIdle()) {
            ASSERT_TRUE(std::chrono::steady_clock::now() < deadline) << "timed out";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void send(quint64 id, KestrineOperation operation, IpcValues arguments)
    {
        auto frame =
            encodeIpcFrameParts({IpcMessageKind::call, quint16(operation), id, std::move(arguments)});
        EXPECT_TRUE(ipcdetail::writeFrame(clientFd, writeLock, frame.value()));
    }
    // The next reply, read while the loop turns (or, not `turning`, while it stands still).
    ipcdetail::ReadResult nextReply(bool turning = true)
    {
        std::promise<ipcdetail::ReadResult> read;
        auto future = read.get_future();
        // The thread owns the promise: it may still be inside set_value when this call returns.
        std::thread([read = std::move(read), fd = clientFd]() mutable {
            read.set_value(ipcdetail::readFrame(fd));
        }).detach();
        const auto ready = [&] {
            return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        if (turning)
            run(ready);
        else
            future.wait_for(std::chrono::milliseconds(callLimitMs));
        // None in time: the failure is told, and the test goes on rather than waits for ever.
        return ready() ? future.get() : ipcdetail::ReadResult{};
    }
    // Sends one call and turns the loop until its reply has been read.
    IpcValues call(KestrineOperation operation, IpcValues arguments = {})
    {
        const quint64 id = nextCall++;
        send(id, operation, std::move(arguments));
        auto result = nextReply();
        EXPECT_EQ(result.message.callID, id);
        return result.message.values;
    }
};

} // namespace

TEST(KestrineEndpoint, StatusReportsReadinessRequestsAndZeroForUnknownMemory)
{
    InProcessEndpoint service([] { return std::nullopt; });
    IpcValues status = service.call(KestrineOperation::status);
    EXPECT_EQ(status, (IpcValues{ProcessFacts::currentProcessID(), quint64(0), QStringLiteral("unloaded"),
                                 qint64(0)}));
    EXPECT_EQ(service.call(KestrineOperation::prepare), IpcValues{IpcNil{}});
    EXPECT_EQ(ipc::string(service.call(KestrineOperation::status), 2), QStringLiteral("ready"));
    EXPECT_EQ(
        service.call(KestrineOperation::cancel, {QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")}),
        IpcValues{false});
}

// The reader dispatches a cancel that comes right behind its synthesis before the loop gives the
// synthesis its turn: the request is still answered, as cancelled, and leaves the active ones. The loop
// is one the test turns by hand, so the synthesis gets no turn before the cancel's answer is in.
TEST(KestrineEndpoint, ACancelBeforeTheRequestsTurnStillAnswersIt)
{
    ManualExecutor manual;
    InProcessEndpoint service([] { return std::nullopt; }, &manual);
    ASSERT_TRUE(ipc::isNil(service.call(KestrineOperation::prepare), 0));
    const QString id = QStringLiteral("0C9E5B2A-6F1D-4E2B-9A51-7D3C2B1E0F44");
    const quint64 synthesis = service.nextCall++, cancel = service.nextCall++;
    service.send(synthesis, KestrineOperation::synthesize,
                 {id, QStringLiteral("Hi"), QStringLiteral("af_sarah"), 1.0f, QStringLiteral("en-US")});
    service.send(cancel, KestrineOperation::cancel, {id});
    // The cancel is answered on the reader thread, without a turn of the loop.
    const auto first = service.nextReply(false);
    EXPECT_EQ(first.message.callID, cancel);
    EXPECT_EQ(first.message.values, IpcValues{true});
    EXPECT_EQ(manual.pendingPosts(), 1u) << "the synthesis's first turn, still waiting";
    const auto answered = service.nextReply();
    EXPECT_EQ(answered.message.callID, synthesis);
    EXPECT_EQ(ipc::string(answered.message.values, 6), QString::fromUtf8(KestrineProtocol::cancelledError));
    service.run([&] { return service.endpoint->activeRequestCount() == 0; });
}

// An engine whose every request is cancelled only once its inference of 1.5 s of audio had ended.
class CancelledAfterInferenceEngine final : public KestrineEngine {
public:
    Task<void> prepare() override { co_return; }
    Task<TindrelNativePCMResult> synthesize(QString, QString, float, QString) override
    {
        co_await sleepFor(0);
        throw SynthesisCancelledAfterInference(1.5);
    }
    Task<void> unload() override { co_return; }
    Task<TindrelNativeAdapterReadiness> state() override { co_return TindrelNativeAdapterReadiness::ready; }
};

TEST(KestrineEndpoint, ACancelledReplySaysWhatAFinishedInferenceMade)
{
    InProcessEndpoint service([] { return std::nullopt; }, nullptr,
                              [](const QString&, const QString&) {
                                  return std::shared_ptr<KestrineEngine>(
                                      std::make_shared<CancelledAfterInferenceEngine>());
                              });
    ASSERT_TRUE(ipc::isNil(service.call(KestrineOperation::prepare), 0));
    const auto answered =
        service.call(KestrineOperation::synthesize,
                     {QStringLiteral("0C9E5B2A-6F1D-4E2B-9A51-7D3C2B1E0F45"), QStringLiteral("Hi"),
                      QStringLiteral("af_sarah"), 1.0f, QStringLiteral("en-US")});
    EXPECT_EQ(ipc::string(answered, 6), QString::fromUtf8(KestrineProtocol::cancelledError));
    EXPECT_EQ(ipc::number(answered, 4), 1.5);
}

TEST(KestrineEndpoint, RetireRepliesThenEndsTheProcessShortlyAfter)
{
    InProcessEndpoint service([] { return std::optional<quint64>(4096); });
    EXPECT_EQ(ipc::unsignedInteger(service.call(KestrineOperation::status), 1), 4096u);
    ASSERT_TRUE(ipc::isNil(service.call(KestrineOperation::prepare), 0));
    EXPECT_EQ(service.call(KestrineOperation::retire, {QStringLiteral("test")}), IpcValues{});
    EXPECT_EQ(service.terminations.load(), 0); // the reply comes first
    runUntil([&] { return service.terminations.load() == 1; });
    // Retire also dropped the engine and the voices.
    IpcValues rejected = service.call(KestrineOperation::synthesize,
                                      {QStringLiteral("R"), QStringLiteral("Hi"), QStringLiteral("af_sarah"),
                                       1.0f, QStringLiteral("en-US")});
    EXPECT_EQ(ipc::string(rejected, 6), QString::fromUtf8(KestrineProtocol::notPreparedError));
    EXPECT_EQ(ipc::number(rejected, 3), 0.0);
    EXPECT_TRUE(ipc::isNil(rejected, 0));
}
