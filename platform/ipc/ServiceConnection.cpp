/*
 * Starts a service program on one end of a socket pair and matches its replies to calls by call
 * id. resume() creates the pair and a detached reader thread, which launches the program, reads
 * frames until the stream ends, fails whatever is still outstanding and then collects the child.
 * send() works on the caller's thread and leaves its handlers in a map that the reader empties.
 * Both sides share one reference-counted state, so the reader can finish after the connection
 * object is gone. Once the reader runs, invalidate() merely shuts the socket down and leaves the
 * reporting to it.
 */
#include "platform/ipc/ServiceConnection.h"

#include "platform/core/InstallationLayout.h"

#include "platform/ipc/SocketFrames.h"
#include "platform/ipc/detail/ServiceLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServiceConnection, "vz.ipc.connection")

namespace vz {

struct ServiceConnection::State {
    struct Pending {
        ReplyHandler onReply;
        ErrorHandler onError;
    };

    // The name, path and handlers are set in the constructor and only read afterwards, which is
    // why they are used without the lock.
    QString serviceName;
    QString executablePath;
    ServiceConnectionHandlers handlers;
    // Our end of the pair. It is set before the reader thread exists and keeps its value until
    // destruction, so writers may use it without the lock.
    int fd = -1;
    int childFd = -1;

    std::mutex lock; // guards everything below
    std::map<quint64, Pending> pending;
    // Starts at 1 because send() uses 0 to mean that the call was refused.
    quint64 nextCallID = 1;
    bool resumed = false;
    bool closed = false;
    bool invalidateRequested = false;
    bool interrupted = false;
    // Kept so that a call sent after the end reports the same reason as the calls that were
    // outstanding then.
    QString closeReason;
    qint64 pid = 0;

    // Separate from the state lock: a sender stuck in a long write must not keep the reader from
    // looking up replies.
    std::mutex writeLock;

    // Set once the reader has reported the end; the destructor waits for it so that no handler
    // runs after the connection's owner has let go of it.
    std::condition_variable reported;
    bool hasReported = false;
    std::thread::id readerThread;

    ~State()
    {
        // Closed only here: a sender may still hold the descriptor, and a reused number would
        // send its frame into some other file.
        if (fd >= 0)
            ::close(fd);
        if (childFd >= 0)
            ::close(childFd);
    }

    void run();
    void finish(bool startFailed, const QString& failure);
    void reap(qint64 childPid);
};

namespace {

QString interruptedText(const QString& serviceName)
{
    return QStringLiteral("The connection to service named %1 was interrupted.").arg(serviceName);
}

QString invalidatedText(const QString& serviceName)
{
    return QStringLiteral("The connection to service named %1 was invalidated.").arg(serviceName);
}

} // namespace

ServiceConnection::ServiceConnection(QString serviceName, QString executablePath,
                                     ServiceConnectionHandlers handlers)
    : m_state(std::make_shared<State>())
{
    m_state->serviceName = std::move(serviceName);
    m_state->executablePath = std::move(executablePath);
    m_state->handlers = std::move(handlers);
}

ServiceConnection::~ServiceConnection()
{
    invalidate();
    waitUntilEnded();
}

void ServiceConnection::waitUntilEnded()
{
    std::unique_lock guard(m_state->lock);
    // A connection destroyed from one of its own handlers gets here on the reader thread, which
    // would otherwise wait for itself. One that was never resumed has no reader to wait for.
    if (!m_state->resumed || m_state->readerThread == std::this_thread::get_id())
        return;
    m_state->reported.wait(guard, [this] { return m_state->hasReported; });
}

void ServiceConnection::resume()
{
    {
        std::lock_guard guard(m_state->lock);
        // A second call is ignored, and so is one after invalidate(), which marks a connection
        // that was never resumed as closed.
        if (m_state->resumed || m_state->closed)
            return;
        m_state->resumed = true;
        int pair[2];
        // If this fails, both descriptors stay -1 and the reader still starts, so the failure is
        // reported from run() like any other start failure.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            m_state->fd = pair[0];
            m_state->childFd = pair[1];
            ipcdetail::tuneSocketBuffers(pair[0]);
            ipcdetail::tuneSocketBuffers(pair[1]);
        }
    }
    // The reader thread owns the state until the connection has ended.
    std::thread([state = m_state] { state->run(); }).detach();
}

