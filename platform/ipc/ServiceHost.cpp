/*
 * Serves calls arriving on a socket and lets them be answered later from other threads. start()
 * detaches a reader that decodes one frame at a time and passes it to the dispatcher with a reply
 * object carrying the call's opcode and id. That object writes its own frame, sharing a write lock
 * with the other replies. A bad frame, an unexpected kind or an unknown opcode ends the loop,
 * after which the closed handler gets the reason.
 */
#include "platform/ipc/ServiceHost.h"

#include "platform/ipc/SocketFrames.h"

#include <QLoggingCategory>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServiceHost, "vz.ipc.host")

namespace vz {

struct ServiceHost::State {
    int fd = -1;
    Dispatcher dispatcher;
    ClosedHandler closed;
    std::mutex writeLock;
    std::atomic<bool> started{false};

    static void run(const std::shared_ptr<State>& self);
};

struct ServiceReply::Target {
    // Weak, so a reply kept by long-running work does not keep the connection's state alive; once
    // that is gone, sending does nothing.
    std::weak_ptr<ServiceHost::State> host;
    quint16 opcode = 0;
    quint64 callID = 0;
    std::atomic<bool> sent{false};
};

void ServiceReply::send(IpcValues values) const
{
    // The exchange lets exactly one of several racing copies through. The mark is set before
    // anything is written, so isSent() means that the reply was claimed, not that it was
    // delivered.
    if (!m_target || m_target->sent.exchange(true))
        return;
    auto host = m_target->host.lock();
    if (!host)
        return;
    auto frame =
        encodeIpcFrameParts({IpcMessageKind::reply, m_target->opcode, m_target->callID, std::move(values)});
    if (!frame) {
        qCCritical(lcServiceHost, "reply to call %llu not sent: %s",
                   static_cast<unsigned long long>(m_target->callID), qUtf8Printable(frame.error()));
        // The caller must still hear of it.
        frame = encodeIpcFrameParts({IpcMessageKind::failure,
                                     m_target->opcode,
                                     m_target->callID,
                                     {QStringLiteral("The reply could not be sent: ") + frame.error()}});
    }
    if (!ipcdetail::writeFrame(host->fd, host->writeLock, frame.value()))
        ::shutdown(host->fd, SHUT_RDWR); // the reader then ends the connection
}

bool ServiceReply::isSent() const
{
    return m_target && m_target->sent.load();
}

ServiceHost::ServiceHost(int descriptor, Dispatcher dispatcher, ClosedHandler closed)
    : m_state(std::make_shared<State>())
{
    m_state->fd = descriptor;
    m_state->dispatcher = std::move(dispatcher);
    m_state->closed = std::move(closed);
}

// Does not wait for the reader, which holds its own reference to the state. The dispatcher and the
// closed handler may therefore still run after this returns, and what they capture must outlive
// them.
ServiceHost::~ServiceHost()
{
    close();
}

void ServiceHost::start()
{
    // Only the first call starts a reader; two readers on one stream would split its frames
    // between them.
    if (m_state->started.exchange(true))
        return;
    std::thread([state = m_state] { State::run(state); }).detach();
}

void ServiceHost::close()
{
    ::shutdown(m_state->fd, SHUT_RDWR);
}

void ServiceHost::State::run(const std::shared_ptr<State>& self)
{
    const int fd = self->fd;
    QString error;
    for (;;) {
        ipcdetail::ReadResult read = ipcdetail::readFrame(fd);
        if (read.outcome == ipcdetail::ReadOutcome::closed)
            break;
        if (read.outcome == ipcdetail::ReadOutcome::failed) {
            error = read.error;
            break;
        }
        if (read.message.kind != IpcMessageKind::call) {
            error = QStringLiteral("unexpected reply from the client");
            break;
        }
        auto target = std::make_shared<ServiceReply::Target>();
        target->host = self;
        target->opcode = read.message.opcode;
        target->callID = read.message.callID;
        // Runs on the reader thread, so the next frame is not read until the dispatcher returns.
        // Answering false for opcode 9, say, ends the connection with "unknown opcode 9".
        if (!self->dispatcher(read.message, ServiceReply(std::move(target)))) {
            error = QStringLiteral("unknown opcode %1").arg(read.message.opcode);
            break;
        }
    }
    if (!error.isEmpty())
        qCCritical(lcServiceHost, "closing the connection: %s", qUtf8Printable(error));
    ::shutdown(fd, SHUT_RDWR);
    if (self->closed)
        self->closed(error);
}

bool adoptServiceConnection(QString* error)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Checked after the death signal is requested: a parent that died earlier sends no signal, but
    // then this process already belongs to process 1.
    if (::getppid() == 1) {
        if (error)
            *error = QStringLiteral("the parent process has already gone");
        return false;
    }
    struct stat info {};
    // fstat fails when nothing is open at that number, and the type test rejects an ordinary file
    // or terminal there.
    if (::fstat(serviceConnectionDescriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) {
        if (error)
            *error =
                QStringLiteral("descriptor %1 is not a connection socket; this program is started by the "
                               "application")
                    .arg(serviceConnectionDescriptor);
        return false;
    }
    return true;
}

} // namespace vz
