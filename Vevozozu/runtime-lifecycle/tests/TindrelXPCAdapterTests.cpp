/*
 * Drives the adapter through a fake service client and checks which chunks, errors, log lines and
 * files come out. The fixture hands the adapter a factory for fake clients that share one script,
 * so a test sets the script, starts work on a manual executor and drains it with runUntilIdle.
 * Gates in the script park a call at a chosen point; the test then cancels, kills the service or
 * changes the script, and opens the gate to see how the adapter copes. The last tests call the WAV
 * writer directly, without adapter or client.
 */
#include "Vevozozu/runtime-lifecycle/TindrelXPCAdapter.h"
#include "Vevozozu/runtime-lifecycle/detail/TindrelChunkWave.h"

#include "platform/async/ManualExecutor.h"
#include "platform/audio/AudioFile.h"
#include "tindrel-native-support/KestrineProtocol.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/core/tests/HostileEntries.h"
#include "platform/core/tests/SmallDisk.h"
#include "platform/core/tests/TreePaths.h"
#include <cmath>
#include <limits>

using namespace vz;

namespace {

// Collects the adapter's log lines, the routine debug ones included.
struct LogCapture {
    // Static because Qt takes a plain function pointer as message handler, so the lambda below can
    // capture nothing. All captures therefore share this list, and only one should be alive at a
    // time.
    static inline QStringList lines;
    QtMessageHandler previous;
    LogCapture()
    {
        // Cleared before the handler goes in, so lines left by an earlier test are not counted in
        // this one.
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tts.kokoro-vell-xpc.debug=true"));
        // While this handler is installed, messages without the adapter's prefix are dropped, not
        // passed on to the previous handler.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (message.contains(QLatin1String("vell_xpc")))
                lines << message;
        });
    }
    // Puts back the earlier handler and empties the filter rules, so that neither carries over
    // into the next test in the process.
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Matches by prefix: a line for "vell_xpc synth_cancelled_after_reply" also counts when
    // "vell_xpc synth_cancelled" is asked for.
    static int count(const QString& event)
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.startsWith(event) ? 1 : 0;
        return n;
    }
};

// What the scripted service does; shared by every client the factory makes.
struct Script {
    QString readiness = QStringLiteral("ready");
    bool statusThrows = false;
    bool prepareFails = false;
    // The hold flags are read when a call arrives. Clearing one lets later calls through but does
    // not wake a call already parked, which needs resumeAll on the matching gate.
    bool holdReply = false;
    WaiterList<> replyGate;
    bool holdPrepare = false;
    WaiterList<> prepareGate;
    bool holdStatus = false;
    WaiterList<> statusGate;
    // Decides both what cancel answers and whether a parked synthesis then fails as cancelled.
    // Nothing but the test sets cancelledInService back to false.
    bool cancelFinds = true;
    bool cancelledInService = false;         // an acknowledged cancel makes the service answer with an error
    std::optional<double> finishedInService; // the audio of an inference that ran to its end first
    std::optional<QString> synthError;
    TindrelXPCSynthesisResult reply;
    // Totals over all clients of the test, not per client, so a replacement adds to the same
    // counters.
    int clientsMade = 0, statusCalls = 0, prepareCalls = 0, synthCalls = 0, cancelCalls = 0, retireCalls = 0,
        invalidations = 0, waitedEnds = 0;
    QString lastVoice, lastLanguage;
    // Syntheses during which the service process dies, from the first.
    int diesInSynthesis = 0;
};

