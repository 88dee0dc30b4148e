#pragma once
// The service end of a connection: reads calls from the inherited socket on its own thread and
// hands each to the dispatcher, which must return quickly (it answers at once or starts work
// elsewhere), so that a later call such as a cancel is read without delay. Replies may be sent
// from any thread, each at most once.

#include "platform/ipc/IpcMessage.h"

#include <QString>

#include <functional>
#include <memory>

namespace vz {

// The descriptor on which a service process finds its connection.
inline constexpr int serviceConnectionDescriptor = 3;

class ServiceReply {
public:
    ServiceReply() = default;
    // Sends the reply; later calls on this reply or its copies do nothing.
    void send(IpcValues values) const;
    bool isSent() const;

    struct Target;
    explicit ServiceReply(std::shared_ptr<Target> target) : m_target(std::move(target)) {}

private:
    std::shared_ptr<Target> m_target;
};

class ServiceHost {
public:
    // Answers whether the opcode is known; an unknown one closes the connection.
    using Dispatcher = std::function<bool(const IpcMessage& call, ServiceReply reply)>;
    // Called once, on the reader thread, when the connection ends; error is empty on a plain close.
    using ClosedHandler = std::function<void(QString error)>;

    ServiceHost(int descriptor, Dispatcher dispatcher, ClosedHandler closed);
    ~ServiceHost();
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    // Starts the reader thread.
    void start();
    void close();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// For a service program at start: makes the process die with its parent and checks that the
// connection descriptor is a socket. Returns false (with a reason) when the program was not started
// as a service.
bool adoptServiceConnection(QString* error);

} // namespace vz
