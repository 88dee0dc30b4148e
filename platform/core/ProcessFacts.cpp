/*
 * Reads memory, scheduling and child figures from text files under /proc, and wraps system calls
 * for signals, exits, threads and a forked child. The readers put m_root before their paths, while
 * the static functions act on the real process whatever that root is. A reader whose source is
 * missing gives an empty optional or string, not an error. Nothing is cached, so each call is a
 * fresh reading.
 */
#include "platform/core/ProcessFacts.h"

#include "platform/core/detail/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <memory>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vz {

namespace {

// Owns the function object behind arg from here on: startDetachedThread allocated it, and the
// unique_ptr deletes it once the body has run.
void* runThread(void* arg)
{
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + 1e-6 * double(t.tv_usec);
}

} // namespace

// simplified() folds runs of whitespace and drops the final newline, so the split gives clean
// fields. "5000 1200 300 1 0 900 0" with 4096-byte pages gives 1200 * 4096 = 4915200 bytes.
std::optional<quint64> ProcessFacts::residentMemoryBytesFromStatm(const QByteArray& statm, quint64 pageSize)
{
    // Fields: size resident shared text lib data dt, in pages.
    const QByteArrayList fields = statm.simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const quint64 pages = fields[1].toULongLong(&ok);
    if (!ok || pageSize == 0)
        return std::nullopt;
    return pages * pageSize;
}

std::optional<quint64> ProcessFacts::residentMemoryBytes() const
{
    const auto statm = detail::readSystemFile(m_root + QStringLiteral("/proc/self/statm"));
    if (!statm)
        return std::nullopt;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which the cast to quint64 would turn into a huge page size.
    if (pageSize <= 0)
        return std::nullopt;
    return residentMemoryBytesFromStatm(*statm, quint64(pageSize));
}

namespace {

// Fields: nanoseconds running, nanoseconds waiting to run, time slices.
std::optional<ProcessFacts::ThreadSchedule> parsedSchedule(const std::optional<QByteArray>& schedstat)
{
    if (!schedstat)
        return std::nullopt;
    const QByteArrayList fields = schedstat->simplified().split(' ');
    bool running = false, waiting = false;
    // With fewer than two fields both flags stay false, so a short text and a bad number leave by
    // the same return below. "2500000000 40000000 120" gives 2.5 s running and 0.04 s waiting.
    const double ran = fields.size() > 1 ? fields[0].toDouble(&running) : 0;
    const double waited = fields.size() > 1 ? fields[1].toDouble(&waiting) : 0;
    if (!running || !waiting)
        return std::nullopt;
    return ProcessFacts::ThreadSchedule{ran / 1e9, waited / 1e9};
}

} // namespace

std::optional<ProcessFacts::ThreadSchedule> ProcessFacts::currentThreadSchedule() const
{
    return parsedSchedule(detail::readSystemFile(m_root + QStringLiteral("/proc/thread-self/schedstat")));
}

std::optional<ProcessFacts::ThreadSchedule> ProcessFacts::processSchedule() const
{
    const QString tasks = m_root + QStringLiteral("/proc/self/task/");
    std::optional<ThreadSchedule> total;
    // A thread that ends between the listing and its read is left out.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const auto one =
                parsedSchedule(detail::readSystemFile(tasks + task + QStringLiteral("/schedstat")))) {
            // The first readable thread turns the empty total into zeros. An empty result
            // therefore means that no thread could be read, not that the threads have used no
            // time.
            total = total.value_or(ThreadSchedule{});
            total->runningSeconds += one->runningSeconds;
            total->waitingSeconds += one->waitingSeconds;
        }
    return total;
}

std::optional<quint64> ProcessFacts::peakResidentMemoryBytes() const
{
    const auto status = detail::readSystemFile(m_root + QStringLiteral("/proc/self/status"));
    if (!status)
        return std::nullopt;
    for (const QByteArray& line : status->split('\n'))
        if (line.startsWith("VmHWM:")) {
            bool ok = false;
            // "VmHWM:     5120 kB" loses its six-character label, and the number before the unit
            // becomes 5120 * 1024 = 5242880 bytes.
            const quint64 kib = line.mid(6).trimmed().split(' ').value(0).toULongLong(&ok);
            return ok ? std::optional<quint64>(kib * 1024) : std::nullopt;
        }
    return std::nullopt;
}