// Keeps only a reference to the script, so the script must outlive the client. The state of its
// own is whether this one process has died and whom to tell.
struct ScriptedClient final : TindrelXPCClientProtocol {
    Script& script;
    explicit ScriptedClient(Script& s) : script(s) {}
    Task<TindrelXPCStatus> status() override
    {
        ++script.statusCalls;
        if (script.holdStatus)
            co_await script.statusGate.wait();
        // Checked after the gate, so a client that dies while its status call is parked answers
        // with a failure, as one already dead does.
        if (script.statusThrows || exited)
            throw TindrelXPCFailure(TindrelXPCError::interrupted());
        co_return TindrelXPCStatus{42, std::nullopt, script.readiness, 0};
    }
    Task<void> prepare() override
    {
        ++script.prepareCalls;
        if (script.holdPrepare)
            co_await script.prepareGate.wait();
        if (script.prepareFails)
            throw TindrelXPCFailure(TindrelXPCError::unavailable("no payload"));
        co_return;
    }
    Task<TindrelXPCSynthesisResult> synthesize(QUuid, QString, QString voice, float,
                                               QString language) override
    {
        ++script.synthCalls;
        script.lastVoice = voice;
        script.lastLanguage = language;
        if (script.holdReply)
            co_await script.replyGate.wait();
        // The outcome is chosen after the gate opens, from the script as it stands then, which
        // lets a test alter the result of a call already under way. A cancel outranks a death, a
        // death outranks synthError, and the reply comes last.
        if (script.cancelledInService) {
            auto cancelled = TindrelXPCError::unavailable(KestrineProtocol::cancelledError);
            cancelled.finishedAudioSeconds = script.finishedInService;
            throw TindrelXPCFailure(cancelled);
        }
        if (script.diesInSynthesis > 0) {
            // Counted down per call, not per client: with 2, the first call and its repeat on a
            // new client both die, and a third call gets through.
            --script.diesInSynthesis;
            die();
            throw TindrelXPCFailure(TindrelXPCError::unavailable("The connection was interrupted."));
        }
        if (script.synthError)
            throw TindrelXPCFailure(TindrelXPCError::unavailable(*script.synthError));
        co_return script.reply;
    }
    Task<bool> cancel(QUuid) override
    {
        ++script.cancelCalls;
        // Set before the answer goes back, so a synthesis parked at the reply gate finds it when
        // released and throws the cancelled error instead of returning audio.
        if (script.cancelFinds)
            script.cancelledInService = true;
        co_return script.cancelFinds;
    }
    Task<void> retire(QString) override
    {
        ++script.retireCalls;
        co_return;
    }
    void invalidate() override { ++script.invalidations; }
    // Counts in invalidations too, so waitedEnds tells how many of those closings were the waiting
    // kind.
    void invalidateAndWait() override
    {
        ++script.waitedEnds;
        invalidate();
    }
    bool serviceExited() const override { return exited; }
    void setServiceExitHandler(std::function<void()> handler) override { exitHandler = std::move(handler); }
    // The service process goes away on its own, as the connection's thread reports it.
    void die()
    {
        // Set before the handler runs, so whatever the handler does already sees a dead client.
        exited = true;
        // The handler is moved out of the member before the call, so a second die reports nothing.
        if (auto handler = std::exchange(exitHandler, nullptr))
            handler();
    }
    bool exited = false;
    std::function<void()> exitHandler;
};

std::shared_ptr<const KokoroVoiceCatalog> testCatalog()
{
    auto loaded =
        KokoroVoiceCatalog::load(vz::test::treePath(RUNTIME_LIFECYCLE_RESOURCES "/TindrelVoiceCatalog.json"));
    return std::make_shared<const KokoroVoiceCatalog>(std::move(loaded).value());
}

// Stores the task's result or its exception, whichever comes. Both targets stay empty while the
// task is suspended, which is how tests tell a pending call from a finished one. The targets are
// raw pointers and must live until the task ends.
template <class T> Task<void> capture(Task<T> task, std::optional<T>* value, std::exception_ptr* error)
{
    try {
        value->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
}

// Member order matters: the adapter is declared last, so it is built after the script, client list
// and log its factory and messages use, and is destroyed before them.
struct AdapterTest : ::testing::Test {
    ManualExecutor executor;
    Script script;
    // Weak pointers let a test reach the newest client without prolonging its life, so expired()
    // shows whether the adapter has let go of it.
    std::vector<std::weak_ptr<ScriptedClient>> clients; // the adapter alone keeps them
    QTemporaryDir dir;
    LogCapture log;
    std::shared_ptr<TindrelXPCAdapter> adapter = TindrelXPCAdapter::create(
        std::nullopt,
        [this](const QString&) {
            ++script.clientsMade;
            auto client = std::make_shared<ScriptedClient>(script);
            clients.push_back(client);
            return client;
        },
        testCatalog());

    AdapterTest()
    {
        script.reply.pcmData = TindrelNativePCMCodec::encodeFloat32LittleEndian({0.0f, 0.5f, -1.5f, 1.0f});
        script.reply.sampleRate = 24000;
        script.reply.durationSeconds = 0.5; // not 4 / 24000: the chunk keeps the reply's value
    }

    // Each request gets a fresh operation ID, but the file name defaults to the same chunk.wav. A
    // test that checks for a missing file must not have written a chunk under that name before.
    EngineAdapterSynthesisRequest request(std::optional<QString> voice = std::nullopt,
                                          QString text = "Hello there",
                                          std::optional<SynthesisTextProjection> projection = std::nullopt,
                                          QString file = "chunk.wav")
    {
        return EngineAdapterSynthesisRequest(QUuid::createUuid(), std::nullopt, 3, text, QUrl(), voice, 0,
                                             1.0f, QUrl::fromLocalFile(dir.filePath(file)), false,
                                             projection);
    }

    // What a synthesis left behind. Neither chunk nor error set means it is still running.
    struct Outcome {
        std::optional<PreparedAudioChunk> chunk;
        std::exception_ptr error;
        bool isCancellation() const { return vz::isCancellation(error); }
        // The audio of a synthesis the service finished although it was cancelled.
        std::optional<double> finishedAudioSeconds() const
        {
            // An exception_ptr can be examined only by throwing it again. Another kind of
            // exception, or none, gives nullopt.
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const SynthesisFinishedAfterCancellation& e) {
                return e.audioSeconds;
            } catch (...) {
            }
            return std::nullopt;
        }
        std::optional<DomainError> domainError() const
        {
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const DomainError& e) {
                return e;
            } catch (...) {
            }
            return std::nullopt;
        }
    };
    // Queues the synthesis and returns without draining the executor. The task writes into the
    // outcome through raw pointers, so the caller must hold the returned pointer until the
    // synthesis has ended.
    std::shared_ptr<Outcome> start(EngineAdapterSynthesisRequest r)
    {
        auto outcome = std::make_shared<Outcome>();
        spawn(executor, capture(adapter->synthesize(std::move(r)), &outcome->chunk, &outcome->error));
        return outcome;
    }
    // Meant for calls that no gate will park: the outcome is copied once the executor is idle and
    // the original is then released, so a task still suspended would have nowhere to write.
    Outcome synthesizeNow(EngineAdapterSynthesisRequest r)
    {
        auto outcome = start(std::move(r));
        executor.runUntilIdle();
        return *outcome;
    }
};

