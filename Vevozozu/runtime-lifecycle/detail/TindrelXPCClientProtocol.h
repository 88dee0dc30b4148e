#pragma once
// The client the Kokoro adapter drives: the service contract's operations, so tests can script them.

#include "platform/async/Async.h"
#include "tindrel-native-support/TindrelNativePCMResult.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace vz {

class TindrelXPCClient;

class TindrelXPCClientProtocol {
public:
    virtual ~TindrelXPCClientProtocol() = default;
    virtual Task<TindrelXPCStatus> status() = 0;
    virtual Task<void> prepare() = 0;
    virtual Task<TindrelXPCSynthesisResult> synthesize(QUuid requestID, QString text, QString voice,
                                                       float speed, QString languageCode) = 0;
    virtual Task<bool> cancel(QUuid requestID) = 0;
    virtual Task<void> retire(QString reason) = 0;
    // Closes the connection; the service process ends once it has no connection left.
    virtual void invalidate() = 0;
    // Closes it and returns once no outstanding call can resume its caller any more.
    virtual void invalidateAndWait() { invalidate(); }
    // Whether the service process went away on its own, not because we closed or retired it.
    virtual bool serviceExited() const = 0;
    // Called once, on any thread, when the service process goes away on its own; at once when it
    // already has.
    virtual void setServiceExitHandler(std::function<void()> handler) = 0;
};

// The production client over the service connection.
std::shared_ptr<TindrelXPCClientProtocol> makeTindrelXPCClient(const QString& serviceName);

} // namespace vz