bool ProcessFacts::mapLargeBlocksOnTheirOwn()
{
    // Setting the threshold by hand also stops glibc from adjusting it. mallopt returns 1 on
    // success.
    return mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1;
}

bool ProcessFacts::restartPeakResidentMemory() const
{
    // Trimmed first, because the new mark starts from what is resident when it is reset; free
    // pages still held would count towards it.
    malloc_trim(0);
    QFile refs(m_root + QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

std::optional<ProcessFacts::ResidentMemory>
ProcessFacts::childResidentMemory(const QString& programName) const
{
    const QByteArray parent = QByteArray::number(currentProcessID());
    const QString proc = m_root + QStringLiteral("/proc");
    for (const QString& entry : QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only the numeric entries of /proc are processes; others, such as "self" and "sys", are
        // skipped.
        if (!entry.front().isDigit())
            continue;
        const auto status = detail::readSystemFile(proc + u'/' + entry + QStringLiteral("/status"));
        if (!status)
            continue;
        QByteArray name, ppid;
        // Figures start at zero and stay so when the status has no Vm lines, as for a child that
        // has ended but has not been waited for.
        ResidentMemory memory;
        for (const QByteArray& line : status->split('\n')) {
            const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
            if (line.startsWith("Name:"))
                name = value;
            else if (line.startsWith("PPid:"))
                ppid = value;
            else if (line.startsWith("VmRSS:"))
                memory.residentBytes = value.split(' ').value(0).toULongLong() * 1024;
            else if (line.startsWith("VmHWM:"))
                memory.peakResidentBytes = value.split(' ').value(0).toULongLong() * 1024;
        }
        // Both must match, so a program of the same name under another parent is not taken; the
        // first match in the listing wins. The kernel's Name holds at most 15 bytes, and
        // programName is compared with it whole.
        if (name == programName.toUtf8() && ppid == parent)
            return memory;
    }
    return std::nullopt;
}

QString ProcessFacts::executableDirectory() const
{
    // canonicalFilePath follows the link and is empty when its target does not exist. An
    // executable at /opt/app/bin/tool gives /opt/app/bin.
    const QString executable = QFileInfo(m_root + QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}

qint64 ProcessFacts::currentProcessID()
{
    return qint64(::getpid());
}

bool ProcessFacts::runsAsRoot()
{
    return ::geteuid() == 0;
}

bool ProcessFacts::isProcessRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only checks that the process can be signalled. Ids of 0 and
    // below are refused because kill takes them as process groups.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

ProcessFacts::CPUTime ProcessFacts::cpuTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

bool ProcessFacts::killProcess(qint64 pid)
{
    // The check on pid is vital here: kill with 0 would end this process's whole group, and with
    // -1 everything it may signal.
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

// The _exit keeps the promise not to return should the signal not end the process first; 137 is
// 128 + 9, the status shells report for SIGKILL.
void ProcessFacts::killCurrentProcess()
{
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);
}

void ProcessFacts::exitImmediately(int status)
{
    ::_exit(status);
}

bool ProcessFacts::startDetachedThread(std::function<void()> body, std::size_t stackBytes)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // On the heap because the thread may start after this call has returned. Ownership passes to
    // runThread only when pthread_create succeeds; otherwise it is deleted below.
    auto* heap = new std::function<void()>(std::move(body));
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, &runThread, heap);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete heap;
        return false;
    }
    return true;
}

bool ProcessFacts::runInChildProcess(const std::function<bool(QByteArray* message)>& body,
                                     QByteArray* message)
{
    // Text still buffered here would be copied by fork and printed twice, since the child flushes
    // stdout as well.
    std::fflush(stdout);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        if (message)
            *message = "pipe failed";
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        QByteArray text;
        // The child leaves through _exit, so the exit handlers and destructors it inherited do not
        // run. Its status is 0 for true, 1 for false and 2 when the message could not be written.
        const bool ok = body(&text);
        std::fflush(stdout);
        if (!text.isEmpty() && ::write(pipeEnds[1], text.constData(), std::size_t(text.size())) < 0)
            ::_exit(2);
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own writing end by now, or the read would never see the end of the
    // pipe. Reading comes before waitpid: a child whose message overfills the pipe would otherwise
    // block while the parent waits for it.
    QByteArray received;
    char buffer[512];
    if (child > 0)
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
    ::close(pipeEnds[0]);
    if (message)
        *message = received;
    int status = 0;
    // A failed fork, a child ended by a signal and a non-zero status all give false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace vz