// Needs a text whose first word has five characters and is followed by one separator. For "Hello
// there", 11 characters long, the spans are 0 with length 5 and 6 with length 5. The sample ranges
// 0 to 2 and 2 to 4 cover the four samples of the fixture's reply at its rate of 24000.
WordTimingTimeline timelineFor(const QString& text)
{
    return WordTimingTimeline::create(text.size(), 24000, 4, {{{0, 5}, 0, 2}, {{6, text.size() - 6}, 2, 4}})
        .value();
}

TEST_F(AdapterTest, DefaultVoiceAndItsLanguageAndTheChunkFields)
{
    // The two folders do not exist yet, so the file check at the end also proves that they are
    // made on the way.
    auto req = request(std::nullopt, "Hello there", std::nullopt, "nested/folders/chunk.wav");
    auto outcome = synthesizeNow(req);
    ASSERT_TRUE(outcome.chunk);
    EXPECT_EQ(script.lastVoice, "af_sarah");
    EXPECT_EQ(script.lastLanguage, "en-US");
    EXPECT_EQ(outcome.chunk->requestID, req.operationID);
    EXPECT_EQ(outcome.chunk->chunkIndex, 3);
    EXPECT_EQ(outcome.chunk->audioURL, req.outputURL);
    EXPECT_EQ(outcome.chunk->durationSeconds, 0.5);
    EXPECT_FALSE(outcome.chunk->backendDiagnostics);
    EXPECT_TRUE(QFile::exists(dir.filePath("nested/folders/chunk.wav")));
    EXPECT_TRUE(adapter->activeSynthesisRequestIDs().isEmpty());
}

TEST_F(AdapterTest, VoiceOutsideTheCatalogueFailsAfterPreparationWithoutCallingTheService)
{
    auto outcome = synthesizeNow(request(QStringLiteral("zz_nobody")));
    auto error = outcome.domainError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "TindrelXPCAdapter");
    EXPECT_EQ(error->code(), 2);
    EXPECT_EQ(error->message(), TindrelXPCAdapter::voiceUnavailableMessage);
    // One preparation and no synthesis pin the order: the voice is looked up once the service is
    // ready, but before any text is sent to it.
    EXPECT_EQ(script.prepareCalls, 1);
    EXPECT_EQ(script.synthCalls, 0);
    EXPECT_TRUE(adapter->activeSynthesisRequestIDs().isEmpty());
}

TEST_F(AdapterTest, BadPCMRepliesFailAndLeaveNoFile)
{
    // A sample is a four-byte float, so five bytes leave one over and cannot be decoded. An empty
    // reply has an error of its own, because zero bytes would otherwise pass as a whole number of
    // samples.
    struct Case {
        QByteArray pcm;
        TindrelNativeAdapterError expected;
    } cases[] = {{QByteArray(), TindrelNativeAdapterError::emptyAudio()},
                 {QByteArray(5, '\0'), TindrelNativeAdapterError::invalidPCMData()}};
    for (const auto& c : cases) {
        script.reply.pcmData = c.pcm;
        auto outcome = synthesizeNow(request());
        ASSERT_TRUE(outcome.domainError());
        EXPECT_EQ(outcome.domainError()->message(), c.expected.localizedDescription());
        EXPECT_FALSE(QFile::exists(dir.filePath("chunk.wav")));
    }
}

