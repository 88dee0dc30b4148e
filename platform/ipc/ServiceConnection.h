#pragma once
// The client end of a connection to a service program.
//
// Each connection starts its own service process: a socketpair is made, the service executable is
// started with the other end as descriptor 3, and the process dies with its parent and exits when
// the socket closes, so no orphan keeps its memory. Calls carry call identifiers; every call ends
// exactly once, either through its reply handler or through its error handler (connection closed,
// service gone, service could not start). Handlers run on the connection's reader thread.

#include "platform/ipc/IpcMessage.h"

#include <QString>

#include <functional>
#include <memory>

namespace vz {

struct ServiceConnectionHandlers {
    // The connection was closed by invalidate(), or could not be opened.
    std::function<void()> invalidated;
    // The service closed its end or died while the connection was open.
    std::function<void()> interrupted;
};

class ServiceConnection {
public:
    using ReplyHandler = std::function<void(IpcValues)>;
    using ErrorHandler = std::function<void(QString description)>;

    // serviceName appears in error descriptions; executablePath is the program to start.
    ServiceConnection(QString serviceName, QString executablePath, ServiceConnectionHandlers handlers);
    // Closes the connection (the service then exits); outstanding calls fail.
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // Starts the service process. Returns at once; a start failure arrives as the invalidation
    // and as the error of every call.
    void resume();
    // Sends one call. Any thread; calls may overlap.
    void send(quint16 opcode, IpcValues arguments, ReplyHandler onReply, ErrorHandler onError);
    // Closes the connection; outstanding calls fail through their error handlers.
    void invalidate();
    // Returns once the connection has ended and its handlers have all run (at once when it never
    // started). Never from one of its handlers.
    void waitUntilEnded();

    // Whether the connection ended because the service closed its end or died, not at our request.
    // Already true when the calls outstanding then are failed.
    bool wasInterrupted() const;
    // The service's process identifier, 0 until it has started.
    qint64 processID() const;
    QString serviceName() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Where the executable of a service lives: the environment variable named overrideVariable when it
// is set and not empty, else the last component of the service name, lower-cased, in the running
// program's installation ("com.vevozozu.app.Kestrine" → "<prefix>/libexec/vevozozu/kestrine"; beside the
// running program in the build tree).
QString serviceExecutablePath(const QString& serviceName, const QString& overrideVariable);

} // namespace vz