void ServiceConnection::State::run()
{
    {
        std::lock_guard guard(lock);
        readerThread = std::this_thread::get_id();
    }
    if (fd < 0) {
        finish(true, QStringLiteral("could not create a socket for %1").arg(serviceName));
        return;
    }
    const ipcdetail::LaunchResult launched = ipcdetail::launchService(executablePath, childFd);
    ::close(childFd);
    // The parent's copy had to go: while it stayed open, the death of the service would not end
    // the stream and the reader would block for ever. The -1 keeps the destructor from closing the
    // number a second time.
    childFd = -1;
    if (launched.pid == 0) {
        qCWarning(lcServiceConnection, "service %s could not start: %s", qUtf8Printable(serviceName),
                  qUtf8Printable(launched.error));
        finish(true, QStringLiteral("Couldn't start service %1 (%2).").arg(serviceName, launched.error));
        return;
    }
    {
        std::lock_guard guard(lock);
        pid = launched.pid;
    }
    QString failure;
    for (;;) {
        ipcdetail::ReadResult read = ipcdetail::readFrame(fd);
        if (read.outcome == ipcdetail::ReadOutcome::closed)
            break;
        if (read.outcome == ipcdetail::ReadOutcome::failed) {
            failure = read.error;
            qCWarning(lcServiceConnection, "service %s sent a bad frame: %s", qUtf8Printable(serviceName),
                      qUtf8Printable(read.error));
            break;
        }
        if (read.message.kind == IpcMessageKind::call) {
            failure = QStringLiteral("unexpected call from the service");
            qCWarning(lcServiceConnection, "service %s sent a call, closing", qUtf8Printable(serviceName));
            break;
        }
        // The entry is moved out under the lock and its handler runs without it, so a handler may
        // call send() again without deadlock. Erasing it also means that a second reply with the
        // same id finds nothing and is only logged.
        std::optional<Pending> call;
        {
            std::lock_guard guard(lock);
            auto it = pending.find(read.message.callID);
            if (it != pending.end()) {
                call = std::move(it->second);
                pending.erase(it);
            }
        }
        if (call && read.message.kind == IpcMessageKind::failure) {
            if (call->onError)
                call->onError(ipc::string(read.message.values, 0)
                                  .value_or(QStringLiteral("the service failed the call")));
        } else if (call) {
            if (call->onReply)
                call->onReply(std::move(read.message.values));
        } else
            qCWarning(lcServiceConnection, "service %s replied to unknown call %llu",
                      qUtf8Printable(serviceName), static_cast<unsigned long long>(read.message.callID));
    }
    ::shutdown(fd, SHUT_RDWR);
    // Reported before the child is collected, so a waiting destructor is not held up by a service
    // that is slow to exit.
    finish(false, failure);
    reap(launched.pid);
}

// Ends the connection for every caller. The failure text is used only when the start failed;
// otherwise the reason depends on whether invalidate() was called. For example, a service that
// crashes unasked gives interrupted = true, the interrupted text and the interrupted handler.
void ServiceConnection::State::finish(bool startFailed, const QString& failure)
{
    std::map<quint64, Pending> failed;
    bool invalidation;
    QString reason;
    {
        std::lock_guard guard(lock);
        invalidation = startFailed || invalidateRequested;
        if (startFailed)
            reason = failure;
        else
            reason = invalidateRequested ? invalidatedText(serviceName) : interruptedText(serviceName);
        // Set in the same locked section that takes the pending calls. A racing send() has either
        // added its entry already, and it is failed below, or finds the connection closed and
        // fails the call itself.
        closed = true;
        interrupted = !invalidation;
        closeReason = reason;
        failed.swap(pending);
    }
    // Runs without the lock, since an error handler may call back into the connection. The map is
    // ordered by id, so calls fail in the order their ids were given out.
    for (auto& [id, call] : failed) {
        if (call.onError)
            call.onError(reason);
    }
    const auto& handler = invalidation ? handlers.invalidated : handlers.interrupted;
    if (handler)
        handler();
    {
        // Comes last, after every handler has returned, because waitUntilEnded() promises its
        // caller exactly that.
        std::lock_guard guard(lock);
        hasReported = true;
    }
    reported.notify_all();
}

