#pragma once
// The application's handle on one connection to the speech synthesis service (one service process).
//
// Every operation is a Task awaited on the caller's executor; failures are thrown as
// TindrelXPCFailure (a DomainError carrying the TindrelXPCError). The client never reconnects: once
// the connection has closed (invalidate, the service exiting, a failed call) every call fails with
// `interrupted` and its owner makes a new client.

#include "platform/async/Async.h"
#include "platform/ipc/IpcMessage.h"
#include "tindrel-native-support/TindrelNativePCMResult.h"
#include "tindrel-native-support/TindrelXPCError.h"

#include <QUuid>

#include <functional>

#include <memory>
#include <mutex>
#include <vector>

namespace vz {

class ServiceConnection;

class TindrelXPCFailure : public DomainError {
public:
    explicit TindrelXPCFailure(TindrelXPCError error)
        : DomainError(QStringLiteral("Vevozozu.TindrelXPC"), int(error.kind) + 1,
                      error.localizedDescription()),
          m_error(std::move(error))
    {
    }
    const TindrelXPCError& error() const { return m_error; }

private:
    TindrelXPCError m_error;
};

class TindrelXPCClient : public std::enable_shared_from_this<TindrelXPCClient> {
public:
    // Opens the connection (and so starts the service process) for the service name. The service
    // executable is found beside the running program, or through KestrineIdentity's override.
    static std::shared_ptr<TindrelXPCClient> create(const QString& serviceName);
    // For tests: a given executable.
    static std::shared_ptr<TindrelXPCClient> create(const QString& serviceName,
                                                    const QString& executablePath);
    // Destroying the client does not invalidate it; the owner calls invalidate() first.
    ~TindrelXPCClient();

    Task<TindrelXPCStatus> status();
    Task<void> prepare();
    Task<TindrelXPCSynthesisResult> synthesize(QUuid requestID, QString text, QString voice, float speed,
                                               QString languageCode);
    Task<bool> cancel(QUuid requestID);
    Task<void> release();
    Task<void> retire(QString reason);
    // Returns once the connection has closed; at once when it already has.
    Task<void> waitForInvalidation();
    // Closes the connection at the owner's request; returns at once.
    void invalidate();
    // The same, returning once every outstanding call has been failed: none of them resumes its
    // caller later. For an owner whose callers' executors are about to go.
    void invalidateAndWait();

    QUuid connectionID() const { return m_connectionID; }
    bool isInvalidated() const;
    // Whether the service process went away on its own (killed, crashed, exited) rather than at our
    // request. True by the time the calls outstanding then fail.
    bool serviceExited() const;
    // Called once, on the connection's thread, when the service process goes away on its own; at once
    // when it already has. An empty handler clears it.
    void setServiceExitHandler(std::function<void()> handler);
    // The service's process identifier once it has started, else 0.
    qint64 serviceProcessID() const;

private:
    TindrelXPCClient(QString serviceName);
    void open(const QString& executablePath);
    void handleConnectionClosed(const char* event);
    template <class T, class Decode> Task<T> call(quint16 opcode, IpcValues arguments, Decode decode);

    QString m_serviceName;
    QUuid m_connectionID;
    std::unique_ptr<ServiceConnection> m_connection;
    mutable std::mutex m_lock; // guards the fields below
    bool m_invalidated = false;
    bool m_serviceExited = false;
    std::vector<Completion<void>> m_invalidationWaiters;
    std::function<void()> m_serviceExitHandler;
};

} // namespace vz
