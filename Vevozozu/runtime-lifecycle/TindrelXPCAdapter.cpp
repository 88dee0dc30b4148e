/*
 * Turns a request for speech into an audio file: it sends the text to a speech service in another
 * process, decodes the samples that come back, writes them to the requested path and returns a
 * description of the chunk. Synthesis first goes through the same preparation as prepare(), which
 * reuses the stored client, waits for an opening under way, or starts one. The stored client, the
 * prepared flag, the two identifier sets and the retirement count are shared by all calls, and any
 * co_await can let another call change them. Coroutines therefore work on a local copy of the
 * client and compare it with the stored one before clearing anything. After end() no client can be
 * opened again.
 */
#include "Vevozozu/runtime-lifecycle/TindrelXPCAdapter.h"

#include "Vevozozu/runtime-lifecycle/detail/TindrelChunkWave.h"
#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"
#include "tindrel-native-support/KestrineProtocol.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelXPCClient.h"

namespace vz {

namespace {

const QLoggingCategory& adapterLog()
{
    return logCategory("tts.kokoro-vell-xpc");
}

DomainError nativeError(const TindrelNativeAdapterError& error)
{
    // The kind is shifted by one, so a kind with the value 0 becomes code 1 and no error carries
    // code 0 on its account.
    return DomainError(ProductIdentity::errorDomain(u"TindrelNativeAdapter"), int(error.kind) + 1,
                       error.localizedDescription());
}

// The reply's word timing in the request's source text: as it is without a projection, through the
// projection when it was made for this text; none otherwise.
std::optional<WordTimingTimeline> sourceWordTiming(const EngineAdapterSynthesisRequest& request,
                                                   const TindrelXPCSynthesisResult& reply)
{
    if (!reply.wordTiming)
        return std::nullopt;
    if (!request.sourceProjection)
        return reply.wordTiming;
    // Word positions refer to the text that was spoken. A projection built for another text would
    // put them on the wrong words, so no timing is preferred to wrong timing.
    if (request.sourceProjection->outputText() != request.text)
        return std::nullopt;
    auto projected = request.sourceProjection->projecting(*reply.wordTiming);
    // A projection that fails costs the timing alone: the caller logs it and still returns the
    // chunk.
    if (!projected)
        return std::nullopt;
    return std::move(projected).value();
}

// The reply's samples; an empty reply is a failure too.
Result<std::vector<float>, TindrelNativeAdapterError> audibleSamples(const QByteArray& pcm)
{
    auto samples = TindrelNativePCMCodec::decodeFloat32LittleEndian(pcm);
    // A decoding error passes through unchanged below; this handles a successful decoding that
    // yields zero samples, which would otherwise be written as a silent, empty file.
    if (samples && samples->empty())
        return fail(TindrelNativeAdapterError::emptyAudio());
    return samples;
}

// Duration and rate are taken from the reply, not worked out from the samples. The URL is the one
// whose local path synthesizeIn wrote to, so call this after the write has succeeded.
PreparedAudioChunk preparedChunk(const EngineAdapterSynthesisRequest& request,
                                 const TindrelXPCSynthesisResult& reply,
                                 std::optional<WordTimingTimeline> timing)
{
    PreparedAudioChunk chunk;
    chunk.requestID = request.operationID;
    chunk.chunkIndex = request.chunkIndex;
    chunk.audioURL = request.outputURL;
    chunk.sampleRate = reply.sampleRate;
    chunk.durationSeconds = reply.durationSeconds;
    chunk.wordTiming = std::move(timing);
    chunk.wordTimingDiagnostic = reply.wordTimingDiagnostic;
    return chunk;
}

} // namespace

// The constructor is private, so std::make_shared cannot reach it and the object is made with new.
// Shared ownership is required: the public calls use shared_from_this() to keep the adapter alive
// while they are suspended.
std::shared_ptr<TindrelXPCAdapter>
TindrelXPCAdapter::create(std::optional<QString> serviceName, ClientFactory clientFactory,
                          std::shared_ptr<const KokoroVoiceCatalog> catalog,
                          std::shared_ptr<SerialLane> chunkFileLane)
{
    QString name =
        serviceName.value_or(QString(ProductIdentity::mainBundleIdentifier) + QStringLiteral(".Kestrine"));
    return std::shared_ptr<TindrelXPCAdapter>(new TindrelXPCAdapter(
        std::move(name), std::move(clientFactory), std::move(catalog), std::move(chunkFileLane)));
}

TindrelXPCAdapter::TindrelXPCAdapter(QString serviceName, ClientFactory factory,
                                     std::shared_ptr<const KokoroVoiceCatalog> catalog,
                                     std::shared_ptr<SerialLane> chunkFileLane)
    : m_serviceName(std::move(serviceName)), m_clientFactory(std::move(factory)),
      m_catalog(std::move(catalog)), m_chunkFileLane(std::move(chunkFileLane))
{
}

const KokoroVoiceCatalog& TindrelXPCAdapter::catalog() const
{
    return m_catalog ? *m_catalog : KokoroVoiceCatalog::bundled();
}

std::shared_ptr<TindrelXPCClientProtocol> TindrelXPCAdapter::openClient()
{
    // Stops a preparation that gets here after end(), which would otherwise open a connection
    // nobody closes.
    if (m_ended)
        throw CancellationError();
    // Entries of destroyed clients are cleared out at each opening, so reconnecting many times
    // does not make the list grow without bound.
    std::erase_if(m_openedClients, [](const auto& weak) { return weak.expired(); });
    auto client = m_clientFactory(m_serviceName);
    // Registered before its prepare() is awaited, so end() can close the client while openIn is
    // still suspended on it.
    m_openedClients.push_back(client);
    return client;
}

void TindrelXPCAdapter::end()
{
    // Set before anything is closed: an openIn that resumes later sees it and discards its client
    // instead of storing it.
    m_ended = true;
    if (m_restart.isValid())
        m_restart.cancel();
    if (m_opening.isValid())
        m_opening.cancel();
    logInfo(adapterLog(), u"vell_xpc end", {{"clients", qint64(m_openedClients.size())}});
    // The list is emptied as the walk begins, so a second end() finds no clients left to close.
    // The list holds weak pointers, and a client already destroyed is skipped.
    for (const auto& weak : std::exchange(m_openedClients, {}))
        if (const auto client = weak.lock())
            client->invalidateAndWait();
    m_client = nullptr;
    m_prepared = false;
    if (m_chunkFileLane)
        m_chunkFileLane->stop();
}

void TindrelXPCAdapter::dropClient()
{
    // The member is cleared before the client is closed, so whatever runs as a result of
    // invalidate() already finds no stored client.
    if (auto client = std::exchange(m_client, nullptr))
        client->invalidate();
    m_prepared = false;
}

// Forgets a request in both sets at once. Removing an absent identifier does nothing, so this also
// works after unloadIn has emptied the sets.
void TindrelXPCAdapter::settle(const QUuid& cancellationID)
{
    m_activeSynthesisRequestIDs.remove(cancellationID);
    m_requestedCancellations.remove(cancellationID);
}

// A restart under way is waited for first, then its result is checked like any stored client.
// restartIn itself enters at prepareIn, past this wait, because m_restart is its own handle.
Task<void> TindrelXPCAdapter::prepare()
{
    auto self = shared_from_this();
    co_await restartEnded(self);
    co_await prepareIn(self);
}

// Static, with the adapter passed as a shared pointer: the coroutine frame owns that reference, so
// the adapter outlives every suspension. The other functions of this shape do the same.
Task<void> TindrelXPCAdapter::prepareIn(std::shared_ptr<TindrelXPCAdapter> self)
{
    if (self->m_prepared && self->m_client) {
        auto cached = self->m_client;
        std::optional<TindrelXPCStatus> status;
        bool unhealthy = false;
        try {
            status = co_await cached->status();
        } catch (const CancellationError&) {
            // Our own cancellation says nothing about the service's health, so the client stays
            // stored.
            throw;
        } catch (...) {
            unhealthy = true;
        }
        // Another call may have dropped or replaced the client while it answered: a preparation
        // returns only with a client stored (else it waits for, or starts, the opening below).
        const bool ready = status && status->readiness == QLatin1String("ready");
        // A ready answer is not enough on its own: if the client was dropped during the await,
        // control falls through to the opening loop below.
        if (ready && self->m_prepared && self->m_client)
            co_return;
        if (!ready) {
            if (unhealthy)
                logError(adapterLog(), u"vell_xpc cached_connection_unhealthy", {{"action", "replace"}});
            // The client that failed the check is closed in either case, but the members are
            // cleared only if they still refer to it; a newer client stored during the await is
            // kept.
            cached->invalidate();
            if (self->m_client == cached) {
                self->m_client = nullptr;
                self->m_prepared = false;
            }
            // The service died while we asked it: the restart its exit started serves this call.
            co_await restartEnded(self);
            if (self->m_prepared && self->m_client)
                co_return;
        }
    }
    // One service starts at a time: callers that find none together wait for the one a first caller
    // starts, rather than each starting its own beside it.
    // (Checked and started in one turn of the loop: awaiting a task may hand the turn to another caller.)
    while (self->m_opening.isValid() && !self->m_opening.isDone()) {
        // A loop, because an opening may fail. Say A opens while B and C wait: if A's opening
        // fails, the first of the two to resume starts another, and the other finds that one
        // running and waits again.
        co_await openingEnded(self);
        if (self->m_prepared && self->m_client)
            co_return;
    }
    Executor* executor = co_await currentExecutor();
    // With no executor there is nothing to spawn on, so the opening runs inside this call and
    // m_opening is left as it was.
    if (!executor) {
        co_await openIn(self);
        co_return;
    }
    self->m_opening = spawn(*executor, openIn(self));
    // A copy of the handle is awaited, since m_opening may be given a later opening meanwhile. A
    // failed opening is thrown to this caller, whereas those waiting through openingEnded do not
    // see it and try for themselves.
    co_await TaskHandle<void>(self->m_opening);
}

Task<void> TindrelXPCAdapter::openIn(std::shared_ptr<TindrelXPCAdapter> self)
{
    auto fresh = self->openClient();
    logDebug(adapterLog(), u"vell_xpc prepare_begin");
    std::exception_ptr failure;
    try {
        co_await fresh->prepare();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logError(adapterLog(), u"vell_xpc prepare_failed", {{"error", errorDescription(failure)}});
        // A client that could not be prepared is closed before the error goes on; it was never
        // stored, so m_client needs no change.
        fresh->invalidate();
        std::rethrow_exception(failure);
    }
    // end() may have run while prepare() was suspended. Storing the client now would bring a
    // finished adapter back to life.
    if (self->m_ended) {
        fresh->invalidate();
        throw CancellationError();
    }
    // A client another call stored meanwhile is closed rather than left running.
    if (self->m_client && self->m_client != fresh)
        self->m_client->invalidate();
    self->m_client = fresh;
    self->m_prepared = true;
    // Hooked up once the client is stored, because handleServiceExit ignores a client that is not
    // the stored one.
    self->watchServiceExit(fresh, co_await currentExecutor());
    logDebug(adapterLog(), u"vell_xpc prepare_succeeded");
}

void TindrelXPCAdapter::setServiceExitHandler(std::function<void()> handler)
{
    m_serviceExitHandler = std::move(handler);
}

void TindrelXPCAdapter::watchServiceExit(const std::shared_ptr<TindrelXPCClientProtocol>& client,
                                         Executor* executor)
{
    // Without a loop to post to, exits are not watched; synthesizeIn still notices one through
    // serviceExited() when a call fails.
    if (!executor)
        return;
    // Heard on the connection's thread at the hang-up; handled on the loop while the loop is there.
    client->setServiceExitHandler([gate = executor->postGate(), executor, weak = weak_from_this(),
                                   watched = std::weak_ptr(client), retirements = m_retirements] {
        // The weak pointers are locked inside the posted function, so the adapter's members are
        // touched on the loop and not on the connection's thread. Holding the client strongly in a
        // handler it stores itself would keep it alive for good.
        gate->post([executor, weak, watched, retirements] {
            const auto self = weak.lock();
            const auto exited = watched.lock();
            if (self && exited)
                self->handleServiceExit(exited, retirements, *executor);
        });
    });
}

void TindrelXPCAdapter::forgetExitedClient(const std::shared_ptr<TindrelXPCClientProtocol>& client)
{
    client->invalidate();
    // The client may already have been replaced, in which case the newer one and its prepared flag
    // must survive.
    if (m_client == client) {
        m_client = nullptr;
        m_prepared = false;
    }
}

void TindrelXPCAdapter::noteServiceExit(const std::shared_ptr<TindrelXPCClientProtocol>& client)
{
    logError(adapterLog(), u"vell_xpc service_exited", {{"action", "restart"}});
    forgetExitedClient(client);
    // Called after the state is cleared, so an owner that asks isPrepared() from the handler gets
    // false.
    if (m_serviceExitHandler)
        m_serviceExitHandler();
}

void TindrelXPCAdapter::handleServiceExit(const std::shared_ptr<TindrelXPCClientProtocol>& client,
                                          quint64 retirements, Executor& executor)
{
    // A client we let go of, or a service we retired, ended as asked.
    if (m_ended || client != m_client || retirements != m_retirements)
        return;
    // One exit is reported once, whichever side notices first. If a failing synthesis came first,
    // it cleared m_client and the test above returns; if this came first, the synthesis finds
    // another client stored, or none, and skips the report. The count works likewise: a watch set
    // at 0 is ignored once an unload has made it 1.
    noteServiceExit(client);
    // Started again now rather than when the read next needs a chunk, which may be half a minute of
    // buffered audio away.
    m_restart = spawn(executor, restartIn(shared_from_this(), m_retirements));
}

Task<void> TindrelXPCAdapter::restartIn(std::shared_ptr<TindrelXPCAdapter> self, quint64 retirements)
{
    try {
        co_await prepareIn(self);
    } catch (...) {
        // Logged and not thrown on, as this task was started by an event rather than a caller.
        // Calls waiting on the restart go on to prepareIn, which tries a fresh opening.
        logError(adapterLog(), u"vell_xpc restart_failed",
                 {{"error", errorDescription(std::current_exception())}});
        co_return;
    }
    // Retired while it started: what it started goes too.
    if (retirements != self->m_retirements) {
        self->dropClient();
        co_return;
    }
    logInfo(adapterLog(), u"vell_xpc service_restarted");
}

Task<void> TindrelXPCAdapter::restartEnded(std::shared_ptr<TindrelXPCAdapter> self)
{
    // The handle is copied into the waiting task, so a later restart assigned to m_restart does
    // not change what this caller waits for.
    return ended(self->m_restart);
}

Task<void> TindrelXPCAdapter::openingEnded(std::shared_ptr<TindrelXPCAdapter> self)
{
    return ended(self->m_opening);
}

Task<void> TindrelXPCAdapter::ended(TaskHandle<void> task)
{
    // A handle never assigned, or a task already finished, means there is nothing to wait for.
    if (!task.isValid() || task.isDone())
        co_return;
    // A CancellationError coming out of the await does not say whose cancellation it was, the
    // task's or the waiter's. The waiter's own stop token settles that.
    const std::stop_token stop = co_await currentStopToken();
    try {
        co_await task;
    } catch (...) {
        // Its failure is the business of the call that started it, or of the next preparation; our
        // own cancellation is not.
        if (stop.stop_requested())
            throw CancellationError();
    }
}

Task<PreparedAudioChunk> TindrelXPCAdapter::synthesize(EngineAdapterSynthesisRequest request)
{
    return synthesizeIn(shared_from_this(), std::move(request));
}

// Does not return. The cancelled branch leaves the client stored, since a cancelled call is no
// sign of a broken connection; the other branch closes it.
void TindrelXPCAdapter::failSynthesis(const std::shared_ptr<TindrelXPCClientProtocol>& client,
                                      const EngineAdapterSynthesisRequest& request,
                                      std::exception_ptr failure)
{
    const QUuid cancellationID = request.cancellationID;
    const QString operation = uuidString(request.operationID);
    const QString cancellation = uuidString(cancellationID);
    // Read before settle(), which removes the mark.
    const bool cancelled = m_requestedCancellations.contains(cancellationID);
    settle(cancellationID);
    if (cancelled) {
        logInfo(adapterLog(), u"vell_xpc synth_cancelled",
                {{"operation", operation}, {"cancellation", cancellation}, {"chunk", request.chunkIndex}});
        std::optional<double> finished;
        try {
            // Rethrown here just to look at its type: a TindrelXPCFailure may carry the length of
            // audio that was finished before the cancellation took hold.
            std::rethrow_exception(failure);
        } catch (const TindrelXPCFailure& e) {
            finished = e.error().finishedAudioSeconds;
        } catch (...) {
        }
        // Tests for presence, not for a value above zero. With 2.5 seconds reported the caller
        // learns that 2.5 seconds were finished; with nothing reported it gets a plain
        // cancellation.
        if (finished)
            throw SynthesisFinishedAfterCancellation(*finished);
        throw CancellationError();
    }
    logError(adapterLog(), u"vell_xpc synth_failed",
             {{"operation", operation},
              {"cancellation", cancellation},
              {"chunk", request.chunkIndex},
              {"error", errorDescription(failure)}});
    client->invalidate();
    // Whatever client is stored now is suspect too: the next call reconnects.
    if (m_client && m_client != client)
        m_client->invalidate();
    m_client = nullptr;
    m_prepared = false;
    std::rethrow_exception(failure);
}

Task<PreparedAudioChunk> TindrelXPCAdapter::synthesizeIn(std::shared_ptr<TindrelXPCAdapter> self,
                                                         EngineAdapterSynthesisRequest request)
{
    co_await restartEnded(self);
    co_await prepareIn(self);
    // This copy is used for the whole attempt, because m_client may be replaced or cleared while
    // the call is awaited.
    auto client = self->m_client;
    if (!client)
        throw TindrelXPCAdapterError::bundledAssetsUnavailable();
    const QString voice = request.voiceID.value_or(KokoroVoiceCatalog::defaultVoiceID);
    const auto descriptor = self->catalog().descriptor(voice);
    // Checked before the identifier is registered, so this error leaves nothing to settle.
    if (!descriptor)
        throw DomainError(voiceErrorDomain, voiceUnavailableCode, voiceUnavailableMessage);

    const QUuid cancellationID = request.cancellationID;
    const QString operation = uuidString(request.operationID);
    const QString cancellation = uuidString(cancellationID);
    // From here on cancelIn accepts the identifier. Errors thrown directly below this point settle
    // it first.
    self->m_activeSynthesisRequestIDs.insert(cancellationID);
    logDebug(adapterLog(), u"vell_xpc synth_begin",
             {{"operation", operation}, {"cancellation", cancellation}, {"chunk", request.chunkIndex}});

    const std::stop_token stop = co_await currentStopToken();
    // Remembered so that a service retired during the call is not started again by the retry.
    const quint64 retirements = self->m_retirements;
    std::optional<TindrelXPCSynthesisResult> reply;
    std::exception_ptr failure;
    for (int attempt = 0;; ++attempt) {
        // Cleared for each attempt, or a successful second one would still be treated as the first
        // one's failure.
        failure = nullptr;
        try {
            // The reply is awaited even when our task is cancelled: a prompt stop goes through cancel().
            reply = co_await withoutCancellation(client->synthesize(cancellationID, request.text, voice,
                                                                    request.speed, descriptor->languageCode));
        } catch (...) {
            failure = std::current_exception();
        }
        // A service that died under the call (killed, crashed) is started again and asked once more,
        // so the read goes on; one we retired or a stopped read is not.
        const bool retry = failure && attempt == 0 && client->serviceExited() && !stop.stop_requested() &&
                           !self->m_requestedCancellations.contains(cancellationID) && !self->m_ended &&
                           retirements == self->m_retirements;
        // At most two attempts are made. If attempt 0 fails because the service exited, the loop
        // goes round; a failure in attempt 1 cannot retry, so it leaves the loop and goes to
        // failSynthesis.
        if (!retry)
            break;
        logError(adapterLog(), u"vell_xpc synth_interrupted",
                 {{"operation", operation}, {"chunk", request.chunkIndex}, {"action", "retry"}});
        // If this client is still stored, the exit has not been handled yet and the owner is told
        // now. Otherwise the client is just closed, without a second report.
        if (self->m_client == client)
            self->noteServiceExit(client);
        else
            self->forgetExitedClient(client);
        // The restart under way when the hang-up was heard first serves this call too.
        co_await restartEnded(self);
        co_await prepareIn(self);
        // The new attempt must use the client just prepared; the old one has been invalidated.
        client = self->m_client;
        if (!client) {
            self->settle(cancellationID);
            throw TindrelXPCAdapterError::bundledAssetsUnavailable();
        }
    }
    if (failure)
        self->failSynthesis(client, request, failure);
    logDebug(adapterLog(), u"vell_xpc synth_succeeded",
             {{"operation", operation}, {"chunk", request.chunkIndex}});
    // With no failure, the reply holds a value from here on. A cancellation that lost the race
    // against it means no file is written, but the caller is told how many seconds were
    // synthesised.
    if (const bool cancelled = self->m_requestedCancellations.contains(cancellationID);
        cancelled || stop.stop_requested()) {
        if (cancelled)
            logInfo(
                adapterLog(), u"vell_xpc synth_cancelled_after_reply",
                {{"operation", operation}, {"cancellation", cancellation}, {"chunk", request.chunkIndex}});
        self->settle(cancellationID);
        throw SynthesisFinishedAfterCancellation(reply->durationSeconds);
    }

    auto samples = audibleSamples(reply->pcmData);
    if (!samples) {
        self->settle(cancellationID);
        throw nativeError(samples.error());
    }
    // The file ends in a disk sync: written off the main thread (one chunk at a time, in order) and to its
    // end even if the task is cancelled meanwhile, so the request is settled either way.
    auto writing =
        runInOrder(self->m_chunkFileLane,
                   [path = request.outputURL.toLocalFile(), samples = std::move(*samples),
                    rate = reply->sampleRate] { return TindrelChunkWave::write(path, samples, rate); });
    // The job owns its path, samples and rate, so it uses nothing of the adapter's while it runs
    // on the lane.
    const auto written = co_await withoutCancellation(std::move(writing));
    if (!written) {
        self->settle(cancellationID);
        // The read's status line: what failed, and the disk's reason with its folder.
        throw DomainError(TindrelXPCAdapterError::domain, 3,
                          QStringLiteral("Could not write the read's audio: ") + written.error() + u'.');
    }
    // The task may have been stopped during the write. The file is then on disk, but the caller
    // gets the finished duration instead of a chunk.
    if (stop.stop_requested()) {
        self->settle(cancellationID);
        throw SynthesisFinishedAfterCancellation(reply->durationSeconds);
    }

    std::optional<WordTimingTimeline> timing = sourceWordTiming(request, *reply);
    // Missing timing does not fail the request: the chunk is returned with its timing left empty.
    if (!timing)
        logError(adapterLog(), u"vell_xpc word_timing_unavailable",
                 {{"operation", operation}, {"chunk", request.chunkIndex}, {"fallback", "chunk"}});

    self->settle(cancellationID);
    co_return preparedChunk(request, *reply, std::move(timing));
}

Task<void> TindrelXPCAdapter::cancel(QUuid cancellationID)
{
    return cancelIn(shared_from_this(), cancellationID);
}

Task<void> TindrelXPCAdapter::cancelIn(std::shared_ptr<TindrelXPCAdapter> self, QUuid cancellationID)
{
    // An identifier that is not registered, or has been settled, makes this a no-op, so cancelling
    // twice or too late does no harm.
    if (!self->m_activeSynthesisRequestIDs.contains(cancellationID) || !self->m_client)
        co_return;
    auto client = self->m_client;
    const QString cancellation = uuidString(cancellationID);
    // Marked before the await, because the synthesis may fail while this call is suspended, and
    // failSynthesis reads the mark to tell a cancellation from a real failure.
    self->m_requestedCancellations.insert(cancellationID);
    logWarning(adapterLog(), u"vell_xpc cancel_requested", {{"cancellation", cancellation}});
    std::optional<bool> found;
    std::exception_ptr failure;
    try {
        found = co_await client->cancel(cancellationID);
    } catch (...) {
        failure = std::current_exception();
    }
    // The mark stays in place after an acknowledgement; the synthesis removes it when it settles.
    if (found && *found) {
        logWarning(adapterLog(), u"vell_xpc cancel_acknowledged", {{"cancellation", cancellation}});
        co_return;
    }
    // The service did not take the cancellation, so the mark is withdrawn. Left in place, it would
    // make a later genuine failure of that request look like a cancellation.
    self->m_requestedCancellations.remove(cancellationID);
    if (failure)
        logError(adapterLog(), u"vell_xpc cancel_failed",
                 {{"cancellation", cancellation}, {"error", errorDescription(failure)}});
    else
        logWarning(adapterLog(), u"vell_xpc cancel_not_active", {{"cancellation", cancellation}});
}

Task<void> TindrelXPCAdapter::unloadForInteractiveRuntimeRetirement()
{
    return unloadIn(shared_from_this());
}

Task<void> TindrelXPCAdapter::unloadIn(std::shared_ptr<TindrelXPCAdapter> self)
{
    // The retired service exits on its own: that is no reason to start it again.
    ++self->m_retirements;
    // With no stored client there is nothing to close, yet the count has already gone up. That
    // alone makes a restart still under way drop its client when it finishes.
    if (!self->m_client)
        co_return;
    auto client = self->m_client;
    // A synthesis still waiting for its reply finds its mark gone, so if it now fails it ends as
    // an ordinary failure. The raised count keeps it from retrying.
    self->m_activeSynthesisRequestIDs.clear();
    self->m_requestedCancellations.clear();
    logWarning(adapterLog(), u"vell_xpc unload_begin", {{"retirement", "interactive_runtime_retirement"}});
    try {
        // Failure of this request is ignored, since the client is closed next whatever the answer.
        // It is shielded from cancellation so that a stopped caller still gets as far as closing
        // it.
        co_await withoutCancellation(
            client->retire(QString::fromLatin1(KestrineProtocol::interactiveRuntimeRetirementReason)));
    } catch (...) {
    }
    logWarning(adapterLog(), u"vell_xpc unload_retirement_requested");
    client->invalidate();
    // Another call may have stored a new client during the await; that one is left alone.
    if (self->m_client == client) {
        self->m_client = nullptr;
        self->m_prepared = false;
    }
}

Task<bool> TindrelXPCAdapter::isReady()
{
    return isReadyIn(shared_from_this());
}

Task<bool> TindrelXPCAdapter::isReadyIn(std::shared_ptr<TindrelXPCAdapter> self)
{
    // Answers without contacting the service or opening a client, so asking does not start
    // anything.
    if (!self->m_prepared || !self->m_client)
        co_return false;
    auto client = self->m_client;
    try {
        const TindrelXPCStatus status = co_await client->status();
        // A service that answers but is not ready yields false and keeps its client; prepareIn, by
        // contrast, would replace it.
        co_return status.readiness == QLatin1String("ready");
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
    }
    // Reached when the status call threw something other than a cancellation. The client is
    // dropped so that the next preparation opens a new one, unless another call has already
    // replaced it.
    if (self->m_client == client)
        self->dropClient();
    co_return false;
}

} // namespace vz