// A chunk file that does not fit on the disk fails the synthesis with the cause and the folder, not with
// "Unknown error".
TEST_F(AdapterTest, AChunkThatDoesNotFitOnTheDiskSaysWhyAndWhere)
{
    test::SmallDisk disk(200);
    if (!disk.isMounted())
        GTEST_SKIP() << "a small file system of its own needs root";
    // As a WAV file, 200,000 samples take 400,044 bytes: two for each sample and 44 of header.
    script.reply.pcmData =
        TindrelNativePCMCodec::encodeFloat32LittleEndian(std::vector<float>(200'000, 0.25f));
    auto r = request();
    r.outputURL = QUrl::fromLocalFile(disk.filePath(QStringLiteral("chunks/chunk.wav")));
    auto outcome = synthesizeNow(r);
    ASSERT_TRUE(outcome.domainError());
    EXPECT_EQ(outcome.domainError()->message(),
              QStringLiteral("Could not write the read's audio: no space is left on the disk that holds ") +
                  disk.path() + QStringLiteral("/chunks."));
    // A write that ran out of space must not leave a partial chunk at the output path, where it
    // could be taken for a finished one.
    EXPECT_FALSE(QFile::exists(disk.filePath(QStringLiteral("chunks/chunk.wav"))));
}

TEST_F(AdapterTest, AcknowledgedCancelEndsAsCancellationAndKeepsTheClient)
{
    // A request cancelled while the service holds its reply.
    const auto cancelledWhileHeld = [&] {
        script.holdReply = true;
        auto req = request();
        auto outcome = start(req);
        // Drained before the cancel, so that the synthesis is already parked at the reply gate and
        // the cancel finds a request in progress.
        executor.runUntilIdle();
        spawn(executor, adapter->cancel(req.cancellationID));
        executor.runUntilIdle();
        script.replyGate.resumeAll();
        executor.runUntilIdle();
        return outcome;
    };
    auto outcome = cancelledWhileHeld();
    EXPECT_TRUE(outcome->isCancellation());
    EXPECT_FALSE(outcome->finishedAudioSeconds()) << "the service ran none of it";
    EXPECT_EQ(LogCapture::count("vell_xpc synth_cancelled"), 1);
    EXPECT_EQ(LogCapture::count("vell_xpc synth_failed"), 0);
    // Unlike a failed synthesis, an acknowledged cancel says nothing against the connection, so
    // the client stays cached for the next request.
    EXPECT_TRUE(adapter->isPrepared());

    script.holdReply = false;
    // The script keeps the cancelled state until told otherwise; without this line the next
    // synthesis would also end as cancelled.
    script.cancelledInService = false;
    LogCapture::lines.clear();
    EXPECT_TRUE(synthesizeNow(request()).chunk);
    EXPECT_EQ(LogCapture::count("vell_xpc prepare_begin"), 0) << "the cached client served";

    // The service saw the cancel only once the inference had ended: the cancellation carries its audio.
    script.finishedInService = 1.25;
    EXPECT_EQ(cancelledWhileHeld()->finishedAudioSeconds(), 1.25);
}

TEST_F(AdapterTest, CancelArrivingAfterTheReplyStillEndsAsCancellationAndWritesNothing)
{
    // The service has finished and answers with audio; the cancel was asked while the reply travelled.
    script.holdReply = true;
    script.cancelFinds = true;
    auto req = request();
    auto outcome = start(req);
    executor.runUntilIdle();
    spawn(executor, adapter->cancel(req.cancellationID));
    executor.runUntilIdle();
    // With this cleared, the released call returns ordinary audio. The adapter can then know of
    // the cancel only from its own record of the request, and must discard a good reply because of
    // it.
    script.cancelledInService = false; // the reply was already on its way
    script.replyGate.resumeAll();
    executor.runUntilIdle();
    EXPECT_TRUE(outcome->isCancellation());
    // The reply's own duration, carried by the cancellation so that the caller still learns how
    // much audio the service produced.
    EXPECT_EQ(outcome->finishedAudioSeconds(), 0.5);
    EXPECT_EQ(LogCapture::count("vell_xpc synth_cancelled_after_reply"), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("chunk.wav")));
    // The remembered cancel has to go when its request ends, or such entries would pile up over
    // the adapter's life.
    EXPECT_TRUE(adapter->requestedCancellations().isEmpty());
}

TEST_F(AdapterTest, CancelledCallingTaskEndsAsCancellationAfterTheReply)
{
    script.holdReply = true;
    auto outcome = std::make_shared<Outcome>();
    auto handle = spawn(executor, capture(adapter->synthesize(request()), &outcome->chunk, &outcome->error));
    executor.runUntilIdle();
    // This cancels the coroutine that awaits the adapter, without a call to adapter->cancel. The
    // wait for the reply goes on regardless, and the cancellation takes effect once the reply is
    // in.
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_FALSE(outcome->error) << "the reply is still awaited";
    script.replyGate.resumeAll();
    executor.runUntilIdle();
    EXPECT_TRUE(outcome->isCancellation());
    EXPECT_EQ(outcome->finishedAudioSeconds(), 0.5);
    EXPECT_FALSE(QFile::exists(dir.filePath("chunk.wav")));
}

TEST_F(AdapterTest, CancelOfAnUnknownRequestNeitherLogsNorCallsTheService)
{
    // Leaves a live client behind, so the zero cancel calls below come from the unknown ID and not
    // from having no service to ask.
    ASSERT_TRUE(synthesizeNow(request()).chunk);
    LogCapture::lines.clear();
    spawn(executor, adapter->cancel(QUuid::createUuid()));
    executor.runUntilIdle();
    EXPECT_EQ(script.cancelCalls, 0);
    EXPECT_TRUE(LogCapture::lines.isEmpty());
}

TEST_F(AdapterTest, AFailedSynthesisDropsAndClosesTheClient)
{
    script.synthError = QStringLiteral("engine exploded");
    auto outcome = synthesizeNow(request());
    ASSERT_TRUE(outcome.domainError());
    EXPECT_EQ(outcome.domainError()->message(), "Vell XPC service error: engine exploded");
    // After a failure the client is not trusted with another request: it is closed once and
    // forgotten, and the next synthesis prepares a new one.
    EXPECT_FALSE(adapter->isPrepared());
    EXPECT_EQ(script.invalidations, 1);
    script.synthError.reset();
    LogCapture::lines.clear();
    EXPECT_TRUE(synthesizeNow(request()).chunk);
    EXPECT_EQ(LogCapture::count("vell_xpc prepare_begin"), 1);
}

// The service process going away on its own is heard at once and a new one is started, except after a
// retirement asked for it; a synthesis it took down with it is asked once more of the new one.
TEST_F(AdapterTest, AServiceThatExitsOnItsOwnIsStartedAgainAtOnce)
{
    int heard = 0;
    adapter->setServiceExitHandler([&] { ++heard; });
    ASSERT_TRUE(synthesizeNow(request()).chunk);
    ASSERT_EQ(clients.size(), 1u);
    ASSERT_FALSE(clients.back().expired());

    // The temporary from lock() lasts to the end of the statement, so the client stays alive
    // inside die even if the adapter releases it there.
    clients.back().lock()->die();
    executor.runUntilIdle();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(script.clientsMade, 2);
    // The second preparation happens with no request waiting, and synthCalls stays at 1: the
    // restart alone brings the service back.
    EXPECT_EQ(script.prepareCalls, 2);
    EXPECT_TRUE(adapter->isPrepared());
    EXPECT_EQ(LogCapture::count("vell_xpc service_exited"), 1);
    EXPECT_EQ(script.synthCalls, 1);

    // Dies under the call: heard of once, and the chunk still comes, from the third service.
    script.diesInSynthesis = 1;
    // Call 2 dies with the second client and call 3 succeeds on the third, which gives the totals
    // of 3 and 3 below.
    const Outcome retried = synthesizeNow(request());
    ASSERT_TRUE(retried.chunk) << (retried.domainError() ? retried.domainError()->message().toStdString()
                                                         : "");
    EXPECT_EQ(script.synthCalls, 3);
    EXPECT_EQ(script.clientsMade, 3);
    EXPECT_EQ(LogCapture::count("vell_xpc synth_interrupted"), 1);
    EXPECT_EQ(heard, 2);

    // Twice in a row: each death heard of, and the read's chunk fails rather than trying for ever.
    script.diesInSynthesis = 2;
    // The first attempt and its single repeat both die, so heard rises from 2 to 4 and the request
    // ends with an error.
    const Outcome failed = synthesizeNow(request());
    EXPECT_FALSE(failed.chunk);
    EXPECT_TRUE(failed.domainError());
    EXPECT_EQ(heard, 4);

    // A retired service ends as asked: no notice, nothing started.
    ASSERT_TRUE(synthesizeNow(request()).chunk);
    const int made = script.clientsMade;
    // A strong reference is needed here, because the adapter gives up its client on retirement and
    // the test still has to make that client die afterwards.
    const auto retired = clients.back().lock();
    ASSERT_TRUE(retired);
    spawn(executor, adapter->unloadForInteractiveRuntimeRetirement());
    executor.runUntilIdle();
    retired->die();
    executor.runUntilIdle();
    EXPECT_EQ(script.clientsMade, made);
    EXPECT_FALSE(adapter->isPrepared());
    EXPECT_EQ(heard, 4);
}

// A synthesis or a preparation asked for while the restart after an exit is still starting the new
// service waits for it and is served by it: one new service, not one per caller.
TEST_F(AdapterTest, CallsDuringTheRestartAreServedByTheServiceItStarts)
{
    ASSERT_TRUE(synthesizeNow(request()).chunk);
    // Parks the restart inside the new client's preparation, the window in which the calls below
    // must join it.
    script.holdPrepare = true;
    clients.back().lock()->die();
    executor.runUntilIdle();
    ASSERT_EQ(script.clientsMade, 2) << "the restart is under way";

    const auto during = start(request());
    std::optional<bool> prepared;
    std::exception_ptr prepareError;
    // The adapter and the result pointers are parameters, not captures: parameters are copied into
    // the coroutine frame, while captures would vanish with the temporary lambda when this
    // statement ends. The capture helper does not fit, since prepare returns no value to store.
    spawn(executor,
          [](std::shared_ptr<TindrelXPCAdapter> adapter, std::optional<bool>* done,
             std::exception_ptr* error) -> Task<void> {
              try {
                  co_await adapter->prepare();
                  done->emplace(true);
              } catch (...) {
                  *error = std::current_exception();
              }
          }(adapter, &prepared, &prepareError));
    executor.runUntilIdle();
    EXPECT_EQ(script.clientsMade, 2) << "a call during the restart started a service of its own";
    EXPECT_FALSE(during->chunk || during->error);

    script.prepareGate.resumeAll();
    executor.runUntilIdle();
    ASSERT_TRUE(during->chunk);
    EXPECT_TRUE(prepared.value_or(false));
    EXPECT_FALSE(prepareError);
    EXPECT_EQ(script.clientsMade, 2);
    EXPECT_EQ(script.invalidations, 1) << "only the exited client is closed";
    EXPECT_TRUE(adapter->isPrepared());

    // A preparation that was asking the old service when it died is served by the restart too.
    script.holdPrepare = false;
    script.holdStatus = true;
    std::optional<bool> asked;
    spawn(executor, [](std::shared_ptr<TindrelXPCAdapter> adapter, std::optional<bool>* done) -> Task<void> {
        try {
            co_await adapter->prepare();
            done->emplace(true);
        } catch (...) {
            done->emplace(false);
        }
    }(adapter, &asked));
    executor.runUntilIdle();
    ASSERT_FALSE(asked);
    clients.back().lock()->die();
    executor.runUntilIdle();
    ASSERT_EQ(script.clientsMade, 3) << "the restart after the second exit";
    // Cleared before the gate opens, so a further status check by the woken preparation does not
    // park again. The old client's check now throws, as that client has exited, and the
    // preparation has to settle on the client the restart made.
    script.holdStatus = false;
    script.statusGate.resumeAll();
    executor.runUntilIdle();
    EXPECT_TRUE(asked.value_or(false));
    EXPECT_EQ(script.clientsMade, 3) << "the preparation started a service beside the restarted one";
    EXPECT_TRUE(adapter->isPrepared());
}

// Calls that find no client start one service between them, whichever of them asks first, and a call
// whose status check was answered after another call dropped the client still gets one.
TEST_F(AdapterTest, CallsThatFindNoClientShareOneNewService)
{
    script.holdPrepare = true;
    const auto first = start(request());
    const auto second = start(request());
    executor.runUntilIdle();
    EXPECT_EQ(script.clientsMade, 1) << "each call started a service of its own";
    // Cleared first, so any later preparation would run straight through and show up as an extra
    // client.
    script.holdPrepare = false;
    script.prepareGate.resumeAll();
    executor.runUntilIdle();
    ASSERT_TRUE(first->chunk);
    ASSERT_TRUE(second->chunk);
    EXPECT_EQ(script.clientsMade, 1);
    EXPECT_EQ(script.invalidations, 0);

    // One synthesis fails and drops the client while another's status check is still out.
    script.holdReply = true;
    const auto failing = start(request());
    executor.runUntilIdle();
    script.holdStatus = true;
    const auto checking = start(request());
    executor.runUntilIdle();
    script.synthError = QStringLiteral("engine exploded");
    script.holdReply = false;
    script.replyGate.resumeAll();
    executor.runUntilIdle();
    ASSERT_TRUE(failing->error);
    ASSERT_FALSE(adapter->isPrepared());
    // Reset before the second request goes on, so that it can succeed. Its status check still
    // answers "ready", since the dropped client never exited; the adapter has to notice for itself
    // that this client is no longer the stored one.
    script.synthError.reset();
    script.holdStatus = false;
    script.statusGate.resumeAll();
    executor.runUntilIdle();
    ASSERT_TRUE(checking->chunk) << (checking->domainError()
                                         ? checking->domainError()->message().toStdString()
                                         : "no chunk");
    EXPECT_EQ(script.clientsMade, 2);
    EXPECT_TRUE(adapter->isPrepared());
}

TEST_F(AdapterTest, WordTimingOnlyWhenTheProjectionMatchesTheText)
{
    const QString text = QStringLiteral("Hello there");
    script.reply.wordTiming = timelineFor(text);
    // A request without a projection keeps the timing. "Hello world" is as long as "Hello there",
    // 11 characters, so comparing lengths would not expose the mismatch.
    struct Case {
        const char* name;
        std::optional<SynthesisTextProjection> projection;
        bool hasTiming;
    } cases[] = {
        {"no projection", std::nullopt, true},
        {"matching projection", SynthesisTextProjection::identity(text), true},
        {"projection of another text", SynthesisTextProjection::identity("Hello world"), false},
    };
    for (const auto& c : cases) {
        LogCapture::lines.clear();
        auto outcome = synthesizeNow(request(std::nullopt, text, c.projection));
        // Timing that does not fit costs the chunk only its word timing and one log line; the
        // audio is still delivered.
        ASSERT_TRUE(outcome.chunk) << c.name;
        EXPECT_EQ(outcome.chunk->wordTiming.has_value(), c.hasTiming) << c.name;
        EXPECT_EQ(LogCapture::count("vell_xpc word_timing_unavailable"), c.hasTiming ? 0 : 1) << c.name;
    }
}

TEST_F(AdapterTest, ReadinessUnloadAndReplacement)
{
    std::optional<bool> ready;
    std::exception_ptr error;
    spawn(executor, capture(adapter->isReady(), &ready, &error));
    executor.runUntilIdle();
    EXPECT_EQ(ready, false);
    EXPECT_EQ(script.clientsMade, 0) << "readiness never prepares";
    spawn(executor, adapter->unloadForInteractiveRuntimeRetirement());
    executor.runUntilIdle();
    // Without a client there is nobody to retire, and the unload must not start a service just to
    // shut it down.
    EXPECT_EQ(script.retireCalls, 0);

    ASSERT_TRUE(synthesizeNow(request()).chunk);
    // A service that lost its engine is replaced quietly.
    script.readiness = QStringLiteral("unloaded");
    LogCapture::lines.clear();
    ASSERT_TRUE(synthesizeNow(request()).chunk);
    EXPECT_EQ(script.clientsMade, 2);
    EXPECT_EQ(LogCapture::count("vell_xpc cached_connection_unhealthy"), 0);
    EXPECT_EQ(LogCapture::count("vell_xpc prepare_begin"), 1);
    script.readiness = QStringLiteral("ready");

    spawn(executor, adapter->unloadForInteractiveRuntimeRetirement());
    executor.runUntilIdle();
    EXPECT_EQ(script.retireCalls, 1);
    EXPECT_FALSE(adapter->isPrepared());
    EXPECT_EQ(LogCapture::count("vell_xpc unload_retirement_requested"), 1);
}

// The end reaches a client that is still preparing, and nothing opens or is stored after it: the
// preparation answered late and each later call ends as cancelled.
TEST_F(AdapterTest, EndClosesClientsStillPreparingAndRefusesLaterWork)
{
    ASSERT_TRUE(synthesizeNow(request()).chunk);
    script.readiness = QStringLiteral("unloaded"); // the next synthesis replaces the stored client
    script.holdPrepare = true;
    const auto held = start(request());
    executor.runUntilIdle();
    ASSERT_EQ(script.clientsMade, 2);
    ASSERT_FALSE(held->chunk || held->error);

    // Checked without draining the executor, so the preparing client must be closed within end
    // itself and not by a task queued for later.
    adapter->end();
    EXPECT_EQ(script.waitedEnds, 1) << "the replaced client has gone; the preparing one is ended";
    EXPECT_FALSE(adapter->isPrepared());
    script.prepareGate.resumeAll();
    executor.runUntilIdle();
    EXPECT_TRUE(held->isCancellation());
    EXPECT_FALSE(adapter->isPrepared()) << "a preparation answered after the end is not stored";

    // The prepare gate is still held, so a request that opened a client here would hang without an
    // outcome instead of ending as cancelled.
    EXPECT_TRUE(synthesizeNow(request()).isCancellation());
    EXPECT_EQ(script.clientsMade, 2) << "no client is opened after the end";
}

TEST_F(AdapterTest, DefaultVoiceRequestFailsWithTheContractError)
{
    std::optional<PreparedAudioChunk> chunk;
    std::exception_ptr error;
    spawn(executor,
          capture(adapter->synthesizeWithDefaultVoice(EngineAdapterDefaultSynthesisRequest(
                      QUuid::createUuid(), std::nullopt, 0, "x", QUrl::fromLocalFile(dir.filePath("d.wav")))),
                  &chunk, &error));
    executor.runUntilIdle();
    ASSERT_TRUE(error);
    try {
        // Rethrown to read its domain and code. An error of another type passes the catch and
        // makes gtest fail the test.
        std::rethrow_exception(error);
    } catch (const DomainError& e) {
        EXPECT_EQ(e.domain(), "TTSEngineAdapter");
        EXPECT_EQ(e.code(), 1);
    }
}

TEST(TindrelChunkWaveTest, HeaderBytes)
{
    auto bytes = TindrelChunkWave::encode({0.0f, 1.0f}, 24000);
    ASSERT_TRUE(bytes);
    // Unsigned, because values above 0x7F in a braced list would be a narrowing error where char
    // is signed. The 48 bytes are 44 of header and two samples of two bytes each.
    const unsigned char expected[] = {'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W', 'A', 'V',  'E',
                                      'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   1,    0,
                                      0xC0, 0x5D, 0,   0,   0x80, 0xBB, 0, 0, 2,   0,   16,   0,
                                      'd',  'a',  't', 'a', 4,    0,    0, 0, 0,   0,   0xFF, 0x7F};
    ASSERT_EQ(bytes->size(), qsizetype(sizeof expected));
    EXPECT_EQ(*bytes, QByteArray(reinterpret_cast<const char*>(expected), sizeof expected));
}

// What stands where a chunk goes (a link to a file elsewhere, a dangling link, a FIFO) is replaced by the
// chunk's own file; a link's target is never written.
TEST(TindrelChunkWaveTest, TheChunkReplacesWhateverStandsInItsPlace)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    int n = 0;
    for (const test::HostileEntry entry : {test::HostileEntry::linkToGoodFileElsewhere,
                                           test::HostileEntry::danglingLink, test::HostileEntry::fifo}) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        // The counter gives each entry a folder of its own, so what one case leaves behind cannot
        // help or hinder the next.
        const QString path = dir.filePath(QStringLiteral("entry%1/chunk-0.wav").arg(++n));
        ASSERT_TRUE(test::placeHostileEntry(entry, path, "kept", 0, elsewhere));
        // The new file must take the entry's place and not be written through it: opening a link
        // would reach its target, and opening a FIFO for writing normally waits for a reader.
        ASSERT_TRUE(TindrelChunkWave::write(path, {0.0f, 0.5f}, 24000));
        const QFileInfo written(path);
        // QFileInfo follows links, so isFile alone would also accept a link that leads to a
        // regular file.
        EXPECT_TRUE(written.isFile() && !written.isSymLink());
        EXPECT_EQ(written.size(), 48);
        QFile target(QDir(elsewhere).filePath(QStringLiteral("chunk-0.wav")));
        if (entry == test::HostileEntry::linkToGoodFileElsewhere) {
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), QByteArray("kept")) << "the link's target is not written";
        }
    }
    // Nothing there, in a folder not made yet.
    const QString fresh = dir.filePath(QStringLiteral("new/entry/chunk-0.wav"));
    ASSERT_TRUE(TindrelChunkWave::write(fresh, {0.0f}, 24000));
    EXPECT_TRUE(QFileInfo(fresh).isFile());
}

