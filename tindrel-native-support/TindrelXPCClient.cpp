/*
 * Sends numbered operations with positional arguments over one service connection and turns each
 * reply, or the connection's failure, into the result of an awaited task. Explicit invalidation,
 * the connection's two handlers and a remote error all pass through handleConnectionClosed, which
 * marks the client closed and wakes the waiters once. The connection's callbacks may run on its
 * own thread, so the closed flag, waiters and exit handler share one mutex, and completions and
 * handlers run outside it.
 */
#include "tindrel-native-support/TindrelXPCClient.h"

#include "platform/core/Identifiers.h"
#include "platform/core/ProcessFacts.h"
#include "platform/ipc/ServiceConnection.h"
#include "platform/log/Log.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/KestrineProtocol.h"
#include "tindrel-native-support/detail/TindrelXPCReplyDecoding.h"

namespace vz {
namespace {

const QLoggingCategory& clientLog()
{
    return logCategory("vell.xpc-client");
}

qint64 hostPID()
{
    return ProcessFacts::currentProcessID();
}

} // namespace

std::shared_ptr<TindrelXPCClient> TindrelXPCClient::create(const QString& serviceName)
{
    return create(serviceName,
                  serviceExecutablePath(serviceName, KestrineIdentity::executableOverrideVariable()));
}

std::shared_ptr<TindrelXPCClient> TindrelXPCClient::create(const QString& serviceName,
                                                           const QString& executablePath)
{
    // Opening is a separate step because weak_from_this yields an empty pointer until a shared_ptr
    // owns the object; called from the constructor, open would give the handlers nothing to lock.
    std::shared_ptr<TindrelXPCClient> client(new TindrelXPCClient(serviceName));
    client->open(executablePath);
    return client;
}

TindrelXPCClient::TindrelXPCClient(QString serviceName)
    : m_serviceName(std::move(serviceName)), m_connectionID(QUuid::createUuid())
{
}

TindrelXPCClient::~TindrelXPCClient() = default;

void TindrelXPCClient::open(const QString& executablePath)
{
    // The client owns the connection, which is given these handlers, so a strong pointer in them
    // would form a cycle and keep the client alive.
    std::weak_ptr<TindrelXPCClient> weak = weak_from_this();
    ServiceConnectionHandlers handlers;
    handlers.invalidated = [weak] {
        if (auto self = weak.lock())
            self->handleConnectionClosed("invalidation_handler");
    };
    handlers.interrupted = [weak] {
        if (auto self = weak.lock()) {
            // This call takes m_lock itself and the mutex is not recursive, so it must come before
            // the guard below. Those awaiting invalidation are therefore resumed before the exit
            // handler runs.
            self->handleConnectionClosed("interruption_handler");
            std::function<void()> handler;
            {
                std::lock_guard guard(self->m_lock);
                self->m_serviceExited = true;
                // Moved out under the lock and called after it, so the handler may call back into
                // the client without deadlock.
                handler = std::move(self->m_serviceExitHandler);
            }
            if (handler)
                handler();
        }
    };
    m_connection = std::make_unique<ServiceConnection>(m_serviceName, executablePath, std::move(handlers));
    logDebug(clientLog(), u"vell_xpc connection_opened",
             {{"id", uuidString(m_connectionID)}, {"hostPID", hostPID()}});
    m_connection->resume();
}

void TindrelXPCClient::handleConnectionClosed(const char* event)
{
    std::vector<Completion<void>> waiters;
    {
        std::lock_guard guard(m_lock);
        // One closure can be reported several times, for example by a remote error and then by the
        // interruption handler. Only the first report gets past this check, so the log names the
        // first cause and each waiter is resumed once.
        if (m_invalidated)
            return;
        m_invalidated = true;
        waiters.swap(m_invalidationWaiters);
    }
    logInfo(clientLog(), u"vell_xpc connection_closed",
            {{"id", uuidString(m_connectionID)}, {"hostPID", hostPID()}, {"event", event}});
    for (const Completion<void>& waiter : waiters)
        waiter.resume();
}

bool TindrelXPCClient::isInvalidated() const
{
    std::lock_guard guard(m_lock);
    return m_invalidated;
}

bool TindrelXPCClient::serviceExited() const
{
    // Asks the connection, not m_serviceExited, which is set only when the interruption handler
    // runs and serves to hand over the exit handler.
    return m_connection->wasInterrupted();
}

void TindrelXPCClient::setServiceExitHandler(std::function<void()> handler)
{
    {
        std::lock_guard guard(m_lock);
        // Testing the flag and storing the handler under one lock means an exit cannot fall
        // between them: either the interruption handler finds the stored handler, or this call
        // sees the flag and runs it on the caller's thread.
        if (!m_serviceExited) {
            m_serviceExitHandler = std::move(handler);
            return;
        }
    }
    if (handler)
        handler();
}

qint64 TindrelXPCClient::serviceProcessID() const
{
    return m_connection->processID();
}

template <class T, class Decode>
Task<T> TindrelXPCClient::call(quint16 opcode, IpcValues arguments, Decode decode)
{
    // A closed client refuses here, before anything is sent.
    if (isInvalidated())
        throw TindrelXPCFailure(TindrelXPCError::interrupted());
    std::weak_ptr<TindrelXPCClient> weak = weak_from_this();
    co_return co_await withCompletion<T>([&](Completion<T> done) {
        m_connection->send(
            opcode, std::move(arguments),
            [done, decode](IpcValues reply) {
                // Decoded on the connection's thread; the caller resumes on its own executor.
                auto decoded = decode(reply);
                if (decoded.ok()) {
                    if constexpr (std::is_void_v<T>)
                        done.resume();
                    else
                        done.resume(std::move(decoded).value());
                } else {
                    // An error found while decoding fails this call alone and leaves the
                    // connection open, so a refused prepare or a cancelled synthesis does not end
                    // the client.
                    done.fail(TindrelXPCFailure(decoded.error()));
                }
            },
            [done, weak](QString description) {
                auto self = weak.lock();
                logError(clientLog(), u"vell_xpc remote_error",
                         {{"id", self ? uuidString(self->m_connectionID) : QStringLiteral("unknown")},
                          {"hostPID", hostPID()},
                          {"error", description}});
                // Closed before the call is failed, so a caller that resumes and checks
                // isInvalidated already sees true. If the client is gone, the call still fails
                // through its own completion.
                if (self)
                    self->handleConnectionClosed("remote_error");
                done.fail(TindrelXPCFailure(TindrelXPCError::unavailable(description)));
            });
    });
}

Task<TindrelXPCStatus> TindrelXPCClient::status()
{
    return call<TindrelXPCStatus>(quint16(KestrineOperation::status), {}, [](const IpcValues& reply) {
        // This decoder cannot fail, so its value is wrapped to give call the ok, value and error
        // it expects.
        return Result<TindrelXPCStatus, TindrelXPCError>(TindrelXPCReplyDecoding::status(reply));
    });
}

Task<void> TindrelXPCClient::prepare()
{
    return call<void>(quint16(KestrineOperation::prepare), {},
                      [](const IpcValues& reply) { return TindrelXPCReplyDecoding::prepare(reply); });
}

Task<TindrelXPCSynthesisResult> TindrelXPCClient::synthesize(QUuid requestID, QString text, QString voice,
                                                             float speed, QString languageCode)
{
    return call<TindrelXPCSynthesisResult>(
        quint16(KestrineOperation::synthesize),
        {uuidString(requestID), std::move(text), std::move(voice), speed, std::move(languageCode)},
        [](const IpcValues& reply) { return TindrelXPCReplyDecoding::synthesize(reply); });
}

Task<bool> TindrelXPCClient::cancel(QUuid requestID)
{
    return call<bool>(quint16(KestrineOperation::cancel), {uuidString(requestID)},
                      [](const IpcValues& reply) {
                          return Result<bool, TindrelXPCError>(TindrelXPCReplyDecoding::cancel(reply));
                      });
}

Task<void> TindrelXPCClient::release()
{
    // The reply's content is ignored: its arrival alone completes the task.
    return call<void>(quint16(KestrineOperation::release), {},
                      [](const IpcValues&) { return Status<TindrelXPCError>(Unit{}); });
}

Task<void> TindrelXPCClient::retire(QString reason)
{
    return call<void>(quint16(KestrineOperation::retire), {std::move(reason)},
                      [](const IpcValues&) { return Status<TindrelXPCError>(Unit{}); });
}

Task<void> TindrelXPCClient::waitForInvalidation()
{
    co_await withCompletion<void>([this](Completion<void> done) {
        {
            // The check and the push share the lock under which handleConnectionClosed sets the
            // flag and takes the list, so a waiter is never added after the list was emptied for
            // good.
            std::lock_guard guard(m_lock);
            if (!m_invalidated) {
                m_invalidationWaiters.push_back(done);
                return;
            }
        }
        done.resume();
    });
}

void TindrelXPCClient::invalidate()
{
    logInfo(clientLog(), u"vell_xpc connection_invalidated_explicitly",
            {{"id", uuidString(m_connectionID)}, {"hostPID", hostPID()}});
    // Closed first, so the invalidation handler that follows finds the client already closed.
    handleConnectionClosed("explicit_invalidate");
    m_connection->invalidate();
}

void TindrelXPCClient::invalidateAndWait()
{
    // Invalidation has to come first, since the wait that follows lasts until the connection has
    // ended.
    invalidate();
    m_connection->waitUntilEnded();
}

} // namespace vz
