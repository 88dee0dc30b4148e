/*
 * Starts a service executable with fork and exec on one thread that never ends, and tells the
 * caller whether the exec took place. launchService queues a job on the launcher and blocks on its
 * future, while the thread runs the jobs one at a time in queue order. The outcome of each start
 * travels through a close-on-exec pipe: an errno value written by the child means failure, and end
 * of file means that the pipe closed without a report, as it does on a successful exec.
 */
#include "platform/ipc/detail/ServiceLauncher.h"

#include "platform/ipc/ServiceHost.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vz::ipcdetail {
namespace {

LaunchResult forkAndExec(const QByteArray& path, int childDescriptor)
{
    // Catches a missing or non-executable file without a fork. The exec can still fail later, so
    // the pipe is needed as well.
    if (::access(path.constData(), X_OK) != 0)
        return {0, QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path),
                                                QString::fromLocal8Bit(std::strerror(errno)))};

    int statusPipe[2];
    if (::pipe2(statusPipe, O_CLOEXEC) != 0)
        return {0, QString::fromLocal8Bit(std::strerror(errno))};

    // The status pipe's write end must not sit on the service descriptor the child fills in.
    if (statusPipe[1] <= serviceConnectionDescriptor) {
        const int moved = ::fcntl(statusPipe[1], F_DUPFD_CLOEXEC, serviceConnectionDescriptor + 1);
        ::close(statusPipe[1]);
        statusPipe[1] = moved;
    }
    const int statusFd = statusPipe[1];
    // The descriptor limit, the parent's pid and argv are worked out before the fork, which leaves
    // the child only simple system calls. maxFd matters only for the closing loop used when
    // close_range is not available or fails.
    struct rlimit limit {};
    int maxFd = 4096;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        maxFd = int(qMin<rlim_t>(limit.rlim_cur, 65536));
    const pid_t parent = ::getpid();
    char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved first because the close calls may overwrite errno.
        const int err = errno;
        ::close(statusPipe[0]);
        ::close(statusPipe[1]);
        return {0, QString::fromLocal8Bit(std::strerror(err))};
    }
    if (pid == 0) {
        // Child: only async-signal-safe calls until exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal will ever come; a changed parent
        // pid reveals that case.
        if (::getppid() != parent)
            ::_exit(127);
        int err = 0;
        // dup2 onto a different number yields a copy without close-on-exec, so only the equal case
        // needs the flag cleared by hand.
        if (childDescriptor == serviceConnectionDescriptor) {
            // dup2 onto itself keeps close-on-exec; clear it instead.
            if (::fcntl(childDescriptor, F_SETFD, 0) != 0)
                err = errno;
        } else if (::dup2(childDescriptor, serviceConnectionDescriptor) < 0) {
            err = errno;
        }
        if (err == 0) {
            // Descriptors the app opened without close-on-exec must not reach the service; the status
            // pipe stays until exec closes it.
            const unsigned first = serviceConnectionDescriptor + 1;
            bool closed = false;
#ifdef SYS_close_range
            // Closes the ranges on both sides of the status pipe: with first = 4 and statusFd = 7,
            // that is 4 to 6 and then 8 upwards. With statusFd = 4 the lower range is empty and is
            // skipped.
            closed = (statusFd <= int(first) ||
                      ::syscall(SYS_close_range, first, unsigned(statusFd - 1), 0) == 0) &&
                     ::syscall(SYS_close_range, unsigned(statusFd + 1), ~0u, 0) == 0;
#endif
            if (!closed) {
                for (int fd = int(first); fd < maxFd; ++fd) {
                    if (fd != statusFd)
                        ::close(fd);
                }
            }
            ::execv(path.constData(), argv);
            // execv returns only when it failed.
            err = errno;
        }
        [[maybe_unused]] ssize_t ignored = ::write(statusFd, &err, sizeof err);
        ::_exit(127);
    }
    ::close(statusPipe[1]);
    // The parent's copy of the write end is closed by now; while it stayed open, the read below
    // could never see end of file.
    int childError = 0;
    ssize_t n;
    do {
        n = ::read(statusPipe[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    ::close(statusPipe[0]);
    if (n == ssize_t(sizeof childError)) {
        // Reaps the failed child so that it does not stay a zombie. A child that started is not
        // waited for here.
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {0, QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path),
                                                QString::fromLocal8Bit(std::strerror(childError)))};
    }
    return {qint64(pid), {}};
}

class LauncherThread {
public:
    LauncherThread()
    {
        // The detached thread keeps using this object, so it must never be destroyed.
        std::thread([this] { run(); }).detach();
    }

    LaunchResult launch(const QByteArray& path, int childDescriptor)
    {
        // Capturing by reference works because the caller stays blocked in result.get() until the
        // job has run.
        std::packaged_task<LaunchResult()> job([&] { return forkAndExec(path, childDescriptor); });
        auto result = job.get_future();
        {
            std::lock_guard guard(m_lock);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return result.get();
    }

private:
    void run()
    {
        for (;;) {
            std::packaged_task<LaunchResult()> job;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs without the lock, so other callers can queue jobs while a start is in progress.
            job();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<LaunchResult()>> m_jobs;
};

} // namespace

LaunchResult launchService(const QString& executable, int childDescriptor)
{
    // Leaked on purpose: the thread must outlive every static destructor that could still start a service.
    static LauncherThread* launcher = new LauncherThread;
    return launcher->launch(QFile::encodeName(executable), childDescriptor);
}

} // namespace vz::ipcdetail