TEST(TindrelChunkWaveTest, SamplesSaturateAndRatesAreChecked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The scale is 32767 on both sides, so -1 gives -32767, and -32768 appears only when a value
    // is clamped: -2 would be -65534. Half scale is 16383.5 and rounds to 16384. NaN becomes
    // silence.
    struct Case {
        float in;
        std::int16_t out;
    } samples[] = {{0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {2.0f, 32767}, {-2.0f, -32768},
                   {nan, 0},  {inf, 32767},  {-inf, -32768},  {0.5f, 16384}};
    for (const auto& c : samples)
        EXPECT_EQ(int16Sample(c.in), c.out) << c.in;
    // A rate must be a positive, finite whole number that fits the header's 32-bit field; 5e9 is
    // above its limit of 4294967295.
    for (double rate : {0.0, -24000.0, 24000.5, double(NAN), double(INFINITY), 5e9})
        EXPECT_FALSE(TindrelChunkWave::encode({0.0f}, rate)) << rate;
    // The encoder accepts zero samples and returns a file without audio; refusing an empty reply
    // is left to the adapter.
    EXPECT_TRUE(TindrelChunkWave::encode({}, 24000));
    // The RIFF size field holds 36 plus two bytes per sample. For 2147483629 samples that is
    // 4294967294, which fits in 32 bits; one more sample would make 4294967296, which does not.
    EXPECT_EQ(TindrelChunkWave::maximumSampleCount, 2147483629u);
}

} // namespace