void ServiceConnection::State::reap(qint64 childPid)
{
    // The service exits as soon as it sees the end of the stream; one that does not is killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls every 5 ms for 2 s, so roughly 400 attempts at most before the process is killed.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t r = ::waitpid(pid_t(childPid), &status, WNOHANG);
        // waitpid gives 0 while the child is still running. An error other than an interrupted
        // call means there is no child left to collect.
        if (r == pid_t(childPid) || (r < 0 && errno != EINTR))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid_t(childPid), SIGKILL);
    // This wait blocks, which is short after SIGKILL, and keeps the child from remaining as a
    // zombie.
    int status = 0;
    ::waitpid(pid_t(childPid), &status, 0);
}

void ServiceConnection::send(quint16 opcode, IpcValues arguments, ReplyHandler onReply, ErrorHandler onError)
{
    QString closedReason;
    quint64 callID = 0;
    {
        std::lock_guard guard(m_state->lock);
        // A call made before resume() is refused with the invalidated text. Refusals run the error
        // handler on the calling thread, before send() returns.
        if (m_state->closed || !m_state->resumed) {
            closedReason = m_state->closed ? m_state->closeReason : invalidatedText(m_state->serviceName);
        } else {
            callID = m_state->nextCallID++;
        }
    }
    if (callID == 0) {
        if (onError)
            onError(closedReason);
        return;
    }
    // Encoded without the lock, so a large message does not hold up other senders or the reader.
    // If encoding fails, the id is simply skipped and the connection stays usable.
    auto encoded = encodeIpcFrameParts({IpcMessageKind::call, opcode, callID, std::move(arguments)});
    if (!encoded) {
        qCWarning(lcServiceConnection, "call to %s not sent: %s", qUtf8Printable(m_state->serviceName),
                  qUtf8Printable(encoded.error()));
        if (onError)
            onError(encoded.error());
        return;
    }
    {
        std::lock_guard guard(m_state->lock);
        // Checked again because the connection may have ended during encoding; an entry added
        // after finish() took the map would never be completed.
        if (m_state->closed) {
            closedReason = m_state->closeReason;
            callID = 0;
        } else {
            // Registered before the frame is written, since the reply can arrive on the reader
            // thread before the write returns.
            m_state->pending.emplace(callID, State::Pending{std::move(onReply), std::move(onError)});
        }
    }
    if (callID == 0) {
        if (onError)
            onError(closedReason);
        return;
    }
    if (!ipcdetail::writeFrame(m_state->fd, m_state->writeLock, encoded.value())) {
        // The reader sees the same end of the stream and fails this call with the rest.
        ::shutdown(m_state->fd, SHUT_RDWR);
    }
}

void ServiceConnection::invalidate()
{
    int fd = -1;
    bool startedReader = false;
    {
        std::lock_guard guard(m_state->lock);
        if (m_state->closed || m_state->invalidateRequested)
            return;
        m_state->invalidateRequested = true;
        fd = m_state->fd;
        startedReader = m_state->resumed;
        if (!startedReader)
            m_state->closed = true;
    }
    // With no reader thread to report the end, the handler runs here on the caller's thread, after
    // the lock is released.
    if (!startedReader) {
        if (m_state->handlers.invalidated)
            m_state->handlers.invalidated();
        return;
    }
    // Wakes the reader, which fails the outstanding calls and reports the invalidation.
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

bool ServiceConnection::wasInterrupted() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->interrupted;
}

qint64 ServiceConnection::processID() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->pid;
}

QString ServiceConnection::serviceName() const
{
    return m_state->serviceName;
}

QString serviceExecutablePath(const QString& serviceName, const QString& overrideVariable)
{
    if (!overrideVariable.isEmpty()) {
        const QString overridden = qEnvironmentVariable(overrideVariable.toLocal8Bit().constData());
        if (!overridden.isEmpty())
            return overridden;
    }
    // A name without a dot is used whole.
    return InstallationLayout::ofThisProgram().program(serviceName.section(QLatin1Char('.'), -1).toLower());
}

} // namespace vz
