/*
 * Answers the service's calls: it checks the payload, builds the engine, runs and cancels
 * synthesis requests and ends the process on demand. Calls return quickly; the slower work is
 * spawned as tasks on the environment's executor, with file checks moved to the thread pool. The
 * engine, the permitted voices and the table of active requests are shared under one lock, which
 * is held only for short reads and swaps and not across a wait. Tasks hold the endpoint weakly and
 * own what they need to reply, so a caller gets its answer even when the endpoint is gone.
 * Synthesis is refused until a prepare has succeeded, and again after a release or retire.
 */
#include "Kestrine/detail/KestrineEndpoint.h"

#include "Tindrel/KokoroEngine.h"
#include "platform/core/ProcessFacts.h"
#include "platform/log/Log.h"
#include "tindrel-native-support/KestrineProtocol.h"
#include "tindrel-native-support/KokoroUserPayload.h"
#include "tindrel-native-support/TindrelBundledAssets.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"

#include <chrono>
#include <thread>

namespace vz {
namespace {

const QLoggingCategory& serviceLog()
{
    return logCategory("vell.xpc-service");
}

// Has the same seven places as a successful reply, so the client reads both alike: the error is in
// the last place. The fifth carries the seconds of audio an inference had finished before a
// cancellation, otherwise 0.
IpcValues failedSynthesisReply(const QString& error, double audioSeconds = 0)
{
    return {IpcNil{}, IpcNil{}, IpcNil{}, 0.0, audioSeconds, 0.0, error};
}

QString describe(const std::exception& error)
{
    // A DomainError's own message is preferred, as it is the text meant for the client; other
    // exceptions fall back to what().
    if (auto domain = dynamic_cast<const DomainError*>(&error))
        return domain->message();
    return QString::fromUtf8(error.what());
}

struct PreparedPayload {
    QString modelFolder;    // the networks and voices
    QString resourceFolder; // the lexicons and the fallback, always the shipped payload's
    QMap<QString, QString> voiceTokens;
};

// The user's payload when it is current and complete, else the shipped one.
QString modelFolder(const KestrineEndpointEnvironment& environment, const QString& shippedPayload)
{
    // Every step that does not end in a usable user payload falls back to the shipped one, so a
    // broken user folder never stops a prepare by itself.
    if (environment.userPayloadFolder.isEmpty())
        return shippedPayload;
    using State = KokoroUserPayload::Inspection::State;
    const auto inspection =
        KokoroUserPayload::inspect(environment.userPayloadFolder, environment.userWeightsFolder);
    // An absent payload falls back without a log line; one that exists but is turned down leaves a
    // warning with the reason.
    if (inspection.state == State::absent)
        return shippedPayload;
    if (inspection.state != State::current) {
        logWarning(serviceLog(), u"vell_xpc_service user_payload_skipped",
                   {{"folder", environment.userPayloadFolder}, {"reason", inspection.reason}});
        return shippedPayload;
    }
    // Being current is not enough: the folder also has to pass the asset check, and the path used
    // from here on is the one that check returns.
    auto checked = TindrelBundledAssetResolver::checkedModelFolder(environment.userPayloadFolder);
    if (!checked) {
        logWarning(serviceLog(), u"vell_xpc_service user_payload_skipped",
                   {{"folder", environment.userPayloadFolder}, {"reason", checked.error().message}});
        return shippedPayload;
    }
    logInfo(serviceLog(), u"vell_xpc_service user_payload", {{"folder", *checked}});
    return *checked;
}

} // namespace

std::shared_ptr<KestrineEndpoint> KestrineEndpoint::create(KestrineEndpointEnvironment environment)
{
    // Owned by a shared_ptr from the start, because the methods pass weak_from_this() to their
    // tasks and that would be empty for an object owned in any other way.
    return std::shared_ptr<KestrineEndpoint>(new KestrineEndpoint(std::move(environment)));
}

// The environment is held as a shared constant, so tasks can keep using it after the endpoint is
// gone and need no lock to read it.
KestrineEndpoint::KestrineEndpoint(KestrineEndpointEnvironment environment)
    : m_environment(std::make_shared<const KestrineEndpointEnvironment>(std::move(environment))),
      m_pid(ProcessFacts::currentProcessID())
{
}

std::size_t KestrineEndpoint::activeRequestCount() const
{
    std::lock_guard guard(m_lock);
    return m_activeTasks.size();
}

void KestrineEndpoint::status(ServiceReply reply)
{
    std::shared_ptr<KestrineEngine> engine;
    {
        std::lock_guard guard(m_lock);
        // Only the pointer is copied under the lock; asking the engine may suspend and happens in
        // the task.
        engine = m_engine;
    }
    spawn(*m_environment->executor,
          runStatus(weak_from_this(), std::move(engine), m_environment, reply, m_pid));
}

Task<void> KestrineEndpoint::runStatus(std::weak_ptr<KestrineEndpoint> weak,
                                       std::shared_ptr<KestrineEngine> engine, Environment environment,
                                       ServiceReply reply, qint64 pid)
{
    // A missing probe and a failed measurement both report 0.
    const quint64 resident =
        environment->residentMemoryBytes ? environment->residentMemoryBytes().value_or(0) : 0;
    // Holds whenever no engine is stored. An engine is stored only after its prepare has
    // succeeded, so status reports "unloaded" during a first prepare, not "loading".
    QString readiness = caseName(TindrelNativeAdapterReadiness::unloaded);
    if (engine)
        readiness = caseName(co_await engine->state());
    qint64 active = 0;
    // With the endpoint gone, the count stays 0 and the reply is still sent.
    if (auto self = weak.lock())
        active = qint64(self->activeRequestCount());
    reply.send({pid, resident, readiness, active});
}

void KestrineEndpoint::prepare(ServiceReply reply)
{
    logDebug(serviceLog(), u"vell_xpc_service prepare_begin", {{"pid", m_pid}});
    spawn(*m_environment->executor, runPrepare(weak_from_this(), m_environment, std::move(reply), m_pid));
}

// Checks the payload off the loop, prepares a new engine on it and only then swaps it in. Until
// the swap the previous engine goes on serving, and a failure leaves it in place.
Task<void> KestrineEndpoint::runPrepare(std::weak_ptr<KestrineEndpoint> weak, Environment environment,
                                        ServiceReply reply, qint64 pid)
{
    // Empty means success. The failed check and the failed engine both end here, so one branch
    // below answers for both.
    std::optional<QString> failure;
    std::shared_ptr<KestrineEngine> engine;
    QMap<QString, QString> tokens;
    // The checks read the file system; they stay off the loop so status and replies keep flowing.
    // The job is a named local: this compiler destroys capturing temporaries of a co_await twice.
    auto checks = [environment]() -> Result<PreparedPayload, QString> {
        auto payload = TindrelBundledAssetResolver::payloadURL(environment->serviceResourceRoot);
        if (!payload)
            return fail(payload.error().localizedDescription());
        // The models may come from the user's folder, and the voices are validated in that same
        // folder. The runtime resources are validated in the shipped payload whichever models were
        // chosen.
        const QString models = modelFolder(*environment, *payload);
        // The runtime the engine's networks need loads while the payload is checked.
        tindrel::KokoroEngine::startLoadingRuntime(models);
        auto voices = TindrelBundledAssetResolver::validatedVoiceTokens(models);
        if (!voices)
            return fail(voices.error().localizedDescription());
        auto runtime = TindrelRuntimeResources::validatedDirectoryURL(*payload);
        if (!runtime)
            return fail(runtime.error().localizedDescription());
        return PreparedPayload{models, *payload, *voices};
    };
    auto offLoop = runOnThreadPool(std::move(checks));
    auto checked = co_await offLoop;
    if (!checked) {
        failure = checked.error();
    } else {
        tokens = checked->voiceTokens;
        engine = environment->engineFactory(checked->modelFolder, checked->resourceFolder);
        try {
            co_await engine->prepare();
        } catch (const std::exception& error) {
            failure =
                TindrelBundledAssetError{QStringLiteral("Vell v") + TindrelVellRuntime::version +
                                         QStringLiteral(" model initialization failed: ") + describe(error)}
                    .localizedDescription();
        }
    }
    if (failure) {
        // The reply is a single value: the error text here, nil on success.
        reply.send({*failure});
        logError(serviceLog(), u"vell_xpc_service prepare_failed", {{"pid", pid}, {"error", *failure}});
        co_return;
    }
    if (auto self = weak.lock()) {
        // Engine and voices change under one lock, so a synthesis cannot pair the new engine with
        // the old voice table. Requests still running on the replaced engine hold their own
        // reference to it.
        std::lock_guard guard(self->m_lock);
        self->m_engine = std::move(engine);
        self->m_permittedVoiceTokens = std::move(tokens);
    }
    reply.send({IpcNil{}});
    logDebug(serviceLog(), u"vell_xpc_service prepare_succeeded", {{"pid", pid}});
}

void KestrineEndpoint::synthesize(QString requestID, QString text, QString voice, float speed,
                                  QString languageCode, ServiceReply reply)
{
    logDebug(serviceLog(), u"vell_xpc_service synth_begin", {{"pid", m_pid}, {"request", requestID}});
    {
        std::lock_guard guard(m_lock);
        // The client's voice name is only a key: the engine gets the token stored under it. A name
        // that is not in the table is answered like a missing engine, with the not-prepared error.
        const auto token = m_permittedVoiceTokens.constFind(voice);
        if (m_engine && token != m_permittedVoiceTokens.constEnd()) {
            // Created and registered under the lock, so the task's own removal cannot come first.
            const quint64 serial = m_nextSerial++;
            // The token is copied into the task's by-value parameter while the lock is held, so a
            // later change of the table cannot touch it. The reply is copied as well; the one
            // below is used only when no task was started.
            TaskHandle<> task = spawn(*m_environment->executor,
                                      runRequest(weak_from_this(), m_engine, reply, std::move(text), *token,
                                                 speed, std::move(languageCode), requestID, serial, m_pid));
            m_activeTasks[requestID] = ActiveRequest{serial, std::move(task)};
            return;
        }
    }
    reply.send(failedSynthesisReply(QString::fromUtf8(KestrineProtocol::notPreparedError)));
}

Task<void> KestrineEndpoint::runRequest(std::weak_ptr<KestrineEndpoint> weak,
                                        std::shared_ptr<KestrineEngine> engine, ServiceReply reply,
                                        QString text, QString voiceToken, float speed, QString languageCode,
                                        QString requestID, quint64 serial, qint64 pid)
{
    // Timing starts when the task first runs and so includes a model load and the wait for the
    // lane, but not the time the task itself waited to start.
    const auto start = std::chrono::steady_clock::now();
    std::optional<TindrelNativePCMResult> result;
    QString failure;
    bool cancelled = false;
    double finishedAudioSeconds = 0;
    try {
        result = co_await engine->synthesize(std::move(text), std::move(voiceToken), speed,
                                             std::move(languageCode));
    } catch (const SynthesisCancelledAfterInference& late) {
        cancelled = true;
        finishedAudioSeconds = late.audioSeconds;
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    // Dropped before replying, so a request that only has its answer left to send no longer keeps
    // the models in memory.
    engine.reset();

    if (result) {
        const double serviceSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Places in order: samples, word timing, diagnostic, sample rate, audio seconds, service
        // seconds, error. Timing and diagnostic start as nil and are filled in below when there
        // are any.
        IpcValues values{TindrelNativePCMCodec::encodeFloat32LittleEndian(result->samples),
                         IpcNil{},
                         IpcNil{},
                         result->sampleRate,
                         result->durationSeconds,
                         serviceSeconds,
                         IpcNil{}};
        if (result->wordTiming)
            values[1] = result->wordTiming->encodedJSON();
        // An encoding failure leaves the field out; it never fails the request.
        if (result->wordTimingDiagnostic) {
            if (auto json = result->wordTimingDiagnostic->encodedJSON())
                values[2] = *json;
        }
        reply.send(std::move(values));
        if (auto self = weak.lock()) {
            logDebug(serviceLog(), u"vell_xpc_service synth_succeeded",
                     {{"pid", pid}, {"request", requestID}});
            // Comes after the reply, so a status read in between may still count this request as
            // active.
            self->removeRequest(requestID, serial);
        }
        co_return;
    }
    if (cancelled) {
        reply.send(
            failedSynthesisReply(QString::fromUtf8(KestrineProtocol::cancelledError), finishedAudioSeconds));
        if (auto self = weak.lock())
            logInfo(serviceLog(), u"vell_xpc_service synth_cancelled",
                    {{"pid", pid}, {"request", requestID}});
    } else {
        reply.send(failedSynthesisReply(failure));
        if (auto self = weak.lock())
            logError(serviceLog(), u"vell_xpc_service synth_failed",
                     {{"pid", pid}, {"request", requestID}, {"error", failure}});
    }
    // Cancelled and failed requests must leave the table too, otherwise they would go on being
    // counted as active.
    if (auto self = weak.lock())
        self->removeRequest(requestID, serial);
}

void KestrineEndpoint::removeRequest(const QString& requestID, quint64 serial)
{
    std::lock_guard guard(m_lock);
    // A newer request under the same identifier keeps its entry.
    auto it = m_activeTasks.find(requestID);
    // If an identifier is used again while serial 7 runs, the table holds serial 8 under it. When
    // task 7 ends, 7 does not match 8 and the entry stays, so request 8 can still be cancelled.
    if (it != m_activeTasks.end() && it->second.serial == serial)
        m_activeTasks.erase(it);
}

// Copies the handle under the lock and cancels after giving it up, so nothing the cancellation
// sets off can wait on a lock held here. The entry stays until the task removes itself.
void KestrineEndpoint::cancel(QString requestID, ServiceReply reply)
{
    TaskHandle<> task;
    {
        std::lock_guard guard(m_lock);
        auto it = m_activeTasks.find(requestID);
        if (it != m_activeTasks.end())
            task = it->second.task;
    }
    const bool found = task.isValid();
    // The task answers its request as cancelled, also one that has not had its turn yet.
    if (found)
        task.cancel();
    logInfo(serviceLog(), u"vell_xpc_service cancel",
            {{"pid", m_pid}, {"request", requestID}, {"active", found}});
    // True means a cancellation was requested, not that the request has ended; that request gets
    // its own reply. False means no active request has this identifier.
    reply.send({found});
}

void KestrineEndpoint::release(ServiceReply reply)
{
    std::shared_ptr<KestrineEngine> engine;
    {
        std::lock_guard guard(m_lock);
        // From here on new requests are refused, while those under way finish on their own
        // references. The unload follows on the executor, and the reply waits for it.
        engine = std::exchange(m_engine, nullptr);
        m_permittedVoiceTokens.clear();
    }
    // Engine and reply are parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would stay in the closure, which is destroyed when this function
    // returns.
    auto run = [](std::shared_ptr<KestrineEngine> engine, ServiceReply reply) -> Task<void> {
        if (engine)
            co_await engine->unload();
        reply.send({});
    };
    spawn(*m_environment->executor, run(std::move(engine), std::move(reply)));
}

void KestrineEndpoint::retire(QString reason, ServiceReply reply)
{
    std::map<QString, ActiveRequest> taken;
    std::size_t active;
    {
        std::lock_guard guard(m_lock);
        // Read for the log line only. A request that arrives between this lock and the next is
        // still caught by the swap.
        active = m_activeTasks.size();
    }
    logInfo(serviceLog(), u"vell_xpc_service retire_begin",
            {{"pid", m_pid}, {"reason", reason}, {"activeRequests", qint64(active)}});
    {
        std::lock_guard guard(m_lock);
        // Emptying the table under the lock lets the tasks be cancelled outside it. They still
        // answer as cancelled, and their own removal then finds nothing to erase.
        taken.swap(m_activeTasks);
        m_engine.reset();
        m_permittedVoiceTokens.clear();
    }
    for (auto& [id, request] : taken)
        request.task.cancel();
    reply.send({});
    logInfo(serviceLog(), u"vell_xpc_service retire_acknowledged", {{"pid", m_pid}, {"reason", reason}});
    // Independent of the endpoint and the connection: the process ends even if both are gone.
    std::thread([terminate = m_environment->terminateProcess, reason, pid = m_pid] {
        // Leaves the acknowledgement and the cancelled requests' replies 100 ms to go out before
        // the process ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        logInfo(serviceLog(), u"vell_xpc_service retire_kill", {{"pid", pid}, {"reason", reason}});
        // Without a terminate function the thread only logs and the process lives on.
        if (terminate)
            terminate();
    }).detach();
}

// Returns false for an unknown operation or wrong arguments, and then nothing has been sent or
// started. Arguments are checked completely before a call is made; status, prepare and release
// take none and do not look at them.
bool KestrineEndpoint::dispatch(const IpcMessage& call, ServiceReply reply)
{
    const IpcValues& args = call.values;
    switch (KestrineOperation(call.opcode)) {
    case KestrineOperation::status:
        status(std::move(reply));
        return true;
    case KestrineOperation::prepare:
        prepare(std::move(reply));
        return true;
    case KestrineOperation::synthesize: {
        auto requestID = ipc::string(args, 0);
        auto text = ipc::string(args, 1);
        auto voice = ipc::string(args, 2);
        auto language = ipc::string(args, 4);
        // Expects exactly identifier, text, voice, speed and language, in this order. The speed
        // must be stored as a float; a double or an integer is refused, not converted.
        if (args.size() != 5 || !requestID || !text || !voice || !language ||
            !std::holds_alternative<float>(args[3]))
            return false;
        synthesize(*requestID, *text, *voice, std::get<float>(args[3]), *language, std::move(reply));
        return true;
    }
    case KestrineOperation::cancel: {
        auto requestID = ipc::string(args, 0);
        if (args.size() != 1 || !requestID)
            return false;
        cancel(*requestID, std::move(reply));
        return true;
    }
    case KestrineOperation::release:
        release(std::move(reply));
        return true;
    case KestrineOperation::retire: {
        auto reason = ipc::string(args, 0);
        if (args.size() != 1 || !reason)
            return false;
        retire(*reason, std::move(reply));
        return true;
    }
    }
    // Reached by opcodes outside the enumeration, since the cast above accepts any number.
    return false;
}

} // namespace vz
